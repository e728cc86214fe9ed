#pragma once

// The room left under a limit on the process's address space (ulimit -v).
#include <cstddef>

namespace win32
{
// Whether a limit is set and leaves less than `bytes` of address space to
// map: what failed for want of room under it was refused memory, whatever
// words its library found for the failure. False without a limit.
bool AddressSpaceShort(size_t bytes);
} // namespace win32
