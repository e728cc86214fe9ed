#include "Platform/Win32/Clock.h"
#include "Platform/Win32/DebugOutput.h"
#include "Platform/Win32/Folders.h"
#include "Platform/Win32/LastError.h"
#include "Platform/Win32/RasteriserThreads.h"
#include "Platform/Win32/Threads.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace
{
// Under a low limit of processes the software rasteriser gets no threads of
// its own, which the system would refuse and a frame would wait on for ever.
TEST(RasteriserThreads, ALowProcessLimitKeepsTheRasteriserOnTheCallingThread)
{
    struct Row
    {
        rlim_t limit;
        const char* threads;
    };
    // Any limit below kRoomyProcessLimit, down to 1, must yield "0". The limit itself and anything
    // above it, up to RLIM_INFINITY, must leave the variable alone, which is shown as nullptr.
    const Row rows[] = {{1, "0"}, {12, "0"}, {win32::kRoomyProcessLimit - 1, "0"},
                        {win32::kRoomyProcessLimit, nullptr}, {63000, nullptr}, {RLIM_INFINITY, nullptr}};
    for (const Row& row : rows)
    {
        const char* threads = win32::RasteriserThreadsUnder(row.limit);
        // A null result on either side is turned into "left", so both sides compare as strings and
        // a null is never passed to std::string.
        EXPECT_EQ(threads ? std::string(threads) : "left", row.threads ? std::string(row.threads) : "left")
            << row.limit;
    }

    // This process under such a limit; the limit lowered only, so it can be given back.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NPROC, &before), 0);
    rlimit low = before;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process may raise
    // the soft limit back again.
    low.rlim_cur = 12;
    ASSERT_EQ(setrlimit(RLIMIT_NPROC, &low), 0);
    {
        // With the variable unset first, the "0" checked below can only have come from
        // KeepRasteriserWithinProcessLimit.
        const hvtest::ScopedEnv unset("LP_NUM_THREADS", std::nullopt);
        win32::KeepRasteriserWithinProcessLimit();
        ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
        EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "0");
    }
    {
        const hvtest::ScopedEnv chosen("LP_NUM_THREADS", "3");
        win32::KeepRasteriserWithinProcessLimit();
        EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3") << "the player's choice holds";
    }
    ASSERT_EQ(setrlimit(RLIMIT_NPROC, &before), 0);
    // The roomy case is checked only when the process started with a roomy limit; a lower starting
    // limit would rightly set "0".
    if (before.rlim_cur == RLIM_INFINITY || before.rlim_cur >= win32::kRoomyProcessLimit)
    {
        const hvtest::ScopedEnv unset("LP_NUM_THREADS", std::nullopt);
        win32::KeepRasteriserWithinProcessLimit();
        EXPECT_EQ(std::getenv("LP_NUM_THREADS"), nullptr) << "a roomy limit leaves it to the driver";
    }
}

TEST(DebugOutput, WritesUtf8ToStandardErrorAsIs)
{
    ::testing::internal::CaptureStderr();
    // é and П must come out as their UTF-8 bytes, C3 A9 and D0 9F.
    OutputDebugStringW(L"caf\x00E9 \x041F\n");
    OutputDebugStringW(L"no newline");
    // A lone high surrogate cannot be encoded, so it comes out as EF BF BD, the UTF-8 replacement
    // character.
    OutputDebugStringW(std::wstring(1, wchar_t(0xD800)).c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "caf\xC3\xA9 \xD0\x9F\nno newline\xEF\xBF\xBD");
}

TEST(Clock, NanosecondCounterAndHook)
{
    LARGE_INTEGER frequency, a, b;
    QueryPerformanceFrequency(&frequency);
    // A frequency of 1e9 per second means the counter counts nanoseconds.
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    QueryPerformanceCounter(&a);
    QueryPerformanceCounter(&b);
    EXPECT_LE(a.QuadPart, b.QuadPart);
    win32::testing::SetPerformanceCounterHook([] { return LONGLONG(1234); });
    QueryPerformanceCounter(&a);
    // The hook is cleared straight after the read, so later tests see the real counter.
    win32::testing::SetPerformanceCounterHook(nullptr);
    EXPECT_EQ(a.QuadPart, 1234);
}

DWORD Routine(LPVOID)
{
    return 0;
}

TEST(Threads, OnlySuspendedCreationAndPriorityIsStored)
{
    int parameter = 0;
    HANDLE thread = CreateThread(nullptr, 0, Routine, &parameter, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    // The HANDLE is a KernelObject pointer; dynamic_cast returns null unless it is a ThreadRecord.
    auto* record = dynamic_cast<win32::ThreadRecord*>(static_cast<win32::KernelObject*>(thread));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->routine, &Routine);
    EXPECT_EQ(record->parameter, &parameter);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(record->priority, THREAD_PRIORITY_HIGHEST);
    EXPECT_TRUE(CloseHandle(thread));

    // Clearing the error first shows that the failing CreateThread below set
    // ERROR_INVALID_PARAMETER itself.
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, Routine, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(CloseHandle(nullptr));
}

TEST(Folders, ResultsAndErrors)
{
    hvtest::TempDir temp;
    const std::string home = temp / "home";
    std::filesystem::create_directory(home);
    hvtest::ScopedEnv homeEnv("HOME", home);
    WCHAR path[PATH_MAX];

    {
        // The folder does not exist yet; SHGetFolderPathW is expected to create all three levels.
        hvtest::ScopedEnv xdg("XDG_DATA_HOME", temp / "a/b/c");
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
        EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(temp / "a/b/c"));
        EXPECT_TRUE(std::filesystem::is_directory(temp / "a/b/c"));
    }
    {
        // Too long for the buffer: passed over for the home folder's.
        hvtest::ScopedEnv xdg("XDG_DATA_HOME", "/" + std::string(PATH_MAX, 'x'));
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
        EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(home + "/.local/share"));
    }
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(home));
    {
        // HOME names a folder that was never created, so CSIDL_PERSONAL must fail.
        hvtest::ScopedEnv noHome("HOME", temp / "nowhere");
        EXPECT_TRUE(FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, path)));
    }
}
} // namespace
