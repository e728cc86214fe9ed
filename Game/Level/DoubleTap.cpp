#include "Game/Level/DoubleTap.h"

#include "Platform/Win32/Clock.h"

#include <cmath>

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

Press At(int x, int y)
{
    return Press{Now(), x, y};
}

bool IsSecondTap(double gap, float x1, float y1, float x2, float y2)
{
    // A double-click time of zero makes no double taps at all.
    if (gap < 0.0 || gap >= Seconds())
        return false;
    const float drift = float(kDrift);
    return std::fabs(x2 - x1) <= drift && std::fabs(y2 - y1) <= drift;
}

bool IsSecondTap(const std::optional<Press>& first, const Press& second)
{
    if (!first)
        return false; // no press before it
    return IsSecondTap(second.at - first->at, float(first->x), float(first->y), float(second.x), float(second.y));
}
} // namespace doubletap
