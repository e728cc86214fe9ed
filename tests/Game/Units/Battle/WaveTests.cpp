// The wave step: spawn moments, groups, the level's end, markers and the
// accounting of dead enemies.
#include "BattleFixture.h"

#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveEntry.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/NQWaveProto.h"
#include "Game/Units/NQEnemy.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using gametest::BattleTest;
using gametest::CountCalls;
using gametest::EntryXml;
using gametest::WaveXml;
namespace units = gametest::units;

// A frame within the battle's longest whose sums are exact: the moments
// below fall on frames.
constexpr float kExactFrame = 1.0f / 16.0f;
// With kExactFrame at 1/16 s, eight frames add up to exactly 0.5 s, so
// StepFrames(kFramesPerHalfSecond) moves the clocks by a half second with no rounding.
constexpr int kFramesPerHalfSecond = 8;

// Kills every live enemy at once.
void KillAll(const std::vector<NQEnemy*>& enemies)
{
    // The 1.0e6 damage is above every health the fixture's units sheet gives, the tank's 100000
    // included, so one pass leaves no enemy standing.
    for (NQEnemy* enemy : enemies)
        enemy->ApplyDamage(1.0e6f);
}

// Adds a bounded wait for an entry's spawn, so a spawn that never comes fails an assertion instead
// of stepping forever.
class WaveTest : public BattleTest
{
protected:
    // Steps until the first entry of the wave is spawned; false past the limit.
    bool StepUntilSpawned(const NQWaveEntry* entry, int limit = 1000)
    {
        for (int i = 0; i < limit; ++i)
        {
            // The flag is checked before each step, so an entry that has already spawned returns
            // true without moving the battle on.
            if (entry->mSpawned)
                return true;
            Step(frameTime);
        }
        // Covers a spawn that happens on the very last allowed step.
        return entry->mSpawned;
    }
};

TEST_F(WaveTest, SpawnMomentsFollowTimeoutScaleXAndTheGlobalDelay)
{
    // Each row gives the wave's timeout and scale attributes, the entry's x, the level's global
    // delay, and the wave time expected on the frame the entry spawns.
    struct Case
    {
        const char* timeout;
        const char* scale;
        float x;
        float delay;
        float moment;
    };
    // The rows without a delay fit timeout plus x / 45 times the scale: 5 + 2 × 2 = 9 and 5 + (-1)
    // × 1 = 4; a scale of 0 gives 7, the moment a scale of 1 would give.
    const Case cases[] = {
        {"5", "2", 90.0f, 0.0f, 9.0f},
        {"5", "2", 90.0f, 2.7f, 11.0f},
        {"5", "1", -45.0f, 0.0f, 4.0f},
        {"5", "0", 90.0f, 0.0f, 7.0f},
    };
    // Exact float equality on mTime below holds only because 1/16 s frames sum without rounding.
    frameTime = kExactFrame;
    for (const Case& c : cases)
    {
        // Each row restarts the battle, so no wave state of the previous row carries over.
        StartBattleOn(gametest::StraightLevelXml(
            WaveXml(std::string("timeout=\"") + c.timeout + "\" spawn=\"1\" scale=\"" + c.scale + "\"",
                    EntryXml(units::kTank, c.x)),
            c.delay));
        const NQWaveProto* wave = Waves().mWaves[0];
        const NQWaveEntry* entry = wave->mEntries[0];
        ASSERT_TRUE(StepUntilSpawned(entry));
        EXPECT_EQ(wave->mTime, c.moment) << c.x << " delay " << c.delay;
        EXPECT_EQ(entry->mState, 7);
    }
}

