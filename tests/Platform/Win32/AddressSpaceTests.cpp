// The room under a limit on the address space, as a real limit leaves it: in
// a child each time, which the limit is left to.
#include "Platform/Win32/AddressSpace.h"
#include "support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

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
} // namespace
