/*
 * Tests app::Window on the Win32 layer as it runs over SDL here: creation and its failure,
 * Alt+Enter, the close path through the Application, activation, pointer leave, mode switches, and
 * the single-instance check, also across processes. The fixture replaces the timer clock with
 * g_now, so timer-driven messages fire only when a test moves it on. Make creates a shown window,
 * drains its creation messages and clears the listener; Drain feeds queued messages to
 * Window::Update. Input reaches the RecordingListener through InputWin32 and DoublingConverter, so
 * expected points show x doubled and y plus 1000: a click at (5, 5) reads "10,1005".
 */
#include "Core/App/Application.h"
#include "Core/App/Window.h"
#include "Core/Base/SingletoneRegistry.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Platform/Win32/Input.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/SingleInstance.h"
#include "../Input/RecordingListener.h"
#include "support/ApplicationFactory.h"
#include "support/ChildProcess.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>
#include <sys/wait.h>

using namespace inputtest;
using Calls = std::vector<std::string>;

namespace
{
// The time the timer code reads; tests add 10 to it to pass a timer tick.
uint64_t g_now = 0;

// Records the lifecycle callbacks in order, and lets a test refuse closing through mCanClose.
class TestWindow : public app::Window
{
public:
    using Window::Window;
    bool CanClose() override { return mCanClose; }
    void OnActivate() override { mCalls.push_back("activate"); }
    void OnDeactivate() override { mCalls.push_back("deactivate"); }
    void OnCreated() override { mCalls.push_back("created"); }

    bool mCanClose = true;
    Calls mCalls;
};

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::testing::TeardownSingletonsNow();
        // Every test starts from the same clock value, so timer deadlines are reproducible.
        g_now = 1000;
        win32::SetTimerClock([] { return g_now; });
    }
    void TearDown() override
    {
        // The window goes first, and PumpAll then handles what its destruction posted, before the
        // singletons go.
        delete window;
        testwin::PumpAll(nullptr);
        base::testing::TeardownSingletonsNow();
        win32::SetTimerClock(nullptr);
        // These hooks are process-wide, so each is put back to its usual state for the next test.
        win32::SetDoubleClickTime(500);
        win32::SetCreateWindowFails(false);
        win32::SetSingleInstanceFolder(L"");
    }
    // A shown window with a 640 x 480 client area at (100, 130).
    TestWindow* Make(const wchar_t* title = L"Bramblecoat test")
    {
        window = new TestWindow(&input, false, false, true);
        // Outer 640 x 510 at (100, 100) with a 640 x 480 client area; the 30 between the heights
        // puts the client top at 130.
        EXPECT_EQ(window->Create(100, 100, 640, 510, 640, 480, true, title), HV_OK);
        // Creation messages are taken before clearing the listener, so tests compare only their
        // own input.
        Drain();
        listener.calls.clear();
        return window;
    }
    HWND Handle() const { return window->GetHandle(); }
    // Window updates until nothing of the window waits.
    void Drain()
    {
        // At most 200 passes, so a window that keeps posting to itself cannot hang the test;
        // PM_NOREMOVE only looks, and Update takes the message.
        for (int i = 0; i < 200; ++i)
        {
            MSG m;
            if (!PeekMessageW(&m, Handle(), 0, 0, PM_NOREMOVE))
                break;
            window->Update(0.0f);
        }
    }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    SDL_Event Key(bool down, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = 0)
    {
        return testwin::Key(Handle(), down, sc, sym, mod);
    }

    RecordingListener listener;
    DoublingConverter converter;
    input::InputWin32 input{&listener, &converter};
    TestWindow* window = nullptr;
};

