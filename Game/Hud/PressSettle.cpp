#include "Game/Hud/PressSettle.h"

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
} // namespace presssettle
