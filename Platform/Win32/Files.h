#pragma once

// File handles over POSIX descriptors: the subset of the Win32 file calls the
// engine makes. Failures return INVALID_HANDLE_VALUE or FALSE and set the
// thread's last error.
#include "Platform/Win32/Handles.h"
#include "Platform/Win32/OwnFile.h"
#include "Platform/Win32/Types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u

#define FILE_TYPE_UNKNOWN 0u
#define FILE_TYPE_DISK 1u
#define FILE_TYPE_CHAR 2u
#define FILE_TYPE_PIPE 3u

#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// Share modes are accepted and ignored; flags and template must be 0.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Transfer until the count is done, the end of the file, or an error;
// the count moved is stored even on failure.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               LPOVERLAPPED overlapped);
// Puts what was written on the disk.
BOOL FlushFileBuffers(HANDLE file);

// Returns the low 32 bits of the new position; a position before the start
// fails with ERROR_NEGATIVE_SEEK and leaves the position as it was.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);

DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh);

// FILE_TYPE_DISK for a regular file; FILE_TYPE_CHAR for a device, FILE_TYPE_PIPE
// for a FIFO or socket: neither has a size to trust.
DWORD GetFileType(HANDLE file);

namespace win32
{
struct LinkOut;

// CreateFileW for reading an existing file named below the current folder (a
// program's data root), following links only while they stay below it (see
// OpenBeneath): a way out fails with ERROR_NOT_SAME_DEVICE, the link in *out.
HANDLE CreateFileBeneath(LPCWSTR relativeName, LinkOut* out);

// CreateFileW for a file of the program's own folder (see OwnFile): never
// through a link, a regular file only; written, a link or a file named twice
// in its place gives way to a new one.
HANDLE CreateOwnFile(LPCWSTR fileName, OwnFileUse use);
} // namespace win32

namespace win32::testing
{
// Ends the process (exit status 86) as soon as this many more bytes have gone
// through WriteFile, the bytes before that point written: a crash mid-save.
void EndProcessAfterWrittenBytes(int64_t bytes);
}
