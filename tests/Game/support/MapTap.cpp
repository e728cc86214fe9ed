/*
 * Taps a level by pressing and releasing at one point.
 */
#include "MapTap.h"

#include "Game/Level/NQMap.h"

namespace gametest
{
void Tap(NQMap& map, int x, int y)
{
    map.OnMouseDown(x, y);
    map.OnMouseUp(x, y);
}
} // namespace gametest
