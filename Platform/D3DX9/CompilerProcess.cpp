#include "Platform/D3DX9/CompilerProcess.h"

#include "Platform/D3DX9/CompileReply.h"
#include "Platform/D3DX9/RunningCompilers.h"
#include "Platform/D3DX9/SleepWatch.h"
#include "Platform/Win32/MainThreadStop.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

namespace d3dx9 {

namespace {

using Clock = std::chrono::steady_clock;

// How often the child's memory is looked at while it runs.
constexpr int kWatchMilliseconds = 10;
constexpr size_t kChunkBytes = 64 * 1024;
constexpr const char* kExecutableLink = "/proc/self/exe";
// A compiler seen asleep by itself, without a break, for this share of the
// wait or more is hung; what it did at its start (its loading, reading its
// text) does not count against it.
constexpr int kAsleepShareOfWait = 2;
// Runs after one a signal ended, before that end is said.
constexpr int kRunsAfterASignal = 1;
// The compiler reads nothing else from its environment. Its heap grows in
// large steps, on huge pages where the system offers them: most of a
// compile's time went to the kernel faulting its pool's pages in one by one.
char kCompilerHeap[] = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432";
char* const kCompilerEnvironment[] = {kCompilerHeap, nullptr};

CompiledShader Failure(const std::string& why)
{
    CompiledShader out;
    out.messages = "error: " + why + "\n";
    return out;
}

// Says nothing of the text: the next compile of it tries again.
CompiledShader RunFailure(const std::string& why)
{
    CompiledShader out = Failure(why);
    out.retry = true;
    return out;
}

// Says nothing of the text nor of the install: this machine held the
// compiler back or ended it.
CompiledShader BusyFailure(const std::string& why)
{
    CompiledShader out = RunFailure(why);
    out.busy = true;
    return out;
}

// Errors of a start that a whole install gets on a machine short of
// processes, descriptors or memory.
bool IsShortage(int error)
{
    return error == EAGAIN || error == ENOMEM || error == EMFILE || error == ENFILE;
}

// The most memory the process has held since its program started (its
// VmHWM); 0 once it has ended, or when it cannot be read. A look catches a
// peak it came too late for, as long as the process still runs.
size_t PeakResidentBytes(const std::string& process)
{
    constexpr size_t kStatusUnit = 1024; // the status counts kB
    std::ifstream status("/proc/" + process + "/status");
    std::string field;
    while (status >> field)
    {
        if (field != "VmHWM:")
            continue;
        size_t peak = 0;
        return status >> peak ? peak * kStatusUnit : 0;
    }
    return 0;
}

size_t PeakResidentBytes(pid_t pid) { return PeakResidentBytes(std::to_string(pid)); }

// Closes on leaving, so no early return leaks a descriptor.
struct Descriptor
{
    int fd = -1;
    ~Descriptor() { Close(); }
    void Close()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
};

// Whether the child has ended, left unreaped so that its process group
// cannot be taken by another process yet.
bool HasEnded(pid_t pid)
{
    siginfo_t info{};
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
        return info.si_pid == pid;
    // ECHILD: the game ignores SIGCHLD, so the system reaped it.
    return errno == ECHILD;
}

struct Ending
{
    bool known = false; // false when the system reaped it for a game that ignores SIGCHLD
    int status = 0;
    rusage usage{};
};

Ending Reap(pid_t pid)
{
    Ending ending;
    pid_t done = -1;
    while ((done = wait4(pid, &ending.status, 0, &ending.usage)) < 0 && errno == EINTR)
    {
    }
    ending.known = done == pid;
    return ending;
}

// The exit status of a child that could not become the compiler: what went
// wrong is on the report pipe.
constexpr int kNotStartedExit = 127;

// The child's side of the start, between fork and exec: calls that are safe
// there only, nothing allocated. Never returns.
[[noreturn]] void BecomeCompiler(pid_t parent, const char* program, char* const argv[], int input, int output,
                                 int report)
{
    // It dies with the thread that started it, however the game ends. A
    // parent gone before this was set shows as another parent.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(kNotStartedExit);
    // A group of its own, so that what it starts ends with it.
    setpgid(0, 0);
    // Whatever the game handles, blocks or ignores, the compiler gets the
    // defaults: the processor-time limit must be able to end it.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A descriptor already in its place keeps its close-on-exec mark through dup2.
    const auto place = [](int fd, int target) {
        return fd == target ? fcntl(fd, F_SETFD, 0) == 0 : dup2(fd, target) == target;
    };
    // A crash report would only repeat what the reply's status says.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    int error = 0;
    if (null < 0 || !place(input, STDIN_FILENO) || !place(output, STDOUT_FILENO) || !place(null, STDERR_FILENO))
        error = errno;
    // Descriptors the game inherited without close-on-exec stay here too.
    if (error == 0 && syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        error = errno;
    if (error == 0)
    {
        execve(program, argv, kCompilerEnvironment);
        error = errno;
    }
    [[maybe_unused]] const ssize_t told = write(report, &error, sizeof error);
    _exit(kNotStartedExit);
}

// Started by fork, not posix_spawn: the child must set its parent-death
// signal before it becomes the compiler. The compiler's group is counted
// among the running ones until it is reaped; -1 and error set when it could
// not be started.
pid_t Spawn(const std::string& program, const char* entry, const char* stage, int input, int output, int& error)
{
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(entry), const_cast<char*>(stage), nullptr};
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
    {
        error = errno;
        return -1;
    }
    Descriptor fromStart{report[0]}, toParent{report[1]};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        BecomeCompiler(parent, program.c_str(), argv, input, output, toParent.fd);
    if (pid < 0)
    {
        error = errno;
        return -1;
    }
    // Set on both sides, so the group exists before this side signals it.
    setpgid(pid, pid);
    AddRunningCompiler(pid);
    toParent.Close();
    // Closed by the exec; a number when the child could not get there.
    int childError = 0;
    ssize_t got = -1;
    while ((got = read(fromStart.fd, &childError, sizeof childError)) < 0 && errno == EINTR)
    {
    }
    if (got != ssize_t(sizeof childError))
    {
        error = 0;
        return pid;
    }
    RemoveRunningCompiler(pid);
    Reap(pid);
    error = childError;
    return -1;
}

double ProcessorSeconds(const rusage& usage)
{
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Signals the compiler raises itself on a fault in its own code.
bool IsFault(int signal)
{
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
        if (signal == fault)
            return true;
    return false;
}

std::string SignalName(int signal)
{
    return "signal " + std::to_string(signal) + ", " + strsignal(signal);
}

// The text's verdict: the compiler used all the processor time it may.
CompiledShader ProcessorTimeUsedUp(unsigned limitSeconds)
{
    return Failure("the shader compiler took more than " + std::to_string(limitSeconds) +
                   " s of processor time on this text");
}

// One run of the compiler; signalled when a signal that may have come from
// outside it ended it (any but its own processor-time limit's).
struct Run
{
    CompiledShader compiled;
    bool signalled = false;
};

// What ended it by a signal: its own processor-time limit (SIGXCPU at the
// soft limit, SIGKILL at the hard one), its own fault, or something outside
// it, the kernel's out-of-memory killer among them. A fault signal too may
// have been sent from outside: either is run again before it is said.
Run SignalFailure(int signal, const rusage& usage, size_t peakBytes, unsigned limitSeconds)
{
    if (signal == SIGXCPU)
        return {ProcessorTimeUsedUp(limitSeconds)};
    const double cpu = ProcessorSeconds(usage);
    if (signal == SIGKILL && cpu >= double(limitSeconds))
        return {ProcessorTimeUsedUp(limitSeconds)};
    if (IsFault(signal))
        return {Failure("the shader compiler crashed on this text (" + SignalName(signal) + ")"), true};
    char spent[32];
    std::snprintf(spent, sizeof spent, "%.2f", cpu);
    return {BusyFailure("the shader compiler was ended from outside (" + SignalName(signal) + ") after " + spent +
                        " s of processor time at " + std::to_string(peakBytes >> 20) +
                        " MiB, within its own limits; the system may be short of memory"),
            true};
}

enum class Stop
{
    None,
    Time,
    Memory,
    LongReply,
};

Run RunCompiler(const std::string& program, const CompilerLimits& limits, const std::string& source,
                const std::string& entryPoint, d3d9::ShaderStage stage)
{
    // The game is ending: what would be started now is ended at once.
    if (RunningCompilersEnded())
        return {BusyFailure("the shader compiler is not started: the game is ending")};
    int input[2], output[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
        return {BusyFailure(std::string("no channel to the shader compiler: ") + std::strerror(errno))};
    Descriptor toChild{input[0]}, childInput{input[1]};
    if (pipe2(output, O_CLOEXEC) != 0)
        return {BusyFailure(std::string("no channel from the shader compiler: ") + std::strerror(errno))};
    Descriptor fromChild{output[0]}, childOutput{output[1]};

    int error = 0;
    const pid_t pid = Spawn(program, entryPoint.c_str(), stage == d3d9::ShaderStage::Vertex ? "vs" : "ps",
                            childInput.fd, childOutput.fd, error);
    childInput.Close();
    childOutput.Close();
    if (pid < 0)
    {
        const std::string why = "the shader compiler " + program + " could not be started: " + std::strerror(error);
        // Missing or not runnable, the install lacks it.
        return {IsShortage(error) ? BusyFailure(why) : RunFailure(why)};
    }
    // Whatever program stands there is held to the processor time too; the
    // compiler also holds itself to it, in case this comes too late.
    const rlimit processor{limits.processorSeconds, limits.processorSeconds + 1};
    prlimit(pid, RLIMIT_CPU, &processor, nullptr);
    // The system's record of the child's peak starts from this process's own
    // at the child's start: it took this memory over as its program began.
    // Read after the start, it is at least what was taken over.
    const size_t ourPeak = PeakResidentBytes("self");
    size_t childPeak = 0;
    fcntl(toChild.fd, F_SETFL, O_NONBLOCK);
    fcntl(fromChild.fd, F_SETFL, O_NONBLOCK);

    const auto deadline = Clock::now() + limits.wallTime;
    SleepWatch asleep;
    std::string reply;
    size_t written = 0;
    Stop stop = Stop::None;
    bool ended = false;
    const auto readReply = [&] {
        char buffer[kChunkBytes];
        const ssize_t got = read(fromChild.fd, buffer, sizeof buffer);
        if (got > 0)
            reply.append(buffer, size_t(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            fromChild.Close();
        return got > 0;
    };
    for (;;)
    {
        // A worker's refusal ends the game here rather than after the compile;
        // the compiler ends with it.
        win32::StopIfRefusalHandedOver();
        childPeak = std::max(childPeak, PeakResidentBytes(pid));
        if (const std::optional<ProcessLook> look = LookAtProcess(pid))
            asleep.Look(SleepWatch::Clock::now(), *look);
        // Its end first: one that came while this process itself was held
        // past the wait is an answer, not a wait run out.
        ended = HasEnded(pid);
        if (ended)
        {
            // All it wrote is in the pipe; what it started may hold the pipe
            // open, so the end of the reply is not waited for.
            while (fromChild.fd >= 0 && reply.size() <= kMaxReplyBytes && readReply())
            {
            }
            break;
        }
        if (Clock::now() > deadline)
            stop = Stop::Time;
        else if (childPeak > limits.residentBytes)
            stop = Stop::Memory;
        else if (reply.size() > kMaxReplyBytes)
            stop = Stop::LongReply;
        if (stop != Stop::None)
            break;
        if (fromChild.fd < 0)
        {
            // The reply is whole; the process has still to end.
            poll(nullptr, 0, 1);
            continue;
        }
        pollfd fds[2] = {{fromChild.fd, POLLIN, 0}, {toChild.fd, POLLOUT, 0}};
        if (poll(fds, toChild.fd >= 0 ? 2 : 1, kWatchMilliseconds) < 0 && errno != EINTR)
            break;
        if (toChild.fd >= 0 && fds[1].revents)
        {
            const ssize_t put = send(toChild.fd, source.data() + written,
                                     std::min(kChunkBytes, source.size() - written), MSG_NOSIGNAL);
            if (put > 0)
                written += size_t(put);
            // Written whole, or the child stopped reading: either way it has all it will get.
            if (written == source.size() || (put < 0 && errno != EAGAIN && errno != EINTR))
                toChild.Close();
        }
        if (fds[0].revents)
            readReply();
    }
    // The whole group, while the ended child still holds its id.
    kill(-pid, SIGKILL);
    RemoveRunningCompiler(pid);
    const Ending ending = Reap(pid);

    const std::string tooMuchMemory =
        "the shader compiler needed more than " + std::to_string(limits.residentBytes >> 20) + " MiB for this text";
    // The watch above looks at the child's peak only while it runs; one
    // reached after the last look is in the system's record, which counts
    // only when it is above what the child took over from this process.
    constexpr size_t kMaxRssUnit = 1024; // ru_maxrss counts KiB
    if (const size_t recorded = ending.known ? size_t(ending.usage.ru_maxrss) * kMaxRssUnit : 0; recorded > ourPeak)
        childPeak = std::max(childPeak, recorded);
    // Whatever else ended it came after (it was alive at its peak), so the
    // memory is the verdict, whoever's turn it was.
    if (stop != Stop::LongReply && childPeak > limits.residentBytes)
        return {Failure(tooMuchMemory)};
    switch (stop)
    {
    case Stop::Time:
    {
        // Its processor time used up as the wall time ran out: the text's
        // verdict. Short of it, the machine held it back (busy, or the
        // compiler stopped) past the wait: tried again.
        if (ending.known && ProcessorSeconds(ending.usage) >= double(limits.processorSeconds))
            return {ProcessorTimeUsedUp(limits.processorSeconds)};
        char spent[32];
        std::snprintf(spent, sizeof spent, "%.2f", ending.known ? ProcessorSeconds(ending.usage) : 0.0);
        const std::string waited = "the shader compiler took more than " + std::to_string(limits.wallTime.count()) +
                                   " ms on this text with " + spent + " s of processor time";
        // Neither stopped nor waiting for a processor for half the wait and
        // more: it waits on nothing that comes, whatever the machine.
        if (asleep.AsleepFor() * kAsleepShareOfWait >= limits.wallTime)
        {
            CompiledShader hung = RunFailure(waited + ", asleep by itself: it does not work");
            hung.hung = true;
            return {std::move(hung)};
        }
        return {BusyFailure(waited + ": the machine is busy")};
    }
    case Stop::Memory: return {Failure(tooMuchMemory)};
    case Stop::LongReply: return {Failure("the shader compiler's reply is longer than any shader")};
    case Stop::None: break;
    }
    // Left by a failed wait, not by the child: its status would be our kill's.
    if (!ended)
        return {BusyFailure("the shader compiler could not be watched")};
    const int status = ending.known ? ending.status : 0;
    if (WIFSIGNALED(status))
        return SignalFailure(WTERMSIG(status), ending.usage, childPeak, limits.processorSeconds);
    if (!WIFEXITED(status))
        return {BusyFailure("the shader compiler did not end")};
    if (WEXITSTATUS(status) == kCompilerOutOfMemoryExit)
        return {Failure(tooMuchMemory)};
    if (WEXITSTATUS(status) == kCompilerRefusedMemoryExit)
        return {BusyFailure("the system refused the shader compiler memory below its own limit of " +
                            std::to_string(kCompilerAddressSpaceBytes >> 20) + " MiB")};
    if (WEXITSTATUS(status) != 0)
        return {Failure("the shader compiler ended with status " + std::to_string(WEXITSTATUS(status)) +
                        " on this text")};
    std::optional<CompiledShader> compiled = DecodeCompileReply(reply, stage);
    if (!compiled)
        return {Failure("the shader compiler's reply is damaged")};
    return {std::move(*compiled)};
}

} // namespace

std::string CompilerProgramBeside(const std::string& executableLink)
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink(executableLink.c_str(), buffer, sizeof buffer);
    // Without our own path there is no place to look.
    if (length <= 0 || size_t(length) >= sizeof buffer || buffer[0] != '/')
        return "";
    std::string path(buffer, size_t(length));
    return path.substr(0, path.rfind('/') + 1) + kCompilerProgramName;
}

std::string CompilerProgramBesideThisOne()
{
    return CompilerProgramBeside(kExecutableLink);
}

CompiledShader CompilerProcess::Compile(const std::string& source, const std::string& entryPoint,
                                        d3d9::ShaderStage stage) const
{
    // A relative name would be run from the current folder.
    if (program_.empty())
        return RunFailure("the shader compiler is not looked for: the running program's own path cannot be read");
    if (program_.front() != '/')
        return RunFailure("the shader compiler " + program_ + " is refused: not an absolute path");
    // A signal may have come from outside it (a fault signal too): a crash
    // is the verdict on the text, and an end from outside the machine's, only
    // when the next run ends so too.
    Run run = RunCompiler(program_, limits_, source, entryPoint, stage);
    for (int again = 0; run.signalled && again < kRunsAfterASignal; ++again)
        run = RunCompiler(program_, limits_, source, entryPoint, stage);
    return std::move(run.compiled);
}

} // namespace d3dx9
