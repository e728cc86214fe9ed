#include "Platform/D3DX9/SleepWatch.h"

#include <fstream>
#include <sstream>

namespace d3dx9 {

namespace {
// Fields after the name's closing bracket: the state is the first, the user
// and system times the twelfth and thirteenth.
constexpr int kUserTimeField = 11;
} // namespace

std::optional<ProcessLook> ParseProcessStat(const std::string& line)
{
    // The name may hold spaces and brackets: it ends at the last ')'.
    const size_t name = line.rfind(')');
    if (name == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(name + 1));
    ProcessLook look;
    if (!(fields >> look.state))
        return std::nullopt;
    std::string skipped;
    for (int field = 1; field < kUserTimeField; ++field)
        if (!(fields >> skipped))
            return std::nullopt;
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    look.processorTicks = user + system;
    return look;
}

std::optional<ProcessLook> LookAtProcess(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    return ParseProcessStat(line);
}

void SleepWatch::Look(Clock::time_point at, const ProcessLook& look)
{
    const bool asleep = look.state == 'S';
    // Processor time gained since the last look: it worked in between.
    const bool worked = mLast && look.processorTicks != mLast->processorTicks;
    const bool unbroken = mLast && at - mLastAt <= kMaxGap;
    if (!asleep)
        mAsleepSince.reset();
    else if (worked || !unbroken || !mAsleepSince)
        mAsleepSince = at;
    mLast = look;
    mLastAt = at;
}

SleepWatch::Clock::duration SleepWatch::AsleepFor() const
{
    return mAsleepSince ? mLastAt - *mAsleepSince : Clock::duration::zero();
}

} // namespace d3dx9
