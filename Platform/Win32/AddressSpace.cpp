#include "Platform/Win32/AddressSpace.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <cerrno>

namespace win32
{
bool AddressSpaceShort(size_t bytes)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    // Reserved only, never touched: the limit counts it, the memory does not.
    void* room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return errno == ENOMEM;
    munmap(room, bytes);
    return false;
}
} // namespace win32
