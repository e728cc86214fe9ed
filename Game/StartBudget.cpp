#include "Game/StartBudget.h"

#include "Core/Base/Format.h"

StartBudget::StartBudget(Clock clock) : mClock(std::move(clock)), mStart(mClock()) {}

bool StartBudget::Charge(const std::wstring& file, uint64_t pixels)
{
    ++mPictures;
    mPixels += pixels;
    mSeconds = mClock() - mStart;
    if (pixels > mCostliestPixels || mCostliest.empty())
    {
        mCostliest = file;
        mCostliestPixels = pixels;
    }
    if (mPixels > kMaxPixels || mSeconds > kMaxSeconds)
        mSpent = true;
    return !mSpent;
}

std::wstring StartBudget::Describe() const
{
    base::Format text(L"%u pictures, %u million pixels in %.1f s (the start may spend %u million or %u s); "
                      L"the largest %s, %u million pixels");
    text % mPictures % uint32_t(mPixels >> 20) % float(mSeconds) % uint32_t(kMaxPixels >> 20) % uint32_t(kMaxSeconds) % mCostliest %
        uint32_t(mCostliestPixels >> 20);
    return text.GetText();
}
