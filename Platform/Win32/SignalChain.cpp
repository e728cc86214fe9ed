#include "Platform/Win32/SignalChain.h"

namespace win32
{
void PassOnSignal(const struct sigaction& previous, int signal, siginfo_t* info, void* context)
{
    if (previous.sa_flags & SA_SIGINFO)
    {
        if (previous.sa_sigaction)
            previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler)
        previous.sa_handler(signal);
}
} // namespace win32