TEST_F(WindowTest, CreateShowsTheWindowAndKeepsTheSizes)
{
    Make();
    ASSERT_TRUE(window->mCreated);
    EXPECT_EQ(window->mCalls, Calls{"created"});
    // The handle's user data holds the Window pointer, and the static creation pointer is cleared
    // once Create returns.
    EXPECT_EQ(GetWindowLongPtrW(Handle(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(window));
    EXPECT_EQ(app::WindowWin32::sBeingCreated, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(win32::GetSDLWindow(Handle())) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(SDL_GetWindowFlags(win32::GetSDLWindow(Handle())) & SDL_WINDOW_OPENGL);
    int w = 0, h = 0;
    SDL_GetWindowSize(Handle()->sdlWindow, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(window->GetClientWidth(), 640);
    // GetClientHeight answers with the stored outer height, not the 480 of the SDL window.
    EXPECT_EQ(window->GetClientHeight(), 510) << "the stored outer size";
    EXPECT_EQ(window->mSavedX, 100);
    EXPECT_EQ(window->mSavedY, 100);
    EXPECT_TRUE(window->mActive);

    int ow = 0, oh = 0;
    // The outer size adds the same 30 to the height and nothing to the width: 1366 x 768 gives
    // 1366 x 798.
    app::WindowWin32::GetWindowSizeForClient(1366, 768, &ow, &oh);
    EXPECT_EQ(ow, 1366);
    EXPECT_EQ(oh, 798);
}

TEST_F(WindowTest, FailedCreationReturnsOneAndReleasesTheLock)
{
    window = new TestWindow(&input, false, false, true);
    // Makes the next window creation fail, so Create takes its failure path.
    win32::SetCreateWindowFails(true);
    EXPECT_EQ(window->Create(0, 0, 640, 510, 640, 480, true, L"Failing"), HV_FAIL);
    EXPECT_FALSE(window->mCreated);
    EXPECT_TRUE(window->mCalls.empty());
    EXPECT_EQ(window->GetHandle(), nullptr);
    EXPECT_EQ(app::WindowWin32::sBeingCreated, nullptr);
    // If the failed Create had kept sCreationLock, this thread would block and join would never
    // return.
    std::thread other([] {
        app::WindowWin32::sCreationLock.Lock();
        app::WindowWin32::sCreationLock.Unlock();
    });
    other.join();
    // An uncreated window's Update still succeeds and takes nothing.
    EXPECT_EQ(window->Update(0.0f), HV_OK);
}

TEST_F(WindowTest, UpdateBeforeCreationTakesNothing)
{
    Make();
    TestWindow idle(&input, false, false, true);
    Push(testwin::Button(Handle(), true, SDL_BUTTON_LEFT, 5, 5));
    // The idle window has no handle, so the click stays queued for the real window, as the peek
    // below shows.
    idle.Update(0.0f);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, Handle(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
    window->Update(0.0f);
    // The real window then takes the click: (5, 5) arrives as "10,1005", left button 1.
    EXPECT_EQ(listener.calls, Calls{"down 10,1005 1"});
}

TEST_F(WindowTest, AltEnterRequestsTheModeSwitch)
{
    struct Step
    {
        bool down;
        SDL_Scancode sc;
        SDL_Keycode sym;
        Uint16 mod;
    };
    const Step altDown{true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT};
    const Step altUp{false, SDL_SCANCODE_LALT, SDLK_LALT, 0};
    const Step enterAlt{true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT};
    const Step enter{true, SDL_SCANCODE_RETURN, SDLK_RETURN, 0};
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool request;
        Calls calls;
    };
    // Left Alt reaches the listener as key 0. The first Enter while Alt is held becomes the
    // mode-switch request and never reaches the listener. The request clears mAltHeld, so a second
    // Enter is an ordinary key 271 with char 13. After Alt is released, Enter is ordinary and
    // requests nothing.
    const Case cases[] = {
        {"Alt, Enter", {altDown, enterAlt}, true, {"keydown 0"}},
        {"Alt, Enter, Enter", {altDown, enterAlt, enterAlt}, true, {"keydown 0", "keydown 271", "char 13"}},
        {"Alt, Alt up, Enter", {altDown, altUp, enter}, false, {"keydown 0", "keyup 0", "keydown 271", "char 13"}},
    };
    Make();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const Step& s : c.steps)
            Push(Key(s.down, s.sc, s.sym, s.mod));
        Drain();
        EXPECT_EQ(window->mModeSwitchRequested, c.request);
        EXPECT_FALSE(window->mAltHeld);
        EXPECT_EQ(listener.calls, c.calls);
        // Everything up again before the next case.
        Push(Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN));
        Push(Key(false, SDL_SCANCODE_LALT, SDLK_LALT));
        Drain();
        // Two input updates after the releases, so the next case starts with no key held.
        input.Update();
        input.Update();
        // The request flag stays set until someone clears it, so each case must clear it itself.
        window->mModeSwitchRequested = false;
        listener.calls.clear();
    }
    window->mAltHeld = true;
    // The raw WM_SYSKEYDOWN path does the same, and the message is reported handled with 0.
    EXPECT_EQ(SendMessageW(Handle(), WM_SYSKEYDOWN, VK_RETURN, 0), 0);
    EXPECT_TRUE(window->mModeSwitchRequested);
}

// Puts the window under the Application, so closing goes through Application::Process turns.
class CloseRoadTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        application = app::Application::Instance();
        Make();
        application->AddChild(window);
        Turn(); // the window joins the tree
    }
    // One engine turn with a 16 ms step.
    void Turn() { application->Process(0.016f); }
    // The main loop may end only once the Application is finished and has no child left.
    bool LoopEnds() const { return application->mFinished && application->mChildren.empty(); }
    app::Application* application = nullptr;
};

