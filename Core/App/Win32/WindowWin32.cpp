/*
 * Manages the game's single top-level window as a task. Create first looks for a window with the
 * same class and title; if one exists it hands over to that copy instead of making its own.
 * Otherwise it registers the class and CreateOSWindow makes the window under a static lock, with
 * sBeingCreated routing messages sent during creation to the object. WindowProc turns messages
 * into input calls and state flags. Update destroys the window once OnStop has requested a close
 * and pumps one of its messages per frame.
 */
#include "Core/App/Win32/WindowWin32.h"

#include "Core/App/Application.h"
#include "Core/Base/LogMessage.h"
#include "Core/Input/InputListener.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Platform/Win32/HangUp.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/SingleInstance.h"
#include "Platform/Win32/Input.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Module.h"
#include "Platform/Win32/Window.h"

#include <algorithm>
#include <cstdio>

namespace app
{
namespace
{
constexpr size_t kClassNameSize = 100;
// The command identifier that WindowProc answers by destroying the window at once.
constexpr WORD kCloseCommand = 105;
// The start failed: the first copy this one would hand over to is not there for the player.
constexpr int kFirstCopySilentExitCode = 1;

// Copies at most size characters and always ends with a zero; size must be at least 1. Example:
// "Game" with size 3 copies "Gam", then the last slot becomes 0, leaving "Ga".
std::unique_ptr<WCHAR[]> CopyText(const std::wstring& text, size_t size)
{
    auto buffer = std::make_unique<WCHAR[]>(size);
    std::copy_n(text.c_str(), std::min(text.size() + 1, size), buffer.get());
    buffer[size - 1] = 0;
    return buffer;
}
} // namespace

void WindowWin32::DeferToFirstCopy(HWND first, const std::wstring& caption)
{
    // Set in both branches, before the stop.
    ApplicationWin32::sAnotherInstance = true;
    Application* application = Application::Instance();
    // A nonzero result from ShowWindow is taken as the first copy answering; zero leads to the
    // error path.
    if (ShowWindow(first, SW_RESTORE))
        std::fprintf(stderr, "The game is already running: its window is brought forward\n");
    else
    {
        // Stopped or stuck: this copy ends too, and the player, who may have
        // started it from a menu, must see why.
        const wchar_t* const text = L"Another copy of the game is running but does not answer: it cannot show its "
                                    L"window. Close it, then start the game again";
        HV_LOG(L"%s\n") % std::wstring(text);
        std::fprintf(stderr, "Cannot start: %ls\n", text);
        application->mShowMessageBox(text, caption, MB_OK | MB_ICONERROR);
        // Only the failure branch changes the exit code; a successful handover leaves it as it
        // was.
        application->mExitCode = kFirstCopySilentExitCode;
    }
    application->Stop();
}

CriticalSection WindowWin32::sCreationLock;
WindowWin32* WindowWin32::sBeingCreated = nullptr;

WindowWin32::WindowWin32(input::InputWin32* input, bool deleteWhenFinished, bool finishWhenChildrenDone,
                         bool keepsParentAlive)
    : Task(deleteWhenFinished, finishWhenChildrenDone, keepsParentAlive, true), mInput(input)
{
}

WindowWin32::~WindowWin32()
{
    // mDestroyed keeps a window already destroyed in Update from being destroyed a second time.
    if (!mDestroyed && mHandle)
        DestroyWindow(mHandle);
}

HVResultEnum WindowWin32::Start()
{
    return HV_OK;
}

HVResultEnum WindowWin32::Update(float)
{
    // Nothing is pumped before creation, or once the window is finished and no child task remains.
    if (!mCreated || (mFinished && mChildren.empty()))
        return HV_OK;
    if (mCloseRequested && !mDestroyed)
    {
        // Raised before the call, so the flag is already set while DestroyWindow sends WM_DESTROY.
        mDestroyed = true;
        DestroyWindow(mHandle);
    }
    MSG msg;
    // The filter on mHandle takes only this window's messages; ApplicationWin32::Update pumps with
    // no filter.
    if (PeekMessageW(&msg, mHandle, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return HV_OK;
}

void WindowWin32::PumpWaitingMessages(size_t max)
{
    if (!mCreated || mDestroyed)
        return;
    MSG msg;
    // Example: with max 8 the loop ends after 8 messages, at an empty queue, or right after a
    // paint or timer message.
    for (size_t i = 0; i < max && PeekMessageW(&msg, mHandle, 0, 0, PM_REMOVE); ++i)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // Paint and timers come only once nothing else waits.
        if (msg.message == WM_PAINT || msg.message == WM_TIMER)
            return;
    }
}

void WindowWin32::OnStop()
{
    // The window itself is destroyed later, in Update.
    mCloseRequested = true;
    // From here on a copy started is not sent to this window: it waits for
    // this one to end.
    win32::EndSingleInstanceAnswers();
}

bool WindowWin32::CanClose()
{
    return true;
}

void WindowWin32::OnActivate()
{
}

void WindowWin32::OnDeactivate()
{
}

void WindowWin32::OnCreated()
{
}

HVResultEnum WindowWin32::Create(int x, int y, int windowWidth, int windowHeight, int clientWidth,
                                 int clientHeight, bool windowed, const std::wstring& title)
{
    // Sized exactly for the title and its zero.
    mTitle = CopyText(title, title.size() + 1);
    mClassName = CopyText(L"ApplicationWindow", kClassNameSize);

    // Both the class and the exact title must match; a copy found returns HV_OK with mCreated
    // still false, so Update does nothing.
    if (HWND first = FindWindowW(mClassName.get(), mTitle.get()))
    {
        DeferToFirstCopy(first, title);
        return HV_OK;
    }

    // Stored before CreateOSWindow, which reads these fields.
    mSavedX = x;
    mSavedY = y;
    mWindowWidth = windowWidth;
    mWindowHeight = windowHeight;
    mClientWidth = clientWidth;
    mClientHeight = clientHeight;
    mWindowed = windowed;
    mInstance = GetModuleHandleW(nullptr);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = StaticWindowProc;
    wc.hInstance = mInstance;
    wc.hIcon = LoadIconW(mInstance, MAKEINTRESOURCEW(109));
    wc.hIconSm = LoadIconW(mInstance, MAKEINTRESOURCEW(108)); // absent: derived from the large one
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = mClassName.get();
    RegisterClassExW(&wc); // a second registration fails, harmlessly

    // On failure mCreated stays false and OnCreated is not called.
    if (CreateOSWindow(SW_SHOW) != HV_OK)
        return HV_FAIL;
    mCreated = true;
    OnCreated();
    return HV_OK;
}

HVResultEnum WindowWin32::CreateOSWindow(int showCommand)
{
    // The lock lets only one window at a time use sBeingCreated.
    sCreationLock.Lock();
    sBeingCreated = this;
    mHandle = CreateWindowExW(0, mClassName.get(), mTitle.get(), mWindowed ? kWindowedStyle : kFullScreenStyle,
                              mSavedX, mSavedY, mWindowWidth, mWindowHeight, nullptr, nullptr, mInstance, nullptr);
    if (!mHandle)
    {
        sBeingCreated = nullptr; // never left pointing at an object that may go away
        sCreationLock.Unlock();
        return HV_FAIL;
    }
    // From here StaticWindowProc finds the object through the window's user data.
    SetWindowLongPtrW(mHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    sBeingCreated = nullptr;
    // A timer every 10 ms drives TestPointerLeave through WM_TIMER.
    SetTimer(mHandle, kLeaveTimerId, 10, nullptr);
    sCreationLock.Unlock();
    // Showing happens after the lock is released.
    ShowWindow(mHandle, showCommand);
    UpdateWindow(mHandle);
    return HV_OK;
}

HWND WindowWin32::GetHandle() const
{
    return mHandle;
}

void WindowWin32::GetWindowSizeForClient(int clientWidth, int clientHeight, int* windowWidth, int* windowHeight)
{
    // Uses the windowed style with no menu, whatever the current mode is.
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&r, kWindowedStyle, FALSE);
    *windowWidth = r.right - r.left;
    *windowHeight = r.bottom - r.top;
}

HVResultEnum WindowWin32::SetWindowedSize(int width, int height)
{
    mWindowWidth = width;
    mWindowHeight = height;
    // Only the outer size changes; the saved position is kept and the client size fields are left
    // alone.
    SetWindowPos(mHandle, nullptr, mSavedX, mSavedY, width, height, SWP_FRAMECHANGED | SWP_NOZORDER);
    return HV_OK;
}

HVResultEnum WindowWin32::SwitchWindowMode(int width, int height, bool windowed)
{
    // Nothing is done when both the mode and the size are unchanged.
    if (windowed == mWindowed && width == mWindowWidth && height == mWindowHeight)
        return HV_OK;
    mWindowed = windowed;
    mWindowWidth = width;
    mWindowHeight = height;
    // The window is hidden while its style changes; windowed mode returns to the saved position
    // and drops topmost, and full screen goes to 0,0.
    ShowWindow(mHandle, SW_HIDE);
    if (windowed)
    {
        SetWindowLongW(mHandle, GWL_STYLE, static_cast<LONG>(kWindowedStyle));
        SetWindowPos(mHandle, HWND_NOTOPMOST, mSavedX, mSavedY, width, height, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    }
    else
    {
        SetWindowLongW(mHandle, GWL_STYLE, static_cast<LONG>(kFullScreenStyle));
        SetWindowPos(mHandle, HWND_TOP, 0, 0, width, height, SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER);
    }
    ShowWindow(mHandle, SW_SHOW);
    SetForegroundWindow(mHandle);
    return HV_OK;
}

LRESULT WindowWin32::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The user data is zero until CreateOSWindow stores the object, so creation-time messages fall
    // back to sBeingCreated.
    auto* window = reinterpret_cast<WindowWin32*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window)
        window = sBeingCreated; // messages sent from inside CreateWindowExW
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return window->WindowProc(hwnd, message, wParam, lParam);
}

LRESULT WindowWin32::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Computed for every message, but meaningful only for the mouse messages that use it.
    const input::Point pos{static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam))};
    // False during creation, when mHandle is still null.
    const bool own = hwnd == mHandle; // null while CreateWindowExW runs
    switch (message)
    {
    case WM_CREATE:
    case WM_SYSCOLORCHANGE:
    case WM_ENDSESSION:
    case WM_DISPLAYCHANGE:
        return 0;
    case WM_DESTROY:
        // Once set, Update stops pumping as soon as no child task remains.
        mFinished = true;
        return 0;
    case WM_MOVE:
        if (own && mWindowed)
        {
            WINDOWPLACEMENT wp{};
            wp.length = sizeof wp;
            // The position is recorded only while the window is shown normally, so minimized or
            // maximized positions are never saved.
            if (GetWindowPlacement(hwnd, &wp) && (wp.showCmd == SW_SHOWNORMAL || wp.showCmd == SW_SHOW))
            {
                mSavedX = wp.rcNormalPosition.left;
                mSavedY = wp.rcNormalPosition.top;
            }
        }
        return 0;
    case WM_SIZE:
        if (own)
            mMinimized = wParam == SIZE_MINIMIZED;
        UpdateActivity();
        return 0;
    case WM_ENABLE:
        mDisabled = wParam == 0;
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        // Into the program's log too: nobody closed it on purpose.
        if (win32::IsLostWindow(hwnd))
            HV_LOG(L"Window destroyed by another X client: closing it\n");
        if (win32::TakeHangUp())
            HV_LOG(L"Hang-up (SIGHUP): closing as at a window close\n");
        // Returning 0 keeps the default handling from destroying the window; the close goes
        // through Stop.
        if (CanClose())
            Stop();
        return 0;
    case WM_QUERYOPEN:
        // Returning 0 refuses to restore a minimized window while it is disabled.
        return mDisabled ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ACTIVATEAPP:
        mApplicationActive = wParam != 0;
        if (own)
            UpdateActivity();
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam == VK_MENU)
            mAltHeld = true;
        // Alt+Enter requests a mode switch and is not passed to input; clearing mAltHeld means Alt
        // must be reported down again before another switch.
        if (mAltHeld && wParam == VK_RETURN)
        {
            mModeSwitchRequested = true;
            mAltHeld = false;
            return 0;
        }
        mInput->KeyDown(static_cast<UINT>(wParam), lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (wParam == VK_MENU)
            mAltHeld = false;
        mInput->KeyUp(static_cast<UINT>(wParam), lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
    case WM_SYSCHAR:
        return 0; // characters come from the key-down handling
    case WM_COMMAND:
        // Only kCloseCommand is handled here; every other command gets the default handling.
        if (LOWORD(wParam) != kCloseCommand)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        DestroyWindow(hwnd);
        return 0;
    case WM_TIMER:
        TestPointerLeave();
        return 0;
    case WM_MOUSEMOVE:
        mInput->MouseMove(pos);
        return 0;
    case WM_LBUTTONDOWN:
        mInput->MouseDown(pos, input::kLeftButton);
        return 0;
    case WM_LBUTTONUP:
        mInput->MouseUp(pos, input::kLeftButton);
        return 0;
    case WM_LBUTTONDBLCLK:
        mInput->DoubleClick(pos, input::kLeftButton);
        return 0;
    case WM_RBUTTONDOWN:
        mInput->MouseDown(pos, input::kRightButton);
        return 0;
    case WM_RBUTTONUP:
        mInput->MouseUp(pos, input::kRightButton);
        return 0;
    case WM_RBUTTONDBLCLK:
        mInput->DoubleClick(pos, input::kRightButton);
        return 0;
    case WM_MOUSEWHEEL:
    {
        // The wheel carries a screen position.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The conversion makes the wheel position match the client coordinates of the other mouse
        // messages.
        ScreenToClient(hwnd, &p);
        mInput->MouseWheel({static_cast<float>(p.x), static_cast<float>(p.y)}, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void WindowWin32::UpdateActivity()
{
    // Example: the application is active but the window is minimized, so the window counts as
    // inactive; callbacks run only on a change.
    const bool active = mApplicationActive && !mMinimized;
    if (active == mActive)
        return;
    mActive = active;
    if (active)
    {
        OnActivate();
    }
    else
    {
        OnDeactivate();
        // Releasing capture stops an inactive window from keeping the mouse.
        ReleaseCapture();
    }
}

void WindowWin32::TestPointerLeave()
{
    POINT p0{0, 0};
    POINT p1{mClientWidth, mClientHeight};
    // Turns the client rectangle's corners into screen coordinates.
    ClientToScreen(mHandle, &p0);
    ClientToScreen(mHandle, &p1);
    POINT c{};
    GetCursorPos(&c);
    const bool inside =
        WindowFromPoint(c) == mHandle && p0.x <= c.x && c.x < p1.x && p0.y <= c.y && c.y < p1.y;
    if (inside == mPointerInside)
        return;
    if (!inside)
    {
        // Client coordinates, which may fall outside the client area (800 in the example); the
        // move comes before the leave.
        const input::Point last{static_cast<float>(c.x - p0.x), static_cast<float>(c.y - p0.y)};
        mInput->MouseMove(last);
        mInput->MouseLeave(last);
    }
    mPointerInside = inside;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}
} // namespace app
