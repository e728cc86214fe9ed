// The SDL calls a message box and the windows make, watched: the test program
// is linked with each wrapped (-Wl,--wrap), and a call from any thread but
// the main one is said on standard error, for the tests to find.
#include <SDL.h>

#include <cstring>
#include <unistd.h>

namespace
{
void Watch(const char* call)
{
    if (gettid() == getpid())
        return;
    constexpr const char* kLine = "SDL call off the main thread: ";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, kLine, std::strlen(kLine));
    written = write(STDERR_FILENO, call, std::strlen(call));
    written = write(STDERR_FILENO, "\n", 1);
}
} // namespace

extern "C"
{
const char* __real_SDL_GetCurrentVideoDriver();
int __real_SDL_ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message, SDL_Window* window);
Uint32 __real_SDL_GetWindowFlags(SDL_Window* window);
void __real_SDL_HideWindow(SDL_Window* window);
void __real_SDL_ShowWindow(SDL_Window* window);

const char* __wrap_SDL_GetCurrentVideoDriver()
{
    Watch("SDL_GetCurrentVideoDriver");
    return __real_SDL_GetCurrentVideoDriver();
}

int __wrap_SDL_ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message, SDL_Window* window)
{
    Watch("SDL_ShowSimpleMessageBox");
    return __real_SDL_ShowSimpleMessageBox(flags, title, message, window);
}

Uint32 __wrap_SDL_GetWindowFlags(SDL_Window* window)
{
    Watch("SDL_GetWindowFlags");
    return __real_SDL_GetWindowFlags(window);
}

void __wrap_SDL_HideWindow(SDL_Window* window)
{
    Watch("SDL_HideWindow");
    __real_SDL_HideWindow(window);
}

void __wrap_SDL_ShowWindow(SDL_Window* window)
{
    Watch("SDL_ShowWindow");
    __real_SDL_ShowWindow(window);
}
}
