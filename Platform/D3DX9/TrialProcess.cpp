#include "Platform/D3DX9/TrialProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace d3dx9 {

namespace {

constexpr auto kPollInterval = std::chrono::microseconds(200);
constexpr int kReturnedCode = 0;

// The copy dies by the signal itself: a handler the program (or a tool around
// it) installed would otherwise report the copy's fault as its own.
void DefaultFaultHandlers()
{
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(fault, SIG_DFL);
}

} // namespace

TrialEnd RunInTrialProcess(const std::function<void()>& work, std::chrono::milliseconds limit)
{
    const pid_t child = fork();
    if (child < 0)
        return TrialEnd::Unknown;
    if (child == 0)
    {
        DefaultFaultHandlers();
        work();
        // No exit handlers: the copy owns nothing the program's own exit would save or close.
        _exit(kReturnedCode);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;)
    {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 || std::chrono::steady_clock::now() > deadline)
        {
            // A copy that does not end in time (or cannot be waited for) says nothing about the text.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return TrialEnd::Unknown;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // Any other end than the work's return means it did not return.
    return WIFEXITED(status) && WEXITSTATUS(status) == kReturnedCode ? TrialEnd::Returned : TrialEnd::Died;
}

} // namespace d3dx9
