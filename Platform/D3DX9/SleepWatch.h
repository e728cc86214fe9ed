#pragma once

// Tells a compiler held back by the machine from one asleep by itself. A
// compiler reads its text, works and writes its reply: it never waits on
// anything but this process. Seen stopped ('T', 't'), runnable ('R', waiting
// for a processor on a busy machine) or waiting on a device ('D', a machine
// short of memory) it is held; seen asleep ('S') with no processor time
// gained, look after look, it waits on nothing that will come: its install is
// damaged. It may work on a thread of its own while its first thread waits
// for that one: every thread is looked at.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace d3dx9 {

// What /proc/<pid>/stat says of a process at one look.
struct ProcessLook
{
    char state = 0;
    unsigned long long processorTicks = 0; // user and system time, in clock ticks
};

// One line of /proc/<pid>/stat (or of one of its threads); nothing when it is not one.
std::optional<ProcessLook> ParseProcessStat(const std::string& line);
// The state of a process from those of its threads: asleep ('S') only when
// every thread is; otherwise the state of the first one held. Threads that
// have ended count for nothing; with none left, `whole` (the process's own).
char StateOfThreads(const std::vector<char>& threads, char whole);
// The whole process's processor time, and its state judged by every thread.
// Nothing when the process is gone or cannot be read.
std::optional<ProcessLook> LookAtProcess(pid_t pid);

class SleepWatch
{
public:
    using Clock = std::chrono::steady_clock;

    // Two looks further apart than this say nothing of what came between
    // (this process was held itself): a run of asleep looks starts again.
    static constexpr std::chrono::milliseconds kMaxGap{1000};

    void Look(Clock::time_point at, const ProcessLook& look);
    // How long, up to the last look, it has been seen asleep by itself
    // without a break; zero when the last look saw it held or working.
    Clock::duration AsleepFor() const;

private:
    std::optional<ProcessLook> mLast;
    Clock::time_point mLastAt{};
    std::optional<Clock::time_point> mAsleepSince;
};

} // namespace d3dx9
