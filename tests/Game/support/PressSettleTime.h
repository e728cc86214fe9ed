#pragma once

// The system's double-click time, which is also how long a newly shown
// screen takes no press, set for one scope and put back after it.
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
} // namespace gametest
