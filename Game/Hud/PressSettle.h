#pragma once

// When a press acts on a window, one rule for the game's windows, the
// framework's dialogs and the lesson's skip button alike: not while the
// window plays its opening, and not when the press is the second tap of a
// double tap whose first tap came before the window joined the screen (the
// player has not seen what the first tap opened), nor when made before the
// window joined, however late the game handles it. Every other press on a
// drawn, still window acts at once. A key answers the top window at once:
// it is never the second tap of anything. Whatever becomes the top of the
// screen, by opening over it or by the window over it going, joins the
// screen then: the screen's top is one for every receiver. So does all of
// the screen when it moves under the pointer (a switch of the window mode):
// a point of the display shows something new, as a new window does.
#include "Core/Base/Singletone.h"
#include "Framework/ScreenLayout.h"
#include "Game/Hud/PressReceiver.h"
#include "Game/Level/DoubleTap.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace presssettle
{
// One press of the pointer: when (Now's seconds) and where (logical units).
using Tap = doubletap::Press;

// The press's clock, the double-click time and the double-tap rule: the
// ring's own, one rule for the windows and the ring.
using doubletap::IsSecondTap;
using doubletap::Now;
using doubletap::Seconds;

// The presses the rule reads: the one being handled and the one before it,
// recorded by the application as the pointer goes down, each with what it
// landed on once a receiver judged it.
class Presses : public base::Singletone<Presses>
{
public:
    void OnPress(float x, float y);
    // Whether the press being handled, on `on` (none when its receiver has
    // no parts to tell apart), was made before something joined the screen
    // at `joinedAt`, or is the second tap of a double tap begun before it
    // joined, or with something replaced under the pointer between the two
    // taps (`changedBetween(first, second, onAnother)`, the taps' made times
    // and whether the second landed on another receiver than the first).
    template <class ChangedBetween>
    bool HoldsBack(double joinedAt, const std::optional<PressReceiver>& on, ChangedBetween changedBetween) const
    {
        if (!mCurrent)
            return false; // no press at all
        if (mCurrent->at < joinedAt)
            return true; // made on what was there before, however late it is handled
        if (!IsSecondTap(mPrevious, *mCurrent))
            return false; // a press of its own
        // The first tap landed on what was there before: the second meets what it opened.
        if (mPrevious->at <= joinedAt)
            return true;
        // A change made after the second press went down is no part of what it was made on.
        return changedBetween(mPrevious->at, mCurrent->at, OnAnother(on));
    }
    bool ForKey() const { return mKeyTaps > 0; }
    // The press in hand landed on `on`: the first receiver to judge it names it.
    void NotePressed(const std::optional<PressReceiver>& on);
    // When a change made now was made: by the tap in hand, when its press or
    // release was made, however late the game reads it; else now.
    double ChangeTime() const;
    // The press in hand, counted from the first; 0 when none is.
    unsigned PressInHand() const { return mInHand == TapPart::kPress ? mPressCount : 0; }
    // The press being handled, counted from the first.
    unsigned CurrentPress() const { return mPressCount; }

private:
    friend class KeyTap;
    friend class TapInHand;
    enum class TapPart
    {
        kNone,
        kPress,
        kRelease,
    };

    // Whether the press being handled, on `on`, landed on another receiver
    // than the press before it did; unknown receivers are the same one.
    bool OnAnother(const std::optional<PressReceiver>& on) const;

    std::optional<Tap> mCurrent;
    std::optional<Tap> mPrevious;
    std::optional<PressReceiver> mCurrentOn;
    std::optional<PressReceiver> mPreviousOn;
    int mKeyTaps = 0;
    TapPart mInHand = TapPart::kNone;
    unsigned mPressCount = 0;
};

// While one lives, the game handles the press or the release of a tap: a
// press is judged, and a release's changes are dated when it was made.
class TapInHand
{
public:
    enum Part
    {
        kPress,
        kRelease,
    };
    explicit TapInHand(Part part);
    ~TapInHand();
    TapInHand(const TapInHand&) = delete;
    TapInHand& operator=(const TapInHand&) = delete;
};

// While one lives, the press the game handles stands for a key.
class KeyTap
{
public:
    KeyTap();
    ~KeyTap();
    KeyTap(const KeyTap&) = delete;
    KeyTap& operator=(const KeyTap&) = delete;
};

// What is on top of the screen: the one window the pointer answers, the
// framework's dialogs over the game's confirmation, that over the level's
// windows, those over the battle. Looked at once a frame and at each press.
class ScreenTop : public base::Singletone<ScreenTop>
{
public:
    // The top now (any identity; `serial` tells apart two tops at one
    // address, one made where the other was freed), whether it is going
    // (asked to close, still drawn) and where the screen lies on the
    // display. A change of top or of layout is a join, now, for everything
    // under it: a press that finds it changed before any frame showed it was
    // made on what stood there before. The clock is read only on a change: a
    // look costs no clock reading.
    void Note(const void* top, bool going, uint64_t serial = 0, const framework::ScreenLayout& layout = {});
    // The top a frame draws, and the layout it is drawn in. Its change joins
    // once that frame is on the screen (Shown): a slow frame shows the old
    // top while it is drawn, and a press made meanwhile was made on that.
    void NoteDrawn(const void* top, bool going, uint64_t serial = 0, const framework::ScreenLayout& layout = {});
    // The frame drawn last is on the screen now.
    void Shown();
    // A new screen: its first look only notes its top.
    void Forget();
    // When the top last changed; none before a second look.
    std::optional<double> ChangedAt() const { return mChangedAt; }
    // While the top goes, what it uncovers is not yet in sight.
    bool Going() const { return mGoing; }

private:
    bool mKnown = false;
    const void* mTop = nullptr;
    uint64_t mSerial = 0;
    bool mGoing = false;
    framework::ScreenLayout mLayout;
    // A change drawn, not yet on the screen.
    bool mChangeDrawn = false;
    std::optional<double> mChangedAt;
};

// When a window, or what it shows under the pointer, joined the screen.
class Arrival
{
public:
    Arrival();
    // This one's own among every arrival made: a window made where another
    // was freed is told apart from it on the screen's top.
    uint64_t Serial() const { return mSerial; }
    // Joins now; a later call keeps the first time.
    void MarkShown();
    // Joins again now: back on the screen, new to the player.
    void MarkShownAgain();
    // What it shows under the pointer was replaced now, all of it (what a
    // ring covered is uncovered): the second tap of a double tap whose first
    // tap came before it meets something new, whatever it lands on. A press
    // made before still acts: the same window stood there. Dated by the
    // release that made it, when one is in hand.
    void MarkChanged();
    // What its choices offer (a price, a label, an action) was replaced now:
    // a second tap on what the first tap pressed meets something new; one
    // on another of its receivers, there before the first, acts.
    void MarkChoicesChanged();
    // For what the player was seeing before it joined.
    void MarkSettled();
    // Whether the press being handled, or a key, acts on it: not while the
    // screen's top goes over it, nor as a press made before it or the
    // screen's top last joined. Something never shown on a screen takes
    // every press but those.
    // `on`: the receiver judged, when the owner has parts to tell apart.
    bool Takes(bool opening, const std::optional<PressReceiver>& on = std::nullopt) const;

private:
    struct Change
    {
        double at = 0.0;
        // Only what the first tap pressed was replaced, not all under the pointer.
        bool choices = false;
        // The press that made it (Presses::PressInHand), or 0.
        unsigned byPress = 0;
    };

    void Note(Change change);
    // Whether it changed between the two made times, both included, for a
    // second tap on another receiver than the first or on the same.
    bool ChangedBetween(double first, double second, bool onAnother) const;

    // Seconds of changes kept: a second tap held longer than this after the
    // double-click time is judged without the changes before it.
    static constexpr double kChangesKept = 5.0;

    uint64_t mSerial;
    std::optional<double> mShownAt;
    // When it was replaced under the pointer, oldest first, the last
    // kChangesKept seconds.
    std::vector<Change> mChanges;
};
} // namespace presssettle
