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

    bool Takes() const { return owner != nullptr; }
    bool operator==(const PressReceiver&) const = default;
};
