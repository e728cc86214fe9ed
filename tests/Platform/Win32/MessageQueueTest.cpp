/*
 * Tests of a window-message layer built on SDL events. Push queues SDL events, PeekMessageW turns
 * them into window messages one per call, and the Recorder logs what the window procedure
 * receives. The fixture installs a hand-driven timer clock so timer cases advance time by adding
 * to g_now. The cases check merging, order, filtering, timers and paint, creation and destruction,
 * double clicks, the wheel, window events, Alt+F4, waiting, and message times.
 */
#include "support/TestWindow.h"

#include "Platform/Win32/Clock.h"

#include <gtest/gtest.h>

using namespace testwin;

namespace
{
// Clock value the fixture hands to SetTimerClock; tests add to it in the same unit as SetTimer
// intervals, so a 10 ms timer started at 1000 is due at 1010.
uint64_t g_now = 0;

class MessageQueueTest : public WindowTest
{
protected:
    // The clock is installed before the base fixture makes its window, so nothing created there
    // reads any other clock.
    void SetUp() override
    {
        g_now = 1000;
        win32::SetTimerClock([] { return g_now; });
        WindowTest::SetUp();
    }
    // The double-click time is reset to 500 because cases set it to 10000 or 5, and the setting
    // would otherwise carry into later tests.
    void TearDown() override
    {
        WindowTest::TearDown();
        win32::SetTimerClock(nullptr);
        win32::SetDoubleClickTime(500);
    }
};

// events is a function of the window because the HWND exists only after SetUp; messages and params
// are the expected messages in order and their packed x and y positions.
struct QueueCase
{
    const char* name;
    std::vector<SDL_Event> (*events)(HWND);
    std::vector<UINT> messages;
    std::vector<LPARAM> params;
};

TEST_F(MessageQueueTest, PushedSequencesBecomeMessagesOneAtATime)
{
    // The client area is 640 by 480, so x 640 or y 480 lies one past the last pixel and -5 lies to
    // the left: none of the three motions is delivered. MAKELPARAM(-3, -4) keeps each value in a
    // signed 16-bit half.
    const QueueCase cases[] = {
        {"three motions merge into the last",
         [](HWND h) { return std::vector<SDL_Event>{Motion(h, 1, 2), Motion(h, 3, 4), Motion(h, 5, 6)}; },
         {WM_MOUSEMOVE}, {MAKELPARAM(5, 6)}},
        {"motion is not merged across a press",
         [](HWND h) {
             // A press between motions keeps both motions, so merging only joins motions that are
             // next to each other.
             return std::vector<SDL_Event>{Motion(h, 1, 2), Button(h, true, SDL_BUTTON_LEFT, 3, 4), Motion(h, 7, 8)};
         },
         {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}, {MAKELPARAM(1, 2), MAKELPARAM(3, 4), MAKELPARAM(7, 8)}},
        {"motion outside the client area is not delivered",
         [](HWND h) { return std::vector<SDL_Event>{Motion(h, -5, 10), Motion(h, 640, 10), Motion(h, 10, 480)}; },
         {}, {}},
        {"a press after a close keeps its order",
         [](HWND h) {
             return std::vector<SDL_Event>{WindowEvent(h, SDL_WINDOWEVENT_CLOSE),
                                           Button(h, true, SDL_BUTTON_RIGHT, 9, 9)};
         },
         {WM_CLOSE, WM_RBUTTONDOWN}, {0, MAKELPARAM(9, 9)}},
        {"negative positions keep their sign in the halves",
         [](HWND h) { return std::vector<SDL_Event>{Button(h, false, SDL_BUTTON_LEFT, -3, -4)}; },
         {WM_LBUTTONUP}, {MAKELPARAM(-3, -4)}},
    };
    for (const QueueCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the log indices line up with this case's expected lists.
        rec.log.clear();
        for (const SDL_Event& e : c.events(hwnd))
            Push(e);
        for (size_t i = 0; i < c.messages.size(); ++i)
        {
            size_t before = rec.log.size();
            // Each PumpOne must add exactly one logged message, so a call that drains two fails
            // here.
            ASSERT_TRUE(PumpOne(hwnd));
            ASSERT_EQ(rec.log.size(), before + 1) << "one message per call";
        }
        // One pump past the expected count must find nothing, so any extra message fails the case.
        EXPECT_FALSE(PumpOne(hwnd));
        ASSERT_EQ(Messages(), c.messages);
        for (size_t i = 0; i < c.params.size(); ++i)
        {
            // Compared through GET_X_LPARAM and GET_Y_LPARAM, which sign-extend, so -3 compares as
            // -3 and not as 65533.
            EXPECT_EQ(GET_X_LPARAM(rec.log[i].lParam), GET_X_LPARAM(c.params[i]));
            EXPECT_EQ(GET_Y_LPARAM(rec.log[i].lParam), GET_Y_LPARAM(c.params[i]));
        }
    }
}

// A null filter and the window's own handle draw from one queue: the first peek takes the press,
// the second the release, and a third finds nothing.
TEST_F(MessageQueueTest, NullAndWindowFilterTakeTheSameMessage)
{
    Push(Button(hwnd, true, SDL_BUTTON_LEFT, 1, 1));
    Push(Button(hwnd, false, SDL_BUTTON_LEFT, 2, 2));
    MSG a, b;
    ASSERT_TRUE(PeekMessageW(&a, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&b, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(a.hwnd, hwnd);
    EXPECT_EQ(a.message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(b.message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_FALSE(PeekMessageW(&a, nullptr, 0, 0, PM_REMOVE));
}

// The timer starts at 1000 with a 10 ms interval: it is not due at 1009, and at 1030 three
// intervals have passed but it yields a single WM_TIMER.
TEST_F(MessageQueueTest, TimerOnlyWhenNothingWaitsAndNeverAccumulated)
{
    SetTimer(hwnd, 100, 10, nullptr);
    MSG msg;
    g_now += 9;
    EXPECT_FALSE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) << "not due before 10 ms";

    g_now += 21; // 30 ms: three intervals, one message
    Push(Motion(hwnd, 1, 1));
    // A timer message is made only when nothing else waits, so the motion pushed at the same
    // moment comes out first.
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE)) << "a waiting message comes first";
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 100u);
    EXPECT_FALSE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) << "missed intervals are not delivered";
    g_now += 10;
    EXPECT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
}

