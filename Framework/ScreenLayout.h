#pragma once

namespace framework
{
// Where the logical screen lies on the display: the window's client area on
// the display and how its points map onto the logical plane. When either
// changes (a switch of the window mode, a move, a resize), a point of the
// display shows another part of the logical screen than it did.
struct ScreenLayout
{
    // The client area in display units; all zero without a window.
    int clientX = 0;
    int clientY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    // logical = scale * (client point + offset)
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    bool operator==(const ScreenLayout&) const = default;
};
} // namespace framework
