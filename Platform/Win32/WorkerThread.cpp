/*
 * Runs each body through RunHandingOverRefusals on its own thread, then sets a shared done flag
 * under its lock and notifies; Join waits for that flag through WaitOrStop before joining.
 */
#include "Platform/Win32/WorkerThread.h"

#include "Platform/Win32/MainThreadStop.h"

#include <utility>

namespace win32
{
WorkerThread::WorkerThread(std::function<void()> body) : mEnding(std::make_shared<Ending>())
{
    // The lambda holds its own shared_ptr to Ending, so the flag outlives a moved or destroyed
    // WorkerThread.
    mThread = std::thread([ending = mEnding, body = std::move(body)] {
        RunHandingOverRefusals(body);
        const std::lock_guard<std::mutex> held(ending->lock);
        ending->done = true;
        ending->ended.notify_all();
    });
}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept
{
    if (this != &other)
    {
        // Joins any thread already held first, since assigning over a joinable std::thread
        // terminates the program.
        Join();
        mEnding = std::move(other.mEnding);
        mThread = std::move(other.mThread);
    }
    return *this;
}

WorkerThread::~WorkerThread()
{
    Join();
}

void WorkerThread::Join()
{
    if (!mThread.joinable())
        return;
    // An end called on the thread itself (an exit) cannot wait for it.
    if (mThread.get_id() == std::this_thread::get_id())
    {
        mThread.detach();
        return;
    }
    {
        std::unique_lock<std::mutex> held(mEnding->lock);
        WaitOrStop(mEnding->ended, held, [this] { return mEnding->done; });
    }
    mThread.join();
}
} // namespace win32
