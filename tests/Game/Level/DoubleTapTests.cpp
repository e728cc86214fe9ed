// The second tap of a double tap lies within a hand's drift of the first,
// counted in the game's logical units or the window's, whichever spans more,
// each way on its own: a double click the window makes is a double tap to
// the game at any scale, and 8 logical units always are.
#include "Game/Level/DoubleTap.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
TEST(DoubleTapTest, TheSecondPressLiesWithinTheDriftInEitherUnit)
{
    constexpr auto kDrift = float(doubletap::kDrift);
    struct Case
    {
        const char* name;
        float dx, dy;                      // logical units
        std::optional<POINT> screenDrift;  // window units, where both messages told them
        bool second;
    };
    const Case cases[] = {
        {"on the spot", 0.0f, 0.0f, POINT{0, 0}, true},
        {"the drift both ways, logical", kDrift, -kDrift, std::nullopt, true},
        {"past it, logical", kDrift + 0.5f, 0.0f, std::nullopt, false},
        {"past it down, logical", 0.0f, kDrift + 0.5f, std::nullopt, false},
        {"a screen scaling the layout up: 9 window units, 7.7 logical", 7.7f, 0.0f, POINT{9, 0}, true},
        {"scaling it down: 8 window units, 10.7 logical", -10.7f, 10.7f, POINT{-8, 8}, true},
        {"past the drift in both units", 10.7f, 0.0f, POINT{9, 0}, false},
        {"one way in each unit", 10.7f, 7.7f, POINT{8, 9}, true},
        {"within it one way, past it the other", 2.0f, 12.0f, POINT{2, 9}, false},
    };
    const doubletap::Press first{10.0, 400.0f, 300.0f, POINT{500, 400}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::optional<POINT> screen;
        if (c.screenDrift)
            screen = POINT{first.screen->x + c.screenDrift->x, first.screen->y + c.screenDrift->y};
        const doubletap::Press second{first.at + 0.2, first.x + c.dx, first.y + c.dy, screen};
        EXPECT_EQ(doubletap::IsSecondTap(first, second), c.second);
    }
}
} // namespace
