// The X server's input times matched to SDL's ticks: a press read late is
// timed when it was made, never after it was read; one late read, one stamp
// far ahead or an X button left without its SDL event moves nothing, and a
// time that does not fit its read falls back to the read time.
#include "Platform/Win32/X11InputTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// The server's clock runs this far ahead of SDL's here.
constexpr uint32_t kAhead = 1000000;

struct Seen
{
    uint32_t made; // on SDL's clock
    uint32_t read;
    int32_t stampedAhead = 0; // a time another client wrote, this far off
};

uint32_t ServerTime(const Seen& seen, uint32_t ahead)
{
    return seen.made + ahead + static_cast<uint32_t>(seen.stampedAhead);
}

TEST(X11InputClock, APressIsTimedWhenMadeWhateverCameBefore)
{
    constexpr uint32_t kWrapsSoon = 0xFFFFFF00u;
    constexpr uint32_t kMinute = 60000;
    struct Case
    {
        const char* name;
        std::vector<Seen> before; // events read before the press
        Seen press;
        uint32_t timed;
        uint32_t ahead = kAhead;
    };
    const Case cases[] = {
        {"nothing seen yet: the read time", {}, {100, 1500}, 1500},
        {"moves read at once, the press read 1.2 s late", {{100, 104}, {150, 151}}, {300, 1500}, 304},
        {"the smallest gap two events bear out", {{100, 150}, {200, 203}, {250, 252}}, {300, 1500}, 303},
        {"never after its read", {{100, 100}, {150, 150}}, {900, 800}, 800},
        {"a press read 1.5 s late after a minute alone", {{100, 100}, {150, 150}},
         {150 + kMinute + 5000, 150 + kMinute + 6500}, 150 + kMinute + 5000},
        {"the press after it, read at once", {{100, 100}, {150, 150}, {kMinute + 5150, kMinute + 6650}},
         {kMinute + 6670, kMinute + 6670}, kMinute + 6670},
        {"a stamp 50 s ahead, then a press read 0.3 s late",
         {{100, 100}, {150, 150}, {1000, 1000, 50000}}, {2000, 2300}, 2000},
        {"a stamp 50 s ahead before anything else", {{100, 100, 50000}, {150, 150}, {200, 200}}, {900, 1200},
         900},
        {"the first event read 1.5 s late after the start, the press at once", {{100, 1600}}, {1700, 1702}, 1702},
        {"the first read late, then moves read at once", {{100, 1600}, {1650, 1650}, {1700, 1700}},
         {2000, 2400}, 2000},
        {"a burst read together after a long frame", {{100, 100}, {150, 150}, {300, 1800}, {400, 1800}},
         {500, 1800}, 500},
        {"a press a minute and more old: the clocks disagree, the read time", {{100, 100}, {150, 150}},
         {200, 200 + kMinute + 1000}, 200 + kMinute + 1000},
        {"the server's clock wraps", {{5000, 5000}, {5100, 5100}}, {5512, 6000}, 5512, kWrapsSoon - 5000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        win32::X11InputClock clock;
        for (const Seen& seen : c.before)
            clock.Observe(ServerTime(seen, c.ahead), seen.read);
        const uint32_t server = ServerTime(c.press, c.ahead);
        clock.Observe(server, c.press.read);
        EXPECT_EQ(clock.MadeTicks(server, c.press.read), c.timed);
    }
}

// Two clocks drift apart at 50 ppm for an hour, the player moving now and
// then: a press read late is still timed within a few milliseconds.
TEST(X11InputClock, FollowsClocksThatDriftApart)
{
    constexpr uint32_t kHour = 3600000;
    constexpr uint32_t kEvery = 20000;
    constexpr uint32_t kPpmDivisor = 20000; // 1 ms in 20 s
    win32::X11InputClock clock;
    const auto server = [](uint32_t made) { return made + kAhead - made / kPpmDivisor; };
    for (uint32_t t = 0; t < kHour; t += kEvery)
    {
        clock.Observe(server(t), t + 1);
        clock.Observe(server(t + 10), t + 11);
    }
    constexpr uint32_t kMade = kHour + 100;
    clock.Observe(server(kMade), kMade + 700);
    const uint32_t timed = clock.MadeTicks(server(kMade), kMade + 700);
    EXPECT_NEAR(double(timed), double(kMade), 3.0);
}

// The making of an SDL button event comes from the X event SDL read it from:
// same button, same way, read with it; anything else leaves the read time.
TEST(X11InputTimes, AButtonTakesTheTimeOfItsOwnXEventAlone)
{
    constexpr unsigned kXLeft = 1;
    constexpr unsigned kXRight = 3;
    constexpr unsigned kXSideBack = 8;
    constexpr unsigned kXWheelUp = 4;
    struct Case
    {
        const char* name;
        win32::X11Input x;
        uint8_t sdlButton;
        bool pressed;
        uint32_t read;
        std::optional<uint32_t> made;
    };
    // Matched by moves read at once: made = server - kAhead.
    const Case cases[] = {
        {"its own press, read 0.4 s late", {kAhead + 2000, 2400, kXLeft, true}, SDL_BUTTON_LEFT, true, 2400, 2000},
        {"a side button", {kAhead + 2000, 2400, kXSideBack, true}, SDL_BUTTON_X1, true, 2400, 2000},
        {"an X press whose SDL event never came, the next press 2 s on", {kAhead + 2000, 2000, kXLeft, true},
         SDL_BUTTON_LEFT, true, 4000, std::nullopt},
        {"another button's", {kAhead + 2000, 2000, kXRight, true}, SDL_BUTTON_LEFT, true, 2000, std::nullopt},
        {"a release's, for a press", {kAhead + 2000, 2000, kXLeft, false}, SDL_BUTTON_LEFT, true, 2000,
         std::nullopt},
        {"a wheel notch's", {kAhead + 2000, 2000, kXWheelUp, true}, SDL_BUTTON_LEFT, true, 2000, std::nullopt},
        {"its own press, sent by another client", {kAhead + 2000, 2400, kXLeft, true, true}, SDL_BUTTON_LEFT, true,
         2400, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        win32::X11InputTimes times;
        times.Note({kAhead + 100, 100});
        times.Note({kAhead + 150, 150});
        times.Note(c.x);
        const std::optional<win32::X11Button> told = times.TakeButton(c.sdlButton, c.pressed, c.read);
        EXPECT_EQ(told ? std::optional<uint32_t>(told->madeTicks) : std::nullopt, c.made);
        EXPECT_FALSE(times.TakeButton(c.sdlButton, c.pressed, c.read)) << "taken once";
    }
}
} // namespace
