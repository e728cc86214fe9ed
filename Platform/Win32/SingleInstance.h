#pragma once

// A second copy of the program finds the first through an exclusive lock
// file in the user-data folder and asks it, over a local socket, to restore
// its window. FindWindowW (Platform/Win32/Window.h) is the entry.
#include "Platform/Win32/Types.h"

#include <string>

namespace win32
{
// The folder that holds the lock files; until it is set, no first copy is
// ever found.
void SetSingleInstanceFolder(const std::wstring& folder);
// Restore requests this process accepted so far.
unsigned GetRestoreRequestCount();
// The folder's own instance lock, looked for before anything in the folder
// is touched (the folder is made when missing): null when this process took
// it, and then it is the first copy (its next window adopts the lock, and
// FindWindowW finds no other copy); else a handle on the first copy's window,
// already asked forward: ShowWindow(SW_RESTORE) on it says whether that copy
// answered. A first copy that has no socket open (ending, or still starting)
// is given a few seconds to end or to answer.
HWND FindFirstCopyOfFolder();
// This process is ending: it takes no more requests from other copies (its
// socket closes; its locks stay until it is gone), so a copy started now waits
// for it to end and then runs, rather than being sent to a window about to go.
void EndSingleInstanceAnswers();
} // namespace win32
