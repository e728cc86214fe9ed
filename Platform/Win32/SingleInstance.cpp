#include "Platform/Win32/SingleInstance.h"
#include "Platform/Win32/WindowState.h"

#include "Platform/Win32/DebugOutput.h"
#include "Platform/Win32/OwnFile.h"
#include "Platform/Win32/Utf8Lossy.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace win32;

namespace
{
using Clock = std::chrono::steady_clock;

// Enough for any process id.
constexpr size_t kPidDigits = 16;
// How long a second copy gives the first: to answer, or, when it is ending
// (or still starting) and has no socket open, to end and free its lock. An
// ending copy's watchdog ends it within three seconds of a termination request.
constexpr std::chrono::milliseconds kFirstCopyWait{5000};
constexpr std::chrono::milliseconds kRetryInterval{50};
constexpr int kListenBacklog = 4;
// The one byte a first copy answers with once its window came forward.
constexpr char kBroughtForward = 'R';
// Each round of a lock's claim either takes it, finds its holder, or clears a
// name that gave way; more rounds than this mean someone keeps changing it.
constexpr int kClaimAttempts = 4;
// The locks and the listening socket are all this process ever holds here.
constexpr size_t kMaxHeld = 8;

struct InstanceState
{
    std::string folder;
    int pendingLock = -1; // taken by FindWindowW, kept for the window created next
    std::string pendingPath;
    int pendingListener = -1; // the folder's socket taken as the lock, for the window created next
    int folderLock = -1;      // the folder's own, held while the process runs
    unsigned restoreRequests = 0;
};

InstanceState& Instance()
{
    static InstanceState state;
    return state;
}

// The descriptors that make this process the first copy, each plus one (0: a
// free slot). A child that a library forks (SDL shows its message box from
// one) closes them at once: it may outlive this process, and the folder would
// stay locked by a process that answers no one.
std::atomic<int> gHeldPlusOne[kMaxHeld];

void CloseHeldInChild()
{
    for (std::atomic<int>& slot : gHeldPlusOne)
        if (const int held = slot.load(); held > 0)
            ::close(held - 1);
}

void Hold(int fd)
{
    static const bool registered = pthread_atfork(nullptr, nullptr, CloseHeldInChild) == 0;
    (void)registered;
    for (std::atomic<int>& slot : gHeldPlusOne)
    {
        int free = 0;
        if (slot.compare_exchange_strong(free, fd + 1))
            return;
    }
}

void Release(int& fd)
{
    if (fd < 0)
        return;
    for (std::atomic<int>& slot : gHeldPlusOne)
    {
        int held = fd + 1;
        slot.compare_exchange_strong(held, 0);
    }
    ::close(fd); // closing a lock's descriptor drops its flock
    fd = -1;
}
// FNV-1a: stable across builds, so every copy derives the same names.
uint64_t Hash(const std::string& text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string Hex(uint64_t v)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string FolderPath()
{
    std::string folder = Instance().folder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string LockPath(const std::wstring& className, const std::wstring& title)
{
    return FolderPath() + "instance-" + Hex(Hash(WideToUtf8Lossy(className) + '\n' + WideToUtf8Lossy(title))) +
           ".lock";
}

// One lock for the whole folder, whatever window the copy will open.
std::string FolderLockPath()
{
    return FolderPath() + "instance.lock";
}

// One per folder: a copy found through either lock asks the same window.
std::string SocketName()
{
    return "hv-instance-" + Hex(Hash(FolderPath()));
}

socklen_t MakeAddress(const std::string& name, sockaddr_un& addr)
{
    addr = {};
    addr.sun_family = AF_UNIX;
    // Abstract namespace: a leading NUL, no file left behind.
    const size_t n = std::min(name.size(), sizeof(addr.sun_path) - 1);
    std::copy(name.begin(), name.begin() + n, addr.sun_path + 1);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// The lock file holds the first copy's process id, for the second to tell
// whether it can still answer.
void WriteOwner(int fd)
{
    const std::string pid = std::to_string(getpid());
    if (ftruncate(fd, 0) == 0)
        (void)pwrite(fd, pid.data(), pid.size(), 0);
}

int ReadOwner(int fd)
{
    char text[kPidDigits + 1] = {};
    const ssize_t n = pread(fd, text, kPidDigits, 0);
    return n > 0 ? std::atoi(text) : 0;
}

// A stopped process (SIGSTOP, a debugger) accepts connections it never takes.
bool IsStopped(int pid)
{
    if (pid <= 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The state follows the name in parentheses, which may hold any character.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return false;
    const char state = line[close + 2];
    return state == 'T' || state == 't';
}

HWND NewRemote(int pid, bool answered)
{
    State& s = GetState();
    s.remotes.push_back(std::make_unique<RemoteWindow>(RemoteWindow{pid, answered}));
    s.all.push_back(std::make_unique<HWND__>());
    s.all.back()->impl = s.remotes.back().get();
    return s.all.back().get();
}

int BindListener()
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr;
    const socklen_t len = MakeAddress(SocketName(), addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, kListenBacklog) != 0)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    Hold(fd);
    return fd;
}

enum class LockState
{
    Taken,
    Held,        // by another process, whose id is known when its file gave it
    Unavailable, // no lock file can be had here; errno said why
};

struct LockClaim
{
    LockState state = LockState::Unavailable;
    int pid = 0;
    int error = 0;
};

// Takes the lock file for this process into `taken`, or finds its holder. A
// lock file that is also named elsewhere is replaced, by the process that
// holds it only: replaced under another's lock, two copies would run.
LockClaim ClaimLock(const std::string& path, int& taken)
{
    LockClaim claim;
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt)
    {
        int fd = OpenOwnFile(path, OwnFileUse::Lock).fd;
        if (fd < 0)
        {
            claim.error = errno;
            return claim;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            claim.error = errno;
            if (claim.error == EWOULDBLOCK)
            {
                claim.state = LockState::Held;
                claim.pid = ReadOwner(fd);
            }
            Release(fd);
            return claim;
        }
        if (!IsOnlyNameOf(fd, path))
        {
            // Named twice: the name gives way to a file of this process's own.
            // Made anew by its last holder: taken again as it is now.
            struct stat opened = {};
            struct stat named = {};
            if (fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
                opened.st_dev == named.st_dev)
                (void)unlink(path.c_str());
            Release(fd);
            continue;
        }
        Hold(fd);
        Release(taken);
        WriteOwner(fd);
        taken = fd;
        claim.state = LockState::Taken;
        return claim;
    }
    claim.error = ELOOP;
    return claim;
}

bool HoldsListener()
{
    if (Instance().pendingListener >= 0)
        return true;
    for (HWND hwnd : GetState().live)
        if (WindowImpl* w = LookupWindow(hwnd); w && w->instanceSocket >= 0)
            return true;
    return false;
}

// Where no lock file can be had (a folder in its place, no right to it, a
// read-only folder), the folder's socket name is the lock: one process at a
// time can hold it, and it goes with the process. False when another copy
// holds it.
bool TakeSocketAsLock(const std::string& path, int error)
{
    if (HoldsListener())
        return true;
    const int listener = BindListener();
    if (listener < 0 && errno == EADDRINUSE)
        return false;
    const std::string note = path + " cannot be taken (" + std::strerror(error) +
                             "): a second copy finds this one through its socket only\n";
    OutputDebugStringW(Utf8ToWideLossy(note).c_str());
    // Without a socket either nothing tells copies apart: this one runs.
    Instance().pendingListener = listener;
    return true;
}

enum class Reply
{
    BroughtForward,
    NoOne,  // nothing listens (a first copy starting or ending), or it hung up unanswered
    Silent, // connected, and no answer in time: stopped, or stuck
};

// The first copy asked forward: the connection is the request, one byte back
// the answer.
Reply AskForward(int pid, Clock::time_point deadline)
{
    if (IsStopped(pid))
        return Reply::Silent;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Reply::NoOne;
    sockaddr_un addr;
    const socklen_t len = MakeAddress(SocketName(), addr);
    // Refused: no socket open. Full: a queue nobody takes from, tried again.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0)
    {
        ::close(fd);
        return Reply::NoOne;
    }
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd answer{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&answer, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
        {
            ::close(fd);
            return Reply::Silent;
        }
        char byte = 0;
        const ssize_t got = read(fd, &byte, 1);
        ::close(fd);
        // A copy that closed its socket to end hangs up on the queue it had.
        return got == 1 && byte == kBroughtForward ? Reply::BroughtForward : Reply::NoOne;
    }
}

// Null when this process now holds the lock at path (in `taken`) and so is
// the first copy; else the first copy's window, already asked forward. A
// first copy without a socket is ending or still starting: its lock is tried
// again until it is freed or the wait is over.
HWND FindFirstCopy(const std::string& path, int& taken)
{
    const Clock::time_point deadline = Clock::now() + kFirstCopyWait;
    for (;;)
    {
        const LockClaim claim = ClaimLock(path, taken);
        if (claim.state == LockState::Taken)
            return nullptr;
        if (claim.state == LockState::Unavailable && TakeSocketAsLock(path, claim.error))
            return nullptr;
        switch (AskForward(claim.pid, deadline))
        {
        case Reply::BroughtForward: return NewRemote(claim.pid, true);
        case Reply::Silent: return NewRemote(claim.pid, false);
        case Reply::NoOne: break;
        }
        if (Clock::now() >= deadline)
            return NewRemote(claim.pid, false);
        std::this_thread::sleep_for(kRetryInterval);
    }
}

// A window about to close takes no more requests: a copy sent to it would
// stop too, and nothing would run.
bool ClosePending(HWND hwnd)
{
    for (const QueuedMessage& entry : GetState().queue)
        if (entry.msg.hwnd == hwnd && entry.msg.message == WM_CLOSE)
            return true;
    return false;
}
} // namespace

namespace win32
{
void SetSingleInstanceFolder(const std::wstring& folder)
{
    Instance().folder = WideToUtf8Lossy(folder);
}

unsigned GetRestoreRequestCount()
{
    return Instance().restoreRequests;
}

HWND FindFirstCopyOfFolder()
{
    InstanceState& in = Instance();
    if (in.folder.empty())
        return nullptr; // no folder, no first copy
    if (in.folderLock >= 0)
        return nullptr; // taken before: this process is the first
    std::error_code ignored; // an unmade folder only means no lock is taken
    std::filesystem::create_directories(in.folder, ignored);
    return FindFirstCopy(FolderLockPath(), in.folderLock);
}

void EndSingleInstanceAnswers()
{
    Release(Instance().pendingListener);
    for (HWND hwnd : GetState().live)
        if (WindowImpl* w = LookupWindow(hwnd))
            Release(w->instanceSocket);
}

void AdoptInstanceLock(WindowImpl& window, const std::wstring&, const std::wstring&)
{
    InstanceState& in = Instance();
    if (in.pendingLock < 0 && in.pendingListener < 0)
        return;
    window.instanceLock = in.pendingLock;
    in.pendingLock = -1;
    in.pendingPath.clear();
    window.instanceSocket = in.pendingListener >= 0 ? in.pendingListener : BindListener();
    in.pendingListener = -1;
}

void PollRestoreRequests()
{
    for (HWND hwnd : std::vector<HWND>(GetState().live))
    {
        WindowImpl* w = LookupWindow(hwnd);
        if (!w || w->instanceSocket < 0 || ClosePending(hwnd))
            continue;
        int conn;
        while ((conn = accept4(w->instanceSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0)
        {
            ++Instance().restoreRequests;
            ShowWindow(hwnd, SW_RESTORE);
            SetForegroundWindow(hwnd);
            (void)send(conn, &kBroughtForward, 1, MSG_NOSIGNAL);
            ::close(conn);
            if (!LookupWindow(hwnd))
                break;
        }
    }
}

void ReleaseInstanceLock(WindowImpl& window)
{
    Release(window.instanceSocket);
    Release(window.instanceLock);
}

bool SendRestoreRequest(const RemoteWindow& remote)
{
    return remote.answered;
}
} // namespace win32

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    const std::wstring cls = className ? className : L"";
    const std::wstring title = windowName ? windowName : L"";
    for (HWND hwnd : GetState().live)
    {
        WindowImpl* w = LookupWindow(hwnd);
        if ((!className || w->className == cls) && (!windowName || w->title == title))
            return hwnd;
    }
    InstanceState& in = Instance();
    if (in.folder.empty())
        return nullptr;
    const std::string path = LockPath(cls, title);
    if (in.pendingLock >= 0 && in.pendingPath == path)
        return nullptr;
    const int before = in.pendingLock;
    HWND first = FindFirstCopy(path, in.pendingLock);
    if (in.pendingLock != before)
        in.pendingPath = path;
    return first;
}
