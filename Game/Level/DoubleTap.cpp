#include "Game/Level/DoubleTap.h"

#include "Game/Hud/PressSettle.h"

#include <cstdlib>

namespace doubletap
{
Press At(int x, int y)
{
    return Press{presssettle::Now(), x, y};
}

bool IsSecondTap(const std::optional<Press>& first, const Press& second)
{
    if (!first)
        return false; // no press before it
    // A double-click time of 0 makes no double taps.
    const double gap = second.at - first->at;
    return gap >= 0.0 && gap < double(presssettle::Seconds()) && std::abs(second.x - first->x) <= kDrift &&
           std::abs(second.y - first->y) <= kDrift;
}
} // namespace doubletap
