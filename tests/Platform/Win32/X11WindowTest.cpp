// The real X11 path, run under Xvfb: the window opens with its client size
// and first paint, and a pointer warped outside it is seen as outside.
#include "support/ChildProcess.h"
#include "support/TestWindow.h"

#include "Platform/Win32/Clock.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

using namespace testwin;

namespace
{
void PumpFor(int ms)
{
    const Uint32 end = SDL_GetTicks() + ms;
    while (SDL_GetTicks() < end)
    {
        PumpAll(nullptr);
        SDL_Delay(5);
    }
}

// The window's X display and X window; null when it is no X11 window.
Display* X11Of(HWND hwnd, ::Window& window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(hwnd->sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    window = info.info.x11.window;
    return info.info.x11.display;
}

size_t Count(const Recorder& rec, UINT message)
{
    size_t n = 0;
    for (const Received& r : rec.log)
        n += r.message == message;
    return n;
}

TEST(X11Window, OpensPaintsAndTracksThePointer)
{
    Recorder rec;
    HWND hwnd = MakeWindow(rec, kWindowed, {100, 100, 420, 370});
    ASSERT_NE(hwnd, nullptr) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    EXPECT_GE(Count(rec, WM_PAINT), 1u) << "first paint inside UpdateWindow";
    PumpFor(300);

    int w = 0, h = 0;
    SDL_GetWindowSize(hwnd->sdlWindow, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);

    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    SDL_WarpMouseInWindow(hwnd->sdlWindow, 50, 60);
    PumpFor(300);
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, origin.x + 50);
    EXPECT_EQ(cursor.y, origin.y + 60);
    EXPECT_EQ(WindowFromPoint(cursor), hwnd);

    rec.log.clear();
    SDL_WarpMouseGlobal(origin.x + 400, origin.y + 300);
    PumpFor(300);
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, origin.x + 400);
    EXPECT_EQ(cursor.y, origin.y + 300);
    EXPECT_EQ(WindowFromPoint(cursor), nullptr);
    EXPECT_EQ(WindowFromPoint(POINT{origin.x + 50, origin.y + 60}), nullptr) << "the pointer left";

    DestroyWindow(hwnd);
    CurrentRecorder() = nullptr;
}
TEST(X11Window, AnXErrorDoesNotEndTheProgram)
{
    // A window manager may destroy a window SDL still asks about; Xlib's own
    // handler would exit with code 1 on the BadWindow.
    Recorder rec;
    HWND hwnd = MakeWindow(rec, kWindowed, {100, 100, 420, 370});
    ASSERT_NE(hwnd, nullptr) << SDL_GetError();
    ::Window ours = 0;
    Display* display = X11Of(hwnd, ours);
    ASSERT_NE(display, nullptr);
    const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, gone, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XSync(display, False);
    PumpFor(50);
    SUCCEED() << "still running";
    EXPECT_EQ(Count(rec, WM_CLOSE), 0u) << "the error was about a window not ours";
    EXPECT_FALSE(win32::IsLostWindow(hwnd));
    DestroyWindow(hwnd);
    CurrentRecorder() = nullptr;
}

// Another client destroys the window and its destroy event never comes (a
// busy program may miss it): the first X error about the missing window, as
// drawing into it earns, makes the pump look, and the window closes as lost,
// once.
TEST(X11Window, AWindowDestroyedUnseenClosesAtTheFirstErrorAboutIt)
{
    Recorder rec;
    HWND hwnd = MakeWindow(rec, kWindowed, {100, 100, 420, 370});
    ASSERT_NE(hwnd, nullptr) << SDL_GetError();
    PumpFor(100);
    ::Window ours = 0;
    Display* display = X11Of(hwnd, ours);
    ASSERT_NE(display, nullptr);
    // The destroy event is not seen.
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, ours);
    XSync(other, False);
    XCloseDisplay(other);

    // Drawing into it, as the renderer does each frame.
    XClearWindow(display, ours);
    XSync(display, False);
    PumpFor(100);
    EXPECT_EQ(Count(rec, WM_CLOSE), 1u);
    EXPECT_TRUE(win32::IsLostWindow(hwnd));
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    DestroyWindow(hwnd);
    CurrentRecorder() = nullptr;
}
// A real press and release where the pointer is, made by the server through
// its test extension (xdotool's click), stamped when made; pumped meanwhile
// when `readAtOnce`, so that SDL reads them as they come.
void Click(bool readAtOnce = false)
{
    const pid_t xdotool = hvtest::Spawn("/usr/bin/xdotool", {"click", "1"});
    ASSERT_GT(xdotool, 0) << "xdotool is missing";
    while (readAtOnce && !hvtest::HasEnded(xdotool))
        PumpFor(5);
    EXPECT_EQ(hvtest::Wait(xdotool), 0);
}

// The server's clock (monotonic milliseconds, as the X server keeps it).
Time ServerNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Time>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Another client's event to our window (XSendEvent), stamped `stampedAhead`
// past the server's clock, for a time the client made up.
void SendInput(Display* other, ::Window ours, int type, long stampedAhead)
{
    XEvent e{};
    e.type = type;
    e.xany.window = ours;
    e.xbutton.root = DefaultRootWindow(other);
    e.xbutton.x = 40;
    e.xbutton.y = 30;
    e.xbutton.same_screen = True;
    e.xbutton.time = ServerNow() + static_cast<Time>(stampedAhead);
    if (type == ButtonPress || type == ButtonRelease)
        e.xbutton.button = Button1;
    const long mask = type == MotionNotify ? PointerMotionMask : type == ButtonPress ? ButtonPressMask
                                                                                      : ButtonReleaseMask;
    XSendEvent(other, ours, False, mask, &e);
    XSync(other, False);
}

