// Every window that holds the battle holds all of it: the waves and the foes,
// a cast spell's recharge, an effect on the map, a tower's build flash, a
// rising popup and the level's name stand while the window is up and go on
// from where they stood once it is gone. The real HUD with its own windows
// and the frame manager's dialogs, in a started game on a full screen too
// small for the framed window.
#include "FullScreenBattle.h"
#include "Core/Math/Vector3.h"
#include "DialogPop.h"
#include "Framework/GameWindow.h"
#include "Framework/Widget/FrameManager.h"
#include "FrontEndFixture.h"
#include "Game/Data/FindById.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDLevelName.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/BattleClock.h"
#include "Game/Level/LevelEntry.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveEntry.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/NQWaveProto.h"
#include "Game/Units/NQEffect.h"
#include "Game/Units/NQEnemy.h"
#include "GameFixture.h"
#include "InputFixture.h"
#include "Platform/Magic/Registry.h"
#include "RecordingWindow.h"
#include "SkinnedLayouts.h"
#include "support/TestWindow.h"

#include "Core/Input/InputListener.h"
#include "Core/Render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace battleclock
{
namespace towers = gametest::towers;
namespace units = gametest::units;

// Long enough that the spell is still cooling when the test ends.
constexpr float kSpellCooldown = 30.0f;
constexpr int kSpellSlot = 0;
constexpr int kSpellAtX = 500;
constexpr int kSpellAtY = 300;
// The open spot and the one the short gold asks gems for.
constexpr float kBuildSpot[2] = {500.0f, 384.0f};
constexpr float kAskedSpot[2] = {896.0f, 563.0f};
constexpr int32_t kPlentyGold = 1000;
constexpr int32_t kPlentyGems = 100;
// A popup that outlives the test.
constexpr float kLongLife = 100.0f;
// The key's messages, then the queued dialog's opening.
constexpr int kOpeningFrames = 12;
// Two seconds of frames under the window.
constexpr int kHeldFrames = 125;
constexpr int kAfterFrames = 10;
constexpr float kNothing = -1.0f;
constexpr int kRoadStart = 1;

// The battle's effects, the build flash and the effect playing far longer
// than the test runs.
std::string LastingEffectsLibrary()
{
    std::string library = gametest::BattleEffectsLibrary();
    for (const std::string name : {"build", "fire_fx"})
    {
        const std::string shortLived = "<emitter name=\"" + name + "\" interval2=\"300\">";
        library.replace(library.find(shortLived), shortLived.size(),
                        "<emitter name=\"" + name + "\" interval2=\"100000\">");
    }
    return library;
}

struct BattleRun
{
    gametest::GameRun& game;
    NQMap& map;
    HUD& hud;
};

// One thing of the battle, read as a number that moves while the battle runs.
struct BattleThing
{
    const char* name;
    std::function<float(const BattleRun&)> read;
};

// The first of a list's, or kNothing once it has gone.
template <typename List, typename Read>
float FirstOf(const List& list, Read read)
{
    return list.empty() ? kNothing : read(*list.front());
}

const BattleThing kThings[] = {
    {"the waves", [](const BattleRun& r) { return r.map.mWaveManager->mClock; }},
    {"the foe",
     [](const BattleRun& r) { return FirstOf(r.map.mWaveManager->mEnemies, [](const NQEnemy& e) { return e.mX; }); }},
    {"the spell's recharge", [](const BattleRun& r) { return r.hud.mSpellButtons.at(kSpellSlot)->GetRemaining(); }},
    {"the effect",
     [](const BattleRun& r) { return FirstOf(r.map.mEffects, [](const NQEffect& e) { return e.mTime; }); }},
    {"the build flash",
     [](const BattleRun& r) {
         return FirstOf(r.map.mLooseEmitters, [](const render::ParticleEmitter& e) {
             return float(magic::Registry::Get().Find(e.GetEmitter())->emitter.Time());
         });
     }},
    {"the popup",
     [](const BattleRun& r) {
         return FirstOf(r.map.mFloatingIcons->mIcons, [](const NQFloatingIcon& i) { return i.age; });
     }},
    {"the level's name",
     [](const BattleRun& r) {
         const auto* banner = static_cast<const HUDLevelName*>(r.game.Board()->GetOverlay(GameWindow::kBannerSlot));
         // Later phases count higher, each counting down its timer.
         return banner ? float(banner->mPhase) * 10.0f - banner->mTimer : kNothing;
     }},
};

void Press(gametest::GameRun& run, int x, int y)
{
    const math::Vector3 point(float(x), float(y), 0.0f);
    run.Board()->OnWidgetMouseDown(point, input::kLeftButton);
    run.Board()->OnWidgetMouseUp(point, input::kLeftButton);
}

void HideTopDialog(const BattleRun& r) { gametest::HideTopDialog(r.game); }

// The HUD's window answered as its button answers: gone, the battle back.
void BackToBattle(const BattleRun& r)
{
    r.hud.CloseTopWindow();
    r.map.mScreenState = screen::kPlaying;
    r.map.mSpeed = 1.0f;
}

struct HoldingWindow
{
    const char* name;
    std::function<void(const BattleRun&)> open;
    std::function<void(const BattleRun&)> close;
};

const HoldingWindow kWindows[] = {
    {"SizeNotice", [](const BattleRun& r) { testwin::PushAltEnter(r.game.game->mWindow->GetHandle()); }, HideTopDialog},
    {"Options", [](const BattleRun& r) { gametest::PushDialog(r.game, new OptionsDialog); }, HideTopDialog},
    {"RestartQuestion",
     [](const BattleRun& r) { gametest::PushDialog(r.game, new TMessageBox(L"progress_confirm_text", L"restart")); },
     HideTopDialog},
    {"NeedGold",
     [](const BattleRun& r) {
         r.map.mEconomy->mGold = 0;
         r.map.mEconomy->mGems = kPlentyGems;
         EXPECT_EQ(r.map.BuildTower(r.map.mUnitDatabase->FindProto(towers::kCannon),
                                    r.map.FindSpotEntryAt(kAskedSpot[0], kAskedSpot[1])),
                   nullptr);
         EXPECT_EQ(r.map.mScreenState, screen::kGemsForGold);
     },
     BackToBattle},
    // A save that fails for a folder where the new file goes: the notice
    // opens with the next frame.
    {"SaveFailureNotice",
     [](const BattleRun& r) {
         std::filesystem::create_directory(r.game.user.Folder() / "Brenik/BramblecoatWars/profiles.xml.tmp");
         r.map.mProgress->Save();
     },
     BackToBattle},
    {"PauseMenu", [](const BattleRun& r) { r.map.OpenIngameMenu(); }, BackToBattle},
    {"UnlockMessage", [](const BattleRun& r) { r.hud.ShowUnlockMessage({gametest::towers::kFireSpell}); },
     BackToBattle},
    {"Question",
     [](const BattleRun& r) { r.game.Board()->SetConfirmOverlay(new gametest::RecordingWindow("question")); },
     [](const BattleRun& r) { r.game.Board()->SetConfirmOverlay(nullptr); }},
};

// A started game with everything of the battle going.
class BattleRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        run = std::make_unique<gametest::GameRun>();
        run->makeHud = [] { return new HUD; };
        gametest::WriteFullScreenBattleData(*run->data);
        run->data->Write("nq/fx/fx2.ptc", LastingEffectsLibrary());
        run->data->WriteLayeredImage("nq/ui", gametest::WithNeededLayers("nq/ui", gametest::PanelLayers()));
        ASSERT_EQ(gametest::StartFullScreenTooSmall(*run), HV_OK);
        ASSERT_FALSE(run->game->IsWindowed());
        NQMap* map = run->Map();
        ASSERT_NE(map, nullptr);
        auto* hud = dynamic_cast<HUD*>(map->mHud);
        ASSERT_NE(hud, nullptr);
        r = std::make_unique<BattleRun>(BattleRun{*run, *map, *hud});
        StartBattle();
    }

    void TearDown() override
    {
        r.reset();
        run.reset();
    }

    // The level on its spell bar's first spell, and everything of the battle
    // set going: the foe walks, the spell cast through the HUD recharges, an
    // effect plays, a tower's flash, a popup and the level's name show.
    void StartBattle()
    {
        NQMap& map = r->map;
        // The start's screens go as the level select's plate closes them.
        ASSERT_EQ(run->Pump(2), HV_OK);
        r->hud.CloseAllWindows();
        map.mEpisode = 0;
        map.mLevel = 0;
        map.mMode = 1;
        map.StartLevel();
        map.mScreenState = screen::kPlaying;
        map.mSpeed = 1.0f;
        delete map.mUnlockTable;
        map.mUnlockTable = new NQUnlockTable;
        map.mUnlockTable->Build("0;0;-1\n");
        r->hud.RemoveSpellButtons();
        r->hud.AddSpellButton(kSpellSlot);
        ASSERT_EQ(r->hud.mSpellButtons.size(), 1u);
        map.mUnitDatabase->FindProto(towers::kFireSpell)->cooldown = kSpellCooldown;
        map.mEconomy->mGold = kPlentyGold;
        ASSERT_EQ(run->Pump(kOpeningFrames), HV_OK);

        // Armed on its button, cast on the road.
        Press(*run, int(gametest::SpellSlotX(kSpellSlot)), int(gametest::kSpellSlotY));
        ASSERT_EQ(map.mArmedSpell, r->hud.mSpellButtons.at(kSpellSlot));
        Press(*run, kSpellAtX, kSpellAtY);
        ASSERT_TRUE(r->hud.mSpellButtons.at(kSpellSlot)->IsCooling());

        // A foe on the road from its start, as its wave would send it.
        NQWaveProto* wave = map.mWaveManager->mWaves.at(0);
        auto* entry = new NQWaveEntry(wave);
        entry->mId = units::kTank;
        wave->mEntries.push_back(entry);
        ASSERT_NE(map.SpawnEnemy(entry, FindById(*map.mPoints, kRoadStart)), nullptr);

        ASSERT_NE(map.PlaceEffect(map.mEffects, "fire_fx", 200.0f, 200.0f, 1), nullptr);
        ASSERT_NE(map.BuildTower(map.mUnitDatabase->FindProto(towers::kCannon),
                                 map.FindSpotEntryAt(kBuildSpot[0], kBuildSpot[1])),
                  nullptr);
        map.mFloatingIcons->Spawn(300.0f, 300.0f, NQFloatingIcons::kCoin)->life = kLongLife;
        r->hud.ShowLevelName();
        ASSERT_EQ(run->Pump(2), HV_OK);
        for (const BattleThing& thing : kThings)
            ASSERT_NE(thing.read(*r), kNothing) << thing.name << " is not going";
    }

    std::vector<float> ReadAll() const
    {
        std::vector<float> readings;
        for (const BattleThing& thing : kThings)
            readings.push_back(thing.read(*r));
        return readings;
    }

    std::unique_ptr<gametest::GameRun> run;
    std::unique_ptr<BattleRun> r;
};

