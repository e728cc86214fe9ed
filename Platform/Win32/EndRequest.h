#pragma once

// Whether the program was asked to end (SIGTERM, SIGINT, or a hang-up passed
// on as SIGTERM): the handlers that take such a request note it, and what
// would make the program wait on the player (a message box) reads it, so a
// request that came a moment before the wait is not kept waiting on.
namespace win32
{
// Async-signal-safe.
void NoteEndRequest();
bool EndRequested();
} // namespace win32
