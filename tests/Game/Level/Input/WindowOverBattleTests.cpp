// Every window that takes the taps away from a running battle holds it:
// the battle's clock (which brings the waves) stands still while it is up, the gold drawn under
// it is the gold, and the battle goes on once it is gone. In a started game
// on a full screen too small for the window, through the frame manager and
// the root board.
#include "FullScreenBattle.h"
#include "Framework/GameWindow.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveManager.h"
#include "GameFixture.h"
#include "InputFixture.h"
#include "LevelFixture.h"
#include "RecordingWindow.h"
#include "SkinnedLayouts.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
namespace units = gametest::units;

// Frames enough for a walking foe to move and for a counter to count.
constexpr int kFrames = 30;
// A kill's reward not yet counted into the gold drawn.
constexpr int32_t kUncountedGold = 24;

struct WindowCase
{
    const char* name;
    // Opens the window over the battle; false when it could not.
    std::function<void(gametest::GameRun&)> open;
    // Takes it away as its button would.
    std::function<void(gametest::GameRun&)> close;
};

const WindowCase kCases[] = {
    {"SizeNoticeAfterAltEnter",
     [](gametest::GameRun& run) { testwin::PushAltEnter(run.game->mWindow->GetHandle()); }, gametest::HideTopDialog},
    {"Options", [](gametest::GameRun& run) { gametest::PushDialog(run, new OptionsDialog); }, gametest::HideTopDialog},
    {"RestartQuestion",
     [](gametest::GameRun& run) { gametest::PushDialog(run, new TMessageBox(L"progress_confirm_text", L"restart")); },
     gametest::HideTopDialog},
    // The HUD's own notices (a save that failed) stand in the level's screen state.
    {"SaveFailureNotice",
     [](gametest::GameRun& run) { run.Map()->mScreenState = screen::kModalMessage; },
     [](gametest::GameRun& run) { run.Map()->mScreenState = screen::kPlaying; }},
    {"ConfirmationOverlay",
     [](gametest::GameRun& run) { run.Board()->SetConfirmOverlay(new gametest::RecordingWindow("question")); },
     [](gametest::GameRun& run) { run.Board()->SetConfirmOverlay(nullptr); }},
};

class WindowOverBattleTest : public testing::TestWithParam<WindowCase>
{
protected:
    void SetUp() override
    {
        run = std::make_unique<gametest::GameRun>();
        gametest::WriteFullScreenBattleData(*run->data);
        ASSERT_EQ(gametest::StartFullScreenTooSmall(*run), HV_OK);
        ASSERT_FALSE(run->game->IsWindowed());
        map = run->Map();
        ASSERT_NE(map, nullptr);
        map->mEpisode = 0;
        map->mLevel = 0;
        map->mMode = 1;
        map->StartLevel();
        map->mScreenState = screen::kPlaying;
        map->mSpeed = 1.0f;
        ASSERT_EQ(run->Pump(kFrames), HV_OK);
        ASSERT_GT(Clock(), 0.0f) << "the battle runs";
    }

    void TearDown() override { run.reset(); }

    // The battle's own clock: waves, foes and towers move with it.
    float Clock() const { return map->mWaveManager->mClock; }

    std::unique_ptr<gametest::GameRun> run;
    NQMap* map = nullptr;
};

TEST_P(WindowOverBattleTest, TheBattleWaitsUnderItAndGoesOnOnceItIsGone)
{
    const WindowCase& c = GetParam();
    // A reward the counter has not counted yet when the window comes.
    map->mEconomy->mGold += kUncountedGold;
    c.open(*run);
    // The key's messages, then the queued dialog's opening.
    ASSERT_EQ(run->Pump(12), HV_OK);
    const float before = Clock();
    ASSERT_EQ(run->Pump(kFrames), HV_OK);
    const float under = Clock();
    EXPECT_EQ(under, before) << "the battle ran under the window";
    EXPECT_EQ(map->mEconomy->mShownGold, map->mEconomy->mGold) << "the gold drawn under it is the gold";

    c.close(*run);
    ASSERT_EQ(run->Pump(kFrames), HV_OK);
    EXPECT_GT(Clock(), under) << "the battle goes on once the window is gone";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowOverBattleTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });
} // namespace
