/*
 * Win32 window calls carried out over SDL windows. Classes go into the shared state's list, and
 * CreateWindowExW makes a hidden OpenGL SDL window, wraps it in a WindowImpl behind an HWND kept
 * in the state's all and live lists, adopts any pending instance lock, places it and sends
 * WM_CREATE, WM_SIZE and WM_MOVE. A window procedure can destroy its window during any Send, so
 * each step after a Send checks LookupWindow before touching the window again. A style set through
 * SetWindowLongPtrW is only stored; the next SetWindowPos copies it to appliedStyle and reapplies
 * the geometry. ShowWindow on a remote handle from the single-instance search reports whether that
 * copy answered.
 */
#include "Platform/Win32/Input.h"
#include "Platform/Win32/WindowState.h"

#include "Platform/Win32/Utf8Lossy.h"
#include "Platform/Win32/X11FullScreen.h"
#include "Platform/Win32/X11Losses.h"

#include <algorithm>

using namespace win32;

namespace
{
// The program's one icon resource.
constexpr uintptr_t kProgramIconId = 109;
// What a window refused through the test seam says it lacked.
constexpr const char* kRefusedByTest = "the window was refused";

// The HICON that LoadIconW hands out points at one of these, and CreateWindowExW casts a class
// icon back to read its surface, so a class icon must come from LoadIconW.
struct IconHandle
{
    SDL_Surface* surface;
};

const WindowClass* FindClass(LPCWSTR name)
{
    if (!name)
        return nullptr;
    for (const WindowClass& c : GetState().classes)
        if (c.name == name)
            return &c;
    return nullptr;
}

// A pop-up unless every bit of WS_CAPTION is set; a style holding only part of it counts as a
// pop-up.
bool IsPopup(DWORD style)
{
    return (style & WS_CAPTION) != WS_CAPTION;
}

// The display whose whole area the client rectangle covers, or -1.
int CoveredDisplay(const RECT& c)
{
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
    {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0)
            continue;
        // Origin and size must match exactly: a client of {0,0,1920,1080} covers a display at 0,0
        // of 1920x1080, while one pixel off gives -1 and a borderless window instead.
        if (c.left == b.x && c.top == b.y && c.right - c.left == b.w && c.bottom - c.top == b.h)
            return i;
    }
    return -1;
}

// Puts the SDL window where the client rectangle and the applied style say:
// a pop-up covering a display is desktop full screen there, any other pop-up
// a borderless window, a captioned style a bordered fixed-size window.
// Entering full screen is the one SDL call (the window manager sizes, places
// and undecorates the window; extra moves and border changes race with it);
// leaving it comes first, before the window is framed, sized and placed.
void ApplyGeometry(HWND hwnd, WindowImpl& w)
{
    SDL_Window* sdl = hwnd->sdlWindow;
    const RECT& c = w.client;
    const bool fullScreen = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
    // A captioned style never goes full screen, whatever its rectangle.
    const int display = IsPopup(w.appliedStyle) ? CoveredDisplay(c) : -1;
    if (display >= 0)
    {
        // Full screen goes to the display the window is on.
        if (fullScreen && SDL_GetWindowDisplayIndex(sdl) == display)
            return;
        if (fullScreen)
            SDL_SetWindowFullscreen(sdl, 0);
        // Moving first puts the window on the target display, so that the full-screen switch lands
        // there.
        if (SDL_GetWindowDisplayIndex(sdl) != display)
            SDL_SetWindowPosition(sdl, c.left, c.top);
        SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) == 0)
            CoverDisplayWithoutWindowManager(sdl, bounds);
        return;
    }
    if (fullScreen)
        SDL_SetWindowFullscreen(sdl, 0);
    SDL_SetWindowBordered(sdl, IsPopup(w.appliedStyle) ? SDL_FALSE : SDL_TRUE);
    // Never resizable by the user: the size comes only from the client rectangle.
    SDL_SetWindowResizable(sdl, SDL_FALSE);
    // A zero or negative extent becomes 1 pixel, since SDL takes no empty window.
    SDL_SetWindowSize(sdl, std::max<LONG>(1, c.right - c.left), std::max<LONG>(1, c.bottom - c.top));
    SDL_SetWindowPosition(sdl, c.left, c.top);
}

void Show(HWND hwnd, WindowImpl& w)
{
    if (!w.visible)
        w.paintPending = true; // a newly shown window needs its first paint
    w.visible = true;
    SDL_ShowWindow(hwnd->sdlWindow);
}

LPARAM SizeParam(const RECT& r)
{
    return MAKELPARAM(r.right - r.left, r.bottom - r.top);
}
} // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    // A duplicate name, a wrong cbSize or a missing procedure is refused with 0.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || !wc->lpfnWndProc
        || FindClass(wc->lpszClassName))
        return 0;
    State& s = GetState();
    s.classes.push_back({wc->lpszClassName, wc->lpfnWndProc, wc->hIcon, wc->hCursor});
    // The atom is 0xC000 plus the count after the push, so the first class gets 0xC001.
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

