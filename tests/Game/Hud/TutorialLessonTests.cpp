// The lessons of the first three levels played out of order on the real
// level object and tutorial: after each way a player strays from a lesson,
// the level still plays to its end, nothing stops the player while no hint
// shows, and each gift comes once.
#include "BattleFixture.h"

#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/NQTutorialStep.h"
#include "Game/Hud/TutorialButton.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Units/NQTower.h"
#include "MapTap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace gametest
{
namespace
{
// The lessons' level data: spot #0 is where the level looks for the lesson's tower.
constexpr float kLessonSpotX = 896.0f;
constexpr float kLessonSpotY = 563.0f;
constexpr int kLessonSpot = 0;
constexpr int kOtherSpot = 1;
constexpr int kThirdSpot = 3;
// Level 2's overgrown spot and what the lesson gives to buy it.
constexpr int kLockedSpot = 2;
constexpr int kGiftGems = 5;
// Far above any kill reward: a jump this large is the lesson's gift.
constexpr int kGiftGold = 1000;
constexpr int kUpgradeLevel = 1;
constexpr float kUpgradePrice = 100.0f;
// The arrow's branch without children of its own: the tower's top.
constexpr int kTopLevel = 100;
constexpr float kTopPrice = 120.0f;
constexpr int kSpellSlot = 0;
constexpr int kTowerByTheRoadGold = 80;
constexpr int kEarlyGold = 300;
// The skip button's rectangle; the recording HUD's buttons stand elsewhere.
constexpr int kSkipX = 20;
constexpr int kSkipY = 700;
constexpr int kSkipW = 100;
constexpr int kSkipH = 40;
// The recording HUD's play button.
constexpr float kPlayButton[4] = {850, 700, 40, 40};
constexpr float kBattleFrame = 1.0f / 20.0f;
constexpr int kMarkerSize = 40;
constexpr int kPlayLimit = 20 * 600;
constexpr float kGrass[2] = {600.0f, 150.0f};

// The three levels' lessons as the shipped script has them.
std::string LessonScript()
{
    struct Row
    {
        int id;
        const char* activate;
        const char* complete;
        int level;
        std::string cmds;
        std::string onComplete;
    };
    const auto cmd = [](const char* param, int value) {
        return "<cmd param=\"" + std::string(param) + "\" value=\"" + std::to_string(value) + "\"/>";
    };
    const Row rows[] = {
        {0, "unlock_window_close", "tower_select", 0, cmd("pause", 1) + cmd("blockUI", 2) + cmd("spot", 0), ""},
        {1, "tower_select", "tower_built", 0, "", cmd("spot", -1)},
        {2, "tower_built", "game_play", 0, cmd("blockUI", 1), cmd("blockUI", 0) + cmd("dropChanceOverride", 1)},
        {3, "gem_dropped", "gem_collected", 0, cmd("pause", 1) + cmd("blockUI", 2),
         cmd("pause", 0) + cmd("blockUI", 0) + cmd("dropChanceOverride", 0)},
        {4, "wave_vanish_2", "tower_select_3", 0, cmd("pause", 1) + cmd("blockUI", 2) + cmd("addMoney", kGiftGold),
         ""},
        {8, "tower_select_3", "tower_upgraded", 0, "", cmd("pause", 0) + cmd("blockUI", 0)},
        {5, "unlock_window_close", "buildspot_bought", 1,
         cmd("pause", 1) + cmd("blockUI", 2) + cmd("spot", kLockedSpot) + cmd("addGems", kGiftGems), cmd("spot", -1)},
        {51, "buildspot_bought", "tower_built", 1, cmd("pause", 1) + cmd("blockUI", 2),
         cmd("pause", 0) + cmd("blockUI", 0)},
        {7, "wave_vanish_1", "wave_started", 1, cmd("pause", 1) + cmd("blockUI", 3),
         cmd("pause", 0) + cmd("blockUI", 0)},
        {6, "wave_1_spawned_2", "spell_casted", 2, cmd("resetSpell", 0), ""},
    };
    std::string xml = "<tutorial>";
    for (const Row& r : rows)
    {
        xml += "<step id=\"" + std::to_string(r.id) + "\" activate=\"" + r.activate + "\" complete=\"" + r.complete +
               "\"><condition shop=\"-1\" episode=\"0\" level=\"" + std::to_string(r.level) +
               "\"/><show folder=\"step" + std::to_string(r.id) + "\"/>";
        if (!r.cmds.empty())
            xml += "<cmds>" + r.cmds + "</cmds>";
        if (!r.onComplete.empty())
            xml += "<onComplete>" + r.onComplete + "</onComplete>";
        xml += "</step>";
    }
    return xml + "</tutorial>";
}

// Grunts in four waves down the straight road, the lesson spot and three
// more; level 2's spot #2 costs gems.
std::string LessonLevelXml(int level)
{
    std::string waves;
    // Each wave's grunts come 3, 2.1 and 1.2 seconds into it, on a timeline
    // a level check accepts (no place before its start).
    for (int i = 0; i < 4; ++i)
        waves += WaveXml("timeout=\"1\" spawn=\"1\"", EntryXml(units::kGrunt, 90.0f) + EntryXml(units::kGrunt, 50.0f) +
                                                       EntryXml(units::kGrunt, 10.0f));
    std::vector<std::pair<std::string, float>> locked;
    if (level == 1)
        locked = {{"cost_real", float(kGiftGems)}};
    const std::string spots = SpotXml(kLessonSpotX, kLessonSpotY) + SpotXml(400, 330) + SpotXml(550, 330, locked) +
                              SpotXml(250, 470);
    return WithSpots(StraightLevelXml(waves), spots);
}

class TutorialLessonTest : public BattleTest
{
public:
    // The cases of the table act as the player through these.
    using BattleTest::BuySpot;
    using BattleTest::CastSpell;
    using BattleTest::CollectLyingGem;
    using BattleTest::Sell;
    using BattleTest::UpgradeBranch;
    using LevelTest::Hud;
    using LevelTest::map;

protected:
    TutorialLessonTest() { withTutorial = false; }

    void SetUp() override
    {
        BattleTest::SetUp();
        frameTime = kBattleFrame;
        data->Write("nq/tutorial.xml", LessonScript());
        std::vector<FixtureLayer> hints;
        for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 51})
            hints.push_back({"step" + std::to_string(id) + "/bubble", 100, 100, 20, 20, 0xFFFFFFFFu});
        data->WriteLayeredImage("nq/data/tutorial", hints);
        // The first level makes the arrow line available: its rings offer it.
        data->Write("nq/unlocks.csv", "0;0;20000,20001,20002,20100,20200\n0;1;\n0;2;\n");
        // The wave marker's picture: a tap on it calls the wave.
        std::vector<FixtureLayer> parts = UiPartsLayers();
        parts.push_back({"ui/wave_hint", 0, 0, kMarkerSize, kMarkerSize, 0xFF00FF00u});
        data->WriteLayeredImage("nq/data/ui_parts", parts);
        data->WriteLayeredImage("nq/data/tutorial/skip", {{"button/b4_over", kSkipX, kSkipY, kSkipW, kSkipH},
                                                          {"button/b4_normal", kSkipX, kSkipY, kSkipW, kSkipH}});
        for (int level = 0; level < 3; ++level)
            WriteLevel(LessonLevelXml(level), 1, 0, level);
    }

public:
    // Level 1 to 3 (0-based) as the level select starts it, past its intro.
    void StartLesson(int level)
    {
        StartBattle(1, 0, level);
        Ready();
    }

    // The program ended mid-lesson and started again: the start-up chooses
    // the profile, whose stored states and gifts are all that is left.
    void StartAgainAfterTheProgramEnded()
    {
        map->mProgress->SelectProfile(L"Tester");
        map->StartLevel();
        Ready();
    }

    // What the in-game menu's restart and the result's restart do.
    void Restart()
    {
        map->ResetLevel();
        Intro();
    }

    // Menu, then the level again.
    void LeaveAndComeBack()
    {
        map->StartLevel();
        Ready();
    }

    void Ready()
    {
        Hud()->targets.push_back({L"play_btn", -1, {kPlayButton[0], kPlayButton[1], kPlayButton[2], kPlayButton[3]}});
        if (map->mLevel == 2 && HUD::Of(map)->mSpellButtons.empty())
            HUD::Of(map)->mSpellButtons.push_back(new HUDSpellButton(kSpellSlot));
        Intro();
    }

    // The unlock message's "ok" (or the level name's end where none
    // opened): the level's intro ends.
    void Intro()
    {
        const int32_t gems = map->mEconomy->mGems;
        if (map->mScreenState == screen::kUnlockMessage)
        {
            Hud()->CloseTopWindow();
            map->mScreenState = screen::kPlaying;
            map->mSpeed = 1.0f;
        }
        map->EndLevelIntro();
        if (map->mEconomy->mGems - gems >= kGiftGems)
            ++gemGifts;
    }

    NQTutorial* Tutorial() const { return NQTutorial::Find(); }
    const NQTutorialStep* Shown() const { return Tutorial() ? Tutorial()->mShownStep : nullptr; }
    int ShownId() const { return Shown() ? Shown()->mId : -1; }
    int StateOf(int id) const { return map->mProgress->GetTutorialStepState(id); }
    // This play no longer allows the step's lesson: it waits for the next play.
    bool SetAside(int id) const
    {
        const std::vector<int>& aside = Tutorial()->mSetAside;
        return std::find(aside.begin(), aside.end(), id) != aside.end();
    }
    // The hut on the lesson spot: "tap your hut" comes, and the tap on it
    // shows "Choose the upgrade".
    void HutLessonComesBack()
    {
        Build(kLessonSpot);
        ASSERT_TRUE(UntilShown(4));
        TapTower(LessonTower());
        EXPECT_EQ(ShownId(), 8);
    }

    // The pause menu's Restart, answered OK.
    void RestartFromThePauseMenu()
    {
        map->OpenIngameMenu();
        Step(frameTime);
        map->OnResultCommand(L"restart");
        Intro();
    }

    // One frame; a gold jump the size of the gift counts as the gift.
    void Frame()
    {
        const int32_t gold = map->mEconomy->mGold;
        Step(frameTime);
        if (map->mEconomy->mGold - gold >= kGiftGold)
            ++goldGifts;
        if (shown.empty() || shown.back() != ShownId())
            shown.push_back(ShownId());
        ExpectNothingStopsWithoutAHint();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n && map->mScreenState == screen::kPlaying; ++i)
            Frame();
    }

    // Frames until the step shows; false at the limit.
    bool UntilShown(int id, int limit = kPlayLimit)
    {
        for (int i = 0; i < limit && ShownId() != id && map->mScreenState == screen::kPlaying; ++i)
            Frame();
        return ShownId() == id;
    }

    bool UntilEvent(const std::function<bool()>& done, int limit = kPlayLimit)
    {
        for (int i = 0; i < limit && !done() && map->mScreenState == screen::kPlaying; ++i)
            Frame();
        return done();
    }

    void ExpectNothingStopsWithoutAHint()
    {
        if (Shown() || map->mScreenState != screen::kPlaying)
            return;
        EXPECT_NE(map->mSpeed, 0.0f) << "paused without a hint";
        EXPECT_EQ(HUD::Of(map)->mBlockUI, 0) << "blocked without a hint";
        EXPECT_EQ(HUD::Of(map)->mBlockShop, 0);
        EXPECT_EQ(map->mTutorialSpotFilter, -1);
    }

    // A press and a release at one point, as the player's tap.
    void Tap(float x, float y)
    {
        gametest::Tap(*map, int(x), int(y));
    }

    void TapSpot(int index)
    {
        const NQFrameEntry* frame = SpotFrame(index);
        ASSERT_NE(frame, nullptr);
        Tap(frame->mRect[0] + frame->mRect[2] * 0.5f, frame->mRect[1] + frame->mRect[3] * 0.5f);
    }

    NQTower* LessonTower() const
    {
        for (NQTower* tower : map->mTowers)
            if (tower->mSpotFrame == SpotFrame(kLessonSpot))
                return tower;
        return nullptr;
    }

    void TapTower(const NQTower* tower) { Tap(tower->mX, tower->mY); }
    void PressPlay() { Tap(kPlayButton[0] + kPlayButton[2] * 0.5f, kPlayButton[1] + kPlayButton[3] * 0.5f); }
    void TapSkip() { Tap(kSkipX + kSkipW * 0.5f, kSkipY + kSkipH * 0.5f); }
    void PressSkipReleaseOnSpot(int index)
    {
        const NQFrameEntry* frame = SpotFrame(index);
        ASSERT_NE(frame, nullptr);
        map->OnMouseDown(int(kSkipX + kSkipW * 0.5f), int(kSkipY + kSkipH * 0.5f));
        map->OnMouseUp(int(frame->mRect[0] + frame->mRect[2] * 0.5f), int(frame->mRect[1] + frame->mRect[3] * 0.5f));
    }
    void TapGrass() { Tap(kGrass[0], kGrass[1]); }
    void CloseRing()
    {
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
    }
    void Build(int spot)
    {
        BuildOn(spot, towers::kArrow);
        CloseRing();
    }
    void CallWaveEarly()
    {
        ASSERT_FALSE(map->mWaveHints->mHints.empty());
        const NQFrameEntry* marker = map->mWaveHints->mHints[0];
        Tap(marker->mRect[0] + marker->mRect[2] * 0.5f, marker->mRect[1] + marker->mRect[3] * 0.5f);
    }

    // What a player does for each hint, until the level ends.
    void PlayOn()
    {
        for (int i = 0; i < kPlayLimit && map->mScreenState == screen::kPlaying; ++i)
        {
            switch (ShownId())
            {
            case 0:
                TapSpot(kLessonSpot);
                break;
            case 1:
                Build(kLessonSpot);
                break;
            case 2:
                PressPlay();
                break;
            case 3:
                CollectLyingGem();
                break;
            case 4:
                if (const NQTower* tower = LessonTower())
                    TapTower(tower);
                break;
            case 8:
                UpgradeBranch(LessonTower(), kUpgradeLevel, kUpgradePrice);
                CloseRing();
                break;
            case 5:
                BuySpot(kLockedSpot);
                break;
            case 51:
                Build(kLockedSpot);
                break;
            case 7:
                if (!map->mWaveHints->mHints.empty())
                    CallWaveEarly();
                break;
            case 6:
                CastSpell(kSpellSlot, 400.0f, 400.0f);
                break;
            default:
                break;
            }
            Frame();
        }
        EXPECT_NE(map->mScreenState, screen::kPlaying) << "the level never ended";
    }

    // The first lesson as the hints ask: the hut on its spot, then Play.
    void FirstLessonByTheBook()
    {
        ASSERT_EQ(ShownId(), 0);
        TapSpot(kLessonSpot);
        ASSERT_EQ(ShownId(), 1);
        Build(kLessonSpot);
        ASSERT_EQ(ShownId(), 2);
        PressPlay();
        ASSERT_EQ(ShownId(), -1);
        ASSERT_EQ(map->mSpeed, 1.0f);
    }

    int goldGifts = 0;
    int gemGifts = 0;
    // The hints shown frame by frame, -1 for none; each change once.
    std::vector<int> shown;
};

