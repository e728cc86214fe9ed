/*
 * A process-wide flag, never cleared: signal handlers set it, and code about to wait reads it.
 */
#include "Platform/Win32/EndRequest.h"

#include <atomic>

namespace
{
std::atomic<bool> sEndRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and written from signal handlers");
} // namespace

namespace win32
{
void NoteEndRequest()
{
    sEndRequested.store(true);
}

bool EndRequested()
{
    return sEndRequested.load();
}
} // namespace win32
