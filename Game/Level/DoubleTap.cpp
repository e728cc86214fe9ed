#include "Game/Level/DoubleTap.h"

#include "Game/Hud/PressSettle.h"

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
    // One double-tap rule for the ring and the windows alike.
    return presssettle::IsSecondTap(presssettle::Tap{first->at, float(first->x), float(first->y)},
                                    presssettle::Tap{second.at, float(second.x), float(second.y)});
}
} // namespace doubletap
