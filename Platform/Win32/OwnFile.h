#pragma once

// The one way a file of the program's own folder (the user folder: its log,
// its locks, the saved profiles) is opened. Nothing there is ever opened
// through a link: a link in a file's place is read as nothing, and for writing
// it gives way to a file of the program's own; a file that is also named
// elsewhere (a hard link) is never written, it gives way the same way. Only
// regular files are opened; a FIFO or a device is refused without waiting.
#include <string>

namespace win32
{
enum class OwnFileUse
{
    Read,      // an existing file, read only
    Write,     // written, made when missing, its bytes kept until the caller empties it
    Lock,      // read and written, made when missing; a hard link is left to the lock's holder
    CreateNew, // written, always a new file: whatever stood in its place (but a folder) is removed first
};

struct OwnFile
{
    int fd = -1;       // -1 on failure, errno telling why
    bool replaced = false; // a link stood in its place and gave way
};

// Opened with close-on-exec, blocking reads and writes.
OwnFile OpenOwnFile(const std::string& path, OwnFileUse use);

// Whether the descriptor is the file the name gives now, and the only name
// it has: a lock taken on anything else locks nothing the next copy sees.
bool IsOnlyNameOf(int fd, const std::string& path);
} // namespace win32
