#pragma once

// How the screens lay out a text layer: its alignment on either axis and the
// layout option of a box (lines centred in a box of the wrap width).
namespace textlayout
{
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignCentre = 2;
inline constexpr int kCentredBox = 2;
} // namespace textlayout
