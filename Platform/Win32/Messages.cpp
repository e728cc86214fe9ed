#include "Platform/Win32/Clock.h"
#include "Platform/Win32/Input.h"
#include "Platform/Win32/MainThreadStop.h"
#include "Platform/Win32/WindowState.h"
#include "Platform/Win32/X11Errors.h"
#include "Platform/Win32/X11InputTime.h"
#include "Platform/Win32/X11Losses.h"

#include <utf8.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using namespace win32;

namespace
{
struct Work
{
    int id;
    std::function<void()> fn;
};

std::vector<Work>& WorkList()
{
    static std::vector<Work> list;
    return list;
}

void RunMainThreadWork()
{
    // A copy: work may add or remove work while it runs.
    std::vector<Work> list = WorkList();
    for (Work& w : list)
        w.fn();
}

LPARAM PointParam(int x, int y)
{
    return MAKELPARAM(x, y);
}

bool InsideClient(const WindowImpl& w, int x, int y)
{
    return x >= 0 && y >= 0 && x < w.client.right - w.client.left && y < w.client.bottom - w.client.top;
}

WPARAM MouseKeyFlags()
{
    const BYTE* keys = GetState().keys;
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

// `ageMs`: how long before now the input was made.
void PostEntry(QueuedMessage entry, uint32_t ageMs = 0)
{
    // Rounded up: a message is never older than its read.
    entry.msg.time = LastReadMilliseconds(true) - ageMs;
    entry.msg.pt = GetState().lastCursor;
    GetState().queue.push_back(std::move(entry));
}

void PostMade(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t ageMs)
{
    QueuedMessage entry;
    entry.msg.hwnd = hwnd;
    entry.msg.message = message;
    entry.msg.wParam = wParam;
    entry.msg.lParam = lParam;
    PostEntry(std::move(entry), ageMs);
}

// The message being dispatched, for GetMessageTime and its point.
struct Dispatched
{
    DWORD time;
    POINT pt;
};

std::optional<Dispatched>& DispatchedMessage()
{
    static std::optional<Dispatched> dispatched;
    return dispatched;
}

void PostToAll(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (HWND hwnd : GetState().live)
        Post(hwnd, message, wParam, lParam);
}

// Another client destroyed the window under us: closed as by its close
// button, the program saves and ends instead of drawing into nothing.
void CloseLostWindow(HWND hwnd)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (w->lost)
        return; // its close is on the way
    w->lost = true;
    // What waits for it was meant for a window that is gone; the close
    // comes next, not after a backlog of one message a frame.
    DropMessages(hwnd);
    Post(hwnd, WM_CLOSE, 0, 0);
}

void CloseDestroyedWindows(const SDL_Event& event)
{
    for (HWND hwnd : GetState().live)
        if (DestroysX11Window(event, hwnd->sdlWindow))
            CloseLostWindow(hwnd);
}

// An X error named a missing window: each of ours the server no longer
// knows is closed, the destroy event seen or not.
void CloseVanishedWindows()
{
    if (!TakeX11MissingWindowError())
        return;
    for (HWND hwnd : std::vector<HWND>(GetState().live))
        if (X11WindowIsGone(hwnd->sdlWindow))
            CloseLostWindow(hwnd);
    // The query's own error is about a window already closed.
    (void)TakeX11MissingWindowError();
}

void TranslateWindowEvent(HWND hwnd, WindowImpl& w, const SDL_WindowEvent& e)
{
    const LPARAM size = MAKELPARAM(w.client.right - w.client.left, w.client.bottom - w.client.top);
    switch (e.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(hwnd, WM_ACTIVATEAPP, TRUE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(hwnd, WM_ACTIVATEAPP, FALSE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        w.minimized = true;
        Post(hwnd, WM_SIZE, SIZE_MINIMIZED, size);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        w.minimized = false;
        w.maximized = true;
        Post(hwnd, WM_SIZE, SIZE_MAXIMIZED, size);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        w.minimized = w.maximized = false;
        Post(hwnd, WM_SIZE, SIZE_RESTORED, size);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        w.client.right = w.client.left + e.data1;
        w.client.bottom = w.client.top + e.data2;
        Post(hwnd, WM_SIZE, w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_MOVED:
        w.client = {e.data1, e.data2, e.data1 + (w.client.right - w.client.left),
                    e.data2 + (w.client.bottom - w.client.top)};
        Post(hwnd, WM_MOVE, 0, MAKELPARAM(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        w.paintPending = true;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(hwnd, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_ENTER:
        w.pointerInside = true;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        w.pointerInside = false;
        break;
    default:
        break;
    }
}

void TranslateKey(HWND hwnd, const SDL_KeyboardEvent& e)
{
    // A key no virtual key names (the keypad comma, the Japanese yen and ro
    // keys) still comes with its character, as VK_PACKET does.
    UINT vk = VirtualKeyFromSDL(e.keysym);
    if (!vk)
        vk = VK_PACKET;
    const bool down = e.type == SDL_KEYDOWN;
    const bool altKey = vk == VK_MENU;
    const bool altHeld = (e.keysym.mod & KMOD_ALT) != 0 || (altKey && down);
    QueuedMessage entry;
    entry.msg.hwnd = hwnd;
    entry.msg.message = (altKey || altHeld) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    entry.msg.wParam = vk;
    entry.msg.lParam = static_cast<LPARAM>(1u | ((e.keysym.scancode & 0xFFu) << 16) | (altHeld ? 1u << 29 : 0u)
                                           | (e.repeat || !down ? 1u << 30 : 0u) | (down ? 0u : 1u << 31));
    entry.mod = e.keysym.mod;
    entry.sidedKey = SidedVirtualKeyFromSDL(e.keysym);
    if (down)
        if (char32_t c = ControlCharacter(vk, e.keysym.mod))
            entry.text = c;
    PostEntry(std::move(entry));
}

void TranslateText(HWND hwnd, const SDL_TextInputEvent& e)
{
    State& s = GetState();
    if (!s.textTarget || s.queue.empty())
        return;
    QueuedMessage& last = s.queue.back();
    if (last.msg.hwnd != hwnd || (last.msg.message != WM_KEYDOWN && last.msg.message != WM_SYSKEYDOWN)
        || !last.text.empty())
        return;
    std::string bytes(e.text, strnlen(e.text, sizeof(e.text)));
    std::string valid = utf8::replace_invalid(bytes);
    last.text = utf8::utf8to32(valid);
}

void TrackPointer(HWND, WindowImpl& w, int x, int y)
{
    w.pointer = {x, y};
    GetState().lastCursor = {w.client.left + x, w.client.top + y};
}

void TranslateButton(HWND hwnd, WindowImpl& w, const SDL_MouseButtonEvent& e)
{
    // When and where the player made it: the server's word where it has
    // one, else when SDL read it and where SDL last saw the pointer. Taken
    // for every button, so none is left for the next.
    const std::optional<X11Button> told = TakeX11Button(e);
    uint32_t made = told ? told->madeTicks : e.timestamp;
    if (static_cast<int32_t>(e.timestamp - made) < 0)
        made = e.timestamp;
    const int x = told ? told->x : e.x;
    const int y = told ? told->y : e.y;
    UINT base;
    switch (e.button)
    {
    case SDL_BUTTON_LEFT:
        base = WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        base = WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        base = WM_MBUTTONDOWN;
        break;
    default:
        return;
    }
    TrackPointer(hwnd, w, x, y);
    UINT message = base + 1; // the up message
    if (e.state == SDL_PRESSED)
    {
        // Decided here, not from SDL's click count, so the time and distance
        // are the ones this stand-in documents; timed as made, so two presses
        // read together after a long frame are still told apart.
        const PressRecord& prev = w.lastPress;
        const bool isDouble = prev.button == e.button && made - prev.time < GetState().doubleClickTime
                              && std::abs(x - prev.x) <= kDoubleClickDrift
                              && std::abs(y - prev.y) <= kDoubleClickDrift;
        message = isDouble ? base + 2 : base;
        // The press after a double click starts a new count.
        w.lastPress = isDouble ? PressRecord{} : PressRecord{e.button, made, x, y};
    }
    // SDL read it in this pump: its age is how long before now it was made,
    // now read afresh, for a press is judged against what the screen showed then.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    PostMade(hwnd, message, MouseKeyFlags(), PointParam(x, y), e.timestamp - made);
}

void TranslateMotion(HWND hwnd, WindowImpl& w, const SDL_MouseMotionEvent& e)
{
    TrackPointer(hwnd, w, e.x, e.y);
    if (!InsideClient(w, e.x, e.y))
        return;
    State& s = GetState();
    if (!s.queue.empty() && s.queue.back().msg.hwnd == hwnd && s.queue.back().msg.message == WM_MOUSEMOVE)
    {
        s.queue.back().msg.lParam = PointParam(e.x, e.y);
        return;
    }
    Post(hwnd, WM_MOUSEMOVE, MouseKeyFlags(), PointParam(e.x, e.y));
}

void TranslateWheel(HWND hwnd, WindowImpl& w, const SDL_MouseWheelEvent& e)
{
    int notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
    if (notches == 0)
        return;
    const int delta = notches * WHEEL_DELTA;
    const WPARAM wParam = (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16) | MouseKeyFlags();
    Post(hwnd, WM_MOUSEWHEEL, wParam, PointParam(w.client.left + w.pointer.x, w.client.top + w.pointer.y));
}

bool Matches(HWND filter, HWND hwnd)
{
    return !filter || filter == hwnd;
}

void FillMessage(MSG* out, HWND hwnd, UINT message, WPARAM wParam)
{
    *out = {};
    out->hwnd = hwnd;
    out->message = message;
    out->wParam = wParam;
    out->time = LastReadMilliseconds(true);
    out->pt = GetState().lastCursor;
}
} // namespace

namespace win32
{
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowImpl* w = LookupWindow(hwnd);
    return w && w->proc ? w->proc(hwnd, message, wParam, lParam) : 0;
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    PostMade(hwnd, message, wParam, lParam, 0);
}

void DropMessages(HWND hwnd)
{
    auto& q = GetState().queue;
    q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; }),
            q.end());
}

void TranslateSDLEvent(const SDL_Event& event)
{
    State& s = GetState();
    const bool wasTextTarget = s.textTarget;
    s.textTarget = false;
    switch (event.type)
    {
    case SDL_QUIT:
        PostToAll(WM_CLOSE, 0, 0);
        return;
    case SDL_DISPLAYEVENT:
        PostToAll(WM_DISPLAYCHANGE, 32, 0);
        return;
    case SDL_SYSWMEVENT:
        NoteX11Input(event);
        CloseDestroyedWindows(event);
        return;
    default:
        break;
    }
    uint32_t id = 0;
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        id = event.window.windowID;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        id = event.key.windowID;
        break;
    case SDL_TEXTINPUT:
        id = event.text.windowID;
        break;
    case SDL_MOUSEMOTION:
        id = event.motion.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        id = event.button.windowID;
        break;
    case SDL_MOUSEWHEEL:
        id = event.wheel.windowID;
        break;
    default:
        return; // touch and everything else: nothing
    }
    HWND hwnd = FindWindowBySDLId(id);
    if (!hwnd)
        return;
    WindowImpl& w = *LookupWindow(hwnd);
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(hwnd, w, event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(hwnd, event.key);
        s.textTarget = event.type == SDL_KEYDOWN;
        break;
    case SDL_TEXTINPUT:
        s.textTarget = wasTextTarget;
        TranslateText(hwnd, event.text);
        s.textTarget = false;
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(hwnd, w, event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(hwnd, w, event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(hwnd, w, event.wheel);
        break;
    default:
        break;
    }
}

int AddMainThreadWork(std::function<void()> work)
{
    static int nextId = 0;
    WorkList().push_back({++nextId, std::move(work)});
    return nextId;
}

void RemoveMainThreadWork(int id)
{
    auto& list = WorkList();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Work& w) { return w.id == id; }), list.end());
}

void SetTimerClock(std::function<uint64_t()> clock)
{
    GetState().clock = std::move(clock);
}

void SetDoubleClickTime(uint32_t ms)
{
    GetState().doubleClickTime = ms;
}

uint32_t GetDoubleClickTime()
{
    return GetState().doubleClickTime;
}
} // namespace win32