class BattleClockTest : public BattleRunTest, public testing::WithParamInterface<HoldingWindow>
{
};

TEST_P(BattleClockTest, EverythingOfTheBattleStandsUnderItAndGoesOnFromThere)
{
    const HoldingWindow& window = GetParam();
    window.open(*r);
    ASSERT_EQ(run->Pump(kOpeningFrames), HV_OK);
    ASSERT_TRUE(r->map.mScreenState != screen::kPlaying || run->Board()->WindowTakesTaps()) << "the window is not up";
    const std::vector<float> before = ReadAll();
    ASSERT_EQ(run->Pump(kHeldFrames), HV_OK);
    const std::vector<float> under = ReadAll();
    for (size_t i = 0; i < std::size(kThings); ++i)
        EXPECT_EQ(under[i], before[i]) << kThings[i].name << " ran under the window";

    window.close(*r);
    ASSERT_EQ(run->Pump(kAfterFrames), HV_OK);
    const std::vector<float> after = ReadAll();
    for (size_t i = 0; i < std::size(kThings); ++i)
        EXPECT_NE(after[i], under[i]) << kThings[i].name << " did not go on once the window was gone";
}

INSTANTIATE_TEST_SUITE_P(Windows, BattleClockTest, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<HoldingWindow>& info) {
                             return std::string(info.param.name);
                         });

