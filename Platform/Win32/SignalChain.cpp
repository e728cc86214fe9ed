#include "Platform/Win32/SignalChain.h"

namespace win32
{
bool PassOnSignal(const struct sigaction& previous, int signal, siginfo_t* info, void* context)
{
    // The two kinds of handler share their place: the defaults are the same values in either.
    if (previous.sa_handler == SIG_DFL)
        return false;
    if (previous.sa_handler == SIG_IGN)
        return true;
    if (previous.sa_flags & SA_SIGINFO)
        previous.sa_sigaction(signal, info, context);
    else
        previous.sa_handler(signal);
    return true;
}
} // namespace win32
