#pragma once

// The process groups of the compilers running now, so that every end of the
// game ends them too: the compiler itself dies with the thread that started
// it (its parent-death signal), and what it started in its group is ended
// here by the game's own ends that skip the teardown (the end watchdog).
#include <sys/types.h>

namespace d3dx9 {

// Compiles that run at once, one a thread; past this a group is not kept,
// and only the parent-death signal ends its compiler.
constexpr int kMaxRunningCompilers = 16;

// The group (led by pid) joins the running ones; false when none is free.
// Once they were ended, a group that joins is ended at once.
bool AddRunningCompiler(pid_t pid);
// Before the group's leader is reaped, while its id cannot be taken again.
void RemoveRunningCompiler(pid_t pid);
// Kills every group still running, and every one started after: the game is
// ending. Safe in a signal handler and on any thread: it takes no lock and
// allocates nothing.
void EndRunningCompilers();
// Whether EndRunningCompilers was called: no compiler is started any more.
bool RunningCompilersEnded();

} // namespace d3dx9