// A dialog holds the battle until it is gone from the screen: while it
// hides, still drawn, it takes every press and the battle stands with them.
TEST_F(BattleRunTest, ADialogHoldsTheBattleUntilItsHideHasPlayed)
{
    ASSERT_TRUE(gametest::LoadDialogPop(*run->data, {OptionsDialog::kDialogName}));
    const auto optionsOnStack = [this] {
        for (const widget::FrameManager::StackEntry& entry : run->game->mFrameManager->GetStack())
            if (dynamic_cast<OptionsDialog*>(entry.mFrame))
                return true;
        return false;
    };
    gametest::PushDialog(*run, new OptionsDialog);
    // Its pop, and more.
    constexpr int kPopFrames = 2 * int(gametest::kPopSeconds * 60.0f);
    ASSERT_EQ(run->Pump(kPopFrames), HV_OK);
    ASSERT_TRUE(optionsOnStack());
    const std::vector<float> under = ReadAll();

    HideTopDialog(*r);
    int hideFrames = 0;
    for (; optionsOnStack() && hideFrames < kPopFrames; ++hideFrames)
    {
        const std::vector<float> before = ReadAll();
        ASSERT_EQ(run->Pump(1), HV_OK);
        if (!optionsOnStack())
            break; // gone in this frame: the battle may go on from it
        const std::vector<float> hiding = ReadAll();
        for (size_t i = 0; i < std::size(kThings); ++i)
            EXPECT_EQ(hiding[i], before[i]) << kThings[i].name << " ran under the hiding dialog, frame " << hideFrames;
    }
    ASSERT_GT(hideFrames, 1) << "no hide played";
    ASSERT_FALSE(optionsOnStack());

    ASSERT_EQ(run->Pump(kAfterFrames), HV_OK);
    const std::vector<float> after = ReadAll();
    for (size_t i = 0; i < std::size(kThings); ++i)
        EXPECT_NE(after[i], under[i]) << kThings[i].name << " did not go on once the dialog was gone";
}

