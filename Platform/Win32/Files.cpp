/*
 * Maps the Windows file-handle calls onto POSIX descriptors. The three openers each get a
 * descriptor their own way and pass it to Adopt, which refuses folders, clears the open-time
 * O_NONBLOCK and wraps the descriptor in a heap FileObject that also records read and write
 * rights. The I/O and query calls get that object back through ToFile and report failures through
 * SetLastError. A test can arm gBytesBeforeTheEnd so that WriteFile writes only that many more
 * bytes and then ends the process.
 */
#include "Platform/Win32/Files.h"

#include "Platform/Win32/LastError.h"
#include "Platform/Win32/OpenBeneath.h"
#include "Platform/Win32/Utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Owns the descriptor: Release closes it and sets mFd to -1, so the destructor closes only a
// descriptor that Release never took.
class FileObject final : public win32::KernelObject
{
public:
    FileObject(int fd, bool canRead, bool canWrite) : mFd(fd), mCanRead(canRead), mCanWrite(canWrite) {}

    bool Release() override
    {
        const int fd = mFd;
        mFd = -1;
        // The descriptor is gone even when close reports an error.
        if (::close(fd) != 0 && errno != EINTR)
        {
            SetLastError(Win32ErrorFromErrno(errno));
            return false;
        }
        return true;
    }

    ~FileObject() override
    {
        if (mFd >= 0)
            ::close(mFd);
    }

    int mFd;
    bool mCanRead;
    bool mCanWrite;
};

// Armed by a test that simulates a crash in the middle of a write.
int64_t gBytesBeforeTheEnd = -1;
// The exit status a test sees when the hook ends the process.
constexpr int kEndedByTestHook = 86;

// How many of the bytes may still be written before the process ends.
DWORD BytesBeforeTheEnd(DWORD count)
{
    // Negative means disarmed. Armed at 10, a 4-byte write gets 4 and leaves 6; a following 8-byte
    // write gets 6 and leaves 0, after which WriteFile exits.
    if (gBytesBeforeTheEnd < 0)
        return count;
    const DWORD allowed = gBytesBeforeTheEnd < count ? static_cast<DWORD>(gBytesBeforeTheEnd) : count;
    gBytesBeforeTheEnd -= allowed;
    return allowed;
}

// The handle of a descriptor just opened (or -1, errno telling why), as
// Windows gives it: never a folder, reads that wait for data.
HANDLE Adopt(int fd, bool canRead, bool canWrite);

