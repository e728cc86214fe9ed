#include "Platform/D3DX9/RunningCompilers.h"

#include <atomic>
#include <csignal>

namespace d3dx9 {

namespace {

// 0 marks a free slot; lock-free, so that a signal handler may read it.
std::atomic<pid_t> gRunning[kMaxRunningCompilers];
static_assert(std::atomic<pid_t>::is_always_lock_free);
// Set before the slots are read, and read after a slot is taken: a group
// that joins as they are ended is seen by one side or the other.
std::atomic<bool> gEnded{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

bool AddRunningCompiler(pid_t pid)
{
    bool added = false;
    for (std::atomic<pid_t>& slot : gRunning)
    {
        pid_t free = 0;
        if ((added = slot.compare_exchange_strong(free, pid)))
            break;
    }
    if (gEnded.load())
        kill(-pid, SIGKILL);
    return added;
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
    gEnded.store(true);
    for (std::atomic<pid_t>& slot : gRunning)
        if (const pid_t pid = slot.load(); pid > 0)
            kill(-pid, SIGKILL);
}

bool RunningCompilersEnded()
{
    return gEnded.load();
}

} // namespace d3dx9
