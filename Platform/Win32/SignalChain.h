#pragma once

// A signal handler installed over another passes each signal on to the one
// that was there before, so that the one before still does its part (SDL's
// turns a termination request into its quit event).
#include <signal.h>

namespace win32
{
// Calls the handler `previous` holds. False when it holds the default action,
// which is then the caller's to carry out when it can (it ends the process);
// ignoring is left to whoever installed the caller. Async-signal-safe.
bool PassOnSignal(const struct sigaction& previous, int signal, siginfo_t* info, void* context);
} // namespace win32
