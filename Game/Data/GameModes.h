#pragma once

// The modes a level is played in, as the progress file and the level keep them.
#include <cstdint>

namespace gamemode
{
inline constexpr int32_t kNormal = 1;
inline constexpr int32_t kHardcore = 3;
} // namespace gamemode
