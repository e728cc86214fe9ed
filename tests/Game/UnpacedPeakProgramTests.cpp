// The built program on the built data root, offscreen and presenting as fast
// as it draws (as every test run does): frames the driver was never asked to
// finish piled up by the thousand, past 2 GB within seconds of the logos.
#include "support/ChildProcess.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// The bound a player's game keeps; the normal game peaks near 350 MB.
constexpr long kMaxPeakKiB = 500 * 1024;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The sanitizer's shadow memory and quarantine are counted in the peak: only growth past that shows.
constexpr long kSanitizerAllowanceKiB = 512 * 1024;
#else
constexpr long kSanitizerAllowanceKiB = 0;
#endif
#else
constexpr long kSanitizerAllowanceKiB = 0;
#endif
// Long enough for the logos and the intro video's first seconds.
constexpr auto kWatched = std::chrono::seconds(8);

long PeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

TEST(UnpacedPeakProgram, TheGameStaysWithinItsPeakWhileItPresentsUnpaced)
{
    hvtest::TempFolder user;
    hvtest::TempFolder root;
    const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
    const hvtest::ScopedEnv unpaced("HV_PRESENT_UNPACED", std::string("1"));
    // Hard links, but the strings file copied: the game appends missing keys to it.
    const fs::path built = fs::path(GAME_PROGRAM).parent_path();
    for (const char* folder : {"nq", "data", "logo"})
    {
        fs::create_directories(root.Folder() / folder);
        for (const auto& entry : fs::recursive_directory_iterator(built / folder))
        {
            const fs::path target = root.Folder() / fs::relative(entry.path(), built);
            if (entry.is_directory())
                fs::create_directories(target);
            else if (entry.path().filename() == "strings_en.csv")
                fs::copy_file(entry.path(), target);
            else
                fs::create_hard_link(entry.path(), target);
        }
    }

    const pid_t child = hvtest::Spawn(GAME_PROGRAM, {"--data_path", root.Folder().string()});
    ASSERT_GT(child, 0);
    long peak = 0;
    const auto start = std::chrono::steady_clock::now();
    const long allowed = kMaxPeakKiB + kSanitizerAllowanceKiB;
    while (std::chrono::steady_clock::now() - start < kWatched && peak <= allowed)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peak = std::max(peak, PeakKiB(child));
    }
    kill(child, SIGTERM);
    EXPECT_EQ(hvtest::Wait(child), 0);
    EXPECT_LE(peak, allowed) << "peak " << peak / 1024 << " MB";
    std::printf("unpaced peak: %ld MB\n", peak / 1024);
}
} // namespace
