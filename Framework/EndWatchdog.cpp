#include "Framework/EndWatchdog.h"

#include "Core/App/Application.h"
#include "Core/Base/DetachedLog.h"
#include "Core/Base/Format.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/TextEncoding.h"
#include "Platform/D3DX9/RunningCompilers.h"
#include "Platform/Win32/EndRequest.h"
#include "Platform/Win32/SignalChain.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <poll.h>
#include <sys/time.h>
#include <system_error>
#include <unistd.h>

namespace framework
{
namespace
{
// What the handler reaches: set while a watchdog exists.
std::atomic<int> sWakeFd{-1};
const struct sigaction* sPrevious = nullptr;
// The byte that tells the thread to stop; a signal number is never 0.
constexpr unsigned char kStopByte = 0;

// Without a thread of its own (the system refused it), a timer armed by the
// first signal ends the process: set while such a watchdog exists.
std::atomic<bool> sTimed{false};
std::atomic<bool> sTimerArmed{false};
std::atomic<int> sTimedSignal{0};
itimerval sTimedGrace = {};
// The lines the timer's end writes, one a signal, made beforehand: a handler
// allocates nothing.
constexpr size_t kTimedLineSize = 128;
char sTimedLines[std::size(EndWatchdog::kSignals)][kTimedLineSize] = {};

void OnSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    win32::NoteEndRequest();
    const int fd = sWakeFd.load();
    if (fd >= 0)
    {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    // A second signal does not shorten the grace, nor lengthen it.
    else if (sTimed.load() && !sTimerArmed.exchange(true))
    {
        sTimedSignal.store(signal);
        setitimer(ITIMER_REAL, &sTimedGrace, nullptr);
    }
    for (size_t i = 0; i < std::size(EndWatchdog::kSignals); ++i)
    {
        if (sPrevious && EndWatchdog::kSignals[i] == signal)
            win32::PassOnSignal(sPrevious[i], signal, info, context);
    }
    errno = savedErrno;
}

// The timer's end: the line on standard error (the log's debugger output),
// then the process ends with the application's exit code.
void OnTimer(int)
{
    const int signal = sTimedSignal.load();
    for (size_t i = 0; i < std::size(EndWatchdog::kSignals); ++i)
    {
        if (EndWatchdog::kSignals[i] != signal)
            continue;
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, sTimedLines[i], std::strlen(sTimedLines[i]));
    }
    // As the thread's end: what the compilers started ends with this process.
    d3dx9::EndRunningCompilers();
    const app::Application* application = app::Application::Existing();
    _exit(application ? application->mExitCode : 0);
}

// The next byte of the pipe, waiting at most `timeout` (-1: for ever); -1 when none came.
int ReadByte(int fd, int timeoutMs)
{
    pollfd wait{fd, POLLIN, 0};
    for (;;)
    {
        const int ready = poll(&wait, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        unsigned char byte = 0;
        const ssize_t got = read(fd, &byte, 1);
        if (got == 1)
            return byte;
        if (got < 0 && errno == EINTR)
            continue;
        return -1;
    }
}
} // namespace

EndWatchdog::EndWatchdog(std::chrono::milliseconds grace, EndFunction end) : mGrace(grace), mEnd(std::move(end))
{
    if (!mEnd)
    {
        std::shared_ptr<const base::DetachedLog> log = std::make_shared<base::DetachedLog>(*base::MainLog::Instance());
        mEnd = [log](int signal) { EndProcess(*log, signal); };
    }
    if (pipe2(mPipe, O_CLOEXEC) != 0)
    {
        HV_LOG(L"No end watchdog: its pipe could not be made\n");
        return;
    }
    sPrevious = mPrevious;
    sWakeFd.store(mPipe[1]);
    struct sigaction action = {};
    action.sa_sigaction = &OnSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &mPrevious[i]);
    try
    {
        mThread = win32::WorkerThread([this] { Watch(); });
    }
    catch (const std::system_error& refused)
    {
        // A busy machine: a timer watches instead.
        HV_LOG(L"End watchdog without a thread: the system refused it (%s); a timer ends the game instead\n") %
            base::Utf8ToWide(refused.what());
        WatchWithTimer();
    }
}

void EndWatchdog::WatchWithTimer()
{
    ClosePipe();
    for (size_t i = 0; i < std::size(kSignals); ++i)
        std::snprintf(sTimedLines[i], kTimedLineSize, "Signal %d: the game did not end within %d ms, ending now\n",
                      kSignals[i], int(mGrace.count()));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(mGrace);
    sTimedGrace = {};
    sTimedGrace.it_value.tv_sec = seconds.count();
    sTimedGrace.it_value.tv_usec = std::chrono::duration_cast<std::chrono::microseconds>(mGrace - seconds).count();
    struct sigaction alarm = {};
    alarm.sa_handler = &OnTimer;
    sigemptyset(&alarm.sa_mask);
    sigaction(SIGALRM, &alarm, &mPreviousAlarm);
    sTimerArmed.store(false);
    sTimed.store(true);
    mTimed = true;
}

void EndWatchdog::RestoreHandlers()
{
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &mPrevious[i], nullptr);
    sWakeFd.store(-1);
    sPrevious = nullptr;
}

void EndWatchdog::ClosePipe()
{
    sWakeFd.store(-1);
    close(mPipe[0]);
    close(mPipe[1]);
    mPipe[0] = mPipe[1] = -1;
}

EndWatchdog::~EndWatchdog()
{
    if (mTimed)
    {
        sTimed.store(false);
        const itimerval stopped = {};
        setitimer(ITIMER_REAL, &stopped, nullptr);
        sigaction(SIGALRM, &mPreviousAlarm, nullptr);
        RestoreHandlers();
        return;
    }
    if (mPipe[0] < 0)
        return;
    RestoreHandlers();
    [[maybe_unused]] const ssize_t written = write(mPipe[1], &kStopByte, 1);
    mThread.Join();
    ClosePipe();
}

void EndWatchdog::Watch()
{
    const int signal = ReadByte(mPipe[0], -1);
    if (signal <= 0)
        return;
    // A second signal does not shorten the grace; only the stop ends the wait.
    const auto deadline = std::chrono::steady_clock::now() + mGrace;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        const int next = ReadByte(mPipe[0], int(left.count()));
        if (next == kStopByte)
            return;
    }
    mEnd(signal);
}

void EndWatchdog::EndProcess(const base::DetachedLog& log, int signal)
{
    const app::Application* application = app::Application::Existing();
    const int exitCode = application ? application->mExitCode : 0;
    try
    {
        base::Format line(L"Signal %d: the game did not end within %d ms, ending now\n");
        line % signal % int32_t(kGrace.count());
        log.Write(line.GetText());
    }
    catch (const std::bad_alloc&)
    {
        // The main thread, stuck, could not take the refusal over.
    }
    // The teardown that would wait for a compile is skipped: its compiler
    // ends with this process, and what it started with it.
    d3dx9::EndRunningCompilers();
    std::_Exit(exitCode);
}
} // namespace framework
