#pragma once

// Where a sprite's drawn position sits on the sprite.
namespace drawanchor
{
inline constexpr int kCentre = 2;
} // namespace drawanchor
