#include "Platform/Win32/ThreadRoom.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <vector>

namespace win32
{
namespace
{
// The threads ask for nothing but themselves: the room of the address space
// their stacks take is measured on its own.
constexpr size_t kHeldStackBytes = size_t(64) << 10;

// Held until the write end of its pipe is closed.
void* Hold(void* readEnd)
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(static_cast<int>(reinterpret_cast<intptr_t>(readEnd)), &byte, 1);
    return nullptr;
}
} // namespace

bool ThreadsCanBeMade(unsigned count)
{
    if (count == 0)
        return true;
    int ends[2] = {-1, -1};
    // No pipe: nothing can be held, so nothing is known; the threads are
    // left to be asked for as they come.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return true;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kHeldStackBytes);
    std::vector<pthread_t> held;
    held.reserve(count);
    bool made = true;
    for (unsigned i = 0; i < count; ++i)
    {
        pthread_t thread;
        if (pthread_create(&thread, &attributes, &Hold, reinterpret_cast<void*>(intptr_t(ends[0]))) != 0)
        {
            made = false;
            break;
        }
        held.push_back(thread);
    }
    pthread_attr_destroy(&attributes);
    close(ends[1]); // every held thread's read ends
    for (pthread_t thread : held)
        pthread_join(thread, nullptr);
    close(ends[0]);
    return made;
}
} // namespace win32