HICON LoadIconW(HINSTANCE, LPCWSTR name)
{
    if (reinterpret_cast<uintptr_t>(name) != kProgramIconId)
        return nullptr;
    // Loaded once on the first call; every later call returns the same pointer, or null when the
    // surface could not be had.
    static IconHandle icon{ProgramIcon()};
    return icon.surface ? reinterpret_cast<HICON>(&icon) : nullptr;
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    State& s = GetState();
    // Cleared on each call, so it tells only this call's failure; an unknown class leaves it
    // empty.
    s.createFailure.clear();
    if (s.createFails)
    {
        s.createFailure = kRefusedByTest;
        return nullptr;
    }
    const WindowClass* cls = FindClass(className);
    if (!cls)
        return nullptr;
    if (!EnsureVideo())
    {
        s.createFailure = s.videoFailure;
        return nullptr;
    }
    // Text input is started once, with the process's first window.
    if (!s.textInputStarted)
    {
        SDL_StartTextInput();
        s.textInputStarted = true;
    }

    // Negative sizes count as 0; ClientFromOuter then takes the style's frame off the outer
    // rectangle.
    RECT outer{x, y, x + std::max(0, width), y + std::max(0, height)};
    RECT client = ClientFromOuter(outer, style);
    // GL attributes apply to windows created after they are set, so this comes before
    // SDL_CreateWindow.
    ApplyGLAttributes();
    std::string title = WideToUtf8Lossy(windowName ? windowName : L"");
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), client.left, client.top,
                                       std::max<LONG>(1, client.right - client.left),
                                       std::max<LONG>(1, client.bottom - client.top),
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN
                                           | (IsPopup(style) ? SDL_WINDOW_BORDERLESS : 0));
    if (!sdl)
    {
        // An OpenGL window needs the driver: no GLX, no visual, no library.
        s.createFailure = SDL_GetError();
        return nullptr;
    }

    // Deleted by DestroyWindow, which also clears the handle's pointer to it.
    auto impl = new WindowImpl;
    impl->proc = cls->proc;
    impl->className = cls->name;
    impl->title = windowName ? windowName : L"";
    impl->style = impl->appliedStyle = style;
    impl->client = client;
    impl->sdlId = SDL_GetWindowID(sdl);
    WatchX11Losses(sdl);
    // The handle stays owned by all after DestroyWindow, with its pointers cleared.
    s.all.push_back(std::make_unique<HWND__>());
    HWND hwnd = s.all.back().get();
    hwnd->sdlWindow = sdl;
    hwnd->impl = impl;
    s.live.push_back(hwnd);
    if (cls->icon)
        SDL_SetWindowIcon(sdl, reinterpret_cast<IconHandle*>(cls->icon)->surface);
    // Takes over the lock and socket that FindWindowW or FindFirstCopyOfFolder left pending, so
    // this window answers other copies.
    AdoptInstanceLock(*impl, impl->className, impl->title);
    ApplyGeometry(hwnd, *impl);

    // WM_CREATE returning -1 refuses the window: it is destroyed and null returned.
    if (Send(hwnd, WM_CREATE, 0, 0) == -1)
    {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!LookupWindow(hwnd))
        return nullptr;
    Send(hwnd, WM_SIZE, SIZE_RESTORED, SizeParam(impl->client));
    if (LookupWindow(hwnd))
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(impl->client.left, impl->client.top));
    if (!LookupWindow(hwnd))
        return nullptr;
    // Shown only after the creation messages, so the window appears already sized.
    if (style & WS_VISIBLE)
        Show(hwnd, *impl);
    return hwnd;
}

// Carries out the SW_HIDE that ShowWindow only recorded, for windows still meant hidden at this
// point.
void win32::HideWindowsLeftHidden()
{
    for (HWND hwnd : GetState().live)
    {
        auto* w = static_cast<WindowImpl*>(hwnd->impl);
        // A lost window cannot be hidden: SDL would wait for its unmapping forever.
        if (!w->visible && !w->lost && (SDL_GetWindowFlags(hwnd->sdlWindow) & SDL_WINDOW_SHOWN))
            SDL_HideWindow(hwnd->sdlWindow);
    }
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w || w->destroying)
        return FALSE;
    // Set before WM_DESTROY, so a DestroyWindow from inside the procedure returns FALSE instead of
    // running twice.
    w->destroying = true;
    Send(hwnd, WM_DESTROY, 0, 0);
    State& s = GetState();
    s.live.erase(std::find(s.live.begin(), s.live.end(), hwnd));
    DropMessages(hwnd);
    if (s.hasLastKeyDown && s.lastKeyDown.hwnd == hwnd)
        s.hasLastKeyDown = false;
    // Closing the socket and lock drops the flock, so another copy can become the first once this
    // window is gone.
    ReleaseInstanceLock(*w);
    if (w->lost)
        ReleaseLostX11Window(hwnd->sdlWindow);
    SDL_DestroyWindow(hwnd->sdlWindow);
    hwnd->sdlWindow = nullptr;
    hwnd->impl = nullptr;
    delete w;
    return TRUE;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    if (index == GWLP_USERDATA)
    {
        old = w->userData;
        w->userData = value;
    }
    else if (index == GWL_STYLE)
    {
        old = w->style;
        // Only stored: the style takes effect at the next SetWindowPos.
        w->style = static_cast<DWORD>(value);
    }
    return old;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w)
        return 0;
    if (index == GWLP_USERDATA)
        return w->userData;
    if (index == GWL_STYLE)
        return w->style;
    return 0;
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    // Only the style fits 32 bits; the user data takes the pointer-sized call.
    if (index != GWL_STYLE)
        return 0;
    // Passed through DWORD so a style with the top bit set, such as WS_POPUP, is stored as the
    // same 32 bits.
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, static_cast<DWORD>(value)));
}