// The timer is long due at 1050, yet WM_PAINT is returned first on every peek, even with
// PM_REMOVE, until a dispatch validates the window.
TEST_F(MessageQueueTest, PendingPaintComesBeforeTheTimerUntilValidated)
{
    SetTimer(hwnd, 100, 10, nullptr);
    g_now += 50;
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_EXPOSED));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT)) << "paint stays until BeginPaint";
    DispatchMessageW(&msg); // the recorder's BeginPaint validates
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
}

// UpdateWindow calls the procedure with WM_PAINT directly and clears the pending paint, so the
// later peek finds nothing.
TEST_F(MessageQueueTest, UpdateWindowSendsAPendingPaintAtOnce)
{
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_EXPOSED));
    MSG msg;
    // PM_NOREMOVE only looks: the paint stays pending and the procedure has not run yet.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_TRUE(rec.log.empty());
    UpdateWindow(hwnd);
    ASSERT_EQ(Messages(), std::vector<UINT>{WM_PAINT});
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Creation sends WM_CREATE, WM_SIZE and WM_MOVE before user data can be set, so each logged
// userData is 0. The outer rectangle spans 100 to 610 vertically, 510 tall; less the 480 client
// height leaves a 30 title bar, so the client top is 100 + 30 = 130.
TEST(WindowCreation, CreateSendsCreateSizeMoveBeforeUserDataAndDestroySendsDestroy)
{
    Recorder rec;
    HWND hwnd = MakeWindow(rec);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_GE(rec.log.size(), 3u);
    EXPECT_EQ(rec.log[0].message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(rec.log[1].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(LOWORD(rec.log[1].lParam), 640);
    EXPECT_EQ(HIWORD(rec.log[1].lParam), 480) << "client size: outer less the title bar";
    EXPECT_EQ(rec.log[2].message, static_cast<UINT>(WM_MOVE));
    EXPECT_EQ(GET_X_LPARAM(rec.log[2].lParam), 100);
    EXPECT_EQ(GET_Y_LPARAM(rec.log[2].lParam), 130);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rec.log[i].userData, 0);

    // User data and a queued press plus a due zero-interval timer exist at destruction, so the
    // empty pump afterwards shows all were dropped.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 42);
    Push(Button(hwnd, true, SDL_BUTTON_LEFT, 1, 1));
    SetTimer(hwnd, 100, 0, nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)); // translated, still queued
    rec.log.clear();
    EXPECT_TRUE(DestroyWindow(hwnd));
    // Destruction sends only WM_DESTROY, and the procedure still sees the user data set after
    // creation.
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(rec.log[0].userData, 42);

    // Queued messages and timers of the destroyed window are gone; every call fails harmlessly.
    rec.log.clear();
    PumpAll(nullptr);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(hwnd, nullptr, 0, 0, 10, 10, 0));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0);
    EXPECT_EQ(SetTimer(hwnd, 100, 10, nullptr), 0u);
    EXPECT_EQ(win32::GetSDLWindow(hwnd), nullptr);
    POINT p{1, 1};
    EXPECT_FALSE(ClientToScreen(hwnd, &p));
    msg = {};
    msg.hwnd = hwnd;
    msg.message = WM_CLOSE;
    // A dispatch to the destroyed handle returns 0 without calling any procedure.
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_TRUE(rec.log.empty());
    // Cleared because rec is local to this test, so no later test reaches it.
    CurrentRecorder() = nullptr;
}

