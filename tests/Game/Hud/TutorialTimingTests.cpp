// How long each hint of the first three levels stays readable, on the
// shipped script and levels with the real tutorial: at normal and double
// speed, for a player who leaves every hint alone and for one who reads each
// hint for its full time and then does what it asks. Every hint either holds
// the battle while it shows or stays on screen long enough to read and act
// on. A lesson played again after a restart holds the battle as it did the
// first time.
#include "BuiltContentFixture.h"

#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/NQTutorialCommand.h"
#include "Game/Hud/NQTutorialStep.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Units/NQTower.h"
#include "MapTap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kNormalMode = 1;
constexpr float kFrameSeconds = 1.0f / 30.0f;
// A hint that does not hold the battle stays at least this long.
constexpr float kMinimumHintSeconds = 4.0f;
// A player who leaves the hints alone still goes on after a hint that holds
// the battle has shown this long: nothing else could happen.
constexpr float kIdleWaitSeconds = 10.0f;
// Far more than any of the three levels takes, in battle and in all.
constexpr float kGameSecondsLimit = 1200.0f;
constexpr float kRawSecondsLimit = 2400.0f;
constexpr int kLessonSpot = 0;
constexpr int kSpellSlot = 0;
constexpr float kSpellAt[2] = {512.0f, 400.0f};
// The recording HUD's play and fast buttons, where the level's panel has them.
constexpr float kPlayButton[4] = {864, 4, 48, 48};
constexpr float kFastButton[4] = {916, 4, 48, 48};

enum class Player
{
    // Does nothing while a hint shows; a hint that holds the battle is
    // answered after kIdleWaitSeconds.
    kIdle,
    // Reads each hint for kMinimumHintSeconds, then does what it asks.
    kActs,
};

// One hint from the frame it showed to the frame it went.
struct Showing
{
    int id = -1;
    float seconds = 0.0f;
    // The battle stood still in every frame of it.
    bool held = true;
    // What holds the player's hands when it showed.
    bool stopped = false;
    int blockUI = 0;
    int spotFilter = -1;
};

struct TimingCase
{
    const char* name;
    int level;
    float speed;
    Player player;
};

struct ReplayCase
{
    const char* name;
    int level;
    // The hint during which the player restarts.
    int restartDuring;
    // The hint its lesson starts again with.
    int comesBack;
};

class TutorialTimingTest : public contenttest::BuiltContentTest
{
protected:
    TutorialTimingTest() { withTutorial = false; }

    void SetUp() override
    {
        BuiltContentTest::SetUp();
        frameTime = kFrameSeconds;
    }

    void StartLevel(int level)
    {
        StartBattle(kNormalMode, 0, level);
        Hud()->targets.push_back({L"play_btn", -1, {kPlayButton[0], kPlayButton[1], kPlayButton[2], kPlayButton[3]}});
        Hud()->targets.push_back({L"speed_btn", -1, {kFastButton[0], kFastButton[1], kFastButton[2], kFastButton[3]}});
        // The recording HUD makes no spell buttons of its own.
        Intro();
    }

    // The unlock message's "ok", or the level name's end where none opened.
    void Intro()
    {
        // The recording HUD makes no spell buttons of its own.
        if (HUD::Of(map)->mSpellButtons.empty())
            HUD::Of(map)->mSpellButtons.push_back(new HUDSpellButton(kSpellSlot));
        if (map->mScreenState == screen::kUnlockMessage)
        {
            Hud()->CloseTopWindow();
            map->mScreenState = screen::kPlaying;
            map->mSpeed = 1.0f;
        }
        map->EndLevelIntro();
        Record(0.0f);
    }

    // What the in-game menu's restart does.
    void Restart()
    {
        map->ResetLevel();
        Intro();
    }

    NQTutorial* Tutorial() const { return NQTutorial::Find(); }

    // The hint on screen, -1 for none.
    int ShownId() const
    {
        const NQTutorial* tutorial = Tutorial();
        if (!tutorial || !tutorial->mShownStep || !tutorial->mVisible)
            return -1;
        return tutorial->mShownStep->mId;
    }

    void Tap(float x, float y)
    {
        gametest::Tap(*map, int(x), int(y));
    }

    void TapRect(const float* r) { Tap(r[0] + r[2] * 0.5f, r[1] + r[3] * 0.5f); }

    void TapSpot(int index)
    {
        if (const NQFrameEntry* frame = SpotFrame(index))
            TapRect(frame->mRect);
    }

    // The spot the step's own "spot" command names; -1 for none.
    int SpotOfStep(int id) const
    {
        for (const NQTutorialStep* step : Tutorial()->mSteps)
        {
            if (step->mId != id || !step->mOnActivate)
                continue;
            for (const NQTutorialCommand* command : *step->mOnActivate)
                if (command->param == L"spot")
                    return command->value;
        }
        return -1;
    }

