#include "Platform/D3DX9/RunningCompilers.h"

#include <atomic>
#include <csignal>

namespace d3dx9 {

namespace {

// 0 marks a free slot; lock-free, so that a signal handler may read it.
std::atomic<pid_t> gRunning[kMaxRunningCompilers];
static_assert(std::atomic<pid_t>::is_always_lock_free);

} // namespace

bool AddRunningCompiler(pid_t pid)
{
    for (std::atomic<pid_t>& slot : gRunning)
    {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, pid))
            return true;
    }
    return false;
}

void RemoveRunningCompiler(pid_t pid)
{
    for (std::atomic<pid_t>& slot : gRunning)
    {
        pid_t mine = pid;
        if (slot.compare_exchange_strong(mine, 0))
            return;
    }
}

void EndRunningCompilers()
{
    for (std::atomic<pid_t>& slot : gRunning)
        if (const pid_t pid = slot.load(); pid > 0)
            kill(-pid, SIGKILL);
}

} // namespace d3dx9
