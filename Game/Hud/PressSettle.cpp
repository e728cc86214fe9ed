#include "Game/Hud/PressSettle.h"

#include <algorithm>
#include <limits>

namespace presssettle
{
void Presses::OnPress(float x, float y)
{
    mPrevious = mCurrent;
    mCurrent = doubletap::At(x, y);
}

bool Presses::HoldsBack(double joinedAt, double changedAt) const
{
    if (!mCurrent)
        return false; // no press at all
    if (mCurrent->at < joinedAt)
        return true; // made on what was there before, however late it is handled
    if (!mPrevious)
        return false; // no press before this one
    // The first tap landed on what was there before: the second meets what it opened.
    return mPrevious->at <= changedAt && IsSecondTap(*mPrevious, *mCurrent);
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
    if (mShownAt)
        return; // joined before
    mShownAt = Now();
    mChangedAt = std::max(mChangedAt.value_or(*mShownAt), *mShownAt);
}

void Arrival::MarkShownAgain()
{
    mShownAt = Now();
    mChangedAt = mShownAt;
}

void Arrival::MarkChanged()
{
    mChangedAt = Now();
}

void Arrival::MarkSettled()
{
    mShownAt = -std::numeric_limits<double>::infinity();
    mChangedAt = mShownAt;
}

bool Arrival::Takes(bool opening) const
{
    const Presses* presses = Presses::Existing();
    if (presses && presses->ForKey())
        return true; // a key answers the top window whatever it is doing
    if (opening)
        return false;
    if (!mChangedAt || !presses)
        return true; // never on a screen, or no press yet
    const double joinedAt = mShownAt.value_or(-std::numeric_limits<double>::infinity());
    return !presses->HoldsBack(joinedAt, *mChangedAt);
}
} // namespace presssettle
