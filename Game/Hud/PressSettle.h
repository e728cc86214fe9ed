#pragma once

// When a press acts on a window, one rule for the game's windows, the
// framework's dialogs and the lesson's skip button alike: not while the
// window plays its opening, and not when the press is the second tap of a
// double tap whose first tap came before the window joined the screen (the
// player has not seen what the first tap opened), nor when made before the
// window joined, however late the game handles it. Every other press on a
// drawn, still window acts at once. A key answers the top window at once:
// it is never the second tap of anything.
#include "Core/Base/Singletone.h"
#include "Game/Level/DoubleTap.h"

#include <optional>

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
// recorded by the application as the pointer goes down.
class Presses : public base::Singletone<Presses>
{
public:
    void OnPress(float x, float y);
    // Whether the press being handled was made before something joined the
    // screen at `joinedAt`, or is the second tap of a double tap begun
    // before it joined or was last replaced under the pointer (`changedAt`).
    bool HoldsBack(double joinedAt, double changedAt) const;
    bool ForKey() const { return mKeyTaps > 0; }

private:
    friend class KeyTap;
    std::optional<Tap> mCurrent;
    std::optional<Tap> mPrevious;
    int mKeyTaps = 0;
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

// When a window, or what it shows under the pointer, joined the screen.
class Arrival
{
public:
    // Joins now; a later call keeps the first time.
    void MarkShown();
    // Joins again now: back on the screen, new to the player.
    void MarkShownAgain();
    // What it shows under the pointer (a price, a label, an action) was
    // replaced now: a second tap meets something new. A press made before
    // still acts: the same window stood there.
    void MarkChanged();
    // For what the player was seeing before it joined.
    void MarkSettled();
    // Whether the press being handled, or a key, acts on it. Something never
    // shown on a screen takes every press.
    bool Takes(bool opening) const;

private:
    std::optional<double> mShownAt;
    std::optional<double> mChangedAt; // joined or replaced, the later
};
} // namespace presssettle
