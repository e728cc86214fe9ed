#include "WindowTaps.h"

#include "Framework/GameWindow.h"
#include "Game/Game.h"
#include "Game/Level/DoubleTap.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gametest
{
namespace
{
HWND Handle(const Game& game)
{
    return game.mWindow->GetHandle();
}
} // namespace

WindowPoint WindowPointOf(Game& game, float x, float y)
{
    constexpr float kProbe = 1000.0f;
    input::Point origin;
    input::Point far;
    game.ToLogical(origin, input::Point{0.0f, 0.0f});
    game.ToLogical(far, input::Point{kProbe, kProbe});
    return {int(std::lround((x - origin.x) * kProbe / (far.x - origin.x))),
            int(std::lround((y - origin.y) * kProbe / (far.y - origin.y)))};
}

void MakeWindowTap(const Game& game, WindowPoint at)
{
    const HWND hwnd = Handle(game);
    testwin::Push(testwin::Motion(hwnd, at.x, at.y));
    testwin::Push(testwin::Button(hwnd, true, SDL_BUTTON_LEFT, at.x, at.y));
    testwin::Push(testwin::Button(hwnd, false, SDL_BUTTON_LEFT, at.x, at.y));
    // A frame reads the clock, then pumps what waits.
    doubletap::Now();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_NOREMOVE));
}

void HandleOneMessage(const Game& game)
{
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, Handle(game), 0, 0, PM_REMOVE));
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}
} // namespace gametest