int GetSystemMetrics(int index)
{
    // The rectangle spans the drift either way.
    constexpr int kDoubleClickRectangle = 2 * kDoubleClickDrift;
    return index == SM_CXDOUBLECLK || index == SM_CYDOUBLECLK ? kDoubleClickRectangle : 0;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT, UINT, UINT removeMsg)
{
    // Every loop turn pumps: a worker's refusal ends here, before anything
    // of the turn runs.
    win32::StopIfRefusalHandedOver();
    RunMainThreadWork();
    if (!msg || !SDL_WasInit(SDL_INIT_VIDEO))
        return FALSE;
    HideWindowsLeftHidden();
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        TranslateSDLEvent(event);
    CloseVanishedWindows();
    // After the events: a window a termination request closes takes none.
    PollRestoreRequests();

    State& s = GetState();
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it)
    {
        if (!Matches(hwnd, it->msg.hwnd))
            continue;
        *msg = it->msg;
        if (removeMsg & PM_REMOVE)
        {
            QueuedMessage entry = std::move(*it);
            s.queue.erase(it);
            OnMessageTaken(entry);
        }
        return TRUE;
    }
    // Paint, then timers, only when nothing else waits.
    for (HWND w : s.live)
        if (Matches(hwnd, w) && LookupWindow(w)->paintPending)
        {
            FillMessage(msg, w, WM_PAINT, 0);
            return TRUE;
        }
    const uint64_t now = Now();
    for (HWND w : s.live)
    {
        if (!Matches(hwnd, w))
            continue;
        for (Timer& t : LookupWindow(w)->timers)
            if (now >= t.due)
            {
                FillMessage(msg, w, WM_TIMER, t.id);
                if (removeMsg & PM_REMOVE)
                    t.due = now + t.interval; // never accumulated
                return TRUE;
            }
    }
    return FALSE;
}

