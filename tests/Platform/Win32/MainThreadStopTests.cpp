// A refusal on a worker ends as the main thread's stop: at its next pump or
// at any wait on the worker, never waited on for good, and only once. Each
// case runs in a process of its own, its stop ending it with a code that
// says which refusal it ran for.
#include "Platform/Win32/MainThreadStop.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/WorkerSharedMutex.h"
#include "Platform/Win32/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace
{
// The stop's exit code, plus the refusal's value.
constexpr int kStopped = 20;
// The stop ran on a thread other than the main one.
constexpr int kStoppedOffMain = 4;
// A case that ran on past its wait: no stop came.
constexpr int kRanOn = 3;
// A grace short enough for a test, long past a turn of the main thread.
constexpr std::chrono::milliseconds kShortGrace{300};

// The stop pumps once more, as a stop's own box may: that pump does not begin it again.
[[noreturn]] void TestStop(win32::Refused what)
{
    if (!win32::IsMainThread())
        _exit(kStoppedOffMain);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    _exit(kStopped + int(what));
}

int StoppedFor(win32::Refused what)
{
    return kStopped + int(what);
}

// A worker that cannot let go: it parks as the terminate handler leaves it.
void Park()
{
    win32::HandOverAndPark(win32::Refused::kMemory);
}

// Runs `wait` on the main thread with the test's stop in place, then ends
// the process: with the stop's code when the wait ended in it.
[[noreturn]] void RunOnMain(const std::function<void()>& wait)
{
    win32::SetMainThreadStop(&TestStop);
    wait();
    _exit(kRanOn);
}

void PumpUntilStopped()
{
    for (;;)
    {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
        std::this_thread::sleep_for(win32::kStopCheckSlice);
    }
}

class MainThreadStopDeathTest : public testing::Test
{
protected:
    // Threads in the process: each case starts a fresh one.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A worker's body refused memory or a thread: caught where it ends, the
// worker ends, and the main thread's next pump runs the stop for it.
TEST_F(MainThreadStopDeathTest, AWorkersRefusalEndsAtTheMainThreadsNextPump)
{
    const struct
    {
        const char* name;
        void (*body)();
        win32::Refused stopsFor;
    } cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, win32::Refused::kMemory},
        {"a thread", [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
         win32::Refused::kThread},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(RunOnMain([&c] {
                        win32::WorkerThread worker(c.body);
                        while (!win32::RefusalHandedOver())
                            std::this_thread::yield();
                        PumpUntilStopped();
                    }),
                    testing::ExitedWithCode(StoppedFor(c.stopsFor)), "");
    }
}

// The main thread waiting on a worker parked with its refusal (joining it,
// taking a lock it holds, waiting for what it would have done) ends in the
// stop instead of waiting for good.
TEST_F(MainThreadStopDeathTest, AWaitOnAParkedWorkerEndsInTheStop)
{
    const struct
    {
        const char* name;
        std::function<void()> wait;
    } cases[] = {
        {"joining it",
         [] {
             win32::WorkerThread worker(&Park);
             worker.Join();
         }},
        {"taking its lock",
         [] {
             static win32::WorkerSharedMutex lock;
             std::atomic<bool> holding{false};
             win32::WorkerThread worker([&holding] {
                 lock.lock();
                 holding = true;
                 Park();
             });
             while (!holding)
                 std::this_thread::yield();
             const std::lock_guard<win32::WorkerSharedMutex> held(lock);
         }},
        {"waiting for its word",
         [] {
             static std::mutex lock;
             static std::condition_variable changed;
             const win32::WorkerThread worker(&Park);
             std::unique_lock<std::mutex> held(lock);
             win32::WaitOrStop(changed, held, [] { return false; });
         }},
        {"waiting for messages", [] {
             const win32::WorkerThread worker(&Park);
             for (;;)
                 MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(RunOnMain(c.wait), testing::ExitedWithCode(StoppedFor(win32::Refused::kMemory)), "");
    }
}

// A main thread that never comes to its stop (held by what the parked worker
// holds) does not keep the process for good: the worker ends it with the
// line alone and exit code 1 once its grace is over.
TEST_F(MainThreadStopDeathTest, AParkedWorkerEndsTheProcessWhenTheMainThreadNeverComes)
{
    EXPECT_EXIT(RunOnMain([] {
                    std::thread([] { win32::HandOverAndPark(win32::Refused::kMemory, kShortGrace); }).detach();
                    for (;;)
                        std::this_thread::sleep_for(kShortGrace);
                }),
                testing::ExitedWithCode(1), "Out of memory: the game stops");
}

// Off the main thread a refusal handed over runs no stop: a worker's pump
// goes on as before, and the main thread's next one stops.
TEST_F(MainThreadStopDeathTest, OnlyTheMainThreadRunsTheStop)
{
    EXPECT_EXIT(RunOnMain([] {
                    win32::HandOverRefusal(win32::Refused::kThread);
                    std::thread([] {
                        MSG message;
                        PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
                        win32::StopIfRefusalHandedOver();
                    }).join();
                    PumpUntilStopped();
                }),
                testing::ExitedWithCode(StoppedFor(win32::Refused::kThread)), "");
}
} // namespace
