#pragma once

// The press settle under a test's hand: the system's double-click time (how
// long a newly shown screen takes no press) set for one scope, and the
// performance counter its clock reads held still, moved only by Pass.
#include "Platform/Win32/Clock.h"
#include "Platform/Win32/Messages.h"

#include <cstdint>

namespace gametest
{
class PressSettleTime
{
public:
    explicit PressSettleTime(uint32_t milliseconds) : mBefore(win32::GetDoubleClickTime())
    {
        win32::SetDoubleClickTime(milliseconds);
    }
    ~PressSettleTime() { win32::SetDoubleClickTime(mBefore); }
    PressSettleTime(const PressSettleTime&) = delete;
    PressSettleTime& operator=(const PressSettleTime&) = delete;

private:
    uint32_t mBefore;
};

class HeldCounter
{
public:
    HeldCounter()
    {
        win32::testing::SetPerformanceCounterHook([this] { return mNanoseconds; });
    }
    ~HeldCounter() { win32::testing::SetPerformanceCounterHook({}); }
    HeldCounter(const HeldCounter&) = delete;
    HeldCounter& operator=(const HeldCounter&) = delete;

    void Pass(double seconds) { mNanoseconds += LONGLONG(seconds * kNanosecondsPerSecond); }

private:
    static constexpr double kNanosecondsPerSecond = 1e9;
    LONGLONG mNanoseconds = 0;
};
} // namespace gametest
