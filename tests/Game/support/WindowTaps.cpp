/*
 * Drives the started game's window below the Game's input entries, with SDL events and Win32
 * messages. WindowPointOf inverts the game's logical mapping, MakeWindowTap queues a move, press
 * and release at that point, and the Handle helpers take messages for the game's window off the
 * queue and dispatch them, one at a time or until none waits. HandleDoubleClick builds a
 * double-click message and dispatches it directly, stamped with the time the clock was just read
 * at.
 */
#include "WindowTaps.h"

#include "Framework/GameWindow.h"
#include "Game/Game.h"
#include "Game/Level/DoubleTap.h"
#include "Platform/Win32/Clock.h"
#include "Platform/Win32/Input.h"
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
    // Each axis is taken as linear: window 0 maps to origin and window 1000 to far. If origin.x is
    // 0 and far.x is 2000, logical x 512 gives 512 * 1000 / 2000 = 256, rounded to the nearest
    // integer.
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
    // PM_NOREMOVE checks that a message now waits without taking it, leaving it for the next
    // Handle call.
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_NOREMOVE));
}

void HandleDoubleClick(const Game& game, WindowPoint at)
{
    const HWND hwnd = Handle(game);
    POINT screen{at.x, at.y};
    ASSERT_TRUE(ClientToScreen(hwnd, &screen));
    // Made now: the clock read, the message timed by it.
    doubletap::Now();
    // The time is the reading just taken by Now, so the game compares it against the same clock it
    // reads itself.
    const MSG msg{hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y), win32::LastReadMilliseconds(true),
                  screen};
    DispatchMessageW(&msg);
}

void HandleWaitingMessages(const Game& game)
{
    // More than a switch sends; a queue that never empties fails the test.
    constexpr int kMostWaiting = 64;
    MSG msg;
    for (int handled = 0; PeekMessageW(&msg, Handle(game), 0, 0, PM_REMOVE); ++handled)
    {
        // Checked before each dispatch: 64 messages are handled, and a 65th fails the test.
        ASSERT_LT(handled, kMostWaiting) << "messages keep coming";
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void HandleOneMessage(const Game& game)
{
    MSG msg;
    // Fails if nothing waits for the window, rather than blocking.
    ASSERT_TRUE(PeekMessageW(&msg, Handle(game), 0, 0, PM_REMOVE));
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}
} // namespace gametest
