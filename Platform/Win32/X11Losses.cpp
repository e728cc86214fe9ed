#include "Platform/Win32/X11Losses.h"

#include "Platform/Win32/DebugOutput.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <utility>

namespace win32
{
namespace
{
std::function<void()>& LossHandler()
{
    static std::function<void()> handler;
    return handler;
}

Window X11WindowOf(SDL_Window* window, Display** display)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return None;
    if (display)
        *display = info.info.x11.display;
    return info.info.x11.window;
}

int LogLostDisplay(Display*)
{
    OutputDebugStringW(L"X display connection lost\n");
    return 0;
}

// Called where Xlib would exit.
void EndOnLostDisplay(Display*, void*)
{
    if (LossHandler())
        LossHandler()();
    std::_Exit(kLostDisplayExitCode);
}
} // namespace

void WatchX11Losses(SDL_Window* window)
{
    Display* display = nullptr;
    if (!X11WindowOf(window, &display))
        return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    XSetIOErrorHandler(&LogLostDisplay);
    XSetIOErrorExitHandler(display, &EndOnLostDisplay, nullptr);
}

bool DestroysX11Window(const SDL_Event& event, SDL_Window* window)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    // Asked now, not remembered: SDL may have replaced the X window since.
    return x.type == DestroyNotify && x.xdestroywindow.window == X11WindowOf(window, nullptr);
}

bool X11WindowIsGone(SDL_Window* window)
{
    Display* display = nullptr;
    const Window x = X11WindowOf(window, &display);
    if (!x)
        return false;
    // A window that is gone fails the query (the error handler notes it).
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, x, &attributes) == 0;
}

void SetDisplayLossHandler(std::function<void()> handler)
{
    LossHandler() = std::move(handler);
}

void ReleaseLostX11Window(SDL_Window* window)
{
    Display* display = nullptr;
    const Window x = X11WindowOf(window, &display);
    if (!x)
        return;
    // The word it waits for, put in the queue it reads.
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = display;
    unmapped.xunmap.event = x;
    unmapped.xunmap.window = x;
    XPutBackEvent(display, &unmapped);
}
} // namespace win32
