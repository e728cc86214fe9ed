#pragma once

// What the start may ask of the machine, known before anything of the
// graphics is asked for: the graphics library cannot survive a refused block
// or thread (it aborts, faults or waits for ever), so a refusal there is
// never caught afterwards.
#include <cstddef>
#include <functional>
#include <string>

namespace framework
{
// The address space the start takes beyond what is mapped before its window:
// the graphics library's code and context, the start's pictures decoded and
// uploaded, drawn on the game's own thread. Measured at about 460 MiB on the
// shipped data; the rest is the margin a library's growth takes.
constexpr size_t kStartRoom = size_t(512) << 20;
// What each thread more takes of it: its stack (8 MiB by default) and its
// share of the allocator's arenas.
constexpr size_t kRoomPerThread = size_t(10) << 20;
// Threads the graphics library may start beside its pools (its shader cache's).
constexpr unsigned kLibraryHelperThreads = 2;

// The address space a level's opening takes beyond what the level select
// holds: its scenery and sprites decoded and uploaded, the renderer's code for
// its draws. The shipped levels take less than 16 MiB.
constexpr size_t kLevelRoom = size_t(64) << 20;

// How the start goes.
enum class StartPlan
{
    kThreaded,     // as asked: the renderer's threads and the decoders' threads
    kOwnThread,    // the renderer draws, and the pictures decode, on the game's own thread
    kRefusedMemory // not even that much: the memory stop, before the window
};

struct StartJudgement
{
    StartPlan plan = StartPlan::kThreaded;
    // Why the plan is not the first, for the log; empty for the first.
    std::wstring why;
};

// The machine as the start asks it.
struct StartMachine
{
    // Address space that can be mapped now, up to what is asked.
    std::function<size_t(size_t wanted)> room;
    // Whether this many threads can run at once now.
    std::function<bool(unsigned count)> threads;
};

// Judged with what the machine gives now. `rendererThreads`: what the
// graphics library will start with its context; `helperThreads`: the game's
// own beside it (the picture decoders).
StartJudgement JudgeStart(const StartMachine& machine, unsigned rendererThreads, unsigned helperThreads);
// Logs what is missing and stops as memory refused (std::bad_alloc) unless
// `bytes` of address space can be had now, before `what` asks for it.
void RequireRoom(const StartMachine& machine, size_t bytes, const wchar_t* what);
// The machine itself: its address space and its threads.
StartMachine ThisMachine();
} // namespace framework