TEST_F(WaveTest, AtSpeedTwoTheMomentComesAfterHalfTheRealTime)
{
    frameTime = kExactFrame;
    StartBattleOn(gametest::StraightLevelXml(
        WaveXml("timeout=\"5\" spawn=\"1\" scale=\"2\"", EntryXml(units::kTank, 90.0f))));
    // Speed 2 halves the real time: the moment 9 of the first row above comes after 9 / 2 = 4.5 s
    // of frames.
    map->mSpeed = 2.0f;
    Step(frameTime); // the group starts
    const NQWaveEntry* entry = Waves().mWaves[0]->mEntries[0];
    int frames = 0;
    while (!entry->mSpawned && frames < 100)
    {
        Step(frameTime);
        ++frames;
    }
    // 72 frames of 1/16 s make exactly 4.5, so the product compares exactly.
    EXPECT_EQ(float(frames) * frameTime, 4.5f);
}

TEST_F(WaveTest, LinkedWavesRunAndEndAsOneGroup)
{
    // A, B linked to A, C.
    StartBattleOn(gametest::StraightLevelXml(
        WaveXml("timeout=\"0\" spawn=\"1\"", EntryXml(units::kTank, 0.0f)) +
        WaveXml("timeout=\"0\" spawn=\"1\" linked=\"0\"", EntryXml(units::kTank, 45.0f)) +
        WaveXml("timeout=\"0\" spawn=\"1\"", EntryXml(units::kTank, 0.0f))));
    NQWaveManager& waves = Waves();
    // Three waves count as 2: B, linked to A, is counted in A's group.
    EXPECT_EQ(waves.GetWaveCount(), 2);
    // Clearing the call log and tutorial events drops what the start produced, so the counts below
    // cover only this test's steps.
    gametest::CallLog().clear();
    tutorial->events.clear();

    // One step activates A and B together, in file order, while C stays at state 0 until the group
    // ends.
    Step(frameTime);
    ASSERT_EQ(waves.mActiveWaves.size(), 2u);
    EXPECT_EQ(waves.mActiveWaves[0], waves.mWaves[0]);
    EXPECT_EQ(waves.mActiveWaves[1], waves.mWaves[1]);
    EXPECT_EQ(waves.mWaves[2]->mState, 0);

    // Only A's entry at x 0 spawns in these frames; B's at x 45 comes later, hence a single enemy.
    StepFrames(2);
    ASSERT_EQ(Enemies().size(), 1u);
    KillAll(Enemies());
    StepSeconds(1.5f);
    // A is finished, B still waits for its entry: the group runs on.
    EXPECT_TRUE(waves.mWaves[0]->IsFinished());
    EXPECT_EQ(waves.mActiveWaves.size(), 2u);
    // Nothing vanishes while a wave of the group still has an entry to spawn.
    EXPECT_EQ(CountEvent(L"wave_vanish_1"), 0);

    ASSERT_TRUE(StepUntilSpawned(waves.mWaves[1]->mEntries[0]));
    KillAll(Enemies());
    StepSeconds(1.5f);
    // The group's end is announced under A, its first wave, with a one-based number.
    EXPECT_EQ(CountEvent(L"wave_vanish_1"), 1);
    EXPECT_EQ(waves.mGroupsDone, 1);
    // The skip over B, then C runs.
    EXPECT_EQ(waves.mNextWave, 2);
    // Only C is active now.
    ASSERT_EQ(waves.mActiveWaves.size(), 1u);
    EXPECT_EQ(waves.mActiveWaves[0], waves.mWaves[2]);

    StepFrames(2);
    KillAll(Enemies());
    StepSeconds(1.5f);
    EXPECT_EQ(CountEvent(L"wave_vanish_3"), 1);
    // C's group was the last, so its end wins the level.
    EXPECT_EQ(map->mScreenState, screen::kWon);
    // Group end, skip, group end.
    EXPECT_EQ(CountCalls("HUD.UpdateWavesText"), 3);
    // Only the vanish events are kept, in order, to show that B never gets one of its own.
    std::vector<std::wstring> vanish;
    for (const std::wstring& event : tutorial->events)
        if (event.rfind(L"wave_vanish_", 0) == 0)
            vanish.push_back(event);
    EXPECT_EQ(vanish, (std::vector<std::wstring>{L"wave_vanish_1", L"wave_vanish_3"}));
}

