#pragma once

// A lock the main thread shares with workers. A worker that cannot let go of
// it (parked after handing a refusal over) never keeps the main thread
// waiting: there its lock waits in slices and runs the stop instead.
#include <mutex>

namespace win32
{
class WorkerSharedMutex
{
public:
    void lock();
    bool try_lock() { return mMutex.try_lock(); }
    void unlock() { mMutex.unlock(); }

private:
    std::timed_mutex mMutex;
};
} // namespace win32
