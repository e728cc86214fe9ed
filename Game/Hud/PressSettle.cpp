#include "Game/Hud/PressSettle.h"

#include "Platform/Win32/Clock.h"
#include "Platform/Win32/Messages.h"

#include <cmath>
#include <limits>

namespace presssettle
{
namespace
{
constexpr double kMillisecondsPerSecond = 1000.0;
} // namespace

double Seconds()
{
    return double(win32::GetDoubleClickTime()) / kMillisecondsPerSecond;
}

double Now()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

bool IsSecondTap(const Tap& first, const Tap& second)
{
    // A double-click time of zero makes no double taps at all.
    const double gap = second.at - first.at;
    if (gap < 0.0 || gap >= Seconds())
        return false;
    const float drift = float(win32::kDoubleClickDrift);
    return std::fabs(second.x - first.x) <= drift && std::fabs(second.y - first.y) <= drift;
}

void Presses::OnPress(float x, float y)
{
    mPrevious = mCurrent;
    mCurrent = Tap{Now(), x, y};
}

bool Presses::HoldsBack(double shownAt) const
{
    if (!mCurrent || !mPrevious)
        return false; // no press before this one
    // The first tap landed on what was there before: the second meets what it opened.
    return mPrevious->at <= shownAt && IsSecondTap(*mPrevious, *mCurrent);
}

KeyTap::KeyTap()
{
    ++Presses::Instance()->mKeyTaps;
}

KeyTap::~KeyTap()
{
    if (Presses* presses = Presses::Existing())
        --presses->mKeyTaps;
}

void Arrival::MarkShown()
{
    if (!mShownAt)
        mShownAt = Now();
}

void Arrival::MarkShownAgain()
{
    mShownAt = Now();
}

void Arrival::MarkSettled()
{
    mShownAt = -std::numeric_limits<double>::infinity();
}

bool Arrival::Takes(bool opening) const
{
    const Presses* presses = Presses::Existing();
    if (presses && presses->ForKey())
        return true; // a key answers the top window whatever it is doing
    if (opening)
        return false;
    return !mShownAt || !presses || !presses->HoldsBack(*mShownAt);
}
} // namespace presssettle
