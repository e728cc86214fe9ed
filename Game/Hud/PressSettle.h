#pragma once

// How long a screen, window or dialog that has just appeared takes no press:
// the system's double-click time. The second tap of a double tap then never
// acts on what the first one opened, which the player has not seen yet.
namespace presssettle
{
float Seconds();
} // namespace presssettle
