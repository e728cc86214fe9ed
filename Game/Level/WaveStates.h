#pragma once

// States of a wave and of its entries, and how an entry's x becomes its
// start time.
#include <cstdint>

namespace wavestate
{
inline constexpr int32_t kRunning = 1;
inline constexpr int32_t kKilled = 2;
// Left the map alive.
inline constexpr int32_t kGone = 3;
// Entries' x runs at this many units a second.
inline constexpr float kUnitsPerSecond = 45.0f;
// The x of an entry released while the level runs, not by the wave's clock.
inline constexpr float kRunTimeX = -1.0f;
} // namespace wavestate