TEST(WindowCreation, FailureSwitchAndUnknownClassGiveNull)
{
    Recorder rec;
    // The switch is turned off right after the failing call so later creations succeed; no message
    // reaches the procedure on failure.
    win32::SetCreateWindowFails(true);
    EXPECT_EQ(MakeWindow(rec), nullptr);
    win32::SetCreateWindowFails(false);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"x", kWindowed, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    CurrentRecorder() = nullptr;
}

// After RegisterTestClass, registering L"TestWindow" again returns 0.
TEST(WindowCreation, SecondClassRegistrationFails)
{
    RegisterTestClass();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CALLBACK_Proc;
    wc.lpszClassName = L"TestWindow";
    EXPECT_EQ(RegisterClassExW(&wc), 0);
}

// The cases put the limit between 8 and 9 units, checked on each axis separately (-4, -6 passes;
// 9, 0 fails). A different button, or a second press later than the double-click time, gives a
// plain press.
TEST_F(MessageQueueTest, DoubleClicksByTimeDistanceAndButton)
{
    struct Case
    {
        const char* name;
        int firstButton, secondButton;
        int dx, dy;
        uint32_t doubleClickMs;
        int delayMs;
        UINT expected;
    };
    const Case cases[] = {
        {"same button, in time, on the spot", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 0, 0, 10000, 0, WM_LBUTTONDBLCLK},
        {"3 units right, as a hand drifts", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 3, 0, 10000, 0, WM_LBUTTONDBLCLK},
        {"4 units left and 6 up", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, -4, -6, 10000, 0, WM_LBUTTONDBLCLK},
        {"8 units both ways", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 8, -8, 10000, 0, WM_LBUTTONDBLCLK},
        {"9 units right", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 9, 0, 10000, 0, WM_LBUTTONDOWN},
        {"9 units down", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 0, 9, 10000, 0, WM_LBUTTONDOWN},
        {"other button", SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, 0, 0, 10000, 0, WM_RBUTTONDOWN},
        {"too late", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 0, 0, 5, 30, WM_LBUTTONDOWN},
        {"right button double", SDL_BUTTON_RIGHT, SDL_BUTTON_RIGHT, 0, 0, 10000, 0, WM_RBUTTONDBLCLK},
    };
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 2 * win32::kDoubleClickDrift) << "the drift either way";
    EXPECT_EQ(GetSystemMetrics(SM_CYDOUBLECLK), 2 * win32::kDoubleClickDrift);
    int x = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        win32::SetDoubleClickTime(c.doubleClickMs);
        // Each case starts 40 units from the last, past the drift, so a press of this case never
        // pairs with one from the case before.
        x += 40; // far from the previous case
        Push(Button(hwnd, true, c.firstButton, x, 40));
        Push(Button(hwnd, false, c.firstButton, x, 40));
        PumpAll(hwnd);
        // Real time passes here through SDL_Delay: 30 ms against a 5 ms limit in the "too late"
        // case.
        if (c.delayMs)
            SDL_Delay(c.delayMs);
        rec.log.clear();
        Push(Button(hwnd, true, c.secondButton, x + c.dx, 40 + c.dy));
        PumpAll(hwnd);
        ASSERT_EQ(rec.log.size(), 1u);
        EXPECT_EQ(rec.log[0].message, c.expected);
        Push(Button(hwnd, false, c.secondButton, x, 40));
        PumpAll(hwnd);
    }
}