// How long before its read the press that waits was timed as made, read
// after a frame `frameMs` long.
DWORD AgeOfTheNextPress(HWND hwnd, Uint32 frameMs)
{
    SDL_Delay(frameMs);
    // The frame reads the clock, then pumps.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    MSG msg{};
    bool found = false;
    for (int i = 0; i < 100 && !found && PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE); ++i)
        found = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK;
    EXPECT_TRUE(found) << "the press reached the window";
    PumpAll(nullptr);
    return win32::LastReadMilliseconds() - msg.time;
}

// The same for a press the player made during that frame.
DWORD AgeOfAPressMadeDuringAFrame(HWND hwnd, Uint32 frameMs)
{
    Click();
    return AgeOfTheNextPress(hwnd, frameMs);
}

// A press the player made during a long frame waits unread until the next
// pump; its message still carries when it was made, from the server's own
// time, matched to ours by a click read at once. Events another client sent,
// stamped far ahead, move nothing, two in a row neither, and a click sent
// (xdotool's --window) is timed when read.
TEST(X11Window, APressReadAfterALongFrameKeepsTheTimeItWasMade)
{
    Recorder rec;
    HWND hwnd = MakeWindow(rec, kWindowed, {100, 100, 420, 370});
    ASSERT_NE(hwnd, nullptr) << SDL_GetError();
    PumpFor(100);
    ::Window ours = 0;
    ASSERT_NE(X11Of(hwnd, ours), nullptr);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    // The pointer's moves come through the input extension, which the
    // clocks are not matched by: a click read at once, its press and release
    // two events in a row, matches them.
    XWarpPointer(other, None, ours, 0, 0, 0, 0, 40, 30);
    XSync(other, False);
    Click(true);
    PumpFor(100);
    constexpr Uint32 kLongFrameMs = 1000;
    DWORD age = AgeOfAPressMadeDuringAFrame(hwnd, kLongFrameMs);
    EXPECT_GE(age, kLongFrameMs - 100) << "timed when made, not when read";
    EXPECT_LE(age, kLongFrameMs + 2000);

    constexpr long kFarAheadMs = 50000;
    SendInput(other, ours, MotionNotify, kFarAheadMs);
    SendInput(other, ours, MotionNotify, kFarAheadMs);
    PumpFor(600);
    age = AgeOfAPressMadeDuringAFrame(hwnd, kLongFrameMs);
    EXPECT_GE(age, kLongFrameMs - 100) << "after stamps far ahead: timed when made";
    EXPECT_LE(age, kLongFrameMs + 2000) << "after stamps far ahead: not as old as the stamps say";

    SendInput(other, ours, ButtonPress, kFarAheadMs);
    SendInput(other, ours, ButtonRelease, kFarAheadMs);
    // Read in the pump that follows the frame's clock: a little after it.
    constexpr int32_t kReadAtOnceMs = 100;
    const int32_t sentAge = static_cast<int32_t>(AgeOfTheNextPress(hwnd, kLongFrameMs));
    EXPECT_LT(std::abs(sentAge), kReadAtOnceMs) << "a sent click is timed when read";
    XCloseDisplay(other);
    DestroyWindow(hwnd);
    CurrentRecorder() = nullptr;
}

// The window moves under a still pointer, as a switch of the window mode
// moves it: no move of the pointer tells where it now lies in the window,
// and a click there is placed where it was made, not where the pointer lay
// in the window before.
TEST(X11Window, AClickAfterTheWindowMovedUnderAStillPointerIsPlacedWhereItWasMade)
{
    Recorder rec;
    constexpr int kLeft = 100, kTop = 100;
    HWND hwnd = MakeWindow(rec, kPopup, {kLeft, kTop, kLeft + 320, kTop + 270});
    ASSERT_NE(hwnd, nullptr) << SDL_GetError();
    PumpFor(100);
    ::Window ours = 0;
    ASSERT_NE(X11Of(hwnd, ours), nullptr);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    constexpr int kPointerX = 40, kPointerY = 30;
    XWarpPointer(other, None, ours, 0, 0, 0, 0, kPointerX, kPointerY);
    XSync(other, False);
    PumpFor(100);
    constexpr int kShiftX = -25, kShiftY = -15;
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, kLeft + kShiftX, kTop + kShiftY, 320, 270, SWP_NOZORDER));
    PumpFor(300);
    rec.log.clear();
    Click(true);
    PumpFor(100);
    bool pressed = false;
    for (const Received& r : rec.log)
    {
        if (r.message != WM_LBUTTONDOWN)
            continue;
        pressed = true;
        EXPECT_EQ(GET_X_LPARAM(r.lParam), kPointerX - kShiftX);
        EXPECT_EQ(GET_Y_LPARAM(r.lParam), kPointerY - kShiftY);
    }
    EXPECT_TRUE(pressed) << "the press reached the window";
    XCloseDisplay(other);
    DestroyWindow(hwnd);
    CurrentRecorder() = nullptr;
}
} // namespace
