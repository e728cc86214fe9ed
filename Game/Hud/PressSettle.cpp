#include "Game/Hud/PressSettle.h"

#include <limits>

namespace presssettle
{
void Presses::OnPress(float x, float y)
{
    mPrevious = mCurrent;
    mCurrent = doubletap::At(x, y);
}

bool Presses::HoldsBack(double shownAt) const
{
    if (!mCurrent)
        return false; // no press at all
    if (mCurrent->at < shownAt)
        return true; // made on what was there before, however late it is handled
    if (!mPrevious)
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