TEST_F(CloseRoadTest, CloseRefusedChangesNothing)
{
    // With CanClose refusing, the close event sets nothing, and five turns leave the window alive
    // and in the tree.
    window->mCanClose = false;
    Push(testwin::WindowEvent(Handle(), SDL_WINDOWEVENT_CLOSE));
    for (int i = 0; i < 5; ++i)
        Turn();
    EXPECT_FALSE(window->mCloseRequested);
    EXPECT_FALSE(window->mStopRequested);
    EXPECT_TRUE(IsWindow(Handle()));
    ASSERT_EQ(application->mChildren.size(), 1u);
    EXPECT_FALSE(LoopEnds());
}

TEST_F(CloseRoadTest, CloseDestroysInTheNextTurnAndTheLoopEndsThen)
{
    Push(testwin::WindowEvent(Handle(), SDL_WINDOWEVENT_CLOSE));
    int turns = 0;
    // Capped at 10 turns, so a close that is never taken fails the test instead of looping.
    while (!window->mCloseRequested && turns < 10)
    {
        Turn();
        ++turns;
    }
    ASSERT_TRUE(window->mCloseRequested);
    // The turn that takes the request only marks it; the window lives until the next turn.
    EXPECT_TRUE(IsWindow(Handle()));
    EXPECT_FALSE(LoopEnds());
    // This turn destroys the window, removes it from the children and lets the loop end.
    Turn();
    EXPECT_TRUE(window->mDestroyed);
    EXPECT_FALSE(IsWindow(Handle()));
    EXPECT_TRUE(window->mFinished);
    EXPECT_TRUE(application->mChildren.empty());
    EXPECT_TRUE(LoopEnds());
}

TEST_F(CloseRoadTest, StoppingTheApplicationDestroysTheWindowNextTurn)
{
    application->Stop();
    // Stop marks the window at once, without waiting for a turn.
    EXPECT_TRUE(window->mCloseRequested);
    Turn();
    EXPECT_FALSE(IsWindow(Handle()));
    EXPECT_TRUE(LoopEnds());
}

TEST_F(WindowTest, ActivityFollowsFocusAndMinimise)
{
    Make();
    // Activity follows focus and minimising together. Minimising or restoring while unfocused
    // calls nothing, while minimising a focused window deactivates it and restoring reactivates
    // it.
    const struct
    {
        Uint8 event;
        Calls calls;
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, {"deactivate"}},
        {SDL_WINDOWEVENT_MINIMIZED, {}},
        {SDL_WINDOWEVENT_RESTORED, {}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, {"activate"}},
        {SDL_WINDOWEVENT_MINIMIZED, {"deactivate"}},
        {SDL_WINDOWEVENT_RESTORED, {"activate"}},
    };
    window->mCalls.clear();
    for (const auto& s : steps)
    {
        Push(testwin::WindowEvent(Handle(), s.event));
        Drain();
        EXPECT_EQ(window->mCalls, s.calls) << "event " << int(s.event);
        window->mCalls.clear();
    }
}

TEST_F(WindowTest, PointerLeaveIsReportedWithinOneTimerTick)
{
    Make();
    // Entering alone gives the listener nothing; only the motion gives a move, (50, 60) read as
    // 100,1060.
    Push(testwin::WindowEvent(Handle(), SDL_WINDOWEVENT_ENTER));
    Push(testwin::Motion(Handle(), 50, 60));
    Drain();
    g_now += 10;
    Drain();
    EXPECT_TRUE(window->mPointerInside);
    EXPECT_EQ(listener.calls, Calls{"move 100,1060"}) << "entering gives nothing of its own";

    listener.calls.clear();
    Push(testwin::WindowEvent(Handle(), SDL_WINDOWEVENT_LEAVE));
    Drain();
    // The leave is not reported when SDL reports it, only after the next timer tick.
    EXPECT_TRUE(listener.calls.empty());
    g_now += 10;
    Drain();
    // The tick sends a move to the last position and then the leave at that same point.
    EXPECT_EQ(listener.calls, (Calls{"move 100,1060", "leave 100,1060"}));
    EXPECT_FALSE(window->mPointerInside);
    listener.calls.clear();
    // Once outside, further ticks send nothing.
    for (int i = 0; i < 3; ++i)
    {
        g_now += 10;
        Drain();
    }
    EXPECT_TRUE(listener.calls.empty()) << "resting outside";
}

