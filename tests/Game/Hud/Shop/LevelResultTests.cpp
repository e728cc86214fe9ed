// The level result window: stars, gems, the episode bonus, the stored result
// and the count-up.
#include "ShopFixture.h"

#include "Core/Render/ParticleEmitter.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQLevelRecord.h"
#include "Game/Data/NQProgress.h"
#include "Game/Hud/HUDLevelResultWindow.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/NQEffect.h"

#include <gtest/gtest.h>

#include <memory>

namespace gametest
{
namespace
{
constexpr int kEpisode = 1;
constexpr int kLevel = 2;
// Mode numbers as the map and the stored records take them; the bonus table also uses mode 2,
// whose stars are shown not to count toward the episode bonus.
constexpr int kNormal = 1;
constexpr int kHardcore = 3;

class LevelResultTest : public ShopTest
{
protected:
    // Each test starts from a won normal-mode run of episode 1, level 2, with no kill or combo
    // score and no gems, and then changes only what it checks.
    void SetUp() override
    {
        ShopTest::SetUp();
        map = Map();
        map->mEpisode = kEpisode;
        map->mLevel = kLevel;
        map->mMode = kNormal;
        map->mScreenState = screen::kWon;
        map->mEconomy->mKillScore = 0;
        map->mEconomy->mComboBonus = 0;
        // The episode bonus is already paid unless a test clears it.
        map->mProgress->SetEventFlag(kEpisode + 1);
        // Sets the economy's gems and the stored total together, so either one can be checked
        // afterwards.
        SetGems(0);
    }

    // Stores one record for kEpisode; the tables pass their stored high score in as the record's
    // kills.
    void Store(int level, int mode, int stars, int kills)
    {
        NQLevelRecord record;
        record.stars = stars;
        record.kills = kills;
        map->mProgress->StoreLevelResult(kEpisode, level, mode, record);
    }

    // GetLevelRecord hands back a record that this helper owns, so it is deleted on return and a
    // copy is returned; a missing record would be dereferenced.
    NQLevelRecord Stored(int level, int mode) const
    {
        std::unique_ptr<NQLevelRecord> record(map->mProgress->GetLevelRecord(kEpisode, level, mode));
        return *record;
    }

    // Finds the picture named "star<i>" in the window; a star the layout lacks counts as hidden.
    static bool StarShown(const HUDWindow& window, int i)
    {
        for (const NQFrameEntry* image : window.mImages)
            if (image->mName == L"star" + std::to_wstring(i))
                return image->mShown != 0;
        return false;
    }

    // One frame as the HUD runs it: the update, then the draw.
    void Frame(HUDLevelResultWindow& window, float dt = 0.05f)
    {
        window.Update(dt);
        // The draw is part of the frame because the count-up tests show the draw writing the
        // lines' texts.
        Record([&](render::Graphics* g) { window.Draw(g); });
    }

