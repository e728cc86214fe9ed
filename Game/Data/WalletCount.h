#pragma once

// Gold and gems are held within what the battle panel can show: its counters
// draw digits 28 units wide in boxes of 100 (gems) and 128 (gold) units and
// shrink a longer count to fit, so seven digits still read at half size. A
// count past that would shrink out of sight, and 32 bits would wrap negative.
#include <cstdint>

constexpr int32_t kMaxWalletCount = 9'999'999;

// count + change, summed in 64 bits and held within -kMaxWalletCount ..
// kMaxWalletCount (spending is not checked here: a count may go below 0).
int32_t AddToWallet(int32_t count, int64_t change);
