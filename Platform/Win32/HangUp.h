#pragma once

// A hang-up (a closed terminal, a session logout) ends the program as a
// termination request does: SDL turns SIGTERM and SIGINT into its quit event,
// which closes every window; SIGHUP is passed on as SIGTERM.
namespace win32
{
// Once SDL handles SIGTERM; a SIGHUP that is ignored (nohup) stays ignored.
void CatchHangUp();
// True once after a hang-up arrived.
bool TakeHangUp();
} // namespace win32
