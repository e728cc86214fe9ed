#pragma once

// Mesa's software rasteriser starts threads with its first context, and a
// frame waits for ever on a thread the system refused: the game would hang on
// its first present, saying nothing. Where they cannot be had it draws on the
// calling thread.
#include <sys/resource.h>

namespace win32
{
// Below this soft limit of processes (threads included) a thread per
// processor cannot be counted on: a session alone runs dozens.
constexpr rlim_t kRoomyProcessLimit = 256;
// The most rasteriser threads the driver starts, whatever it is asked.
constexpr unsigned kMaxRasteriserThreads = 32;
// What the rasteriser's thread count (LP_NUM_THREADS) is set to under a limit
// of processes; null: left to the driver.
const char* RasteriserThreadsUnder(rlim_t processLimit);
// Sets it from this process's limit unless the player set it; before the
// first OpenGL window, whose driver reads it.
void KeepRasteriserWithinProcessLimit();
// The rasteriser threads its first context will start: the player's count,
// or one per processor this process may run on (none on one processor).
unsigned RasteriserThreadCount();
// The threads the renderer starts in all with its first context: each
// rasteriser thread has a twin in its pool for compute work.
unsigned RendererThreadCount();
// From the first context on, the rasteriser draws on the calling thread,
// whatever was asked before; before the first OpenGL window.
void DrawOnCallingThread();
} // namespace win32
