#pragma once

// The passes the level draws its units in: bodies over shadows, flyers over
// the ground.
namespace drawpass
{
inline constexpr int kGroundBodies = 1;
inline constexpr int kGroundShadows = 2;
inline constexpr int kFlyerBodies = 3;
inline constexpr int kFlyerShadows = 4;
} // namespace drawpass
