#include "Platform/Win32/OpenBeneath.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace win32
{
namespace
{
void Split(const std::string& name, std::deque<std::string>& parts, bool atFront)
{
    std::vector<std::string> split;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".")
            split.push_back(part);
        start = end + 1;
    }
    if (atFront)
        parts.insert(parts.begin(), split.begin(), split.end());
    else
        parts.insert(parts.end(), split.begin(), split.end());
}

// The folders walked into below the starting one, each with its name: ".."
// goes back one, and none above the start.
class Walk
{
public:
    explicit Walk(int folder) : mFolder(folder) {}
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk()
    {
        for (int fd : mOpened)
            close(fd);
    }

    int Current() const { return mOpened.empty() ? mFolder : mOpened.back(); }
    bool AtStart() const { return mOpened.empty(); }
    void Enter(int fd, const std::string& name)
    {
        mOpened.push_back(fd);
        mNames.push_back(name);
    }
    void Leave()
    {
        close(mOpened.back());
        mOpened.pop_back();
        mNames.pop_back();
    }
    // The path below the start of an entry of the current folder.
    std::string PathOf(const std::string& name) const
    {
        std::string path;
        for (const std::string& part : mNames)
            path += part + "/";
        return path + name;
    }

private:
    int mFolder;
    std::vector<int> mOpened;
    std::vector<std::string> mNames;
};

int Fail(int error)
{
    errno = error;
    return -1;
}

// Refusals the walk may answer otherwise, or must name: a way out, a loop, a
// kernel without the call or one that keeps it from this program, a rename
// that raced the resolution.
bool WalkAgain(int error)
{
    switch (error)
    {
    case EXDEV:
    case ELOOP:
    case ENOSYS:
    case EPERM:
    case EINVAL:
    case E2BIG:
    case EAGAIN:
        return true;
    default:
        return false;
    }
}
} // namespace

int OpenBeneath(int folder, const std::string& name, int flags, LinkOut* out)
{
    // Every part opened, asked and closed in turn costs three calls into the
    // kernel: for a file deep in the data root, most of what reading it costs.
    open_how how{};
    how.flags = uint64_t(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH;
    int fd;
    do
        fd = int(syscall(SYS_openat2, folder, name.c_str(), &how, sizeof how));
    while (fd < 0 && errno == EINTR);
    if (fd >= 0 || !WalkAgain(errno))
        return fd;
    return OpenBeneathByWalk(folder, name, flags, out);
}

int OpenBeneathByWalk(int folder, const std::string& name, int flags, LinkOut* out)
{
    if (name.empty())
        return Fail(ENOENT);
    // The link a ".." that climbs out came from; none for the name's own.
    LinkOut last{std::string(), name};
    if (name.front() == '/')
    {
        if (out)
            *out = last;
        return Fail(EXDEV);
    }
    std::deque<std::string> parts;
    Split(name, parts, false);
    Walk walk(folder);
    int links = 0;
    while (!parts.empty())
    {
        const std::string part = parts.front();
        parts.pop_front();
        if (part == "..")
        {
            if (walk.AtStart())
            {
                if (out)
                    *out = last;
                return Fail(EXDEV);
            }
            walk.Leave();
            continue;
        }
        // The entry itself, a link not followed: only its kind is asked.
        const int entry = openat(walk.Current(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (entry < 0)
            return -1;
        struct stat info;
        if (fstat(entry, &info) != 0)
        {
            const int error = errno;
            close(entry);
            return Fail(error);
        }
        if (S_ISLNK(info.st_mode))
        {
            char target[PATH_MAX];
            const ssize_t length = readlinkat(entry, "", target, sizeof target - 1);
            const int error = errno;
            close(entry);
            if (length <= 0)
                return Fail(length < 0 ? error : ENOENT);
            if (++links > kMaxLinksFollowed)
                return Fail(ELOOP);
            last = {walk.PathOf(part), std::string(target, size_t(length))};
            if (target[0] == '/')
            {
                if (out)
                    *out = last;
                return Fail(EXDEV);
            }
            // The link's target is named from the link's own folder.
            Split(last.target, parts, true);
            continue;
        }
        if (!parts.empty())
        {
            if (!S_ISDIR(info.st_mode))
            {
                close(entry);
                return Fail(ENOTDIR);
            }
            walk.Enter(entry, part);
            continue;
        }
        close(entry);
        // Opened for use; a link put in its place since is not followed.
        int fd;
        do
            fd = openat(walk.Current(), part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        return fd;
    }
    // Nothing but "." parts, or back where it started: the folder itself.
    return openat(walk.Current(), ".", flags | O_CLOEXEC);
}
} // namespace win32
