/*
 * Keeps a last-error value for each thread, as the Win32 calls do, and maps POSIX errno values
 * onto the nearest Win32 error codes.
 */
#include "Platform/Win32/LastError.h"

#include <cerrno>

namespace
{
// Because this is thread_local, a failure on one thread never overwrites the code another thread
// is about to read.
thread_local DWORD tLastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return tLastError; }

void SetLastError(DWORD error) { tLastError = error; }

DWORD Win32ErrorFromErrno(int err)
{
    switch (err)
    {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    // Any errno value without a closer match reports ERROR_INVALID_PARAMETER, the same code EINVAL
    // gets.
    default: return ERROR_INVALID_PARAMETER;
    }
}
