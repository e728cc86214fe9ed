#pragma once

// What the system refuses the game on any thread (memory, a thread) ends as
// one stop, on the main thread: the log, the profiles, the box and the
// windows are the main thread's. A worker refused hands the refusal over and
// lets go of what it holds; the main thread runs the stop at its next loop
// turn (every message pump) or wait.
#include <chrono>
#include <new>
#include <system_error>

namespace win32
{
enum class Refused
{
    kMemory,
    kThread,
};

// Ends the process; never returns.
using MainThreadStop = void (*)(Refused what);

// Often enough for the stop to follow at once, rarely enough to cost nothing.
constexpr std::chrono::milliseconds kStopCheckSlice{20};
// How long a worker that cannot let go of what it holds waits for the main
// thread's stop: far beyond a loop turn or a wait, so a main thread still not
// there is held by the worker itself. The worker then ends the process.
constexpr std::chrono::seconds kMainThreadGrace{10};

// Set on the main thread, before any worker runs; null: a stop that only says
// so on standard error and exits with 1.
void SetMainThreadStop(MainThreadStop stop);
// The process's first thread, the one its main function runs on.
bool IsMainThread();

// A thread's creation refused by the system (a limit of processes or memory
// reached): std::thread and the libraries say so with EAGAIN.
bool IsRefusedThread(const std::system_error& error);

// From any thread: the refusal is the main thread's now (the first one kept).
// Allocates nothing and calls no library: async-signal-safe.
void HandOverRefusal(Refused what);
bool RefusalHandedOver();
// On the main thread, with a refusal handed over: runs the stop, once.
// Anywhere else, or with none, returns at once.
void StopIfRefusalHandedOver();
// Said by a stop of the main thread's own as it begins: a worker parked
// meanwhile then waits for it, however long the player takes.
void NoteMainThreadStopBegun();
// For a worker that cannot let go of what it holds (it ends in the terminate
// handler): hands over and waits for the main thread's stop; ends the process
// itself, with the line alone, when the stop has not begun within `grace`.
[[noreturn]] void HandOverAndPark(Refused what, std::chrono::milliseconds grace = kMainThreadGrace);

// Runs `body`; a refusal it throws is handed over, the body's locks released
// by the unwinding. False then.
template <class Body>
bool RunHandingOverRefusals(Body&& body)
{
    try
    {
        body();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        HandOverRefusal(Refused::kMemory);
    }
    catch (const std::system_error& error)
    {
        if (!IsRefusedThread(error))
            throw;
        HandOverRefusal(Refused::kThread);
    }
    return false;
}

// Waits on `changed` under `held` until `done`, in slices, each ending in the
// stop when a refusal was handed over meanwhile: a worker parked with it is
// never waited on for good.
template <class Changed, class Lock, class Done>
void WaitOrStop(Changed& changed, Lock& held, Done done)
{
    while (!changed.wait_for(held, kStopCheckSlice, done))
    {
        if (!RefusalHandedOver())
            continue;
        held.unlock();
        StopIfRefusalHandedOver();
        held.lock();
    }
}
} // namespace win32