TEST_F(WindowTest, SwitchWindowMode)
{
    Make();
    auto client = [this] {
        RECT r;
        GetClientRect(Handle(), &r);
        POINT o{0, 0};
        ClientToScreen(Handle(), &o);
        return std::vector<LONG>{o.x, o.y, r.right, r.bottom};
    };
    const Uint32 fullscreen = SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Switching to the mode and size already in use posts no message at all and keeps the client
    // at (100, 130).
    EXPECT_EQ(window->SwitchWindowMode(640, 510, true), HV_OK);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, Handle(), 0, 0, PM_NOREMOVE)) << "not even hidden and shown";
    EXPECT_EQ(client(), (std::vector<LONG>{100, 130, 640, 480}));

    window->SwitchWindowMode(800, 630, true);
    // An outer 800 x 630 gives an 800 x 600 client, again 30 less in height.
    EXPECT_EQ(client(), (std::vector<LONG>{100, 130, 800, 600}));
    Drain();

    window->SwitchWindowMode(1024, 768, false);
    EXPECT_FALSE(window->mWindowed);
    // Full screen puts a 1024 x 768 client at the screen origin and sets the desktop full-screen
    // flag.
    EXPECT_EQ(client(), (std::vector<LONG>{0, 0, 1024, 768}));
    EXPECT_EQ(SDL_GetWindowFlags(Handle()->sdlWindow) & fullscreen, fullscreen);
    EXPECT_TRUE(SDL_GetWindowFlags(Handle()->sdlWindow) & SDL_WINDOW_SHOWN);
    Drain();
    EXPECT_EQ(window->mSavedX, 100) << "a full-screen move keeps the windowed position";
    EXPECT_EQ(window->mSavedY, 100);

    window->SwitchWindowMode(640, 510, true);
    // Back in a window, the saved position puts the client where it was before full screen.
    EXPECT_EQ(client(), (std::vector<LONG>{100, 130, 640, 480}));
    EXPECT_EQ(SDL_GetWindowFlags(Handle()->sdlWindow) & fullscreen, 0u);
    EXPECT_EQ(window->GetClientWidth(), 640);
    EXPECT_EQ(window->GetClientHeight(), 510);

    window->SetWindowedSize(800, 630);
    // SetWindowedSize resizes the window in place, as a windowed switch does.
    EXPECT_EQ(client(), (std::vector<LONG>{100, 130, 800, 600}));
}

TEST_F(WindowTest, MovesInAWindowUpdateTheSavedPosition)
{
    Make();
    Push(testwin::WindowEvent(Handle(), SDL_WINDOWEVENT_MOVED, 300, 230));
    Drain();
    EXPECT_EQ(window->mSavedX, 300);
    // The event gives the client position, and the saved Y is 30 less: the outer top above the
    // title bar.
    EXPECT_EQ(window->mSavedY, 200) << "the outer rectangle, above the title bar";
}

