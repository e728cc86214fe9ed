#pragma once

// A thread of the game's own. A refusal its body throws (memory, a thread)
// is the main thread's: caught where the body ends, its locks released by the
// unwinding, handed over, and the thread ends. Waiting for it on the main
// thread never outlasts a refusal handed over, by it or by any other thread.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace win32
{
class WorkerThread
{
public:
    WorkerThread() = default;
    // Starts `body`; std::system_error when the system refuses the thread.
    explicit WorkerThread(std::function<void()> body);
    WorkerThread(WorkerThread&&) noexcept = default;
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    // Joins.
    ~WorkerThread();

    bool Joinable() const { return mThread.joinable(); }
    std::thread::id Id() const { return mThread.get_id(); }
    // Waits for the body to end; on the main thread the stop runs instead as
    // soon as a refusal was handed over.
    void Join();

private:
    struct Ending
    {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
    };

    std::shared_ptr<Ending> mEnding;
    std::thread mThread;
};
} // namespace win32
