/*
 * Sums a wallet change in 64 bits, then clamps it to the shown range.
 */
#include "Game/Data/WalletCount.h"

#include <algorithm>

int32_t AddToWallet(int32_t count, int64_t change)
{
    // For example, 9'999'990 plus 20 gives 10'000'010, which is held at 9'999'999, so the cast
    // back to 32 bits never wraps.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(count) + change, -kMaxWalletCount, kMaxWalletCount));
}