FileObject* ToFile(HANDLE handle)
{
    // Null and INVALID_HANDLE_VALUE are rejected; any other handle is taken as a FileObject made
    // by Adopt and cast back through KernelObject, the way Adopt made it a HANDLE.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<FileObject*>(static_cast<win32::KernelObject*>(handle));
}
} // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile)
{
    if (fileName == nullptr || flagsAndAttributes != 0 || templateFile != nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const bool canRead = (desiredAccess & GENERIC_READ) != 0;
    const bool canWrite = (desiredAccess & GENERIC_WRITE) != 0;
    // Non-blocking only for the open itself: a FIFO with no writer would
    // otherwise hold the open for good.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (canRead && canWrite)
        flags |= O_RDWR;
    else if (canWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // OPEN_EXISTING adds no O_CREAT, so a missing file fails with the errno that open gives.
    switch (creationDisposition)
    {
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case OPEN_EXISTING: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }

    const std::string path = win32::PathToUtf8(fileName);
    int fd;
    do
        fd = ::open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    return Adopt(fd, canRead, canWrite);
}

HANDLE win32::CreateFileBeneath(LPCWSTR relativeName, LinkOut* out)
{
    if (relativeName == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Opened for reading only, with O_NONBLOCK that Adopt then clears.
    const int fd = OpenBeneath(AT_FDCWD, PathToUtf8(relativeName), O_RDONLY | O_NONBLOCK, out);
    return Adopt(fd, true, false);
}

HANDLE win32::CreateOwnFile(LPCWSTR fileName, OwnFileUse use)
{
    if (fileName == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const OwnFile file = OpenOwnFile(PathToUtf8(fileName), use);
    // Read access is withheld for CreateNew and Write, and write access for Read; any other use
    // gets both.
    return Adopt(file.fd, use != OwnFileUse::CreateNew && use != OwnFileUse::Write,
                 use != OwnFileUse::Read);
}

namespace
{
HANDLE Adopt(int fd, bool canRead, bool canWrite)
{
    if (fd < 0)
    {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // open accepts a folder for reading; Windows refuses it.
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Clearing O_NONBLOCK makes later reads and writes block as Windows ones do; only the open
    // itself needed it.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
    {
        SetLastError(Win32ErrorFromErrno(errno));
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    return static_cast<win32::KernelObject*>(new FileObject(fd, canRead, canWrite));
}
} // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead, LPOVERLAPPED overlapped)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    FileObject* object = ToFile(file);
    if (object == nullptr)
        return FALSE;
    // Overlapped I/O is refused; a null buffer is allowed only for a zero-byte read.
    if (overlapped != nullptr || (buffer == nullptr && bytesToRead != 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!object->mCanRead)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto* out = static_cast<char*>(buffer);
    DWORD total = 0;
    // Short reads are repeated until the count is met or read returns 0, so TRUE with fewer bytes
    // means the end of the file was reached; on error the bytes already read are still reported.
    while (total < bytesToRead)
    {
        const ssize_t n = ::read(object->mFd, out + total, bytesToRead - total);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            SetLastError(Win32ErrorFromErrno(errno));
            if (bytesRead != nullptr)
                *bytesRead = total;
            return FALSE;
        }
        if (n == 0)
            break; // end of file
        total += static_cast<DWORD>(n);
    }
    if (bytesRead != nullptr)
        *bytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               LPOVERLAPPED overlapped)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    FileObject* object = ToFile(file);
    if (object == nullptr)
        return FALSE;
    if (overlapped != nullptr || (buffer == nullptr && bytesToWrite != 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!object->mCanWrite)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* in = static_cast<const char*>(buffer);
    DWORD total = 0;
    // Disarmed, allowed equals bytesToWrite; armed, only the allowed bytes are written before the
    // process exits.
    const DWORD allowed = BytesBeforeTheEnd(bytesToWrite);
    while (total < allowed)
    {
        const ssize_t n = ::write(object->mFd, in + total, allowed - total);
        if (n < 0 && errno == EINTR)
            continue;
        // A write returning 0 for a nonzero count leaves errno meaningless, so it is reported as
        // ERROR_WRITE_FAULT.
        if (n <= 0)
        {
            SetLastError(n < 0 ? Win32ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
            if (bytesWritten != nullptr)
                *bytesWritten = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    // _exit skips destructors and stdio flushing, so the file holds exactly the bytes written, as
    // after a crash.
    if (allowed < bytesToWrite)
        _exit(kEndedByTestHook);
    if (bytesWritten != nullptr)
        *bytesWritten = total;
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    FileObject* object = ToFile(file);
    if (object == nullptr)
        return FALSE;
    if (::fsync(object->mFd) != 0)
    {
        SetLastError(Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

namespace win32::testing
{
void EndProcessAfterWrittenBytes(int64_t bytes)
{
    gBytesBeforeTheEnd = bytes;
}
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod)
{
    FileObject* object = ToFile(file);
    if (object == nullptr)
        return INVALID_SET_FILE_POINTER;
    int64_t move = distance;
    // With distanceHigh, both halves form one signed 64-bit offset: high 1 and low 0 give
    // 4,294,967,296; without it, distance is sign-extended alone.
    if (distanceHigh != nullptr)
        move = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                    static_cast<uint32_t>(distance));
    int64_t base = 0;
    // FILE_CURRENT reads the position with lseek and FILE_END the size with fstat; a failure of
    // either leaves base at -1.
    if (moveMethod == FILE_CURRENT)
        base = ::lseek(object->mFd, 0, SEEK_CUR);
    else if (moveMethod == FILE_END)
    {
        struct stat info;
        base = ::fstat(object->mFd, &info) == 0 ? info.st_size : -1;
    }
    else if (moveMethod != FILE_BEGIN)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0)
    {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    const int64_t target = base + move;
    // Seeking before the start fails without moving; a position past the end is passed to lseek as
    // it is.
    if (target < 0)
    {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(object->mFd, static_cast<off_t>(target), SEEK_SET) < 0)
    {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    // The new position comes back split: its high 32 bits in *distanceHigh, its low 32 as the
    // result.
    if (distanceHigh != nullptr)
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh)
{
    FileObject* object = ToFile(file);
    if (object == nullptr)
        return INVALID_FILE_SIZE;
    struct stat info;
    if (::fstat(object->mFd, &info) != 0)
    {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    // Without fileSizeHigh, a file of 4 GiB or more reports only its low 32 bits.
    if (fileSizeHigh != nullptr)
        *fileSizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

DWORD GetFileType(HANDLE file)
{
    FileObject* object = ToFile(file);
    if (object == nullptr)
        return FILE_TYPE_UNKNOWN;
    struct stat info;
    if (::fstat(object->mFd, &info) != 0)
    {
        SetLastError(Win32ErrorFromErrno(errno));
        return FILE_TYPE_UNKNOWN;
    }
    if (S_ISREG(info.st_mode))
        return FILE_TYPE_DISK;
    // Block devices count as character devices and sockets as pipes; Adopt never wraps a folder,
    // so anything else is unknown.
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return FILE_TYPE_CHAR;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return FILE_TYPE_PIPE;
    return FILE_TYPE_UNKNOWN;
}
