#include "Game/Level/DoubleTap.h"

#include "Platform/Win32/Clock.h"
#include "Platform/Win32/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace doubletap
{
namespace
{
constexpr double kMillisecondsPerSecond = 1000.0;
} // namespace

double Seconds()
{
    return double(win32::GetDoubleClickTime()) / kMillisecondsPerSecond;
}

double Now()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

Press At(float x, float y)
{
    const double now = Now();
    // Both on the performance counter, whatever the wrap; the message's time
    // is rounded up, so a press read this millisecond is made now.
    const auto age = static_cast<int32_t>(win32::LastReadMilliseconds() - static_cast<DWORD>(GetMessageTime()));
    return Press{now - double(std::max(age, 0)) / kMillisecondsPerSecond, x, y};
}

bool IsSecondTap(const Press& first, const Press& second)
{
    // A double-click time of zero makes no double taps at all.
    const double gap = second.at - first.at;
    if (gap < 0.0 || gap >= Seconds())
        return false;
    const float drift = float(kDrift);
    return std::fabs(second.x - first.x) <= drift && std::fabs(second.y - first.y) <= drift;
}

bool IsSecondTap(const std::optional<Press>& first, const Press& second)
{
    if (!first)
        return false; // no press before it
    return IsSecondTap(*first, second);
}
} // namespace doubletap
