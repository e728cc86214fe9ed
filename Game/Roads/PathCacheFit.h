#pragma once

// Whether a path cache read whole belongs to the level it is loaded for: each
// lane runs from its link's start point to its end point, beside the road
// and within the curve's reach, with unit normals. A cache of another level,
// or with samples moved off the map, would make enemies walk off the road or
// out of sight.
#include <cstdint>
#include <string>
#include <vector>

class NQLinkLanes;
class NQPoint;

// The farthest lane from the road's middle a wave can name: three times the
// road's half width.
constexpr int32_t kMaxLaneOffset = 60;

// Why the table does not fit the level's points and links; empty when it does.
std::wstring CheckPathCacheFits(const std::vector<NQLinkLanes*>& table, const std::vector<NQPoint*>& points);