DWORD MsgWaitForMultipleObjects(DWORD, const HANDLE*, BOOL, DWORD milliseconds, DWORD)
{
    if (!GetState().queue.empty())
        return WAIT_OBJECT_0;
    // In slices: a worker's refusal ends the wait in the stop.
    const uint64_t start = SDL_GetTicks64();
    for (;;)
    {
        win32::StopIfRefusalHandedOver();
        const uint64_t waited = std::min<uint64_t>(SDL_GetTicks64() - start, milliseconds);
        const DWORD slice = DWORD(std::min<uint64_t>(milliseconds - waited, win32::kStopCheckSlice.count()));
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            SDL_Delay(slice);
        // Wakes as soon as SDL has an event (left in its queue for the pump).
        else if (SDL_WaitEventTimeout(nullptr, static_cast<int>(slice)))
            return WAIT_OBJECT_0;
        if (SDL_GetTicks64() - start >= milliseconds)
            return WAIT_TIMEOUT;
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    State& s = GetState();
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || !s.hasLastKeyDown
        || s.lastKeyText.empty())
        return FALSE;
    const MSG& k = s.lastKeyDown;
    if (k.hwnd != msg->hwnd || k.message != msg->message || k.wParam != msg->wParam || k.lParam != msg->lParam)
        return FALSE;
    const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // At the front, in text order.
    for (auto c = s.lastKeyText.rbegin(); c != s.lastKeyText.rend(); ++c)
    {
        QueuedMessage entry;
        entry.msg = *msg;
        entry.msg.message = charMessage;
        entry.msg.wParam = *c;
        s.queue.push_front(std::move(entry));
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    // A message dispatched inside another's handling has its own time.
    const std::optional<Dispatched> outer = std::exchange(DispatchedMessage(), Dispatched{msg->time, msg->pt});
    const LRESULT result = Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    DispatchedMessage() = outer;
    return result;
}

LONG GetMessageTime()
{
    const std::optional<Dispatched>& dispatched = DispatchedMessage();
    return static_cast<LONG>(dispatched ? dispatched->time : LastReadMilliseconds());
}

std::optional<POINT> win32::DispatchedMessagePoint()
{
    const std::optional<Dispatched>& dispatched = DispatchedMessage();
    if (!dispatched)
        return std::nullopt;
    return dispatched->pt;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w)
        return 0;
    Timer timer{id, elapseMs, Now() + elapseMs};
    for (Timer& t : w->timers)
        if (t.id == id)
        {
            t = timer;
            return id;
        }
    w->timers.push_back(timer);
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    WindowImpl* w = LookupWindow(hwnd);
    if (!w)
        return FALSE;
    auto it = std::remove_if(w->timers.begin(), w->timers.end(), [id](const Timer& t) { return t.id == id; });
    BOOL found = it != w->timers.end() ? TRUE : FALSE;
    w->timers.erase(it, w->timers.end());
    return found;
}