// A frame far longer than the battle's longest (a loaded machine, a stopped
// process) gives every part of the battle what a frame of the longest gives
// it, at either speed: the battle slows, it does not leap.
TEST_F(BattleRunTest, ALongFrameMovesTheBattleNoFurtherThanTheLongestFrame)
{
    constexpr float kStall = 3.0f;
    for (const float speed : {1.0f, 2.0f})
    {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        r->map.mSpeed = speed;
        const std::vector<float> before = ReadAll();
        ASSERT_EQ(run->game->Frame(BattleClock::kLongestFrame), HV_OK);
        const std::vector<float> longest = ReadAll();
        ASSERT_EQ(run->game->Frame(kStall), HV_OK);
        const std::vector<float> stalled = ReadAll();
        for (size_t i = 0; i < std::size(kThings); ++i)
        {
            const float step = longest[i] - before[i];
            EXPECT_NE(step, 0.0f) << kThings[i].name << " stood";
            EXPECT_NEAR(stalled[i] - longest[i], step, std::abs(step) * 0.05f) << kThings[i].name << " leapt";
        }
    }
}

// The level's start takes long inside the release that began it: the first
// frame after it carries the whole loading time, of which the first
// countdown gets the longest frame's share alone.
TEST_F(BattleRunTest, TheFrameAfterALevelStartGivesTheFirstCountdownTheLongestFrame)
{
    constexpr float kLoading = 1.5f;
    ASSERT_TRUE(r->map.EnterLevel(LevelEntry::kChosen));
    ASSERT_EQ(r->map.mScreenState, screen::kPlaying);
    ASSERT_GT(r->map.mSpeed, 0.0f);
    const float start = r->map.mWaveManager->mClock;
    ASSERT_EQ(run->game->Frame(kLoading), HV_OK);
    EXPECT_FLOAT_EQ(r->map.mWaveManager->mClock - start, r->map.mSpeed * BattleClock::kLongestFrame);
}
} // namespace battleclock
