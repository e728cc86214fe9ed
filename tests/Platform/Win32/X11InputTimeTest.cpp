// The X server's input times matched to SDL's ticks by the smallest gap
// seen: a press read late is timed when it was made, never after it was
// read, and a clock that disagrees falls back to the read time.
#include "Platform/Win32/X11InputTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
struct Seen
{
    uint32_t serverTime;
    uint32_t readTicks;
};

TEST(X11InputClock, APressReadLateIsTimedWhenMade)
{
    // The server's clock runs 1,000,000 ms ahead of SDL's here.
    constexpr uint32_t kAhead = 1000000;
    constexpr uint32_t kWrapsSoon = 0xFFFFFF00u;
    struct Case
    {
        const char* name;
        std::vector<Seen> before; // events read before the press
        Seen press;
        uint32_t made;
    };
    const Case cases[] = {
        {"nothing seen yet: the read time", {}, {kAhead + 100, 1500}, 1500},
        {"a move read at once, the press read 1.2 s late", {{kAhead + 100, 104}}, {kAhead + 300, 1500}, 304},
        {"the smallest gap wins", {{kAhead + 100, 150}, {kAhead + 200, 203}}, {kAhead + 300, 1500}, 303},
        {"never after its read", {{kAhead + 100, 100}}, {kAhead + 900, 800}, 800},
        {"a match older than a minute is taken afresh", {{kAhead + 100, 100}, {kAhead + 70000, 70050}},
         {kAhead + 70100, 70400}, 70150},
        {"a press a minute and more old: the clocks disagree, the read time",
         {{kAhead + 100, 100}, {kAhead + 50000, 50000}}, {kAhead + 200, 61000}, 61000},
        {"the server's clock wraps", {{kWrapsSoon, 5000}}, {kWrapsSoon + 0x200u, 6000}, 5512},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        win32::X11InputClock clock;
        for (const Seen& seen : c.before)
            clock.Observe(seen.serverTime, seen.readTicks);
        clock.Observe(c.press.serverTime, c.press.readTicks);
        EXPECT_EQ(clock.MadeTicks(c.press.serverTime, c.press.readTicks), c.made);
    }
}
} // namespace
