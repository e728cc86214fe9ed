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
};

// The X server's input times, and the making of the button event SDL reports
// next.
class X11InputTimes
{
public:
    void Note(const X11Input& input);
    // When the SDL button event read at `readTicks` was made, in SDL's ticks,
    // if the server told it: the X event SDL read it from, same button, same
    // way, read with it. Asked once per button event.
    std::optional<uint32_t> TakeButtonMadeTicks(uint8_t sdlButton, bool pressed, uint32_t readTicks);

private:
    struct Button
    {
        uint32_t madeTicks;
        uint32_t readTicks;
        uint8_t sdlButton;
        bool pressed;
    };
    X11InputClock mClock;
    std::optional<Button> mButton;
};

// Takes the X server's time of an input event SDL hands over (a system
// event off the X11 driver); anything else is passed over.
void NoteX11Input(const SDL_Event& event);
// When the button event SDL reports was made, in SDL's ticks, if the server
// told it; asked once per button event.
std::optional<uint32_t> TakeX11ButtonMadeTicks(const SDL_MouseButtonEvent& event);
} // namespace win32
