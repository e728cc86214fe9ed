#include "Game/StartBudget.h"

#include "Core/Base/Format.h"

namespace
{
constexpr unsigned kMillionShift = 20;
}

StartBudget::StartBudget(Clock clock) : mClock(std::move(clock)), mStart(mClock()) {}

bool StartBudget::Charge(const std::wstring& file, uint64_t pixels, uint64_t bytes)
{
    ++mPictures;
    mPixels += pixels;
    mBytes += bytes;
    mSeconds = mClock() - mStart;
    // Pixels and bytes weigh by what the start may spend of each.
    const double share = double(pixels) / double(kMaxPixels) + double(bytes) / double(kMaxBytes);
    if (share > mCostliestShare || mCostliest.empty())
    {
        mCostliest = file;
        mCostliestShare = share;
        mCostliestPixels = pixels;
        mCostliestBytes = bytes;
    }
    if (mPixels > kMaxPixels || mBytes > kMaxBytes || mSeconds > kMaxSeconds)
        mSpent = true;
    return !mSpent;
}

std::wstring StartBudget::Describe() const
{
    base::Format text(L"%u pictures, %u million pixels and %u MiB in %.1f s (the start may spend %u million, %u MiB or "
                      L"%u s); the costliest %s, %u million pixels and %u MiB");
    text % mPictures % uint32_t(mPixels >> kMillionShift) % uint32_t(mBytes >> kMillionShift) % float(mSeconds) %
        uint32_t(kMaxPixels >> kMillionShift) % uint32_t(kMaxBytes >> kMillionShift) % uint32_t(kMaxSeconds) %
        mCostliest % uint32_t(mCostliestPixels >> kMillionShift) % uint32_t(mCostliestBytes >> kMillionShift);
    return text.GetText();
}