// Four quick clicks on one spot alternate press and double click: the press after a double click
// starts a new count rather than a triple.
TEST_F(MessageQueueTest, ThirdQuickPressStartsANewCount)
{
    win32::SetDoubleClickTime(10000);
    for (int i = 0; i < 4; ++i)
    {
        Push(Button(hwnd, true, SDL_BUTTON_LEFT, 20, 20));
        Push(Button(hwnd, false, SDL_BUTTON_LEFT, 20, 20));
    }
    PumpAll(hwnd);
    std::vector<UINT> downs;
    for (const Received& r : rec.log)
        if (r.message != WM_LBUTTONUP)
            downs.push_back(r.message);
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

// Wheel messages carry 120 per notch, negated when flipped, and a zero y gives no message. Their
// position is in screen terms: client (100, 50) plus the client origin (100, 130) gives (200,
// 180).
TEST_F(MessageQueueTest, WheelNotchesInScreenCoordinates)
{
    Push(Motion(hwnd, 100, 50));
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(hwnd->sdlWindow);
    e.wheel.y = 1;
    Push(e);
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(e);
    e.wheel.y = 0;
    Push(e);
    PumpAll(hwnd);
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEWHEEL, WM_MOUSEWHEEL}));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(rec.log[1].wParam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(rec.log[2].wParam), -120);
    POINT p{GET_X_LPARAM(rec.log[1].lParam), GET_Y_LPARAM(rec.log[1].lParam)};
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 180);
    ScreenToClient(hwnd, &p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
}

// Focus changes map to WM_ACTIVATEAPP with FALSE or TRUE, minimise and restore to WM_SIZE, a move
// to WM_MOVE, and SDL_QUIT to WM_CLOSE; the enter event gives no message.
TEST_F(MessageQueueTest, WindowEventsBecomeMessages)
{
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_MOVED, 300, 200));
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_ENTER));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    PumpAll(hwnd);
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_ACTIVATEAPP, WM_SIZE, WM_SIZE, WM_ACTIVATEAPP, WM_MOVE, WM_CLOSE}));
    EXPECT_EQ(rec.log[0].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(rec.log[1].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_EQ(rec.log[2].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(rec.log[3].wParam, static_cast<WPARAM>(TRUE));
    POINT origin{0, 0};
    // After the move to (300, 200) the client origin is at (300, 200).
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 300);
    EXPECT_EQ(origin.y, 200);
}

// The normal position is the outer rectangle (top 100, bottom 610). The show state follows a
// minimise event and returns to SW_SHOWNORMAL on SW_RESTORE.
TEST_F(MessageQueueTest, PlacementFollowsMinimiseAndTheFrameRule)
{
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(wp.rcNormalPosition.left, 100);
    EXPECT_EQ(wp.rcNormalPosition.top, 100);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 610);
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_MINIMIZED));
    PumpAll(hwnd);
    GetWindowPlacement(hwnd, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    ShowWindow(hwnd, SW_RESTORE);
    GetWindowPlacement(hwnd, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

// With Alt held both keys come as WM_SYSKEYDOWN, with lParam bit 29 set, and WM_CLOSE follows. The
// default procedure answers TRUE to WM_QUERYOPEN and 0 to an ordinary key.
TEST_F(MessageQueueTest, AltF4ClosesThroughTheDefaultProcedure)
{
    Push(Key(hwnd, true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
    Push(Key(hwnd, true, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT));
    PumpAll(hwnd);
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_CLOSE}));
    EXPECT_EQ(rec.log[1].wParam, static_cast<WPARAM>(VK_F4));
    EXPECT_TRUE(rec.log[1].lParam & (1 << 29));
    EXPECT_EQ(DefWindowProcW(hwnd, WM_QUERYOPEN, 0, 0), TRUE);
    EXPECT_EQ(DefWindowProcW(hwnd, WM_KEYDOWN, 'A', 0), 0);
}

// The work runs on each peek, whatever the filter and even with an empty queue: two peeks while it
// is added give two runs.
TEST_F(MessageQueueTest, MainThreadWorkRunsOnEveryPeek)
{
    int runs = 0;
    int id = win32::AddMainThreadWork([&runs] { ++runs; });
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE);
    win32::RemoveMainThreadWork(id);
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(runs, 2);
}
} // namespace

