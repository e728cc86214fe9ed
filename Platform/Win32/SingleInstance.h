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
// which ShowWindow(SW_RESTORE) asks forward.
HWND FindFirstCopyOfFolder();
} // namespace win32
