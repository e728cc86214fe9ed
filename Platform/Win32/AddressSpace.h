#pragma once

// The room left in the process's address space, measured by asking for it:
// a limit (ulimit -v, a data limit), a strict commit accounting or a
// crowded address space all answer as they will answer the real request.
#include <cstddef>

namespace win32
{
// How much address space the process can still map now, up to `wanted`:
// taken in blocks as large as are given, never touched, and given back
// before the call returns. `wanted` when there is that much.
size_t AddressSpaceRoom(size_t wanted);
// Whether less than `bytes` can be mapped now: what failed for want of room
// was refused memory, whatever words its library found for the failure.
bool AddressSpaceShort(size_t bytes);
// What the process has mapped now (its VmSize); 0 when it cannot be read.
size_t MappedBytes();
} // namespace win32
