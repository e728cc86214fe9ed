#include "Platform/Win32/OwnFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Each round clears one thing that stood in the name's place; one that keeps
// coming back is someone else's doing, and the open fails.
constexpr int kOpenAttempts = 4;
constexpr mode_t kFileMode = 0644;
constexpr mode_t kLockMode = 0600; // the locks say only which process runs

int Flags(win32::OwnFileUse use)
{
    // Never through a link; without waiting on a FIFO; never a terminal.
    constexpr int kAlways = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (use)
    {
    case win32::OwnFileUse::Read: return kAlways | O_RDONLY;
    case win32::OwnFileUse::Write: return kAlways | O_WRONLY | O_CREAT;
    case win32::OwnFileUse::Lock: return kAlways | O_RDWR | O_CREAT;
    case win32::OwnFileUse::CreateNew: return kAlways | O_WRONLY | O_CREAT | O_EXCL;
    }
    return kAlways | O_RDONLY;
}

bool IsLink(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The name freed for a new file: any entry but a folder is removed (a link
// goes itself, never what it names).
bool FreeName(const std::string& path)
{
    struct stat info = {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode))
    {
        errno = EISDIR;
        return false;
    }
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

int OpenOnce(const std::string& path, win32::OwnFileUse use)
{
    const mode_t mode = use == win32::OwnFileUse::Lock ? kLockMode : kFileMode;
    int fd;
    do
        fd = ::open(path.c_str(), Flags(use), mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void CloseKeepingError(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
}
} // namespace

namespace win32
{
OwnFile OpenOwnFile(const std::string& path, OwnFileUse use)
{
    OwnFile result;
    const bool writes = use != OwnFileUse::Read;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt)
    {
        if (use == OwnFileUse::CreateNew && !FreeName(path))
            return result;
        const int fd = OpenOnce(path, use);
        if (fd < 0)
        {
            // A link stands where the file goes: it gives way to the program's
            // own file. Read, it is only refused.
            if (writes && errno == ELOOP && IsLink(path))
            {
                if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                    return result;
                result.replaced = true;
                continue;
            }
            // Something took the freed name between the two calls.
            if (use == OwnFileUse::CreateNew && errno == EEXIST)
                continue;
            return result;
        }
        struct stat info = {};
        if (::fstat(fd, &info) != 0)
        {
            CloseKeepingError(fd);
            return result;
        }
        if (!S_ISREG(info.st_mode))
        {
            ::close(fd);
            errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            return result;
        }
        // Written, a file with another name would change that other file too.
        // A lock's holder decides, once it holds it (see IsOnlyNameOf).
        if ((use == OwnFileUse::Write || use == OwnFileUse::CreateNew) && info.st_nlink > 1)
        {
            ::close(fd);
            if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                return result;
            result.replaced = true;
            continue;
        }
        const int status = ::fcntl(fd, F_GETFL);
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        {
            CloseKeepingError(fd);
            return result;
        }
        result.fd = fd;
        return result;
    }
    errno = ELOOP;
    return result;
}

bool IsOnlyNameOf(int fd, const std::string& path)
{
    struct stat opened = {};
    struct stat named = {};
    if (::fstat(fd, &opened) != 0 || ::lstat(path.c_str(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino && opened.st_nlink == 1;
}
} // namespace win32
