#include "Platform/Win32/RasteriserThreads.h"

#include <cstdlib>

namespace win32
{
namespace
{
constexpr const char* kThreadCountVariable = "LP_NUM_THREADS";
// No thread of its own: the rasteriser draws on the thread that presents.
constexpr const char* kOnTheCallingThread = "0";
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
} // namespace win32
