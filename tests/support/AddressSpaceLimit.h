#pragma once

// A real limit on the address space (ulimit -v), for a child a test forks.
#include <cstddef>

namespace hvtest
{
// Built with the address sanitizer, whose allocator ends the process on a
// refused block and keeps no heap of the usual kind: tests of refused memory
// are skipped there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HV_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef HV_TEST_ADDRESS_SANITIZER
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Limits this process's address space, and its data, to what it holds now
// and `room` more; false when a limit could not be set.
bool LimitAddressSpaceTo(size_t room);
} // namespace hvtest