// Linked to index 5, which neither of the two waves holds, the second wave never joins a group,
// yet the level still ends and is won.
TEST_F(WaveTest, AWaveLinkedToAnIndexThatNeverLeadsNeverRuns)
{
    StartBattleOn(gametest::StraightLevelXml(
        WaveXml("timeout=\"0\" spawn=\"1\"", EntryXml(units::kGrunt, 0.0f)) +
        WaveXml("timeout=\"0\" spawn=\"1\" linked=\"5\"", EntryXml(units::kGrunt, 0.0f))));
    StepFrames(2);
    KillAll(Enemies());
    // StepUntilEnd returns the frames it took; 600 would mean the limit was reached.
    const int frames = StepUntilEnd(600);
    EXPECT_LT(frames, 600);
    EXPECT_EQ(map->mScreenState, screen::kWon);
    EXPECT_EQ(Waves().mWaves[1]->mState, 0);
    EXPECT_FALSE(Waves().mWaves[1]->mEntries[0]->mSpawned);
}

// A level without waves ends at the first step, refused as damaged: never won.
TEST_F(WaveTest, AnEmptyWaveListEndsAtTheFirstStepUnwon)
{
    StartBattleOn(gametest::StraightLevelXml(""));
    // The screen stays in play until the first step looks at the waves.
    EXPECT_EQ(map->mScreenState, screen::kPlaying);
    Step(frameTime);
    EXPECT_EQ(map->mScreenState, screen::kModalMessage);
}

TEST_F(WaveTest, TheWinComesInTheFrameAfterTheLastGroupEnds)
{
    StartBattleOn(gametest::StraightLevelXml(WaveXml("timeout=\"0\" spawn=\"1\"", EntryXml(units::kGrunt, 0.0f))));
    StepFrames(2);
    KillAll(Enemies());
    int guard = 0;
    // The guard caps the wait at 600 frames so a group that never ends fails the assertion below
    // rather than hanging.
    while (Waves().mGroupsDone == 0 && guard++ < 600)
        Step(frameTime);
    ASSERT_EQ(Waves().mGroupsDone, 1);
    // The step that ends the group does not win yet; the next step does.
    EXPECT_EQ(map->mScreenState, screen::kPlaying);
    Step(frameTime);
    EXPECT_EQ(map->mScreenState, screen::kWon);
}

TEST_F(WaveTest, MarkersStandAtTheSpawnPointsUntilTheEarliestStart)
{
    // The 1/16 s frame makes the clock land on 2.5 and 3.0 exactly.
    frameTime = kExactFrame;
    StartBattleOn(gametest::ForkLevelXml(
        WaveXml("timeout=\"5\" spawn=\"2\" scale=\"2\"", EntryXml(units::kTank, -90.0f)) +
        WaveXml("timeout=\"6\" spawn=\"-1\" linked=\"0\"", EntryXml(units::kTank, 0.0f))));
    NQWaveHintStrip* hints = map->mWaveHints;
    ASSERT_NE(hints, nullptr);
    // After half a second both markers exist, one per wave of the group.
    StepFrames(kFramesPerHalfSecond);
    ASSERT_EQ(hints->mHints.size(), 2u);
    // Wave A at point 2, wave B (spawn -1) at the first spawn point, 1.
    // The fixture has no hint picture: the hints are 0 x 0 at the points.
    EXPECT_EQ(hints->mHints[0]->mRect[0], 100.0f);
    EXPECT_EQ(hints->mHints[0]->mRect[1], 600.0f);
    EXPECT_EQ(hints->mHints[1]->mRect[0], 100.0f);
    EXPECT_EQ(hints->mHints[1]->mRect[1], 200.0f);
    // 5 + (-90 / 45) without the scale.
    EXPECT_EQ(hints->mNextWaveTime, 3.0f);

    // The clock is 0.5 after the starting half second; it reaches 3 two seconds on.
    StepFrames(4 * kFramesPerHalfSecond);
    EXPECT_EQ(Waves().mClock, 2.5f);
    EXPECT_EQ(hints->mHints.size(), 2u);
    StepFrames(kFramesPerHalfSecond);
    // Half a second more takes the clock to 3.0, the time the strip announced, and the markers are
    // gone.
    EXPECT_TRUE(hints->mHints.empty());
}

