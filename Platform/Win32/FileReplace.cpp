/*
 * Renames a file over another with renameat2, refusing an existing target unless
 * MOVEFILE_REPLACE_EXISTING is set. With MOVEFILE_WRITE_THROUGH it then fsyncs the target's
 * folder, so the new directory entry itself reaches the disk.
 */
#include "Platform/Win32/FileReplace.h"

#include "Platform/Win32/DebugOutput.h"
#include "Platform/Win32/Utf8.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
bool SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The folder is everything before the last slash: "a/b" gives "a", "/b" gives "/", and a bare
    // name gives ".".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags)
{
    if (!existingFileName || !*existingFileName || !newFileName || !*newFileName)
        return FALSE;
    const std::string from = win32::PathToUtf8(existingFileName);
    const std::string to = win32::PathToUtf8(newFileName);
    // RENAME_NOREPLACE makes the rename fail when the target exists instead of replacing it.
    const unsigned mode = (flags & MOVEFILE_REPLACE_EXISTING) ? 0u : RENAME_NOREPLACE;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), mode) != 0)
        return FALSE;
    // The rename stands whatever the sync gives: the new file is in place,
    // only its durability across a power loss is unsure.
    if ((flags & MOVEFILE_WRITE_THROUGH) && !SyncFolderOf(to))
        OutputDebugStringW((L"The folder of " + std::wstring(newFileName) + L" could not be synced after a rename\n").c_str());
    return TRUE;
}
