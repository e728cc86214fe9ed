// The real X11 path, run under Xvfb: the window opens with its client size
// and first paint, and a pointer warped outside it is seen as outside.
#include "support/TestWindow.h"

#include "Platform/Win32/Clock.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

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
// The server's clock as these tests keep it for the events they send: a
// fixed way ahead of SDL's ticks, the same in every test of the run.
constexpr Time kServerAhead = 123456;

// Another client's event to our window, stamped on that clock (`stampedAhead`
// further on, for a time the client made up).
void SendInput(Display* other, ::Window ours, int type, long stampedAhead = 0)
{
    XEvent e{};
    e.type = type;
    e.xany.window = ours;
    e.xbutton.root = DefaultRootWindow(other);
    e.xbutton.x = 40;
    e.xbutton.y = 30;
    e.xbutton.same_screen = True;
    e.xbutton.time = kServerAhead + SDL_GetTicks() + static_cast<Time>(stampedAhead);
    if (type == ButtonPress || type == ButtonRelease)
        e.xbutton.button = Button1;
    const long mask = type == MotionNotify ? PointerMotionMask : type == ButtonPress ? ButtonPressMask
                                                                                      : ButtonReleaseMask;
    XSendEvent(other, ours, False, mask, &e);
    XSync(other, False);
}

// How long before its read the press that comes next was timed as made,
// after a frame `frameMs` long during which the player pressed and let go.
DWORD AgeOfAPressMadeDuringAFrame(HWND hwnd, Display* other, ::Window ours, Uint32 frameMs)
{
    SendInput(other, ours, ButtonPress);
    SendInput(other, ours, ButtonRelease);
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

// A press the player made during a long frame waits unread until the next
// pump; its message still carries when it was made, from the server's own
// time, matched to ours by moves read at once. A time another client made
// up, far ahead, moves nothing.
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
    // A hand's move is several events, each read at once: the clocks are
    // matched by what two in a row bear out.
    SendInput(other, ours, MotionNotify);
    SendInput(other, ours, MotionNotify);
    PumpFor(100);
    constexpr Uint32 kLongFrameMs = 1000;
    DWORD age = AgeOfAPressMadeDuringAFrame(hwnd, other, ours, kLongFrameMs);
    EXPECT_GE(age, kLongFrameMs - 100) << "timed when made, not when read";
    EXPECT_LE(age, kLongFrameMs + 2000);

    constexpr long kFarAheadMs = 50000;
    SendInput(other, ours, MotionNotify, kFarAheadMs);
    PumpFor(600);
    age = AgeOfAPressMadeDuringAFrame(hwnd, other, ours, kLongFrameMs);
    EXPECT_GE(age, kLongFrameMs - 100) << "after a stamp far ahead: timed when made";
    EXPECT_LE(age, kLongFrameMs + 2000) << "after a stamp far ahead: not as old as the stamp says";
    XCloseDisplay(other);
    DestroyWindow(hwnd);
    CurrentRecorder() = nullptr;
}
} // namespace
