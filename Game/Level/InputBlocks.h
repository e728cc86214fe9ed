#pragma once

// What the level's input block lets through: set by the tutorial, read by the
// map's press handling.
#include <cstdint>

namespace inputblock
{
inline constexpr int32_t kNone = 0;
// Only the wave marker takes a tap.
inline constexpr int32_t kAllButWaves = 3;
} // namespace inputblock
