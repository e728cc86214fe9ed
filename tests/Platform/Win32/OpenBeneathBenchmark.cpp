// Opening a file six folders below the data root, as the game opens each of
// its pictures: by the kernel in one call, and by the walk of its parts.
#include "Platform/Win32/OpenBeneath.h"

#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr const char* kDeepFile = "nq/units/t1units/towers/arrow/r0.png";

template <int (*Open)(int, const std::string&, int, win32::LinkOut*)>
void OpenDeepFile(benchmark::State& state)
{
    hvtest::TempFolder root;
    root.Write(kDeepFile, "png");
    const int folder = open(root.Folder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (auto _ : state)
    {
        const int fd = Open(folder, kDeepFile, O_RDONLY, nullptr);
        if (fd < 0)
        {
            state.SkipWithError("not opened");
            break;
        }
        close(fd);
    }
    close(folder);
}
BENCHMARK(OpenDeepFile<win32::OpenBeneath>)->Name("OpenBeneath/kernel");
BENCHMARK(OpenDeepFile<win32::OpenBeneathByWalk>)->Name("OpenBeneath/walk");
} // namespace
