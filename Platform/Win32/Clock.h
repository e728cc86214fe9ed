#pragma once

// The performance counter: CLOCK_MONOTONIC in nanoseconds.
#include "Platform/Win32/Types.h"

#include <functional>

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);

namespace win32
{
// The performance counter as last read, in milliseconds wrapping at 2^32,
// without reading it again: the time stamped on the messages a pump reads,
// for the frame reads the counter just before it pumps. Rounded up for a
// time that must not come before the read.
DWORD LastReadMilliseconds(bool roundUp = false);
} // namespace win32

namespace win32::testing
{
// Replaces the counter source (nanoseconds); an empty function restores the clock.
void SetPerformanceCounterHook(std::function<LONGLONG()> counter);
} // namespace win32::testing
