/*
 * Supplies the performance counter from CLOCK_MONOTONIC in nanoseconds, which is why the frequency
 * is a fixed 10^9, unless a test has installed a hook whose values are returned instead. Every
 * counter read also stores its value, so LastReadMilliseconds can turn the latest read into
 * milliseconds without reading the clock again.
 */
#include "Platform/Win32/Clock.h"

#include <atomic>
#include <ctime>

namespace
{
std::function<LONGLONG()>& CounterHook()
{
    static std::function<LONGLONG()> hook;
    return hook;
}

// Kept apart from reading: a read is a tick of a test's clock.
std::atomic<LONGLONG>& LastRead()
{
    static std::atomic<LONGLONG> last{0};
    return last;
}
} // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter)
{
    if (CounterHook())
    {
        counter->QuadPart = CounterHook()();
    }
    else
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        counter->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    LastRead().store(counter->QuadPart, std::memory_order_relaxed);
    return TRUE;
}

namespace win32
{
DWORD LastReadMilliseconds(bool roundUp)
{
    constexpr LONGLONG kNanosecondsPerMillisecond = 1000000;
    const LONGLONG last = LastRead().load(std::memory_order_relaxed);
    // Adding one nanosecond short of a millisecond rounds up: a last read of 2,000,001 gives
    // (2,000,001 + 999,999) / 1,000,000 = 3, while 2,000,000 stays 2.
    const LONGLONG up = roundUp ? kNanosecondsPerMillisecond - 1 : 0;
    return static_cast<DWORD>((last + up) / kNanosecondsPerMillisecond);
}
} // namespace win32

namespace win32::testing
{
void SetPerformanceCounterHook(std::function<LONGLONG()> counter)
{
    CounterHook() = std::move(counter);
}
} // namespace win32::testing