    NQTower* LessonTower() const
    {
        for (NQTower* tower : map->mTowers)
            if (NQMap::IsTutorialTower(*tower))
                return tower;
        return nullptr;
    }

    // The build ring's first choice on the spot.
    void BuildFirstChoice(int spot)
    {
        const NQFrameEntry* frame = SpotFrame(spot);
        if (!frame)
            return;
        const float x = frame->mRect[0] + frame->mRect[2] * 0.5f;
        const float y = frame->mRect[1] + frame->mRect[3] * 0.5f;
        gametest::Tap(*map, int(x), int(y));
        const NQContextMenu* ring = map->mContextMenu;
        if (!ring || ring->mKind != NQContextMenu::kBuildRing || ring->mItems.empty())
            return;
        ChooseOnRing(x, y, NQContextMenu::kBuildRing, ring->mItems.front()->mKey);
    }

    // The open ring's first upgrade the gold pays for.
    void ChooseUpgrade()
    {
        NQTower* tower = LessonTower();
        const NQContextMenu* ring = map->mContextMenu;
        if (!tower || !ring)
            return;
        for (const NQContextMenuItem* item : ring->mItems)
        {
            if (item->mKey > 0 && item->mPrice <= float(map->mEconomy->mGold))
            {
                ChooseOnRing(tower->mX, tower->mY, NQContextMenu::kTowerRing, item->mKey);
                return;
            }
        }
    }

    void CallWaveEarly()
    {
        if (!map->mWaveHints || map->mWaveHints->mHints.empty())
            return;
        TapRect(map->mWaveHints->mHints.front()->mRect);
    }

    // What the hint asks, done as a player does it.
    void DoWhatItAsks(int id)
    {
        switch (id)
        {
        case 0:
            TapSpot(kLessonSpot);
            break;
        case 1:
            BuildFirstChoice(kLessonSpot);
            break;
        case 2:
            TapRect(kPlayButton);
            break;
        case 3:
            CollectLyingGem();
            break;
        case 4:
            if (const NQTower* tower = LessonTower())
                Tap(tower->mX, tower->mY);
            break;
        case 8:
            ChooseUpgrade();
            break;
        case 5:
            BuySpot(SpotOfStep(5));
            break;
        case 51:
            BuildFirstChoice(SpotOfStep(5));
            break;
        case 7:
            CallWaveEarly();
            break;
        case 6:
            CastSpell(kSpellSlot, kSpellAt[0], kSpellAt[1]);
            break;
        default:
            break;
        }
    }

    // The player's move before a frame: what the hint on screen asks once
    // its time has come, else the fast button when the run is at double speed.
    void Act(Player player, float speed)
    {
        const int id = ShownId();
        if (id == -1 || showings.empty() || showings.back().id != id)
        {
            if (id == -1 && speed > 1.0f && map->mSpeed == 1.0f)
                TapRect(kFastButton);
            return;
        }
        const Showing& showing = showings.back();
        const bool due = player == Player::kActs ? showing.seconds >= kMinimumHintSeconds
                                                 : map->mSpeed == 0.0f && showing.seconds >= kIdleWaitSeconds;
        if (due)
            DoWhatItAsks(id);
    }

    // One frame of the player and the level.
    void Frame(Player player, float speed)
    {
        Act(player, speed);
        Step(frameTime);
        rawSeconds += frameTime;
        gameSeconds += frameTime * map->mSpeed;
        Record(frameTime);
    }

    // The hint on screen is shown for `seconds` more.
    void Record(float seconds)
    {
        const int id = ShownId();
        if (id == -1)
        {
            current = -1;
            return;
        }
        if (id != current)
        {
            Showing showing;
            showing.id = id;
            showing.stopped = map->mSpeed == 0.0f;
            showing.blockUI = HUD::Of(map)->mBlockUI;
            showing.spotFilter = map->mTutorialSpotFilter;
            showings.push_back(showing);
            current = id;
        }
        Showing& showing = showings.back();
        showing.seconds += seconds;
        showing.held = showing.held && map->mSpeed == 0.0f;
    }

    bool LessonDone(const std::set<int>& lesson) const
    {
        if (ShownId() != -1)
            return false;
        for (int id : lesson)
            if (map->mProgress->GetTutorialStepState(id) != NQTutorialStep::kDone)
                return false;
        return true;
    }

    // Until the level ends or its lessons are over.
    void Play(Player player, float speed, const std::set<int>& lesson)
    {
        while (gameSeconds < kGameSecondsLimit && rawSeconds < kRawSecondsLimit &&
               map->mScreenState == screen::kPlaying && !LessonDone(lesson))
            Frame(player, speed);
    }

    void ForgetShowings()
    {
        showings.clear();
        current = -1;
        gameSeconds = 0.0f;
        rawSeconds = 0.0f;
    }

    static std::set<int> LessonOf(int level)
    {
        static const std::map<int, std::set<int>> lessons = {{0, {0, 1, 2, 3, 4, 8}}, {1, {5, 51, 7}}, {2, {6}}};
        return lessons.at(level);
    }

