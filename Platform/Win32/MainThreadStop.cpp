#include "Platform/Win32/MainThreadStop.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace
{
constexpr int kStopExitCode = 1;
// What was handed over: 0 for nothing, else the refusal's value plus one.
std::atomic<int> sHandedOver{0};
static_assert(std::atomic<int>::is_always_lock_free, "written from the terminate handler");
std::atomic<win32::MainThreadStop> sStop{nullptr};
// Set as the main thread begins the stop: it alone ends the process then.
std::atomic<bool> sStopBegun{false};

const char* LineFor(win32::Refused what)
{
    return what == win32::Refused::kMemory ? "Out of memory: the game stops\n"
                                           : "Thread refused: the game stops\n";
}

// Without a stop of the program's own: the line alone, and the exit code.
[[noreturn]] void PlainStop(win32::Refused what)
{
    const char* line = LineFor(what);
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
    _exit(kStopExitCode);
}

void SleepFor(std::chrono::milliseconds slice)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(slice);
    const timespec wait{time_t(seconds.count()), long(std::chrono::nanoseconds(slice - seconds).count())};
    nanosleep(&wait, nullptr);
}
} // namespace

namespace win32
{
void SetMainThreadStop(MainThreadStop stop)
{
    sStop.store(stop);
}

bool IsMainThread()
{
    return gettid() == getpid();
}

bool IsRefusedThread(const std::system_error& error)
{
    return error.code() == std::errc::resource_unavailable_try_again;
}

void HandOverRefusal(Refused what)
{
    int none = 0;
    sHandedOver.compare_exchange_strong(none, int(what) + 1);
}

bool RefusalHandedOver()
{
    return sHandedOver.load() != 0;
}

void StopIfRefusalHandedOver()
{
    const int handedOver = sHandedOver.load();
    if (handedOver == 0 || !IsMainThread())
        return;
    // Whatever the stop itself pumps or waits on does not begin it again.
    if (sStopBegun.exchange(true))
        return;
    const Refused what = Refused(handedOver - 1);
    const MainThreadStop stop = sStop.load();
    if (stop)
        stop(what);
    PlainStop(what);
}

void NoteMainThreadStopBegun()
{
    sStopBegun.store(true);
}

void HandOverAndPark(Refused what, std::chrono::milliseconds grace)
{
    HandOverRefusal(what);
    StopIfRefusalHandedOver();
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;)
    {
        SleepFor(kStopCheckSlice);
        // Once begun, the stop may wait on the player for as long as it takes.
        if (std::chrono::steady_clock::now() >= deadline && !sStopBegun.exchange(true))
            PlainStop(what);
    }
}
} // namespace win32
