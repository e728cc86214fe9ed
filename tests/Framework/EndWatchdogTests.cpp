// The end watchdog: a signal it sees ends the process after the grace period
// unless the process ended first, and the handler that was there before still
// gets every signal.
#include "Framework/EndWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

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
} // namespace
