#pragma once

// What only the X server tells: another client destroyed one of our windows
// (a window manager's forced close, `xdotool windowclose`), or the display
// connection is gone. SDL reports neither; drawing on would only earn an X
// error per call, and Xlib's own end of a lost connection exits without a save.
#include <SDL.h>

#include <functional>

namespace win32
{
// For a window just created: asks SDL for the X events it reads and takes
// the end of a lost connection over from Xlib, whose exit would run the exit
// handlers into the dead display; nothing off the X11 driver.
void WatchX11Losses(SDL_Window* window);
// Whether the SDL event reports that another client destroyed the window.
bool DestroysX11Window(const SDL_Event& event, SDL_Window* window);
// Whether the server no longer knows the window: asked when an X error
// names a missing window, for the destroy event can be missed; false for a
// window off the X11 driver.
bool X11WindowIsGone(SDL_Window* window);
// What ends the program when the display connection is lost, called inside
// the X call that found it gone. No window or X call may follow: the handler
// saves what must be saved and ends the process. Without one, or should it
// return, the process ends with kLostDisplayExitCode.
void SetDisplayLossHandler(std::function<void()> handler);
constexpr int kLostDisplayExitCode = 1;
// Before SDL destroys a lost window: SDL hides it first and waits for the
// server's word that it is unmapped, which a window already gone never gets.
void ReleaseLostX11Window(SDL_Window* window);
} // namespace win32
