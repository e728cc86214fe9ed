/*
 * Replaces Xlib's error handler on the X11 driver with one that logs each error and sets a flag
 * for BadWindow or BadDrawable, which TakeX11MissingWindowError reads and clears.
 */
#include "Platform/Win32/X11Errors.h"

#include "Platform/Win32/DebugOutput.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace win32
{
namespace
{
constexpr int kErrorTextSize = 160;

// Set inside Xlib's error callback, taken by the message pump.
bool& MissingWindowError()
{
    static bool seen = false;
    return seen;
}

int LogX11Error(Display* display, XErrorEvent* error)
{
    char text[kErrorTextSize] = {};
    XGetErrorText(display, error->error_code, text, sizeof(text));
    char line[2 * kErrorTextSize];
    std::snprintf(line, sizeof(line), "X error ignored: %s (request %u.%u, resource 0x%lx)\n", text,
                  unsigned(error->request_code), unsigned(error->minor_code), error->resourceid);
    OutputDebugStringW(std::wstring(line, line + std::strlen(line)).c_str());
    // Only these two codes mean a window may be gone; any other error is just logged.
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        MissingWindowError() = true;
    return 0;
}
} // namespace

void InstallX11ErrorHandler()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // Any other driver, or none started, leaves the handler as it was.
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    XSetErrorHandler(&LogX11Error);
}

bool TakeX11MissingWindowError()
{
    const bool seen = MissingWindowError();
    // Clearing on take reports each run of missing-window errors once.
    MissingWindowError() = false;
    return seen;
}
} // namespace win32
