// The room under a limit on the address space, as a real limit leaves it: in
// a child each time, which the limit is left to.
#include "Platform/Win32/AddressSpace.h"
#include "support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr size_t kMiB = size_t(1) << 20;

TEST(AddressSpace, ShortOnlyUnderALimitThatLeavesLessThanAsked)
{
    if (hvtest::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a refused block";
    struct Case
    {
        const char* name;
        bool limited;
        size_t room; // left under the limit
        size_t asked;
        bool shortOfIt;
    };
    const Case cases[] = {
        {"no limit", false, 0, 64 * kMiB, false},
        {"room for what is asked", true, 256 * kMiB, 64 * kMiB, false},
        {"less room than asked", true, 16 * kMiB, 64 * kMiB, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            if (c.limited && !hvtest::LimitAddressSpaceTo(c.room))
                _exit(2);
            _exit(win32::AddressSpaceShort(c.asked) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.shortOfIt ? 1 : 0);
    }
}

// The room is measured, not read off the limit: what is mapped already counts,
// and a crowded address space gives it in pieces.
TEST(AddressSpace, TheRoomIsWhatCanBeMappedNow)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator ends the process on a refused block";
#endif
#endif
    constexpr size_t kLeft = 96 * kMiB;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!hvtest::LimitAddressSpaceTo(kLeft))
            _exit(2);
        // Unlimited asks are answered up to what is left, not by the limit.
        if (win32::AddressSpaceRoom(size_t(1) << 40) > kLeft)
            _exit(3);
        const size_t before = win32::AddressSpaceRoom(kLeft);
        if (before < kLeft - 8 * kMiB)
            _exit(4);
        // A third of it taken: the room left is the rest.
        void* taken = mmap(nullptr, kLeft / 3, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (taken == MAP_FAILED)
            _exit(5);
        const size_t after = win32::AddressSpaceRoom(kLeft);
        if (after > before - kLeft / 3 || after < before - kLeft / 3 - 2 * kMiB)
            _exit(6);
        // Nothing of the measure stays mapped.
        if (win32::AddressSpaceRoom(kLeft) != after)
            _exit(7);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(AddressSpace, WithoutALimitTheRoomAskedIsThere)
{
    EXPECT_EQ(win32::AddressSpaceRoom(256 * kMiB), 256 * kMiB);
    EXPECT_GT(win32::MappedBytes(), 0u);
}
} // namespace
