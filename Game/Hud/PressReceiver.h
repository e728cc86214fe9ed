#pragma once

// What takes a press: the one thing drawn on top at its point, fixed when
// the button goes down. The release acts only when it lands on the same
// receiver; anywhere else it lets go of the press and nothing acts.
struct PressReceiver
{
    // A point where nothing is drawn on any screen: a release there lets
    // the windows end the press (a drag, a pressed look) without acting.
    static constexpr int kNowhere = -100000;

    // The window, button, unit or part of the level that takes the press;
    // null when nothing drawn lies at the point.
    const void* owner = nullptr;
    // Which part of the owner: a button's index, a kind of the level's.
    long part = 0;
    // Drawn there but not yet for the player to act on: a window still
    // opening or settling, a ring growing or fading. It keeps the press from
    // what lies under it, and neither the press nor its release acts.
    bool settling = false;

    bool Takes() const { return owner != nullptr; }
    bool Acts() const { return Takes() && !settling; }
    // The same receiver while it settles.
    PressReceiver Settling() const { return PressReceiver{owner, part, true}; }
    bool operator==(const PressReceiver&) const = default;
};
