#include "Platform/Win32/HangUp.h"

#include "Platform/Win32/EndRequest.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t sHangUp = 0;

void OnHangUp(int)
{
    sHangUp = 1;
    win32::NoteEndRequest();
    // Only async-signal-safe calls here: SDL's own handler takes it on.
    std::raise(SIGTERM);
}

bool Handles(int signal)
{
    struct sigaction current{};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_DFL &&
           current.sa_handler != SIG_IGN;
}
} // namespace

namespace win32
{
void CatchHangUp()
{
    // Without SDL's handler the raised SIGTERM would kill the program.
    if (!Handles(SIGTERM))
        return;
    struct sigaction current{};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action{};
    action.sa_handler = &OnHangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

bool TakeHangUp()
{
    if (!sHangUp)
        return false;
    sHangUp = 0;
    return true;
}
} // namespace win32
