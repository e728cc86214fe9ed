#include "Platform/Win32/WinMain.h"

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/Profiles.h"
#include "Platform/Win32/Com.h"
#include "Platform/Win32/CommandLine.h"
#include "Platform/Win32/MainThreadStop.h"
#include "Platform/Win32/MessageBox.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>

namespace
{
constexpr int kOutOfMemoryExitCode = 1;
constexpr int kRefusedThreadExitCode = 1;
// Memory the system refused, wherever it was asked for (a picture, a texture,
// the game's own objects): nothing is damaged, the computer is short of it.
constexpr const wchar_t* kRefusedMemoryText =
    L"The computer refused the game the memory it needs: too many programs are running, or the game's memory "
    L"is limited.\n\nClose some programs, or start the game again on a computer with more free memory.";
// Where no part of the game caught it: the thread the game could not do without.
constexpr const wchar_t* kRefusedThreadText =
    L"The computer refused the game a thread it needs: too many programs are running.\n\nClose some, or start "
    L"the game again on a less busy computer.";

// The player is told of memory refused in a box (its text on standard error
// too). The unwinding gave back what the failed step held, so the box most
// often can be had; when not, the line on standard error is all there is.
void ShowRefusedMemory()
{
    try
    {
        MessageBoxW(nullptr, kRefusedMemoryText, L"Error", MB_OK | MB_ICONERROR);
    }
    catch (const std::exception&)
    {
    }
}

// The last of a stop: the log's page is closed, as at an ordinary end, and
// the process ends at once, nothing else torn down.
[[noreturn]] void EndAtOnce(int exitCode)
{
    try
    {
        if (base::MainLog* log = base::MainLog::Existing())
            log->Shutdown();
    }
    catch (const std::bad_alloc&)
    {
        // Not even that much memory: the page stays open.
    }
    std::_Exit(exitCode);
}

// Memory ran out at start-up or in a frame, leaving objects half changed: so
// nothing is torn down. The profiles are saved as at a close (they change
// only whole), the player is told, and the process ends at once.
[[noreturn]] void StopOutOfMemory()
{
    win32::NoteMainThreadStopBegun();
    std::fputs("Out of memory: the game stops\n", stderr);
    try
    {
        HV_LOG(L"Out of memory: the computer refused the game memory\n");
        if (file::Profiles* profiles = file::Profiles::Existing())
            profiles->SaveOnClose();
        HV_LOG(L"Out of memory: profiles saved, exiting\n");
    }
    catch (const std::bad_alloc&)
    {
        // Not even that much memory: the box may still be had.
    }
    ShowRefusedMemory();
    EndAtOnce(kOutOfMemoryExitCode);
}
// A thread refused where no part of the game could do without it: nothing
// is damaged, so the player is told the computer is too busy, in the log,
// on standard error and in a box, and the process ends as out of memory does.
[[noreturn]] void StopOnRefusedThread(const char* why)
{
    win32::NoteMainThreadStopBegun();
    try
    {
        HV_LOG(L"Thread refused: %s\n") % base::Utf8ToWide(why);
        if (file::Profiles* profiles = file::Profiles::Existing())
            profiles->SaveOnClose();
        MessageBoxW(nullptr, kRefusedThreadText, L"Error", MB_OK | MB_ICONERROR);
    }
    catch (const std::exception&)
    {
        // Not even that much: the exit code is all there is.
    }
    EndAtOnce(kRefusedThreadExitCode);
}

// std::uncaught_exceptions() on this thread when operator new last threw
// for memory refused; -1 before that. A call that may not throw (a
// destructor) ends the program when an exception leaves it, and g++ ends it
// with the exception still on its way, never caught: EndOnUncaught has no
// exception to look at then, only this.
thread_local int tRefusedAt = -1;

// operator new calls it when the system refused memory, then throws.
void OnRefusedMemory()
{
    tRefusedAt = std::uncaught_exceptions();
    throw std::bad_alloc();
}

// The refusal noted by OnRefusedMemory is the exception on its way.
bool RefusalUnderway() { return tRefusedAt >= 0 && std::uncaught_exceptions() == tRefusedAt + 1; }

// A worker's refusal, handed over: the main thread's own stop.
[[noreturn]] void StopHandedOver(win32::Refused what)
{
    if (what == win32::Refused::kMemory)
        StopOutOfMemory();
    StopOnRefusedThread(std::strerror(EAGAIN));
}

// A refusal no frame caught: on the main thread its stop at once; a worker
// (whose locks the failed step may still hold) hands it over and waits.
[[noreturn]] void StopOnUncaught(win32::Refused what, const char* why)
{
    if (!win32::IsMainThread())
        win32::HandOverAndPark(what);
    if (what == win32::Refused::kMemory)
        StopOutOfMemory();
    StopOnRefusedThread(why);
}

// Memory or a thread refused where no frame catches it: on a worker thread,
// or through a call that may not throw. It ends as the main thread's stop,
// rather than an abort.
[[noreturn]] void EndOnUncaught()
{
    const std::exception_ptr pending = std::current_exception();
    if (!pending && RefusalUnderway())
        StopOnUncaught(win32::Refused::kMemory, nullptr);
    if (pending)
    {
        try
        {
            std::rethrow_exception(pending);
        }
        catch (const std::bad_alloc&)
        {
            StopOnUncaught(win32::Refused::kMemory, nullptr);
        }
        catch (const std::system_error& error)
        {
            if (win32::IsRefusedThread(error))
                StopOnUncaught(win32::Refused::kThread, error.what());
        }
        catch (...)
        {
        }
    }
    std::abort();
}
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::set_terminate(&EndOnUncaught);
    std::set_new_handler(&OnRefusedMemory);
    // A write past the file-size limit (ulimit -f) then fails with EFBIG, as a
    // full disk fails it, instead of killing the game with its progress.
    std::signal(SIGXFSZ, SIG_IGN);
    CoInitialize(nullptr);

    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    // With a count to fill, its one failure is memory refused: without its
    // arguments the game would look for its data elsewhere.
    if (!argv)
        StopOutOfMemory();
    for (int i = 1; i < count; ++i)
        arguments.emplace_back(argv[i]);
    LocalFree(argv);

    // The factory's one failure is memory refused.
    app::Application* application = app::Application::Instance();
    if (!application)
        StopOutOfMemory();
    application->mArguments = std::move(arguments);

    if (application->PreInit() != HV_OK)
    {
        // Nothing else can report it yet: no log file, no window.
        const std::string reason =
            application->mStartFailure.empty() ? "no executable path" : application->mStartFailure;
        std::fprintf(stderr, "Start-up failed: %s\n", reason.c_str());
        return 1;
    }
    win32::SetMainThreadStop(&StopHandedOver);
    try
    {
        application->RunMain();
    }
    catch (const std::bad_alloc&)
    {
        StopOutOfMemory();
    }
    catch (const std::system_error& error)
    {
        if (!win32::IsRefusedThread(error))
            throw;
        StopOnRefusedThread(error.what());
    }
    // The teardown that follows is no place for the game's stop: a refusal
    // handed over now ends the process with its line alone.
    win32::SetMainThreadStop(nullptr);
    CoUninitialize();
    return application->mExitCode;
}
