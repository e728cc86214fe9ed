#pragma once

// Whether the system gives threads now, asked the way a library will ask:
// whatever refuses them (a limit of processes, a container's limit of tasks,
// a seccomp filter, a library put before the system's) answers the same.
namespace win32
{
// Whether `count` more threads can run at once now: each is made and held
// until all are, then let go. True for none.
bool ThreadsCanBeMade(unsigned count);
} // namespace win32
