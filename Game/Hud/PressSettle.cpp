#include "Game/Hud/PressSettle.h"

#include "Platform/Win32/Clock.h"
#include "Platform/Win32/Messages.h"

namespace presssettle
{
namespace
{
constexpr float kMillisecondsPerSecond = 1000.0f;
} // namespace

float Seconds()
{
    return float(win32::GetDoubleClickTime()) / kMillisecondsPerSecond;
}

double Now()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

bool HasSettled(double shownAt)
{
    return Now() - shownAt >= double(Seconds());
}
} // namespace presssettle
