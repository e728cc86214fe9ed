#pragma once

// When the player made a press. SDL stamps an event when it reads it, which a
// long frame puts well after the press; the X server stamps it when it
// happens, on a clock of its own. The two clocks are matched by the smallest
// gap seen between them: that of an event read at once.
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
    std::optional<uint32_t> mOffset; // readTicks - serverTime, the smallest seen lately
    uint32_t mOffsetSeenAt = 0;
};

// Takes the X server's time of an input event SDL hands over (a system
// event off the X11 driver); anything else is passed over.
void NoteX11Input(const SDL_Event& event);
// When the button event SDL reports next was made, in SDL's ticks, if the
// server told it; asked once per button event.
std::optional<uint32_t> TakeX11ButtonMadeTicks();
} // namespace win32
