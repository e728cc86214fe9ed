#pragma once

// A signal handler installed over another passes each signal on to the one
// that was there before, so that the one before still does its part (SDL's
// turns a termination request into its quit event).
#include <signal.h>

namespace win32
{
// Calls the handler `previous` holds; the default action and ignoring are
// left to whoever installed the caller. Async-signal-safe.
void PassOnSignal(const struct sigaction& previous, int signal, siginfo_t* info, void* context);
} // namespace win32
