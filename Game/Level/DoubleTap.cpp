#include "Game/Level/DoubleTap.h"

#include "Platform/Win32/Clock.h"
#include "Platform/Win32/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace doubletap
{
namespace
{
constexpr double kMillisecondsPerSecond = 1000.0;

bool WithinDrift(float logical, std::optional<LONG> screen)
{
    return std::fabs(logical) <= float(kDrift) || (screen && std::abs(*screen) <= kDrift);
}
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

double MadeAt()
{
    const double now = Now();
    // Both on the performance counter, whatever the wrap; the message's time
    // is rounded up, so a press read this millisecond is made now.
    const auto age = static_cast<int32_t>(win32::LastReadMilliseconds() - static_cast<DWORD>(GetMessageTime()));
    return now - double(std::max(age, 0)) / kMillisecondsPerSecond;
}

Press At(float x, float y)
{
    return Press{MadeAt(), x, y, win32::DispatchedMessagePoint()};
}

bool IsSecondTap(const Press& first, const Press& second)
{
    // A double-click time of zero makes no double taps at all.
    const double gap = second.at - first.at;
    if (gap < 0.0 || gap >= Seconds())
        return false;
    // Each way on its own: a stretched screen scales the two differently.
    std::optional<LONG> screenX;
    std::optional<LONG> screenY;
    if (first.screen && second.screen)
    {
        screenX = second.screen->x - first.screen->x;
        screenY = second.screen->y - first.screen->y;
    }
    return WithinDrift(second.x - first.x, screenX) && WithinDrift(second.y - first.y, screenY);
}

bool IsSecondTap(const std::optional<Press>& first, const Press& second)
{
    if (!first)
        return false; // no press before it
    return IsSecondTap(*first, second);
}
} // namespace doubletap
