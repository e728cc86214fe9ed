/*
 * Sets up a started game with the real HUD for window-stack tests and gives them helpers that
 * drive input through the game's own entry points. SetUp writes the game content and the layered
 * layouts of the pause menu, options dialog, message box and unlock message, starts the run, lets
 * the startup windows be adopted, then empties the HUD stack before the held clock is made. Each
 * input helper calls a Game handler and asserts HV_OK; Press, Tap and Key run frames after their
 * events, while Release and PressKey leave the next frame to the caller. Hud, Map and the dialog
 * queries all read through run, so they hold only between SetUp and TearDown.
 */
#include "WindowStackFixture.h"

#include "FrontEndFixture.h"
#include "MenuScreensFixture.h"
#include "SkinnedLayouts.h"

#include "Core/Input/InputListener.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{
// Its button rectangles contain the fixture's press points: resume spans 412..612 by 300..340,
// which holds (512, 320); restart's 360..400 holds y 380; options at 530..730 by 645..685 holds
// (630, 665).
std::vector<FixtureLayer> PauseMenuLayers()
{
    std::vector<FixtureLayer> layers = {
        {"main_menu_ico", 300, 20, 60, 60, 0xFF303030u, 0},
        {"back", 262, 200, 500, 520, 0xFF101010u, 1},
        {"text/caption", 362, 210, 300, 50, 0, 2, false},
    };
    AddOverPictures(layers);
    AddOverButton(layers, "b1_resume", 412, 300, 200, 40);
    AddOverButton(layers, "b1_restart", 412, 360, 200, 40);
    AddOverButton(layers, "b1_levels", 412, 420, 200, 40);
    AddOverButton(layers, "b1_mmenu", 412, 480, 200, 40);
    AddOverButton(layers, "b1_options", 530, 645, 200, 40);
    return layers;
}

// The ok button spans 462..562 by 500..540 and so holds kUnlockOk (512, 520); both icons share one
// rectangle.
std::vector<FixtureLayer> UnlockMessageLayers()
{
    return {
        {"back", 262, 200, 500, 400, 0xFF202020u, 0},
        {"button/ok", 462, 500, 100, 40, 0xFF00FF00u, 1},
        {"text/caption", 312, 220, 400, 50, 0, 2, false},
        {"text/message", 312, 300, 400, 100, 0, 3, false},
        {"icons/id1", 472, 420, 80, 60, 0xFF0000FFu, 4},
        {"icons/id2", 472, 420, 80, 60, 0xFFFF00FFu, 5},
    };
}
} // namespace

void WindowStackTest::SetUp()
{
    // The base setup comes first because run, and the data root written below, belong to it.
    GameAppTest::SetUp();
    WriteGameContent(*run->data, {.particles = false});
    WriteFrontEndContent(*run->data);
    run->data->WriteLayeredImage("nq/data/ingame", PauseMenuLayers());
    run->data->WriteLayeredImage("nq/options", OptionsLayers());
    run->data->WriteLayeredImage("nq/data/mm", MessageBoxLayers());
    run->data->WriteLayeredImage("nq/data/message", UnlockMessageLayers());
    // Runs after the fixture's own layouts and before Start, so what a test writes is in place
    // when the game loads its data.
    WriteMoreData(*run->data);
    // Set before Start so the map is built with the real HUD.
    run->makeHud = [] { return new HUD; };
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_NE(run->Map(), nullptr);
    // The logos join the stack in the first frames; the tests begin on an empty one.
    constexpr int kFramesToAdopt = 10;
    // Stops as soon as nothing is pending, and after ten frames at most, so a window that never
    // joins cannot hang SetUp.
    for (int i = 0; i < kFramesToAdopt && !Hud().mPendingWindows.empty(); ++i)
        Frame();
    Hud().CloseAllWindows();
    ASSERT_FALSE(Hud().HasWindows());
    // The game's own clock started before the hold: the settle is set after it.
    settle = std::make_unique<PressSettleTime>(kDoubleClickMs);
    clock = std::make_unique<HeldCounter>();
}

void WindowStackTest::TearDown()
{
    // Released in the reverse of their creation order, before the base teardown stops the game.
    clock.reset();
    settle.reset();
    GameAppTest::TearDown();
}

HUD& WindowStackTest::Hud() const
{
    // SetUp asserted that the map exists, so the dereference holds inside a test.
    return *HUD::Of(run->Map());
}

NQMap& WindowStackTest::Map() const
{
    return *run->Map();
}

HUDWindow* WindowStackTest::TopWindow() const
{
    return Hud().GetTopWindow();
}

widget::Frame* WindowStackTest::TopDialog() const
{
    return run->game->mFrameManager->GetTopDialog();
}

bool WindowStackTest::OptionsOpen() const
{
    // Walks the whole stack, not only its top, and skips frames already marked as leaving so a
    // closing options dialog does not count as open.
    for (const widget::FrameManager::StackEntry& entry : run->game->mFrameManager->GetStack())
        if (dynamic_cast<OptionsDialog*>(entry.mFrame) && !entry.mFrame->mLeaving)
            return true;
    return false;
}

void WindowStackTest::CloseDialogs()
{
    // A failed close returns from this helper through ASSERT_EQ, so the loop cannot spin on a
    // dialog that refuses to go.
    while (widget::Frame* dialog = TopDialog())
        ASSERT_EQ(run->game->mFrameManager->CloseFrame(dialog, true, false), HV_OK);
    Frame();
}

void WindowStackTest::OpenPauseMenu()
{
    Hud().CloseAllWindows();
    // The level is put at play at normal speed before the menu is asked for, whatever the test
    // left behind.
    Map().mScreenState = screen::kPlaying;
    Map().mSpeed = 1.0f;
    Map().OpenIngameMenu();
    Frame();
}

void WindowStackTest::Press(float x, float y)
{
    const input::Point at{x, y};
    // The move comes first so the game knows the point under the cursor before the press lands on
    // it.
    ASSERT_EQ(run->game->OnMouseMove(at), HV_OK);
    ASSERT_EQ(run->game->OnMouseDown(at, input::kLeftButton), HV_OK);
    Frame();
}

void WindowStackTest::Release(float x, float y)
{
    ASSERT_EQ(run->game->OnMouseUp(input::Point{x, y}, input::kLeftButton), HV_OK);
}

void WindowStackTest::Tap(float x, float y)
{
    Press(x, y);
    Release(x, y);
    Frame();
}

void WindowStackTest::PressKey(int key)
{
    ASSERT_EQ(run->game->OnKeyDown(key), HV_OK);
}

void WindowStackTest::Key(int key)
{
    PressKey(key);
    Frame();
    // Press and release are seen in separate frames, as a held key would be.
    ASSERT_EQ(run->game->OnKeyUp(key), HV_OK);
    Frame();
}

void WindowStackTest::Frame()
{
    // An ASSERT in a helper returns only from the helper; the calling test keeps running but is
    // already marked failed.
    ASSERT_EQ(run->Frame(), HV_OK);
}

void WindowStackTest::Frame(float dt)
{
    ASSERT_EQ(run->Frame(dt), HV_OK);
}
} // namespace gametest