TEST_F(WaveTest, SetClockMovesTheClockAndTheActiveWavesOnly)
{
    // Neither wave is linked, so only the first runs after the step; SetClock moves the clock and
    // that wave's mTime, and the second keeps 0.
    StartBattleOn(gametest::StraightLevelXml(
        WaveXml("timeout=\"5\" spawn=\"1\"", EntryXml(units::kTank, 0.0f)) +
        WaveXml("timeout=\"5\" spawn=\"1\"", EntryXml(units::kTank, 0.0f))));
    Step(frameTime);
    Waves().SetClock(4.0f);
    EXPECT_EQ(Waves().mClock, 4.0f);
    EXPECT_EQ(Waves().mWaves[0]->mTime, 4.0f);
    EXPECT_EQ(Waves().mWaves[1]->mTime, 0.0f);
}

TEST_F(WaveTest, TheWipeAwardIsPaidOnceAndNotAfterALeak)
{
    // The level is played twice: once with every enemy killed, once with the far grunt left to
    // leak.
    for (const bool leak : {false, true})
    {
        StartBattleOn(gametest::StraightLevelXml(WaveXml(
            "timeout=\"0\" spawn=\"1\" wipeAward=\"20\"",
            EntryXml(units::kGrunt, 0.0f) + EntryXml(units::kGrunt, 0.0f) + EntryXml(units::kGrunt, 450.0f))));
        StepFrames(2);
        ASSERT_EQ(Enemies().size(), 2u);
        KillAll(Enemies());
        StepSeconds(1.5f);
        // Kill score and combo bonus are taken out so what remains is the budget of 100 plus any
        // wipe award.
        const int baseGold = Economy().mGold - Economy().mKillScore - Economy().mComboBonus;
        EXPECT_EQ(baseGold, 100) << "no award before the wave's last kill";
        // By 10.5 s in total the third grunt is on the map.
        StepSeconds(9.0f);
        ASSERT_EQ(Enemies().size(), 1u);
        if (!leak)
            KillAll(Enemies());
        StepUntilEnd(60 * 60);
        const int gold = Economy().mGold - Economy().mKillScore - Economy().mComboBonus;
        // A wiped wave pays 100 + 20 = 120; after the leak the gold stays at 100.
        EXPECT_EQ(gold, leak ? 100 : 120) << leak;
    }
}

TEST_F(WaveTest, GemDropsFollowTheChanceAndTheOverride)
{
    struct Case
    {
        int unit;
        float override;
        int kills;
        int drops;
    };
    // Grunts have no drop chance in the units sheet and droppers 100; an override of 1 makes every
    // grunt drop, droppers drop at 0, and grunts drop nothing at 0 or 0.99.
    const Case cases[] = {
        {units::kGrunt, 1.0f, 50, 50},
        {units::kDropper, 0.0f, 50, 50},
        {units::kGrunt, 0.0f, 1000, 0},
        {units::kGrunt, 0.99f, 200, 0},
    };
    for (const Case& c : cases)
    {
        StartBattleOn(gametest::StraightLevelXml(
            WaveXml("timeout=\"1000\" spawn=\"1\"", EntryXml(units::kGrunt, 0.0f))));
        map->mDropChanceOverride = c.override;
        NQWaveProto* wave = Waves().mWaves[0];
        // Each kill gets its own entry with x -1 and an enemy taken out of play, so a single
        // Update settles them all.
        for (int i = 0; i < c.kills; ++i)
        {
            auto* entry = new NQWaveEntry(wave);
            entry->mId = c.unit;
            entry->mX = -1.0f;
            wave->mEntries.push_back(entry);
            NQEnemy* enemy = Waves().AddEnemy(entry, nullptr);
            enemy->mInPlay = 0;
        }
        tutorial->events.clear();
        // One zero-length Update removes every enemy out of play, dropping gems for those that
        // qualify.
        Waves().Update(0.0f);
        EXPECT_EQ(CountEvent(L"gem_dropped"), c.drops) << c.unit << " " << c.override;
        EXPECT_TRUE(Enemies().empty());
    }
}

