#include "Game/Hud/PressSettle.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace presssettle
{
namespace
{
constexpr double kNever = -std::numeric_limits<double>::infinity();
} // namespace

void Presses::OnPress(float x, float y)
{
    mPrevious = mCurrent;
    mCurrent = doubletap::At(x, y);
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

void ScreenTop::Note(const void* top, bool going, uint64_t serial)
{
    NoteDrawn(top, going, serial);
    Shown();
}

void ScreenTop::NoteDrawn(const void* top, bool going, uint64_t serial)
{
    // Another top, or the same one back from going: new to the player. The
    // first look: what stands there now was there before.
    if (mKnown && (top != mTop || serial != mSerial || (mGoing && !going)))
        mChangeDrawn = true;
    mKnown = true;
    mTop = top;
    mSerial = serial;
    mGoing = going;
}

void ScreenTop::Shown()
{
    if (!mChangeDrawn)
        return; // nothing new on the screen: no clock reading
    mChangeDrawn = false;
    mChangedAt = Now();
}

void ScreenTop::Forget()
{
    mKnown = false;
    mTop = nullptr;
    mSerial = 0;
    mGoing = false;
    mChangeDrawn = false;
    mChangedAt.reset();
}

Arrival::Arrival()
{
    static std::atomic<uint64_t> made{0};
    mSerial = ++made;
}

void Arrival::MarkShown()
{
    if (mShownAt)
        return; // joined before
    mShownAt = Now();
}

void Arrival::MarkShownAgain()
{
    mShownAt = Now();
}

void Arrival::MarkChanged()
{
    const double now = Now();
    // Older changes lie before any double tap still to be judged.
    std::erase_if(mChanges, [now](double at) { return at < now - kChangesKept; });
    mChanges.push_back(now);
}

void Arrival::MarkSettled()
{
    mShownAt = kNever;
    mChanges.clear();
}

bool Arrival::ChangedBetween(double first, double second) const
{
    return std::any_of(mChanges.begin(), mChanges.end(),
                       [first, second](double at) { return at >= first && at <= second; });
}

bool Arrival::Takes(bool opening) const
{
    const Presses* presses = Presses::Existing();
    if (presses && presses->ForKey())
        return true; // a key answers the top window whatever it is doing
    if (opening)
        return false;
    const ScreenTop* screen = ScreenTop::Existing();
    if (screen && screen->Going())
        return false; // the window over it is still drawn, going
    if (!presses)
        return true; // no press yet
    // Back on top of the screen is a join, however it got there.
    const double topChangedAt = screen ? screen->ChangedAt().value_or(kNever) : kNever;
    if (!mShownAt && mChanges.empty() && topChangedAt == kNever)
        return true; // never on a screen
    const double joinedAt = std::max(mShownAt.value_or(kNever), topChangedAt);
    return !presses->HoldsBack(joinedAt, [this](double first, double second) { return ChangedBetween(first, second); });
}
} // namespace presssettle
