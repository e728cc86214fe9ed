#pragma once

// The thread message queue: one message per PeekMessageW, dispatched
// synchronously to the window procedure. SDL events are translated into
// window messages here (Platform/Win32/Window.h has the message numbers).
#include "Platform/Win32/Types.h"
#include "Platform/Win32/Window.h"

#include <cstdint>
#include <functional>
#include <optional>

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// The rectangle, centred on a press, in which the next press may land and
// still make a double click (window units).
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
// Only the double-click metrics are kept; any other index answers 0.
int GetSystemMetrics(int index);

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
// Timers fire as WM_TIMER only when nothing else waits, at most one per due
// interval.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

#define QS_ALLINPUT 0x04FFu
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
// Sleeps until a message or an SDL event waits, or the time is up: no
// handles are taken (the count must be 0) and every wake mask means all input.
// The time the message being dispatched was made, in the performance
// counter's milliseconds (wrapping at 2^32): for a press, when the player
// made it, however long it waited; outside a dispatch, the counter as last read.
LONG GetMessageTime();
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);

namespace win32
{
// Work other stand-in layers need run on the main thread; every
// PeekMessageW runs it first. Returns an id for RemoveMainThreadWork.
int AddMainThreadWork(std::function<void()> work);
void RemoveMainThreadWork(int id);

// Test seams: the millisecond clock timers use (null: SDL's ticks) and the
// double-click time (500 ms by default).
void SetTimerClock(std::function<uint64_t()> clock);
void SetDoubleClickTime(uint32_t ms);
uint32_t GetDoubleClickTime();
// How far, either way, a double click's second press may lie from its first,
// in window units: as far as a hand drifts between two presses on a mouse or
// a touchpad. The game allows as much in its own units besides, so every
// double click is a double tap to it whatever the window's scale.
constexpr int kDoubleClickDrift = 8;
// Where the pointer was, in screen units, when the message being dispatched
// was made; nothing outside a dispatch.
std::optional<POINT> DispatchedMessagePoint();
} // namespace win32