TEST_F(WindowTest, CommandCloseDestroysWithoutTheDestroyedFlag)
{
    Make();
    HWND hwnd = Handle();
    // Command 105 destroys the window directly: mFinished is set, but mDestroyed is not.
    EXPECT_EQ(SendMessageW(hwnd, WM_COMMAND, 105, 0), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(window->mFinished);
    EXPECT_FALSE(window->mDestroyed);
    // Update on the destroyed window still returns HV_OK.
    EXPECT_EQ(window->Update(0.0f), HV_OK);
    // The destructor's DestroyWindow on the dead handle fails harmlessly (TearDown).
}

TEST_F(WindowTest, WheelPositionIsConvertedFromTheScreen)
{
    Make();
    Push(testwin::Motion(Handle(), 100, 50));
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(Handle()->sdlWindow);
    // Two notches down; the listener gets -240, 120 per notch.
    e.wheel.y = -2;
    Push(e);
    Drain();
    // The wheel is reported at the last pointer position, (100, 50) read as 200,1050.
    EXPECT_EQ(listener.calls, (Calls{"move 200,1050", "wheel 200,1050 -240"}));
}

TEST_F(WindowTest, EndToEndClickDoubleClickTypingAndAltEnter)
{
    // A long double-click time, so the third click counts as a double click whatever the pace.
    win32::SetDoubleClickTime(10000);
    Make();
    HWND h = Handle();
    using testwin::Button;
    Push(Button(h, true, SDL_BUTTON_LEFT, 10, 20));
    Push(Button(h, false, SDL_BUTTON_LEFT, 10, 20));
    // The second click is far from the first, so it is a plain down. The third, at (101, 99), is
    // one pixel from the second and arrives as "dbl".
    Push(Button(h, true, SDL_BUTTON_LEFT, 100, 100));
    Push(Button(h, false, SDL_BUTTON_LEFT, 100, 100));
    Push(Button(h, true, SDL_BUTTON_LEFT, 101, 99));
    Push(Button(h, false, SDL_BUTTON_LEFT, 101, 99));
    Push(Key(true, SDL_SCANCODE_A, SDLK_a));
    Push(testwin::Text(h, "A"));
    Push(Key(false, SDL_SCANCODE_A, SDLK_a));
    Push(Key(true, SDL_SCANCODE_B, SDLK_b));
    Push(testwin::Text(h, "b"));
    Push(Key(false, SDL_SCANCODE_B, SDLK_b));
    Push(Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE));
    Push(Key(false, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE));
    Push(Key(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
    Push(Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
    Push(Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
    Push(Key(false, SDL_SCANCODE_LALT, SDLK_LALT));
    Drain();
    // Keys arrive as engine codes, with characters taken from the text events: 'a' gives key 97
    // and char 65 from "A". Backspace has no text event yet gives char 8. With Alt held, Enter's
    // press becomes the mode switch, but its release still arrives as "keyup 271".
    EXPECT_EQ(listener.calls, (Calls{"down 20,1020 1", "up 20,1020 1", "down 200,1100 1", "up 200,1100 1",
                                     "dbl 202,1099 1", "up 202,1099 1", "keydown 97", "char 65", "keyup 97",
                                     "keydown 98", "char 98", "keyup 98", "keydown 8", "char 8", "keyup 8",
                                     "keydown 0", "keyup 271", "keyup 0"}));
    EXPECT_TRUE(window->mModeSwitchRequested);
    EXPECT_FALSE(window->mAltHeld);
    // Every button went up again, so no button state is left held.
    EXPECT_EQ(input.mButtonStates[1], 0);
}

// Presses pushed into SDL's queue from another thread at a keyboard's pace
// while the main thread runs turns as the engine does: the window's one
// message, the frame's input update, the application's one message, then a
// frame's time. The queue runs ahead of the turns, so a release and the next
// press of the same key are often taken in one turn with no frame between.
TEST_F(WindowTest, FiftyKeyPressesTenMillisecondsApartAllArriveInOrder)
{
    // The presses take about 50 x 10 ms, and each turn sleeps 16 ms, so two or more presses often
    // fall into one turn.
    constexpr int kPresses = 50;
    constexpr int kRun = 3;
    constexpr auto kPressInterval = std::chrono::milliseconds(10);
    constexpr auto kHoldTime = std::chrono::milliseconds(5);
    constexpr auto kFrameTime = std::chrono::milliseconds(16);
    constexpr int kTurnLimit = 1000;
    struct PressedKey
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        const char* text; // null: the key's own character
        int engineKey;
        int character;
    };
    // Each key three times in a row: a repeated key is where a press can pass
    // for an auto-repeat, whichever slot of a turn its messages fall on.
    const PressedKey pool[] = {{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr, 8, 8},
                               {SDL_SCANCODE_T, SDLK_t, "T", 't', 'T'},
                               {SDL_SCANCODE_E, SDLK_e, "e", 'e', 'e'},
                               {SDL_SCANCODE_S, SDLK_s, "s", 's', 's'},
                               {SDL_SCANCODE_1, SDLK_1, "1", '1', '1'}};
    std::vector<PressedKey> presses;
    Calls expected;
    for (int i = 0; i < kPresses; ++i)
    {
        // i / kRun repeats each key three times, then moves to the next key of the pool and wraps:
        // presses 0 to 2 are backspace, and 15 to 17 are backspace again.
        const PressedKey& key = pool[(i / kRun) % std::size(pool)];
        presses.push_back(key);
        // Each press expects its keydown, its char and its keyup, in that order.
        for (std::string call : {"keydown " + std::to_string(key.engineKey), "char " + std::to_string(key.character),
                                 "keyup " + std::to_string(key.engineKey)})
            expected.push_back(call);
    }
    Make();
    const HWND h = Handle();
    std::atomic<bool> sent{false};
    // The keyboard thread pushes on a steady schedule, with a press held 5 ms, whatever the turns
    // are doing.
    std::thread keyboard([&] {
        auto next = std::chrono::steady_clock::now();
        for (const PressedKey& key : presses)
        {
            std::this_thread::sleep_until(next);
            Push(Key(true, key.scancode, key.sym));
            if (key.text)
                Push(testwin::Text(h, key.text));
            std::this_thread::sleep_for(kHoldTime);
            Push(Key(false, key.scancode, key.sym));
            next += kPressInterval;
        }
        sent = true;
    });
    // Turns go on until the thread has sent everything and no input waits, with 1000 turns as the
    // bound.
    for (int turn = 0; turn < kTurnLimit && (!sent || testwin::InputWaits()); ++turn)
    {
        window->Update(0.0f);
        input.Update();
        testwin::PumpOne(nullptr);
        std::this_thread::sleep_for(kFrameTime);
    }
    keyboard.join();
    // Counting the keydowns first makes a lost press show up apart from a wrong order.
    const auto keyDowns = std::count_if(listener.calls.begin(), listener.calls.end(),
                                        [](const std::string& call) { return call.rfind("keydown ", 0) == 0; });
    EXPECT_EQ(keyDowns, kPresses);
    EXPECT_EQ(listener.calls, expected);
}

TEST_F(WindowTest, ASecondWindowOfTheSameClassAndCaptionStopsTheApplication)
{
    app::Application* application = app::Application::Instance();
    Make(L"Only once");
    // The flag is static, so it is cleared before the test and again after it.
    app::ApplicationWin32::sAnotherInstance = false;
    TestWindow second(&input, false, false, true);
    // Create still returns HV_OK, but the second window is never made, and the Application is
    // asked to stop.
    EXPECT_EQ(second.Create(0, 0, 640, 510, 640, 480, true, L"Only once"), HV_OK);
    EXPECT_TRUE(app::ApplicationWin32::sAnotherInstance);
    EXPECT_TRUE(application->mStopRequested);
    EXPECT_FALSE(second.mCreated);
    EXPECT_EQ(second.GetHandle(), nullptr);
    EXPECT_TRUE(second.mCalls.empty());
    app::ApplicationWin32::sAnotherInstance = false;
}

int RunSecondCopy(const std::string& folder, const char* title)
{
    // Runs the SECOND_COPY program on the single-instance folder and a caption, and returns its
    // exit code.
    return hvtest::RunProgram(SECOND_COPY, {folder, title});
}

TEST_F(WindowTest, ASecondCopyOfTheProgramRestoresTheFirstAndStops)
{
    hvtest::TempDir folder;
    win32::SetSingleInstanceFolder(folder.Path().wstring());
    Make(L"First copy");
    const unsigned before = win32::GetRestoreRequestCount();
    // This copy answers while the second runs, as a running game does.
    const pid_t second = hvtest::Spawn(SECOND_COPY, {folder.Path().string(), "First copy"});
    int status = 0;
    // The first copy keeps taking its messages while the second runs, so it can answer the
    // second's request.
    while (waitpid(second, &status, WNOHANG) == 0)
    {
        Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Exit code 2 is what the second copy returns when it finds the first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "the another-instance path";
    Drain();
    EXPECT_EQ(win32::GetRestoreRequestCount(), before + 1);
    // A second copy with another caption, or with the first window gone, finds no first copy and
    // exits 0.
    EXPECT_EQ(RunSecondCopy(folder.Path().string(), "Other caption"), 0);
    delete window;
    // Cleared so TearDown does not delete the window a second time.
    window = nullptr;
    EXPECT_EQ(RunSecondCopy(folder.Path().string(), "First copy"), 0);
}
} // namespace
