#pragma once

// Mesa's software rasteriser starts a thread per processor with its first
// context, and a frame waits for ever on a thread the system refused (a low
// limit of processes, which counts threads): the game would hang on its first
// present, saying nothing. Under such a limit it draws on the calling thread.
#include <sys/resource.h>

namespace win32
{
// Below this soft limit of processes (threads included) a thread per
// processor cannot be counted on: a session alone runs dozens.
constexpr rlim_t kRoomyProcessLimit = 256;
// What the rasteriser's thread count (LP_NUM_THREADS) is set to under a limit
// of processes; null: left to the driver.
const char* RasteriserThreadsUnder(rlim_t processLimit);
// Sets it from this process's limit unless the player set it; before the
// first OpenGL window, whose driver reads it.
void KeepRasteriserWithinProcessLimit();
} // namespace win32
