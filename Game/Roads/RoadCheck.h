#pragma once

// Whether a level's roads can carry its waves. A point far off the map, a
// link to a point that does not exist, or a goal no link leads to make the
// wave's enemies vanish or stand still without a word; a wave that starts at
// the goal has no road at all.
#include <cstdint>
#include <string>
#include <vector>

class NQLink;
class NQPoint;

// The map is 1366 x 768 units; spawn points stand a little outside it.
constexpr float kMaxRoadCoordinate = 10000.0f;

// Why the roads cannot carry waves starting at the given spawn ids (-1: the
// first point marked "spawn"); empty when they can.
std::wstring CheckRoads(const std::vector<NQPoint*>& points, const std::vector<NQLink*>& links,
                        const std::vector<int32_t>& waveSpawns);
