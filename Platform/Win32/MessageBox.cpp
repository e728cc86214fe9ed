#include "Platform/Win32/MessageBox.h"

#include "Platform/Win32/Utf8Lossy.h"
#include "Platform/Win32/WindowState.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace
{
// How the box's own process ends when it must end early.
constexpr int kBoxProcessEndedExitCode = 1;

// SDL shows a box on X in a process of its own, forked from the caller. The
// caller's id while a box is up; 0 otherwise.
std::atomic<pid_t> gBoxOwner{0};
XIOErrorHandler gOwnersLostDisplay = nullptr;

// In the box's process, right after the fork: it dies with the program, and
// does not start at all when the program is already gone. A box left behind
// would stay on screen with no program to answer.
void OnForked()
{
    const pid_t owner = gBoxOwner.load();
    if (owner == 0)
        return; // a fork not made for a box
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != owner)
        _exit(kBoxProcessEndedExitCode);
}

// Xlib ends a process whose display is lost with exit(): in the box's process,
// a copy of the program, that would run the program's own exit handlers (its
// teardown, its saves) a second time. That process ends at once instead.
int OnLostDisplay(Display* display)
{
    if (getpid() != gBoxOwner.load())
        _exit(kBoxProcessEndedExitCode);
    return gOwnersLostDisplay ? gOwnersLostDisplay(display) : 0;
}

// While it stands, a fork of this process is a box's.
class BoxProcessGuard
{
public:
    BoxProcessGuard()
    {
        static const bool registered = pthread_atfork(nullptr, nullptr, &OnForked) == 0;
        (void)registered;
        gBoxOwner = getpid();
        gOwnersLostDisplay = XSetIOErrorHandler(&OnLostDisplay);
    }
    ~BoxProcessGuard()
    {
        XSetIOErrorHandler(gOwnersLostDisplay);
        gOwnersLostDisplay = nullptr;
        gBoxOwner = 0;
    }
    BoxProcessGuard(const BoxProcessGuard&) = delete;
    BoxProcessGuard& operator=(const BoxProcessGuard&) = delete;
};

// The offscreen and dummy drivers have no screen; SDL would still open the box
// on an X display when one is set, and a headless run would wait for a click.
bool IsHeadless()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Without a window manager nothing keeps a box above the program's own
// windows, and a full-screen one covers it: a player would wait on a black
// screen. A box with no owner is the last word of a start that stops, so the
// program's shown windows step aside while it is up, and come back after.
std::vector<SDL_Window*> StepAside()
{
    std::vector<SDL_Window*> hidden;
    for (HWND hwnd : win32::GetState().live)
    {
        SDL_Window* window = hwnd->sdlWindow;
        if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN))
            continue;
        SDL_HideWindow(window);
        hidden.push_back(window);
    }
    return hidden;
}
} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::wstring wideText = text ? text : L"";
    const std::wstring wideCaption = caption ? caption : L"";
    const std::string utf8Text = win32::WideToUtf8Lossy(wideText);
    const std::string utf8Caption = win32::WideToUtf8Lossy(wideCaption);
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    std::fflush(stderr);
    if (IsHeadless())
        return IDOK;
    const Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Fails at once when no display can show it. On X11 it shows beside the
    // video driver's own windows, with or without a window manager.
    const std::vector<SDL_Window*> hidden = owner ? std::vector<SDL_Window*>() : StepAside();
    {
        const BoxProcessGuard guard;
        SDL_ShowSimpleMessageBox(flags, utf8Caption.c_str(), utf8Text.c_str(), nullptr);
    }
    for (SDL_Window* window : hidden)
        SDL_ShowWindow(window);
    return IDOK;
}
