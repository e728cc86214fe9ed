#pragma once

// Ends the process when it is still running a grace period after it was asked
// to end (SIGTERM or SIGINT): a load or a wait stuck on its data, or a thread
// that never returns to be joined, does not keep the game alive. The signal
// still reaches the handler that was there before (SDL's, which closes the
// windows the ordinary way), so an ordinary end is never cut short.
#include <chrono>
#include <functional>
#include "Platform/Win32/WorkerThread.h"

#include <signal.h>

namespace base
{
class DetachedLog;
}

namespace framework
{
class EndWatchdog
{
public:
    // Long enough for an ordinary close and teardown, short of the ten
    // seconds a player or a session manager waits before killing.
    static constexpr std::chrono::milliseconds kGrace{3000};
    static constexpr int kSignals[] = {SIGTERM, SIGINT};

    // Runs on the watchdog's thread once the grace period has passed after
    // the signal; it is not expected to return.
    using EndFunction = std::function<void(int signal)>;

    // Installs the handlers; one watchdog at a time. Without an end of its
    // own it ends the process (EndProcess) through the log's files as they are
    // now: made on the main thread, with the log file open.
    explicit EndWatchdog(std::chrono::milliseconds grace = kGrace, EndFunction end = nullptr);
    // The process ended in time: the handlers before it come back.
    ~EndWatchdog();
    EndWatchdog(const EndWatchdog&) = delete;
    EndWatchdog& operator=(const EndWatchdog&) = delete;

    // Writes why to the log's files, never through the log itself (it is
    // not this thread's, and may be gone), and ends the process with the
    // application's exit code, without the teardown that is stuck: memory
    // refused for the line leaves it unwritten, the end is the same.
    static void EndProcess(const base::DetachedLog& log, int signal);

    // Whether a thread of its own watches; without one (the system refused
    // it) a timer armed by the signal ends the process, writing its line on
    // standard error only, whatever end was handed in.
    bool IsWatching() const { return mPipe[0] >= 0; }
    bool IsTimed() const { return mTimed; }

private:
    void Watch();
    void WatchWithTimer();
    // The handlers before it back: no signal reaches the watchdog any more.
    void RestoreHandlers();
    // The thread's pipe closed, and no handler writes to it.
    void ClosePipe();

    std::chrono::milliseconds mGrace;
    EndFunction mEnd;
    int mPipe[2] = {-1, -1};
    struct sigaction mPrevious[std::size(kSignals)] = {};
    struct sigaction mPreviousAlarm = {};
    bool mTimed = false;
    win32::WorkerThread mThread;
};
} // namespace framework
