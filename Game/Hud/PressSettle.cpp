#include "Game/Hud/PressSettle.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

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
    mPreviousOn = std::exchange(mCurrentOn, std::nullopt);
    ++mPressCount;
}

void Presses::NotePressed(const std::optional<PressReceiver>& on)
{
    if (mInHand != TapPart::kPress || mCurrentOn || !on)
        return; // judged again at its release, or by a receiver without parts
    mCurrentOn = PressReceiver{on->owner, on->part};
}

bool Presses::OnAnother(const std::optional<PressReceiver>& on) const
{
    if (!on || !mPreviousOn)
        return false; // one of them has no parts to tell apart
    return on->owner != mPreviousOn->owner || on->part != mPreviousOn->part;
}

double Presses::ChangeTime() const
{
    // The tap acted when it was made; the frame that reads it may come much later.
    if (mInHand == TapPart::kPress && mCurrent)
        return mCurrent->at;
    return mInHand == TapPart::kRelease ? doubletap::MadeAt() : Now();
}

TapInHand::TapInHand(Part part)
{
    Presses* presses = Presses::Instance();
    // No clock reading here: only a change the release makes reads its time.
    presses->mInHand = part == kPress ? Presses::TapPart::kPress : Presses::TapPart::kRelease;
}

TapInHand::~TapInHand()
{
    if (Presses* presses = Presses::Existing())
        presses->mInHand = Presses::TapPart::kNone;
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

void ScreenTop::Note(const void* top, bool going, uint64_t serial, const framework::ScreenLayout& layout)
{
    NoteDrawn(top, going, serial, layout);
    Shown();
}

void ScreenTop::NoteDrawn(const void* top, bool going, uint64_t serial, const framework::ScreenLayout& layout)
{
    // Another top, the same one back from going, or the screen moved under
    // the pointer: new to the player. The first look: what stands there now
    // was there before.
    if (mKnown && (top != mTop || serial != mSerial || (mGoing && !going) || layout != mLayout))
        mChangeDrawn = true;
    mKnown = true;
    mTop = top;
    mSerial = serial;
    mGoing = going;
    mLayout = layout;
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
    mLayout = {};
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
    Note(Change{});
}

void Arrival::MarkChoicesChanged()
{
    Note(Change{.choices = true});
}

void Arrival::Note(Change change)
{
    const Presses* presses = Presses::Existing();
    change.at = presses ? presses->ChangeTime() : Now();
    change.byPress = presses ? presses->PressInHand() : 0;
    const double now = Now();
    // Older changes lie before any double tap still to be judged.
    std::erase_if(mChanges, [now](const Change& kept) { return kept.at < now - kChangesKept; });
    mChanges.push_back(change);
}

void Arrival::MarkSettled()
{
    mShownAt = kNever;
    mChanges.clear();
}

bool Arrival::ChangedBetween(double first, double second, bool onAnother) const
{
    const Presses* presses = Presses::Existing();
    const unsigned current = presses ? presses->CurrentPress() : 0;
    return std::any_of(mChanges.begin(), mChanges.end(), [first, second, onAnother, current](const Change& change) {
        // Another receiver stood there before the first tap; what the first pressed changed.
        if (change.choices && onAnother)
            return false;
        if (change.byPress != 0 && change.byPress == current)
            return false; // made by the second press itself, judged again at its release
        return change.at >= first && change.at <= second;
    });
}

bool Arrival::Takes(bool opening, const std::optional<PressReceiver>& on) const
{
    Presses* presses = Presses::Existing();
    if (presses)
        presses->NotePressed(on);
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
    return !presses->HoldsBack(joinedAt, on, [this](double first, double second, bool onAnother) {
        return ChangedBetween(first, second, onAnother);
    });
}
} // namespace presssettle
