// Gold and gems added again and again with values inside the play ranges: the
// counts stop at what the battle panel shows instead of wrapping negative.
#include "Game/Data/PlayValueRanges.h"
#include "Game/Data/WalletCount.h"
#include "Game/Level/NQLevelEconomy.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The largest income, reward or price a sheet or level may hold.
constexpr int32_t kLargestPrice = int32_t(playvalues::kPrice.max);
// Enough of them to pass 2^31 several times over.
constexpr int kRepeats = 5000;

TEST(Wallet, CountsStopAtTheCeilingAndNeverWrap)
{
    struct Case
    {
        const char* name;
        std::function<void(NQLevelEconomy&)> add;
        std::function<int32_t(const NQLevelEconomy&)> count;
    };
    const std::vector<Case> cases = {
        {"tower income", [](NQLevelEconomy& e) { e.AddGold(kLargestPrice); }, [](auto& e) { return e.mGold; }},
        {"kill rewards", [](NQLevelEconomy& e) { e.OnKill(kLargestPrice, 0.0f, 0.0f); },
         [](auto& e) { return e.mGold; }},
        {"kill score", [](NQLevelEconomy& e) { e.OnKill(kLargestPrice, 0.0f, 0.0f); },
         [](auto& e) { return e.mKillScore; }},
        {"gems", [](NQLevelEconomy& e) { e.AddGems(kLargestPrice); }, [](auto& e) { return e.mGems; }},
        {"gems gained", [](NQLevelEconomy& e) { e.AddGems(kLargestPrice); }, [](auto& e) { return e.mGemsGained; }},
        {"gold spent", [](NQLevelEconomy& e) { e.SpendGold(kLargestPrice); }, [](auto& e) { return e.mSpentGold; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NQLevelEconomy economy;
        int32_t last = 0;
        for (int i = 0; i < kRepeats; ++i)
        {
            c.add(economy);
            const int32_t now = c.count(economy);
            ASSERT_GE(now, last) << "after " << i + 1;
            last = now;
        }
        EXPECT_EQ(last, kMaxWalletCount);
    }
}

TEST(Wallet, SumsWithinTheCeilingAreExactAndBothEndsHold)
{
    struct Case
    {
        int32_t count;
        int64_t change;
        int32_t expected;
    };
    const Case cases[] = {
        {70, 250, 320},
        {kMaxWalletCount - 1, 1, kMaxWalletCount},
        {kMaxWalletCount, INT32_MAX, kMaxWalletCount},
        {5, -70, -65},
        {-kMaxWalletCount, -1, -kMaxWalletCount},
        {0, INT32_MIN, -kMaxWalletCount},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddToWallet(c.count, c.change), c.expected) << c.count << " + " << c.change;
}
} // namespace
