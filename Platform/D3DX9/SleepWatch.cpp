#include "Platform/D3DX9/SleepWatch.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace d3dx9 {

namespace {
// Fields after the name's closing bracket: the state is the first, the user
// and system times the twelfth and thirteenth.
constexpr int kUserTimeField = 11;

std::optional<ProcessLook> LookAtStatFile(const std::filesystem::path& file)
{
    std::ifstream stat(file);
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    return ParseProcessStat(line);
}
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

char StateOfThreads(const std::vector<char>& threads, char whole)
{
    // Zombie and dead: ended threads, not yet gone from the list.
    const auto ended = [](char state) { return state == 'Z' || state == 'X' || state == 0; };
    bool any = false;
    for (const char state : threads)
    {
        if (ended(state))
            continue;
        if (state != 'S')
            return state;
        any = true;
    }
    return any ? 'S' : whole;
}

std::optional<ProcessLook> LookAtProcess(pid_t pid)
{
    // The process's own line counts the time of all its threads.
    const std::filesystem::path folder = "/proc/" + std::to_string(pid);
    std::optional<ProcessLook> look = LookAtStatFile(folder / "stat");
    if (!look)
        return std::nullopt;
    std::vector<char> threads;
    std::error_code error;
    for (std::filesystem::directory_iterator task(folder / "task", error), end; !error && task != end;
         task.increment(error))
        // A thread gone between the listing and its read has ended.
        if (const std::optional<ProcessLook> thread = LookAtStatFile(task->path() / "stat"))
            threads.push_back(thread->state);
    look->state = StateOfThreads(threads, look->state);
    return look;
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
