#pragma once

// While it lives, the system refuses every new thread of the process, as a
// limit of processes (ulimit -u) or of address space does: the default stack
// of a new thread is made larger than any address space, so its creation
// fails with EAGAIN (std::system_error from std::thread and std::jthread).
#include <pthread.h>

#include <cstddef>

namespace hvtest
{
class ThreadsRefused
{
public:
    // Past the 47 bits of a process's address space.
    static constexpr std::size_t kUnmappableStack = std::size_t(1) << 50;

    ThreadsRefused()
    {
        pthread_getattr_default_np(&mPrevious);
        pthread_attr_t refused;
        pthread_attr_init(&refused);
        pthread_attr_setstacksize(&refused, kUnmappableStack);
        pthread_setattr_default_np(&refused);
        pthread_attr_destroy(&refused);
    }
    ~ThreadsRefused()
    {
        pthread_setattr_default_np(&mPrevious);
        pthread_attr_destroy(&mPrevious);
    }
    ThreadsRefused(const ThreadsRefused&) = delete;
    ThreadsRefused& operator=(const ThreadsRefused&) = delete;

private:
    pthread_attr_t mPrevious;
};
} // namespace hvtest
