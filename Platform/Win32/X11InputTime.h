#pragma once

// When the player made a press. SDL stamps an event when it reads it, which a
// long frame puts well after the press; the X server stamps it when it
// happens, on a clock of its own. The two clocks are matched by the smallest
// gap between them that two events in a row bear out, loosened only as fast
// as two clocks drift apart: one event read late, stamped far ahead by
// another client or left without its SDL event never moves the match, and a
// time that does not fit its read is not used. An event another client sent
// carries a time that client wrote: it is never matched nor used.
#include <SDL.h>

#include <cstdint>
#include <optional>

namespace win32
{
// Maps the X server's input times onto SDL's ticks.
class X11InputClock
{
public:
    // An input event the server stamped `serverTime`, read by SDL at `readTicks`.
    void Observe(uint32_t serverTime, uint32_t readTicks);
    // When, in SDL's ticks, that event was made: never after it was read, and
    // its read time when the clocks are not matched yet or disagree.
    uint32_t MadeTicks(uint32_t serverTime, uint32_t readTicks) const;

private:
    std::optional<uint32_t> mOffset; // readTicks - serverTime of the match
    uint32_t mOffsetSeenAt = 0;
    std::optional<uint32_t> mLastGap; // of the event before

};

// One input event of the X server as SDL read it.
struct X11Input
{
    uint32_t serverTime = 0;
    uint32_t readTicks = 0;
    // The X button pressed or released; 0 for a move or a key.
    unsigned button = 0;
    bool pressed = false;
    // Sent by another client (XSendEvent), not made by the server.
    bool sent = false;
    // Where the button went, in its window's units.
    int x = 0;
    int y = 0;
};

// A button event as the server told it: when it was made, in SDL's ticks,
// and where in its window. SDL places its button events where its last move
// left the pointer, which a window moving under a still pointer (a switch of
// the window mode) leaves behind.
struct X11Button
{
    uint32_t madeTicks = 0;
    int x = 0;
    int y = 0;
};

// The X server's input times, and the making and place of the button event
// SDL reports next.
class X11InputTimes
{
public:
    void Note(const X11Input& input);
    // The SDL button event read at `readTicks` as the server told it, if it
    // did: the X event SDL read it from, same button, same way, read with it.
    // Asked once per button event.
    std::optional<X11Button> TakeButton(uint8_t sdlButton, bool pressed, uint32_t readTicks);

private:
    struct Button
    {
        X11Button told;
        uint32_t readTicks;
        uint8_t sdlButton;
        bool pressed;
    };
    X11InputClock mClock;
    std::optional<Button> mButton;
};

// Takes the X server's time and place of an input event SDL hands over (a
// system event off the X11 driver); anything else is passed over.
void NoteX11Input(const SDL_Event& event);
// The button event SDL reports as the server told it, if it did; asked once
// per button event.
std::optional<X11Button> TakeX11Button(const SDL_MouseButtonEvent& event);
} // namespace win32
