// What the start may spend on its pictures together: past the pixels or the
// seconds it stops, naming the picture that cost the most.
#include "Game/StartBudget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StartBudget, SpentByPixelsOrSecondsAndNamesTheCostliest)
{
    constexpr uint64_t kCap = uint64_t(4096) * 4096;
    struct Charge
    {
        const wchar_t* file;
        uint64_t pixels;
        double at; // seconds after the start
    };
    struct Case
    {
        const char* what;
        std::vector<Charge> charges;
        size_t spentAt; // the charge that spends it; the count for none
        const wchar_t* costliest;
    };
    const Case cases[] = {
        {"the shipped start", {{L"a.png", 3u << 20, 0.2}, {L"b.png", 15u << 20, 1.5}}, 2, L"b.png"},
        {"pictures at the cap", {{L"l.png", kCap, 1}, {L"r.png", kCap, 2}, {L"c.png", kCap, 3}}, 2, L"l.png"},
        {"exactly the pixels", {{L"a.png", StartBudget::kMaxPixels, 1}, {L"b.png", 1, 1}}, 1, L"a.png"},
        {"small pictures, slowly",
         {{L"a.png", 10, 1}, {L"b.png", 20, StartBudget::kMaxSeconds}, {L"c.png", 10, StartBudget::kMaxSeconds + 0.1}},
         2,
         L"b.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        double now = 100.0;
        StartBudget budget([&now] { return now; });
        for (size_t i = 0; i < c.charges.size(); ++i)
        {
            now = 100.0 + c.charges[i].at;
            EXPECT_EQ(budget.Charge(c.charges[i].file, c.charges[i].pixels), i < c.spentAt) << i;
        }
        EXPECT_EQ(budget.IsSpent(), c.spentAt < c.charges.size());
        EXPECT_EQ(budget.GetCostliest(), c.costliest);
    }
}