    static std::string Describe(const std::vector<Showing>& list)
    {
        std::string text;
        for (const Showing& s : list)
            text += " [" + std::to_string(s.id) + ": " + std::to_string(s.seconds) + " s" + (s.held ? ", held" : "") +
                    "]";
        return text;
    }

    std::vector<Showing> showings;
    int current = -1;
    float gameSeconds = 0.0f;
    float rawSeconds = 0.0f;
};

class TutorialHintTimeTest : public TutorialTimingTest, public testing::WithParamInterface<TimingCase>
{
};

TEST_P(TutorialHintTimeTest, EveryHintHoldsTheBattleOrStaysLongEnough)
{
    const TimingCase& c = GetParam();
    StartLevel(c.level);
    ASSERT_NE(Tutorial(), nullptr);
    Play(c.player, c.speed, LessonOf(c.level));

    std::set<int> seen;
    for (const Showing& s : showings)
    {
        seen.insert(s.id);
        EXPECT_TRUE(s.held || s.seconds >= kMinimumHintSeconds)
            << "hint " << s.id << " showed " << s.seconds << " s without holding the battle;" << Describe(showings);
    }
    EXPECT_EQ(seen, LessonOf(c.level)) << Describe(showings);
}

const TimingCase kTimingCases[] = {
    {"Level1IdleNormal", 0, 1.0f, Player::kIdle}, {"Level1IdleFast", 0, 2.0f, Player::kIdle},
    {"Level1ActsNormal", 0, 1.0f, Player::kActs}, {"Level1ActsFast", 0, 2.0f, Player::kActs},
    {"Level2IdleNormal", 1, 1.0f, Player::kIdle}, {"Level2IdleFast", 1, 2.0f, Player::kIdle},
    {"Level2ActsNormal", 1, 1.0f, Player::kActs}, {"Level2ActsFast", 1, 2.0f, Player::kActs},
    {"Level3IdleNormal", 2, 1.0f, Player::kIdle}, {"Level3IdleFast", 2, 2.0f, Player::kIdle},
    {"Level3ActsNormal", 2, 1.0f, Player::kActs}, {"Level3ActsFast", 2, 2.0f, Player::kActs},
};

INSTANTIATE_TEST_SUITE_P(Shipped, TutorialHintTimeTest, testing::ValuesIn(kTimingCases),
                         [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

class TutorialReplayHoldTest : public TutorialTimingTest, public testing::WithParamInterface<ReplayCase>
{
};

// What each hint holds the first time, then after a restart in the middle of
// its lesson: the same battle stop, the same blocked controls, the same spot.
TEST_P(TutorialReplayHoldTest, AReplayedHintHoldsAsTheFirstTime)
{
    const ReplayCase& c = GetParam();
    StartLevel(c.level);
    while (ShownId() != c.restartDuring && rawSeconds < kRawSecondsLimit && map->mScreenState == screen::kPlaying)
        Frame(Player::kActs, 1.0f);
    ASSERT_EQ(ShownId(), c.restartDuring) << Describe(showings);
    std::map<int, Showing> first;
    for (const Showing& s : showings)
        first.emplace(s.id, s);

    ForgetShowings();
    Restart();
    // The player builds again what the restart took.
    if (c.level == 0 && map->mProgress->GetTutorialStepState(2) == NQTutorialStep::kDone)
        BuildFirstChoice(kLessonSpot);
    Play(Player::kActs, 1.0f, LessonOf(c.level));

    bool cameBack = false;
    for (const Showing& s : showings)
    {
        const auto found = first.find(s.id);
        if (found == first.end())
            continue; // first shown after the restart
        cameBack = cameBack || s.id == c.comesBack;
        EXPECT_EQ(s.stopped, found->second.stopped) << "hint " << s.id << ": the battle stopped";
        EXPECT_EQ(s.blockUI, found->second.blockUI) << "hint " << s.id << ": blocked controls";
        EXPECT_EQ(s.spotFilter, found->second.spotFilter) << "hint " << s.id << ": the spot filter";
    }
    EXPECT_TRUE(cameBack) << "hint " << c.comesBack << " did not come back:" << Describe(showings);
}

const ReplayCase kReplayCases[] = {
    {"Level1DuringTheHutRing", 0, 1, 0}, {"Level1DuringPlay", 0, 2, 0},    {"Level1DuringTheGem", 0, 3, 3},
    {"Level1DuringTheGold", 0, 4, 4},    {"Level1DuringTheUpgrade", 0, 8, 4}, {"Level2DuringTheSpot", 1, 5, 5},
    {"Level2DuringTheNewSpot", 1, 51, 51}, {"Level2DuringTheWaveCall", 1, 7, 7}, {"Level3DuringTheSpell", 2, 6, 6},
};

INSTANTIATE_TEST_SUITE_P(Shipped, TutorialReplayHoldTest, testing::ValuesIn(kReplayCases),
                         [](const testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });
} // namespace
