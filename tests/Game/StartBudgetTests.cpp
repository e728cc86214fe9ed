// What the start may spend on its pictures together: past the pixels, the
// bytes or the seconds it stops, naming the picture that cost the most.
#include "Game/StartBudget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StartBudget, SpentByPixelsBytesOrSecondsAndNamesTheCostliest)
{
    constexpr uint64_t kCap = uint64_t(4096) * 4096;
    constexpr uint64_t kFileCap = uint64_t(32) << 20;
    constexpr uint64_t kMiB = uint64_t(1) << 20;
    struct Charge
    {
        const wchar_t* file;
        uint64_t pixels;
        uint64_t bytes;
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
        {"the shipped start", {{L"a.png", 3u << 20, kMiB, 0.2}, {L"b.png", 15u << 20, 2 * kMiB, 1.5}}, 2, L"b.png"},
        {"pictures at the cap", {{L"l.png", kCap, kMiB, 1}, {L"r.png", kCap, kMiB, 2}, {L"c.png", kCap, kMiB, 3}}, 2,
         L"l.png"},
        {"exactly the pixels", {{L"a.png", StartBudget::kMaxPixels, 0, 1}, {L"b.png", 1, 0, 1}}, 1, L"a.png"},
        // Few pixels, each file padded to its cap: the reading is the cost.
        {"files at their cap", {{L"a.png", 64 * 64, kFileCap, 1}, {L"b.png", 64 * 64, kFileCap, 2}}, 1, L"a.png"},
        {"exactly the bytes", {{L"a.png", 1, StartBudget::kMaxBytes, 1}, {L"b.png", 0, 1, 1}}, 1, L"a.png"},
        // Each weighs by its share of what may be spent of it.
        {"the costliest by its bytes",
         {{L"a.png", kCap, kMiB, 1}, {L"b.png", 1u << 20, kFileCap, 2}, {L"c.png", kCap, kMiB, 3}},
         3,
         L"b.png"},
        {"small pictures, slowly",
         {{L"a.png", 10, 10, 1}, {L"b.png", 20, 20, StartBudget::kMaxSeconds}, {L"c.png", 10, 10, StartBudget::kMaxSeconds + 0.1}},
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
            EXPECT_EQ(budget.Charge(c.charges[i].file, c.charges[i].pixels, c.charges[i].bytes), i < c.spentAt) << i;
        }
        EXPECT_EQ(budget.IsSpent(), c.spentAt < c.charges.size());
        EXPECT_EQ(budget.GetCostliest(), c.costliest);
    }
}
