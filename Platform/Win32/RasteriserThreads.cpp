#include "Platform/Win32/RasteriserThreads.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>

namespace win32
{
namespace
{
constexpr const char* kThreadCountVariable = "LP_NUM_THREADS";
// No thread of its own: the rasteriser draws on the thread that presents.
constexpr const char* kOnTheCallingThread = "0";
// Threads of the renderer's pools per rasteriser thread: the rasteriser's own
// and its compute pool's.
constexpr unsigned kPoolsPerRasteriserThread = 2;

// The processors this process may run on, as the driver counts them.
unsigned UsableProcessors()
{
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof(usable), &usable) != 0)
        return 1;
    return unsigned(std::max(1, CPU_COUNT(&usable)));
}
} // namespace

const char* RasteriserThreadsUnder(rlim_t processLimit)
{
    if (processLimit == RLIM_INFINITY || processLimit >= kRoomyProcessLimit)
        return nullptr;
    return kOnTheCallingThread;
}

void KeepRasteriserWithinProcessLimit()
{
    if (std::getenv(kThreadCountVariable))
        return; // the player's choice
    rlimit limit{};
    if (getrlimit(RLIMIT_NPROC, &limit) != 0)
        return;
    if (const char* threads = RasteriserThreadsUnder(limit.rlim_cur))
        setenv(kThreadCountVariable, threads, 0);
}

unsigned RasteriserThreadCount()
{
    unsigned threads = UsableProcessors();
    // One processor: the driver's threads would only take turns with the game.
    if (threads == 1)
        threads = 0;
    if (const char* asked = std::getenv(kThreadCountVariable))
        threads = unsigned(std::strtoul(asked, nullptr, 10));
    return std::min(threads, kMaxRasteriserThreads);
}

unsigned RendererThreadCount()
{
    return RasteriserThreadCount() * kPoolsPerRasteriserThread;
}

void DrawOnCallingThread()
{
    setenv(kThreadCountVariable, kOnTheCallingThread, 1);
}
} // namespace win32