struct LessonCase
{
    const char* name;
    int level;
    std::function<void(TutorialLessonTest&)> stray;
    int goldGifts;
    int gemGifts;
};

class TutorialOutOfOrderTest : public TutorialLessonTest, public testing::WithParamInterface<LessonCase>
{
};

// Each case strays, then plays on as the hints ask.
TEST_P(TutorialOutOfOrderTest, TheLevelPlaysToItsEndAndEachGiftComesOnce)
{
    const LessonCase& c = GetParam();
    StartLesson(c.level);
    c.stray(*this);
    if (HasFatalFailure())
        return;
    PlayOn();
    EXPECT_EQ(goldGifts, c.goldGifts);
    EXPECT_EQ(gemGifts, c.gemGifts);
    EXPECT_EQ(map->mScreenState, screen::kWon) << testing::PrintToString(shown);
}

using T = TutorialLessonTest;

const LessonCase kCases[] = {
    {"ByTheBook", 0, [](T&) {}, 1, 0},
    {"PlayBeforeBuilding", 0,
     [](T& t) {
         t.PressPlay();
         t.Frames(5);
         EXPECT_EQ(t.ShownId(), 0);
         EXPECT_EQ(t.map->mSpeed, 0.0f) << "the hint holds the battle";
     },
     1, 0},
    {"BuildingElsewhere", 0,
     [](T& t) {
         t.TapSpot(kOtherSpot);
         EXPECT_EQ(t.map->mContextMenu, nullptr) << "only the lesson's spot opens";
         EXPECT_EQ(t.ShownId(), 0);
     },
     1, 0},
    // Skip pressed, released on the spot the hint points at: neither the
    // skip question nor the spot's ring, the hint stays.
    {"SkipPressedAndReleasedOnThePointedSpot", 0,
     [](T& t) {
         t.PressSkipReleaseOnSpot(kLessonSpot);
         EXPECT_EQ(t.map->mContextMenu, nullptr);
         EXPECT_EQ(t.Tutorial()->mSkipQuestion, 0);
         EXPECT_EQ(t.ShownId(), 0);
     },
     1, 0},
    // The build ring closed by a tap on the grass: the hint goes back to the spot.
    {"BuildRingClosed", 0,
     [](T& t) {
         t.TapSpot(kLessonSpot);
         ASSERT_EQ(t.ShownId(), 1);
         t.TapGrass();
         t.Frames(2);
         EXPECT_EQ(t.ShownId(), 0);
         EXPECT_EQ(t.map->mTutorialSpotFilter, kLessonSpot);
     },
     1, 0},
    // Case 1: the lesson's hut upgraded to its top before the lesson.
    {"EarlyUpgradeToTheTop", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         // The gold of the first kills pays for more huts and the upgrade.
         t.map->mEconomy->AddGold(kEarlyGold);
         t.Build(kOtherSpot);
         t.Build(kThirdSpot);
         t.Frames(10);
         t.TapTower(t.LessonTower());
         EXPECT_EQ(t.ShownId(), -1) << "no lesson asked for the upgrade";
         t.UpgradeBranch(t.LessonTower(), kTopLevel, kTopPrice);
         t.CloseRing();
         // The gem lesson holds the battle until its gem is tapped.
         ASSERT_TRUE(t.UntilEvent([&t] {
             if (t.ShownId() == 3)
                 t.CollectLyingGem();
             return t.StateOf(4) == NQTutorialStep::kDone;
         }));
         EXPECT_EQ(t.ShownId(), -1);
     },
     0, 0},
    // Case 3: the hut tapped before Play, then sold.
    {"SoldBeforeItsLesson", 0,
     [](T& t) {
         t.TapSpot(kLessonSpot);
         t.Build(kLessonSpot);
         t.TapTower(t.LessonTower());
         EXPECT_EQ(t.ShownId(), 2) << "Play is still the lesson";
         t.CloseRing();
         t.Sell(t.LessonTower());
         t.PressPlay();
         ASSERT_TRUE(t.UntilEvent([&t] { return t.SetAside(4); }));
         EXPECT_NE(t.map->mSpeed, 0.0f);
         EXPECT_EQ(t.StateOf(4), NQTutorialStep::kIdle) << "never shown: not done";
     },
     0, 0},
    {"SoldDuringTheUpgradeHint", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         ASSERT_TRUE(t.UntilShown(4));
         t.TapTower(t.LessonTower());
         ASSERT_EQ(t.ShownId(), 8);
         t.CloseRing();
         t.Sell(t.LessonTower());
         t.Frames(1);
         EXPECT_EQ(t.ShownId(), -1);
         EXPECT_EQ(t.StateOf(8), NQTutorialStep::kIdle) << "shown, never done";
         EXPECT_TRUE(t.SetAside(8));
     },
     1, 0},
    // The lesson the sale stopped comes back with the next play: "Choose
    // the upgrade" shows once the hut is tapped again.
    {"SoldDuringTheUpgradeHintThenRestart", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         ASSERT_TRUE(t.UntilShown(4));
         t.TapTower(t.LessonTower());
         ASSERT_EQ(t.ShownId(), 8);
         t.CloseRing();
         t.Sell(t.LessonTower());
         t.Frames(1);
         t.Restart();
         EXPECT_EQ(t.StateOf(4), NQTutorialStep::kIdle);
         EXPECT_EQ(t.StateOf(8), NQTutorialStep::kIdle);
         t.HutLessonComesBack();
     },
     1, 0},
    // At "tap your hut", the pause menu's Restart; in the new play the hut
    // stands elsewhere when the lesson is due, so it waits; the play after
    // a leave brings it.
    {"RestartFromThePauseMenuAtTheHutHintThenLeave", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         ASSERT_TRUE(t.UntilShown(4));
         t.RestartFromThePauseMenu();
         EXPECT_EQ(t.StateOf(4), NQTutorialStep::kIdle);
         EXPECT_EQ(t.ShownId(), -1);
         t.Build(kOtherSpot);
         ASSERT_TRUE(t.UntilEvent([&t] {
             if (t.ShownId() == 3)
                 t.CollectLyingGem();
             return t.SetAside(4);
         }));
         EXPECT_EQ(t.StateOf(4), NQTutorialStep::kIdle);
         EXPECT_EQ(t.StateOf(8), NQTutorialStep::kIdle);
         t.LeaveAndComeBack();
         t.HutLessonComesBack();
     },
     1, 0},
    // "Choose the upgrade" with the gold spent: it waits for the next play,
    // the hut's hint first.
    {"UpgradeHintWithoutTheGoldThenRestart", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         ASSERT_TRUE(t.UntilShown(4));
         t.map->mEconomy->mGold = 0;
         t.TapTower(t.LessonTower());
         t.Frames(1);
         EXPECT_EQ(t.ShownId(), -1);
         EXPECT_EQ(t.StateOf(8), NQTutorialStep::kIdle) << "shown, never done";
         t.CloseRing();
         t.Restart();
         EXPECT_EQ(t.StateOf(4), NQTutorialStep::kIdle);
         t.Build(kLessonSpot);
         EXPECT_TRUE(t.UntilShown(4));
     },
     1, 0},
    {"UpgradeRingClosed", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         ASSERT_TRUE(t.UntilShown(4));
         t.TapTower(t.LessonTower());
         ASSERT_EQ(t.ShownId(), 8);
         t.TapGrass();
         t.Frames(2);
         EXPECT_EQ(t.ShownId(), 4) << "the hint goes back to the hut";
     },
     1, 0},
    // Case 2: restart after the upgrade lesson; nothing of it comes back.
    {"RestartAfterTheUpgrade", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         ASSERT_TRUE(t.UntilShown(4));
         t.TapTower(t.LessonTower());
         t.UpgradeBranch(t.LessonTower(), kUpgradeLevel, kUpgradePrice);
         t.CloseRing();
         t.Restart();
         EXPECT_EQ(t.ShownId(), -1);
         t.Build(kLessonSpot);
         t.TapTower(t.LessonTower());
         EXPECT_EQ(t.ShownId(), -1);
     },
     1, 0},
    // Case 2: restart while "Here is gold" shows: the lesson replays, without its gold.
    {"RestartDuringTheGoldHint", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         ASSERT_TRUE(t.UntilShown(4));
         t.Restart();
         EXPECT_EQ(t.StateOf(4), NQTutorialStep::kIdle);
         EXPECT_EQ(t.ShownId(), -1);
         EXPECT_EQ(t.map->mSpeed, 1.0f);
         // The hut again: the lesson shows again, without a second gift.
         t.Build(kLessonSpot);
         ASSERT_TRUE(t.UntilShown(4));
     },
     1, 0},
    {"LeaveDuringTheGoldHint", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         ASSERT_TRUE(t.UntilShown(4));
         t.LeaveAndComeBack();
     },
     1, 0},
    // Case 4: restart after the first hut; the first lesson replays whole.
    {"RestartAfterTheFirstHut", 0,
     [](T& t) {
         t.TapSpot(kLessonSpot);
         t.Build(kLessonSpot);
         t.Restart();
         EXPECT_EQ(t.ShownId(), 0);
         EXPECT_EQ(t.StateOf(1), NQTutorialStep::kIdle);
         EXPECT_EQ(t.StateOf(2), NQTutorialStep::kIdle);
     },
     1, 0},
    // Case 7: skipped while the first lesson holds the battle.
    {"SkipTheFirstLesson", 0,
     [](T& t) {
         t.TapSkip();
         EXPECT_EQ(t.map->mContextMenu, nullptr);
         EXPECT_EQ(t.Tutorial()->mSkipQuestion, 1);
         t.Tutorial()->AnswerSkip(true);
         EXPECT_EQ(t.map->mSpeed, 1.0f);
         EXPECT_TRUE(t.Hud()->IsEnabled(L"play_btn_ac"));
         EXPECT_FALSE(t.Hud()->IsEnabled(L"pause_btn_ac"));
     },
     0, 0},
    // Case 7: the battle at double speed when the gold hint paused it.
    {"SkipTheGoldHintAtDoubleSpeed", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         t.map->mSpeed = 2.0f;
         ASSERT_TRUE(t.UntilShown(4));
         EXPECT_EQ(t.map->mSpeed, 0.0f);
         t.TapSkip();
         t.Tutorial()->AnswerSkip(true);
         EXPECT_EQ(t.map->mSpeed, 2.0f) << "the speed before the lesson";
         EXPECT_TRUE(t.Hud()->IsEnabled(L"speed_btn_ac"));
     },
     1, 0},
    {"SkipRefusedDuringTheGemHint", 0,
     [](T& t) {
         t.FirstLessonByTheBook();
         // A tower by the road: the first kill drops the lesson's gem.
         t.map->mEconomy->AddGold(kTowerByTheRoadGold);
         t.Build(kOtherSpot);
         ASSERT_TRUE(t.UntilShown(3));
         EXPECT_EQ(t.map->mSpeed, 0.0f) << "the gem waits for its tap";
         t.TapSkip();
         t.Tutorial()->AnswerSkip(false);
         EXPECT_EQ(t.map->mSpeed, 0.0f) << "the lesson still holds the battle";
         EXPECT_EQ(t.Tutorial()->mVisible, 1);
     },
     1, 0},
    // Case 5: the overgrown spot's gems, once for all starts.
    {"SpotGemsOnceOverRestarts", 1,
     [](T& t) {
         ASSERT_EQ(t.ShownId(), 5);
         t.Restart();
         t.LeaveAndComeBack();
         t.StartAgainAfterTheProgramEnded();
         EXPECT_EQ(t.ShownId(), 5);
         EXPECT_EQ(t.map->mEconomy->mGems, kGiftGems);
     },
     0, 1},
    {"SpotBoughtThenRestart", 1,
     [](T& t) {
         ASSERT_TRUE(t.BuySpot(kLockedSpot));
         ASSERT_EQ(t.ShownId(), 51);
         t.Restart();
         EXPECT_EQ(t.ShownId(), 51) << "the bought spot stays bought";
     },
     0, 1},
    {"SkipTheSpotLesson", 1,
     [](T& t) {
         t.TapSkip();
         t.Tutorial()->AnswerSkip(true);
         EXPECT_EQ(t.map->mSpeed, 1.0f);
     },
     0, 1},
    {"CallTheWaveEarlyBeforeItsHint", 1,
     [](T& t) {
         ASSERT_TRUE(t.BuySpot(kLockedSpot));
         t.Build(kLockedSpot);
         t.Frames(1); // the first wave's marker
         t.CallWaveEarly();
         EXPECT_TRUE(t.map->mWaveHints->mHints.empty()) << "the wave was called";
         EXPECT_EQ(t.StateOf(7), NQTutorialStep::kIdle);
         ASSERT_TRUE(t.UntilShown(7));
     },
     0, 1},
    {"SkipTheWaveHint", 1,
     [](T& t) {
         ASSERT_TRUE(t.BuySpot(kLockedSpot));
         t.Build(kLockedSpot);
         ASSERT_TRUE(t.UntilShown(7));
         t.TapSkip();
         EXPECT_EQ(t.map->mSpeed, 0.0f);
         t.Tutorial()->AnswerSkip(true);
         EXPECT_EQ(t.map->mSpeed, 1.0f);
     },
     0, 1},
    {"CastBeforeTheSpellLesson", 2,
     [](T& t) {
         t.CastSpell(kSpellSlot, 400.0f, 400.0f);
         EXPECT_EQ(t.StateOf(6), NQTutorialStep::kIdle);
         ASSERT_TRUE(t.UntilShown(6));
     },
     0, 0},
    // Case 6: a tap on Skip with the spell armed casts nothing.
    {"SkipWithTheSpellArmed", 2,
     [](T& t) {
         ASSERT_TRUE(t.UntilShown(6));
         HUDSpellButton* armed = HUD::Of(t.map)->mSpellButtons[0];
         t.map->mArmedSpell = armed;
         t.TapSkip();
         EXPECT_EQ(t.map->mArmedSpell, armed) << "a cast disarms the button";
         EXPECT_EQ(t.StateOf(6), NQTutorialStep::kActive);
         EXPECT_EQ(t.map->mSpeed, 0.0f);
         t.Tutorial()->AnswerSkip(true);
         EXPECT_EQ(t.map->mSpeed, 1.0f);
     },
     0, 0},
};

INSTANTIATE_TEST_SUITE_P(Lessons, TutorialOutOfOrderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LessonCase>& info) { return std::string(info.param.name); });
} // namespace
} // namespace gametest
