#include "Platform/Win32/X11InputTime.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <utility>

namespace win32
{
namespace
{
// The smallest gap is taken afresh after this long, so the match follows
// two clocks that drift apart.
constexpr uint32_t kOffsetLifeMs = 60000;
// A press older than this when read is a mismatch of the clocks, not a stall.
constexpr uint32_t kLongestAgeMs = 60000;
// X buttons 4 to 7 are the wheel's notches: SDL reports no button for them.
constexpr unsigned kFirstWheelButton = 4;
constexpr unsigned kLastWheelButton = 7;

int32_t Signed(uint32_t difference)
{
    return static_cast<int32_t>(difference);
}

struct Pending
{
    X11InputClock clock;
    std::optional<uint32_t> buttonMadeTicks;
};

Pending& State()
{
    static Pending pending;
    return pending;
}

bool InputTime(const XEvent& x, uint32_t* time)
{
    switch (x.type)
    {
    case ButtonPress:
    case ButtonRelease:
        *time = static_cast<uint32_t>(x.xbutton.time);
        return true;
    case MotionNotify:
        *time = static_cast<uint32_t>(x.xmotion.time);
        return true;
    case KeyPress:
    case KeyRelease:
        *time = static_cast<uint32_t>(x.xkey.time);
        return true;
    default:
        return false;
    }
}
} // namespace

void X11InputClock::Observe(uint32_t serverTime, uint32_t readTicks)
{
    const uint32_t offset = readTicks - serverTime;
    const bool stale = Signed(readTicks - mOffsetSeenAt) > Signed(kOffsetLifeMs);
    if (mOffset && !stale && Signed(offset - *mOffset) > 0)
        return; // read later after its making than the best seen
    mOffset = offset;
    mOffsetSeenAt = readTicks;
}

uint32_t X11InputClock::MadeTicks(uint32_t serverTime, uint32_t readTicks) const
{
    if (!mOffset)
        return readTicks; // nothing to match the clocks by yet
    const uint32_t made = serverTime + *mOffset;
    const int32_t age = Signed(readTicks - made);
    if (age < 0 || age > Signed(kLongestAgeMs))
        return readTicks;
    return made;
}

void NoteX11Input(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    uint32_t time = 0;
    if (!InputTime(x, &time))
        return;
    Pending& state = State();
    state.clock.Observe(time, event.syswm.timestamp);
    if (x.type != ButtonPress && x.type != ButtonRelease)
        return; // a move or a key: only matched the clocks
    if (x.xbutton.button >= kFirstWheelButton && x.xbutton.button <= kLastWheelButton)
        return;
    state.buttonMadeTicks = state.clock.MadeTicks(time, event.syswm.timestamp);
}

std::optional<uint32_t> TakeX11ButtonMadeTicks()
{
    return std::exchange(State().buttonMadeTicks, std::nullopt);
}
} // namespace win32
