/*
 * Waits for the lock in kStopCheckSlice slices, calling StopIfRefusalHandedOver between tries.
 */
#include "Platform/Win32/WorkerSharedMutex.h"

#include "Platform/Win32/MainThreadStop.h"

namespace win32
{
void WorkerSharedMutex::lock()
{
    while (!mMutex.try_lock_for(kStopCheckSlice))
        StopIfRefusalHandedOver();
}
} // namespace win32