TEST_F(WaveTest, ResetKeepsTheFileEntriesAndLeavesClockAndIndex)
{
    StartBattleOn(gametest::StraightLevelXml(
        WaveXml("timeout=\"0\" spawn=\"1\"", EntryXml(units::kGrunt, 0.0f) + EntryXml(units::kGrunt, 45.0f))));
    StepSeconds(1.5f);
    NQWaveManager& waves = Waves();
    NQWaveProto* wave = waves.mWaves[0];
    // A hand-made entry with x -1, as the gem test builds them, to see Reset drop it.
    auto* added = new NQWaveEntry(wave);
    added->mX = -1.0f;
    wave->mEntries.push_back(added);
    // Index and group count are set by hand to see which Reset clears: groups return to 0, while
    // the index stays at 1.
    waves.mNextWave = 1;
    waves.mGroupsDone = 3;
    const float clock = waves.mClock;
    ASSERT_GT(clock, 0.0f);
    // Enemies point at entries: they go first, as the level reset does.
    for (NQEnemy* enemy : waves.mEnemies)
        delete enemy;
    waves.mEnemies.clear();

    waves.Reset();

    // Two entries remain, both from the file; the added one is gone.
    ASSERT_EQ(wave->mEntries.size(), 2u);
    for (const NQWaveEntry* entry : wave->mEntries)
    {
        EXPECT_EQ(entry->mState, -1);
        EXPECT_FALSE(entry->mSpawned);
        EXPECT_NE(entry->mX, -1.0f);
    }
    EXPECT_EQ(wave->mState, 0);
    EXPECT_EQ(wave->mTime, 0.0f);
    EXPECT_EQ(wave->mSpawnedCount, 0);
    EXPECT_TRUE(waves.mActiveWaves.empty());
    EXPECT_EQ(waves.mGroupsDone, 0);
    EXPECT_EQ(waves.mNextWave, 1);
    EXPECT_EQ(waves.mClock, clock);
}

TEST_F(WaveTest, TutorialHearsTheSpawnCounts)
{
    std::string entries;
    // Ten tanks at x 0, 4.5, … 40.5, each step a tenth of 45.
    for (int i = 0; i < 10; ++i)
        entries += EntryXml(units::kTank, float(i) * 4.5f);
    StartBattleOn(gametest::StraightLevelXml(WaveXml("timeout=\"0\" spawn=\"1\"", entries)));
    tutorial->events.clear();
    // Frames of 0.1 s, so 1.5 s makes 15 steps.
    frameTime = 0.1f;
    StepSeconds(1.5f);
    // Counts such as 2 and 10 are heard once each; only 0 repeats, as counted below.
    EXPECT_EQ(CountEvent(L"wave_1_spawned_2"), 1);
    EXPECT_EQ(CountEvent(L"wave_1_spawned_10"), 1);
    // Every frame while the wave's time is below 1: times 0.1 .. 0.9 (the
    // starting frame does not advance the wave).
    EXPECT_EQ(CountEvent(L"wave_1_spawned_0"), 9);
    EXPECT_EQ(Waves().mWaves[0]->mSpawnedCount, 10);
}
} // namespace