// The wait of a thread with nothing to draw: it ends when an event waits
// (a restore wakes the game at once), the event left for the pump.
TEST_F(MessageQueueTest, TheMessageWaitEndsOnAnEventAndLeavesItQueued)
{
    // The queue is drained first, so the 1 ms wait has nothing to end it and times out.
    PumpAll(hwnd);
    rec.log.clear();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_RESTORED));
    // Far longer than any test runs: only the event can end it.
    constexpr DWORD kForAnHour = 3'600'000;
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, kForAnHour, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));
    // The wait did not take the event: pumping still yields the WM_SIZE of the restore.
    PumpAll(hwnd);
    EXPECT_EQ(Messages(), std::vector<UINT>{WM_SIZE});
}

// Messages wait their turn, one a frame: each keeps the time it was read off
// the system (the counter as the frame read it before pumping), and the one
// being dispatched tells it; outside a dispatch the time is the last read.
TEST_F(MessageQueueTest, AMessageKeepsTheTimeItWasReadWhileItWaits)
{
    // The message time is this counter in milliseconds: 5,000,000,000 ns gives 5000.
    LONGLONG counter = 5'000'000'000; // 5 s, in nanoseconds
    win32::testing::SetPerformanceCounterHook([&counter] { return counter; });
    const auto frameReadsTheCounter = [] {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
    };
    constexpr LONGLONG kNanosecondsPerMillisecond = 1'000'000;
    Push(Button(hwnd, true, SDL_BUTTON_LEFT, 5, 5));
    Push(Button(hwnd, false, SDL_BUTTON_LEFT, 5, 5));
    // The frame reads the counter before pumping, and both queued presses are stamped with that
    // read.
    frameReadsTheCounter();
    MSG down;
    ASSERT_TRUE(PeekMessageW(&down, hwnd, 0, 0, PM_REMOVE)); // both read at 5 s
    EXPECT_EQ(down.time, 5000u);
    // 1.5 s later and read again, the time outside any dispatch is 5000 + 1500 = 6500.
    counter += 1500 * kNanosecondsPerMillisecond; // a long frame
    frameReadsTheCounter();
    EXPECT_EQ(GetMessageTime(), 6500) << "outside a dispatch: the counter as last read";
    MSG up;
    ASSERT_TRUE(PeekMessageW(&up, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(up.time, 5000u) << "read with the press, handled a frame later";
    LONG inside = 0;
    rec.hook = [&inside](HWND, UINT, WPARAM, LPARAM) {
        inside = GetMessageTime();
        return LRESULT(0);
    };
    // During the dispatch GetMessageTime reports the dispatched message's 5000, and it returns to
    // 6500 afterwards.
    DispatchMessageW(&up);
    rec.hook = nullptr;
    EXPECT_EQ(inside, 5000) << "the release was made when it was read";
    EXPECT_EQ(GetMessageTime(), 6500) << "the dispatch over";
    // Clears the counter hook so later tests do not read this test's counter.
    win32::testing::SetPerformanceCounterHook({});
}
