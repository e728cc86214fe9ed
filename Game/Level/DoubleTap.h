#pragma once

// The second tap of a double tap: a press within the double-click time of
// the press before it, no further from it than a double click may drift,
// counted in the game's logical units or the window's, whichever spans more:
// a full screen scales the logical layout up, a small window down, and a
// hand drifts the same either way.
// Both taps are one gesture: the second is no new choice on what the first
// opened.
#include "Platform/Win32/Messages.h"

#include <optional>

namespace doubletap
{
// Units a double tap's second press may lie from its first, either way: as
// far as the window lets a double click drift, in either unit.
constexpr int kDrift = win32::kDoubleClickDrift;

// When and where a press went down: on the press settle's clock, at the
// logical screen point, and at the window's point where its message told it.
struct Press
{
    Press() = default;
    Press(double madeAt, float logicalX, float logicalY, std::optional<POINT> screenPoint = std::nullopt)
        : at(madeAt), x(logicalX), y(logicalY), screen(screenPoint)
    {
    }

    double at = 0.0;
    float x = 0.0f;
    float y = 0.0f;
    std::optional<POINT> screen;
};

// The system's double-click time, in seconds.
double Seconds();
// The performance counter in seconds: the clock every press is timed on.
double Now();
// When the message in hand was made, on Now's clock, however long it waited
// for a frame (now, outside a message).
double MadeAt();
// A press at the logical point, timed when the player made it: the time its
// message carries, however long it waited for a frame (now, outside a
// message), and placed on the screen where the message was made.
Press At(float x, float y);
// Whether `second` is the second tap of a double tap begun by `first`.
bool IsSecondTap(const Press& first, const Press& second);
// Whether `second` is the second tap of a double tap begun by `first`.
bool IsSecondTap(const std::optional<Press>& first, const Press& second);
} // namespace doubletap
