#pragma once

// Tells a compiler held back by the machine from one asleep by itself. A
// compiler reads its text, works and writes its reply: it never waits on
// anything but this process. Seen stopped ('T'), runnable ('R', waiting for
// a processor on a busy machine) or waiting on a device ('D', a machine short
// of memory) it is held; seen asleep ('S') with no processor time gained,
// look after look, it waits on nothing that will come: its install is damaged.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace d3dx9 {

// What /proc/<pid>/stat says of a process at one look.
struct ProcessLook
{
    char state = 0;
    unsigned long long processorTicks = 0; // user and system time, in clock ticks
};

// One line of /proc/<pid>/stat; nothing when it is not one.
std::optional<ProcessLook> ParseProcessStat(const std::string& line);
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
