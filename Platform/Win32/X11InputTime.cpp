#include "Platform/Win32/X11InputTime.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <utility>

namespace win32
{
namespace
{
// Both clocks count milliseconds from their own start and never step: the
// match only loosens as fast as two such clocks drift apart, 1 ms in 10 s
// (100 ppm) at most, and no late read is taken for it however long the
// player left the game alone.
constexpr uint32_t kMillisecondsPerDriftMs = 10000;
// A press older than this when read is a mismatch of the clocks, not a stall.
constexpr uint32_t kLongestAgeMs = 60000;
// SDL reads an X button event and makes its own from it in one go: the two
// are read within this of each other.
constexpr uint32_t kSameReadMs = 10;
// X buttons 4 to 7 are the wheel's notches: SDL reports no button for them;
// it counts the side buttons from 8 on as its own from X1 on.
constexpr unsigned kFirstWheelButton = 4;
constexpr unsigned kLastWheelButton = 7;
constexpr unsigned kFirstSideButton = 8;

int32_t Signed(uint32_t difference)
{
    return static_cast<int32_t>(difference);
}

// Of two gaps, the one read later after its making.
uint32_t Later(uint32_t a, uint32_t b)
{
    return Signed(a - b) > 0 ? a : b;
}

X11InputTimes& InputTimes()
{
    static X11InputTimes times;
    return times;
}

bool ToInput(const XEvent& x, X11Input* input)
{
    input->sent = x.xany.send_event != False;
    switch (x.type)
    {
    case ButtonPress:
    case ButtonRelease:
        input->serverTime = static_cast<uint32_t>(x.xbutton.time);
        input->button = x.xbutton.button;
        input->pressed = x.type == ButtonPress;
        input->x = x.xbutton.x;
        input->y = x.xbutton.y;
        return true;
    case MotionNotify:
        input->serverTime = static_cast<uint32_t>(x.xmotion.time);
        return true;
    case KeyPress:
    case KeyRelease:
        input->serverTime = static_cast<uint32_t>(x.xkey.time);
        return true;
    default:
        return false;
    }
}
} // namespace

void X11InputClock::Observe(uint32_t serverTime, uint32_t readTicks)
{
    const uint32_t gap = readTicks - serverTime;
    const std::optional<uint32_t> previous = std::exchange(mLastGap, gap);
    if (!previous)
        return; // one event bears out nothing
    // Each event was read at least its gap after it was made, unless another
    // client stamped it; two in a row bear out the later of their gaps.
    const uint32_t borneOut = Later(gap, *previous);
    if (mOffset)
    {
        const uint32_t loosened = *mOffset + (readTicks - mOffsetSeenAt) / kMillisecondsPerDriftMs;
        if (Signed(borneOut - loosened) >= 0)
            return; // read at least as late after their making as the match allows
    }
    mOffset = borneOut;
    mOffsetSeenAt = readTicks;
}

uint32_t X11InputClock::MadeTicks(uint32_t serverTime, uint32_t readTicks) const
{
    if (!mOffset)
        return readTicks; // nothing to match the clocks by yet
    const uint32_t made = serverTime + *mOffset;
    const int32_t age = Signed(readTicks - made);
    if (age < 0 || age > Signed(kLongestAgeMs))
        return readTicks; // a time that does not fit its read
    return made;
}

void X11InputTimes::Note(const X11Input& input)
{
    if (input.sent)
    {
        // Its time is the sender's word: a button of it keeps its read time.
        mButton.reset();
        return;
    }
    mClock.Observe(input.serverTime, input.readTicks);
    if (input.button == 0)
        return; // a move or a key: only matched the clocks
    if (input.button >= kFirstWheelButton && input.button <= kLastWheelButton)
        return;
    const unsigned sdlButton =
        input.button >= kFirstSideButton ? input.button - kFirstSideButton + SDL_BUTTON_X1 : input.button;
    mButton = Button{{mClock.MadeTicks(input.serverTime, input.readTicks), input.x, input.y}, input.readTicks,
                     static_cast<uint8_t>(sdlButton), input.pressed};
}

std::optional<X11Button> X11InputTimes::TakeButton(uint8_t sdlButton, bool pressed, uint32_t readTicks)
{
    const std::optional<Button> button = std::exchange(mButton, std::nullopt);
    if (!button || button->sdlButton != sdlButton || button->pressed != pressed)
        return std::nullopt; // another button's, or SDL made nothing of it
    if (readTicks - button->readTicks > kSameReadMs)
        return std::nullopt; // read before, by itself: its SDL event never came
    return button->told;
}

void NoteX11Input(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    X11Input input;
    if (!ToInput(event.syswm.msg->msg.x11.event, &input))
        return;
    input.readTicks = event.syswm.timestamp;
    InputTimes().Note(input);
}

std::optional<X11Button> TakeX11Button(const SDL_MouseButtonEvent& event)
{
    return InputTimes().TakeButton(event.button, event.state == SDL_PRESSED, event.timestamp);
}
} // namespace win32
