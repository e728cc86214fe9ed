// The end watchdog: a signal it sees ends the process after the grace period
// unless the process ended first, and the handler that was there before still
// gets every signal.
#include "Core/Base/Log.h"
#include "Core/Base/LogUtf8File.h"
#include "Framework/EndWatchdog.h"
#include "Platform/Win32/EndRequest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ThreadsRefused.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <unistd.h>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
using namespace std::chrono_literals;

std::atomic<int> sEarlierHandlerCalls{0};
void EarlierHandler(int)
{
    ++sEarlierHandlerCalls;
}

// What the watchdog's end saw, waited for without a fixed sleep.
struct EndRecord
{
    std::mutex mutex;
    std::condition_variable changed;
    int signal = 0;
    int calls = 0;

    framework::EndWatchdog::EndFunction Function()
    {
        return [this](int seen) {
            const std::lock_guard<std::mutex> lock(mutex);
            signal = seen;
            ++calls;
            changed.notify_all();
        };
    }
    bool WaitForCall(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, [this] { return calls > 0; });
    }
};

class EndWatchdogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        sEarlierHandlerCalls = 0;
        for (int signal : framework::EndWatchdog::kSignals)
            std::signal(signal, EarlierHandler);
    }
    void TearDown() override
    {
        for (int signal : framework::EndWatchdog::kSignals)
            std::signal(signal, SIG_DFL);
    }
};

TEST_F(EndWatchdogTest, ASignalNotFollowedByTheEndEndsTheProcessAfterTheGrace)
{
    for (int signal : framework::EndWatchdog::kSignals)
    {
        SCOPED_TRACE(signal);
        sEarlierHandlerCalls = 0;
        EndRecord end;
        framework::EndWatchdog watchdog(50ms, end.Function());
        std::raise(signal);
        // The ordinary way to end is told first.
        EXPECT_EQ(sEarlierHandlerCalls, 1);
        // On record for what would wait on the player (a box).
        EXPECT_TRUE(win32::EndRequested());
        ASSERT_TRUE(end.WaitForCall(10s));
        EXPECT_EQ(end.signal, signal);
    }
}

TEST_F(EndWatchdogTest, AnEndWithinTheGraceIsLeftAlone)
{
    EndRecord end;
    {
        framework::EndWatchdog watchdog(10min, end.Function());
        std::raise(SIGTERM);
        EXPECT_EQ(sEarlierHandlerCalls, 1);
    }
    EXPECT_EQ(end.calls, 0);
    // Without a signal nothing ever happens either.
    {
        framework::EndWatchdog watchdog(1ms, end.Function());
        EXPECT_FALSE(end.WaitForCall(100ms));
    }
    EXPECT_EQ(end.calls, 0);
}

TEST_F(EndWatchdogTest, TheEarlierHandlersComeBack)
{
    EndRecord end;
    {
        framework::EndWatchdog watchdog(10min, end.Function());
    }
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_EQ(sEarlierHandlerCalls, 2);
    EXPECT_EQ(end.calls, 0);
}
// A busy machine refuses the watchdog its thread: a timer armed by the
// signal watches instead, says so in the log, and every signal still reaches
// the handler that was there before. An end within the grace disarms it.
TEST_F(EndWatchdogTest, AThreadRefusedLeavesATimerToWatch)
{
    hvtest::CaptureLog();
    EndRecord end;
    {
        std::unique_ptr<framework::EndWatchdog> watchdog;
        {
            const hvtest::ThreadsRefused refused;
            watchdog = std::make_unique<framework::EndWatchdog>(200ms, end.Function());
        }
        EXPECT_FALSE(watchdog->IsWatching());
        EXPECT_TRUE(watchdog->IsTimed());
        EXPECT_EQ(hvtest::CountLogLinesWith(L"End watchdog without a thread: the system refused it"), 1);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        EXPECT_EQ(sEarlierHandlerCalls, 2);
    }
    // Gone within the grace: no timer ends the process later.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(end.calls, 0);
}

TEST_F(EndWatchdogTest, WithoutAThreadTheTimerEndsAProcessStillRunningAfterTheGrace)
{
    EXPECT_EXIT(
        {
            std::unique_ptr<framework::EndWatchdog> watchdog;
            {
                const hvtest::ThreadsRefused refused;
                watchdog = std::make_unique<framework::EndWatchdog>(50ms);
            }
            std::raise(SIGTERM);
            for (;;)
                ::pause();
        },
        ::testing::ExitedWithCode(0), "Signal 15: the game did not end within 50 ms, ending now");
}

// The watchdog's own end writes its line through descriptors of its own on
// the log's file, never through the log: the log is the main thread's, and by
// the time the grace has passed its shutdown may have freed its outputs.
TEST_F(EndWatchdogTest, TheEndLineReachesTheLogFileAfterTheLogIsGone)
{
    hvtest::TempDir dir;
    const std::string path = dir / "log.html";
    EXPECT_EXIT(
        {
            base::MainLog::Instance()->AddHtmlOutput(new base::LogUtf8File(std::wstring(path.begin(), path.end())));
            framework::EndWatchdog watchdog(50ms);
            base::MainLog::Instance()->Shutdown();
            std::raise(SIGTERM);
            for (;;)
                ::pause();
        },
        ::testing::ExitedWithCode(0), "Signal 15: the game did not end within");
    const std::string log = hvtest::TempDir::ReadFile(path);
    EXPECT_NE(log.find("</body></html><div class=\"\">Signal 15: the game did not end within 3000 ms, ending now\r\n"
                       "</div>"),
              std::string::npos)
        << log;
}
} // namespace
