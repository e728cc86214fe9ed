#pragma once

// How long a screen, window or dialog that has just appeared takes no press:
// the system's double-click time, on the performance counter (real time,
// however slowly the frames come). The second tap of a double tap then never
// acts on what the first one opened, which the player has not seen yet.
namespace presssettle
{
float Seconds();
// The performance counter in seconds.
double Now();
// Whether a screen shown at `shownAt` (Now's seconds) has been seen long enough.
bool HasSettled(double shownAt);
} // namespace presssettle
