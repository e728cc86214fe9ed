#pragma once

// A real limit on the address space (ulimit -v), for a child a test forks.
#include <cstddef>

namespace hvtest
{
// Limits this process's address space, and its data, to what it holds now
// and `room` more; false when a limit could not be set.
bool LimitAddressSpaceTo(size_t room);
} // namespace hvtest