LONG GetWindowLongW(HWND hwnd, int index)
{
    return index == GWL_STYLE ? static_cast<LONG>(GetWindowLongPtrW(hwnd, index)) : 0;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    // A remote handle takes only SW_RESTORE; the request was already made, so this reports whether
    // the first copy answered.
    if (RemoteWindow* remote = FindRemote(hwnd))
        return command == SW_RESTORE && SendRestoreRequest(*remote) ? TRUE : FALSE;
    WindowImpl* w = LookupWindow(hwnd);
    if (!w)
        return FALSE;
    // Returns the visibility before the command.
    BOOL wasVisible = w->visible ? TRUE : FALSE;
    switch (command)
    {
    case SW_HIDE:
        // The SDL window is hidden at the next pump if it is still hidden
        // then: a hide and show around a restyle (the full-screen switch)
        // must not unmap it, or the window manager's focus change minimises
        // the new full-screen window.
        w->visible = false;
        break;
    case SW_SHOW:
    case SW_SHOWNORMAL:
        Show(hwnd, *w);
        break;
    case SW_RESTORE:
        Show(hwnd, *w);
        // SDL is asked to restore, and WM_SIZE sent, only when leaving the minimised or maximised
        // state.
        if (w->minimized || w->maximized)
        {
            w->minimized = w->maximized = false;
            SDL_RestoreWindow(hwnd->sdlWindow);
            Send(hwnd, WM_SIZE, SIZE_RESTORED, SizeParam(w->client));
        }
        break;
    default:
        break;
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND hwnd)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w)
        return FALSE;
    // Paints only when a paint is pending, as after the first show; BeginPaint clears it.
    if (w->paintPending)
        Send(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!LookupWindow(hwnd))
        return FALSE;
    SDL_RaiseWindow(hwnd->sdlWindow);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w)
        return FALSE;
    // Works on the outer rectangle of the applied style; a move keeps the size: left 20 and right
    // 820 moved to x=100 gives right 900.
    RECT outer = OuterFromClient(w->client, w->appliedStyle);
    if (!(flags & SWP_NOMOVE))
    {
        outer.right += x - outer.left;
        outer.bottom += y - outer.top;
        outer.left = x;
        outer.top = y;
    }
    if (!(flags & SWP_NOSIZE))
    {
        outer.right = outer.left + std::max(0, cx);
        outer.bottom = outer.top + std::max(0, cy);
    }
    const RECT old = w->client;
    // A style stored by SetWindowLongPtrW is applied from here on.
    w->appliedStyle = w->style;
    w->client = ClientFromOuter(outer, w->appliedStyle);
    ApplyGeometry(hwnd, *w);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    // WM_SIZE only when the size changed and WM_MOVE only when the origin did, each after checking
    // the window still exists.
    if (old.right - old.left != w->client.right - w->client.left
        || old.bottom - old.top != w->client.bottom - w->client.top)
        Send(hwnd, WM_SIZE, SIZE_RESTORED, SizeParam(w->client));
    if (LookupWindow(hwnd) && (old.left != w->client.left || old.top != w->client.top))
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
    if (LookupWindow(hwnd) && (flags & SWP_SHOWWINDOW))
        Show(hwnd, *w);
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w || !placement)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // The normal position is the current client's outer rectangle, whatever the show state.
    placement->rcNormalPosition = OuterFromClient(w->client, w->appliedStyle);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held, so Alt+F4 asks the window to close.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            Send(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_QUERYOPEN:
        // TRUE lets a minimised window be restored.
        return TRUE;
    default:
        return 0;
    }
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Send(hwnd, message, wParam, lParam);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w || !paint)
        return nullptr;
    // Cleared here, so UpdateWindow sends no further WM_PAINT until the window is shown again from
    // hidden.
    w->paintPending = false;
    *paint = {};
    // Nothing draws through it; any non-null value says "painting".
    paint->hdc = reinterpret_cast<HDC>(hwnd);
    GetClientRect(hwnd, &paint->rcPaint);
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*)
{
    // Ends nothing; it only reports whether the window still exists.
    return LookupWindow(hwnd) ? TRUE : FALSE;
}
