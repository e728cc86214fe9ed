/*
 * Tracks what a start spends. Each charge adds to running pixel and byte totals, reads the clock
 * again for the seconds elapsed, and keeps the file with the largest share of the limits. The
 * budget is marked spent once any total passes its limit, and it stays spent.
 */
#include "Game/StartBudget.h"

#include "Core/Base/Format.h"

#include <chrono>

namespace
{
// Shifting by 20 divides by 2^20, so the "millions" are binary: 36 << 20 pixels shows as 36
// million.
constexpr unsigned kMillionShift = 20;
}

double StartBudget::WallSeconds()
{
    // The steady clock's epoch is arbitrary; only differences from mStart count.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// mStart may call mClock here because mClock is declared, and so initialised, first.
StartBudget::StartBudget(Clock clock, Limits limits) : mClock(std::move(clock)), mLimits(limits), mStart(mClock()) {}

bool StartBudget::Charge(const std::wstring& file, uint64_t pixels, uint64_t bytes)
{
    ++mPictures;
    return Spend(file, pixels, bytes);
}

bool StartBudget::ChargeRead(const std::wstring& file, uint64_t bytes)
{
    ++mFiles;
    return Spend(file, 0, bytes);
}

bool StartBudget::Spend(const std::wstring& file, uint64_t pixels, uint64_t bytes)
{
    mPixels += pixels;
    mBytes += bytes;
    mSeconds = mClock() - mStart;
    // Pixels and bytes weigh by what the start may spend of each.
    const double share = double(pixels) / double(mLimits.pixels) + double(bytes) / double(mLimits.bytes);
    // The first charge is always recorded, even at a share of 0; on a tie the earlier file stays.
    if (share > mCostliestShare || mCostliest.empty())
    {
        mCostliest = file;
        mCostliestShare = share;
        mCostliestPixels = pixels;
        mCostliestBytes = bytes;
    }
    // Only passing a limit spends the budget, not reaching it; since mSpent never resets, every
    // later charge returns false too.
    if (mPixels > mLimits.pixels || mBytes > mLimits.bytes || mSeconds > mLimits.seconds)
        mSpent = true;
    return !mSpent;
}

std::wstring StartBudget::Describe() const
{
    base::Format text(L"%u pictures and %u other files, %u million pixels and %u MiB in %.1f s (it may spend "
                      L"%u million, %u MiB or %u s); the costliest %s, %u million pixels and %u MiB");
    text % mPictures % mFiles % uint32_t(mPixels >> kMillionShift) % uint32_t(mBytes >> kMillionShift) % float(mSeconds) %
        uint32_t(mLimits.pixels >> kMillionShift) % uint32_t(mLimits.bytes >> kMillionShift) % uint32_t(mLimits.seconds) %
        mCostliest % uint32_t(mCostliestPixels >> kMillionShift) % uint32_t(mCostliestBytes >> kMillionShift);
    return text.GetText();
}