    NQMap* map = nullptr;
};

TEST_F(LevelResultTest, StarsGemsAndStoredResultTable)
{
    // One row: the run's lives and mode, the record stored before it, and what the window must
    // show, pay and store.
    struct Case
    {
        const char* what;
        float lives, maxLives;
        int mode;
        int storedStars, storedHigh;
        NQScreenState state;
        int kills;
        int stars, gems, starsAfter, highAfter;
    };
    // Worked row "first clear": 25 of 25 lives gives 3 stars, and 40 kills plus a life bonus of
    // 2500 give a best of 2540; the rows fit gems of 3, 5 and 5 for a first, second and third star
    // newly passed, so "2 after 1" pays 5 and "lost with lives left" shows 2 stars and pays 8 yet
    // stores 0.
    const Case cases[] = {
        {"first clear", 25, 25, kNormal, 0, 0, screen::kWon, 40, 3, 13, 3, 2540},
        {"repeat clear", 25, 25, kNormal, 3, 2540, screen::kWon, 40, 3, 0, 3, 2540},
        {"fewer stars", 20, 25, kNormal, 3, 9000, screen::kWon, 40, 2, 0, 3, 9000},
        {"2 after 1", 15, 25, kNormal, 1, 0, screen::kWon, 0, 2, 5, 2, 1500},
        {"below half", 10, 25, kNormal, 0, 0, screen::kWon, 0, 1, 3, 1, 1000},
        {"hardcore", 1, 1, kHardcore, 0, 0, screen::kWon, 5, 3, 13, 3, 105},
        {"lost", 0, 25, kNormal, 2, 30, screen::kLost, 70, 0, 0, 2, 70},
        {"above the maximum", 30, 25, kNormal, 0, 0, screen::kWon, 0, 3, 13, 3, 3000},
        {"no maximum", 0, 0, kNormal, 0, 0, screen::kWon, 0, 0, 0, 0, 0},
        {"lost with lives left", 20, 25, kNormal, 0, 0, screen::kLost, 0, 2, 8, 0, 2000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        map->mMode = c.mode;
        // Each row starts from an empty profile; the event flag is set again so the episode bonus
        // never adds to these gems.
        map->mProgress->ResetCurrentProfile();
        map->mProgress->SetEventFlag(kEpisode + 1);
        Store(kLevel, c.mode, c.storedStars, c.storedHigh);
        // Starting at 7 shows that the pay is added to the existing total, in the economy and in
        // the stored profile alike.
        SetGems(7);
        map->mLives = c.lives;
        map->mMaxLives = c.maxLives;
        map->mScreenState = c.state;
        map->mEconomy->mKillScore = c.kills;

        // Building the window alone shows the stars, pays the gems and stores the record; no
        // update runs before the checks.
        HUDLevelResultWindow window;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(StarShown(window, i), i < c.stars) << i;
        EXPECT_EQ(map->mEconomy->mGems, 7 + c.gems);
        EXPECT_EQ(StoredGems(), 7 + c.gems);
        EXPECT_EQ(TextOf(window, L"gems"), L"Gems: " + std::to_wstring(c.gems));
        const NQLevelRecord after = Stored(kLevel, c.mode);
        EXPECT_EQ(after.stars, c.starsAfter);
        EXPECT_EQ(after.high, c.highAfter);
        // The window stores no gems in the level's record.
        EXPECT_EQ(after.gems, 0);
        EXPECT_EQ(TextOf(window, L"bestScore"), L"Best:" + std::to_wstring(c.highAfter));
        // The window pops in from nothing.
        EXPECT_EQ(window.mScale, 0.0f);
        EXPECT_EQ(window.mState, HUDLevelResultWindow::kPopIn);
    }
}

// The bonus for every normal level of the episode starred: a victory pays it,
// once, and its window shows it; a defeat never does.
TEST_F(LevelResultTest, EpisodeBonusIsPaidByAVictoryOnly)
{
    struct Case
    {
        const char* what;
        NQScreenState state;
        int mode;
        // Stored normal-mode stars of levels 0, 1, 2 before the window.
        int stars[3];
        int gems;
        bool flagAfter;
    };
    // Worked row "victory starring the last level": levels 0 and 1 already hold stars and level 2
    // is won with full lives, so 3 new stars pay 13 and every normal level now has a star, which
    // adds 100.
    const Case cases[] = {
        {"defeat, every level starred", screen::kLost, kNormal, {1, 2, 1}, 0, false},
        {"defeat in hardcore, every level starred", screen::kLost, kHardcore, {1, 2, 1}, 0, false},
        {"victory, every level starred", screen::kWon, kNormal, {1, 2, 3}, 100, true},
        {"victory starring the last level", screen::kWon, kNormal, {1, 2, 0}, 13 + 100, true},
        {"victory in hardcore, every level starred", screen::kWon, kHardcore, {1, 2, 1}, 13 + 100, true},
        {"victory with a level unstarred", screen::kWon, kNormal, {0, 2, 3}, 0, false},
        {"hard-mode stars do not count", screen::kWon, 2, {1, 2, 0}, 13, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        map->mProgress->ResetCurrentProfile();
        // The bonus checks the episode's level count from the setup sheet, so three levels are
        // declared here.
        map->mEpisodeSetup[kEpisode].levels = 3;
        // The reset profile must have the flag cleared, or no row could pay the bonus.
        ASSERT_FALSE(map->mProgress->GetEventFlag(kEpisode + 1));
        for (int level = 0; level < 3; ++level)
            Store(level, kNormal, c.stars[level], 0);
        map->mMode = c.mode;
        map->mLevel = kLevel;
        map->mMaxLives = 10;
        map->mLives = c.state == screen::kWon ? 10 : 0;
        map->mScreenState = c.state;
        SetGems(0);
        // mGemsGained is cleared so it shows only what this window paid.
        map->mEconomy->mGemsGained = 0;
        {
            HUDLevelResultWindow window;
            EXPECT_EQ(map->mEconomy->mGems, c.gems);
            EXPECT_EQ(StoredGems(), c.gems);
            EXPECT_EQ(map->mEconomy->mGemsGained, c.gems);
            EXPECT_EQ(TextOf(window, L"gems"), L"Gems: " + std::to_wstring(c.gems));
            EXPECT_EQ(map->mProgress->GetEventFlag(kEpisode + 1), c.flagAfter);
        }
        // Never twice.
        if (c.flagAfter)
        {
            // With the flag set and level 2 stored at 3 stars, a second window pays nothing.
            HUDLevelResultWindow again;
            EXPECT_EQ(map->mEconomy->mGems, c.gems);
        }
    }
}

TEST_F(LevelResultTest, EveryEpisodeHasItsOwnFlagAndAMissingEpisodePaysNothing)
{
    map->mProgress->ResetCurrentProfile();
    map->mMaxLives = 10;
    map->mLives = 10;
    map->mScreenState = screen::kWon;
    // The flag of episode e is e + 1, so episode 7 uses flag 8 and episode 9 uses flag 10.
    constexpr int kLateEpisode = 7;
    map->mEpisode = kLateEpisode;
    map->mLevel = 0;
    map->mEpisodeSetup[kLateEpisode].levels = 1;
    // Three stars already: the victory pays the bonus alone.
    NQLevelRecord starred;
    starred.stars = 3;
    map->mProgress->StoreLevelResult(kLateEpisode, 0, kNormal, starred);
    SetGems(0);
    {
        HUDLevelResultWindow window;
    }
    EXPECT_EQ(map->mEconomy->mGems, 100);
    EXPECT_TRUE(map->mProgress->GetEventFlag(kLateEpisode + 1));

    // Not in the setup sheet: its level count never matches.
    map->mEpisode = 9;
    map->mProgress->StoreLevelResult(9, 0, kNormal, starred);
    {
        HUDLevelResultWindow window;
    }
    // Level 0 of episode 9 was stored with 3 stars, so no star gems are due either, and the total
    // stays at 100.
    EXPECT_EQ(map->mEconomy->mGems, 100);
    EXPECT_FALSE(map->mProgress->GetEventFlag(10));
}

TEST_F(LevelResultTest, TheWindowLetsTheLevelEffectsPlayToTheirEnd)
{
    auto* anchor = new NQEffect("active");
    auto* front = new NQEffect("active_btn");
    map->mDepthEffects.push_back(anchor);
    map->mEffects.push_back(front);
    ASSERT_NE(anchor->mEmitter, nullptr);
    ASSERT_NE(front->mEmitter, nullptr);
    map->mMaxLives = 1;
    HUDLevelResultWindow window;
    // Opening the window reaches the effects in both the depth list and the front list.
    EXPECT_EQ(anchor->mEmitter->mState, 2);
    EXPECT_EQ(front->mEmitter->mState, 2);
}

TEST_F(LevelResultTest, CountUpReachesEachFinalValueInTheFrameItsLineEnds)
{
    map->mMaxLives = 1.0f;
    map->mLives = 0.29f;
    map->mEconomy->mKillScore = 57;
    HUDLevelResultWindow window;
    // With a maximum of 1 life the bonus is pinned at 28, so the total line must end at 57 + 28 =
    // 85.
    EXPECT_EQ(HUDLevelResultWindow::LifeBonus(0.29f), 28);

    // Pop-in: six frames of 0.05 s pass 0.25 s.
    int frames = 0;
    while (window.mState == HUDLevelResultWindow::kPopIn && frames < 100)
    {
        Frame(window);
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(window.mState, HUDLevelResultWindow::kKillScore);

    struct Line
    {
        const wchar_t* slot;
        const wchar_t* prefix;
        int finalValue;
        int phaseAfter;
    };
    const Line lines[] = {
        {L"killScore", L"Kills:", 57, HUDLevelResultWindow::kLifeBonus},
        {L"lifeBonus", L"Lives:", 28, HUDLevelResultWindow::kTotalScore},
        {L"totalScore", L"Total:", 85, HUDLevelResultWindow::kFinished},
    };
    // For each line, the text is read before every frame; the frame that moves the phase on must
    // also have written the final value.
    for (const Line& line : lines)
    {
        SCOPED_TRACE(testing::Message() << std::string(line.slot, line.slot + wcslen(line.slot)));
        const int phase = window.mState;
        std::wstring last;
        int guard = 0;
        // The guard stops a phase that never advances after 100 frames, so the expectations below
        // fail instead of hanging.
        while (window.mState == phase && guard++ < 100)
        {
            last = TextOf(window, line.slot);
            Frame(window);
        }
        // The frame that ended the line wrote the final value.
        EXPECT_EQ(TextOf(window, line.slot), line.prefix + std::to_wstring(line.finalValue));
        EXPECT_NE(last, TextOf(window, line.slot));
        EXPECT_EQ(window.mState, line.phaseAfter);
    }
    // After the kill line the phase goes straight to kLifeBonus, so the combo slot is never
    // written while kills exist.
    EXPECT_EQ(TextOf(window, L"goldBonus"), L"<unset>");
    EXPECT_EQ(window.mScale, 1.0f);

    // Finished: nothing changes any more.
    const auto texts = window.mTexts;
    for (int i = 0; i < 30; ++i)
        Frame(window);
    EXPECT_EQ(window.mTexts, texts);
    EXPECT_EQ(window.mState, HUDLevelResultWindow::kFinished);
}

TEST_F(LevelResultTest, WithoutKillsTheKillLineIsSkippedAndTheComboSlotEmptied)
{
    map->mMaxLives = 1.0f;
    map->mLives = 1.0f;
    HUDLevelResultWindow window;
    // The slot is filled first, so emptying it can be seen.
    window.SetText(L"goldBonus", L"set by the level end");
    while (window.mState == HUDLevelResultWindow::kPopIn)
        Frame(window);
    ASSERT_EQ(window.mState, HUDLevelResultWindow::kKillScore);
    // Phase 1 is left at the next update, then phase 2 at once without a combo.
    window.Update(0.05f);
    EXPECT_EQ(window.mState, HUDLevelResultWindow::kComboBonus);
    Record([&](render::Graphics* g) { window.Draw(g); });
    EXPECT_EQ(TextOf(window, L"goldBonus"), L"");
    window.Update(0.05f);
    EXPECT_EQ(window.mState, HUDLevelResultWindow::kLifeBonus);
    // Only the draw of the frame that entered phase 1 wrote the line.
    EXPECT_EQ(TextOf(window, L"killScore"), L"Kills:0");
}

// With a 0.25 s pop-in, 0.1 s gives a scale of 0.1 / 0.25 = 0.4, while the first quad's alpha is 2
// x 0.1 = 0.2.
TEST_F(LevelResultTest, ThePopInFadesWithTwiceThePhaseClock)
{
    map->mMaxLives = 1.0f;
    HUDLevelResultWindow window;
    window.Update(0.1f);
    EXPECT_FLOAT_EQ(window.mScale, 0.4f);
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { window.Draw(g); });
    ASSERT_FALSE(quads.empty());
    EXPECT_NEAR(quads.front().color[3], 0.2f, 1e-3f);
}
} // namespace
} // namespace gametest
