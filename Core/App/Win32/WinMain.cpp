#include "Platform/Win32/WinMain.h"

#include "Core/App/Application.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/Profiles.h"
#include "Platform/Win32/Com.h"
#include "Platform/Win32/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

namespace
{
constexpr int kOutOfMemoryExitCode = 1;

// Memory ran out at start-up or in a frame, leaving objects half changed: so
// nothing is torn down. The profiles are saved as at a close (they change
// only whole), the player is told, and the process ends at once.
[[noreturn]] void StopOutOfMemory()
{
    std::fputs("Out of memory: the game stops\n", stderr);
    try
    {
        if (file::Profiles* profiles = file::Profiles::Existing())
            profiles->SaveOnClose();
        HV_LOG(L"Out of memory: profiles saved, exiting\n");
    }
    catch (const std::bad_alloc&)
    {
        // Not even that much memory: the line on standard error is all there is.
    }
    std::_Exit(kOutOfMemoryExitCode);
}
// Memory ran out where no frame catches it: on a worker thread, or through
// a call that may not throw. Every change of the profiles is saved as it is
// made, so the process ends at once, with the word and the exit code of the
// main thread's stop rather than an abort.
[[noreturn]] void EndOnUncaught()
{
    if (const std::exception_ptr pending = std::current_exception())
    {
        try
        {
            std::rethrow_exception(pending);
        }
        catch (const std::bad_alloc&)
        {
            std::fputs("Out of memory: the game stops\n", stderr);
            std::_Exit(kOutOfMemoryExitCode);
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
    CoInitialize(nullptr);

    std::vector<std::wstring> arguments;
    int count = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            arguments.emplace_back(argv[i]);
        LocalFree(argv);
    }

    app::Application* application = app::Application::Instance();
    if (!application)
    {
        std::fputs("Start-up failed: the application could not be created\n", stderr);
        CoUninitialize();
        return 1;
    }
    application->mArguments = std::move(arguments);

    if (application->PreInit() != HV_OK)
    {
        // Nothing else can report it yet: no log file, no window.
        const std::string reason =
            application->mStartFailure.empty() ? "no executable path" : application->mStartFailure;
        std::fprintf(stderr, "Start-up failed: %s\n", reason.c_str());
        return 1;
    }
    try
    {
        application->RunMain();
    }
    catch (const std::bad_alloc&)
    {
        StopOutOfMemory();
    }
    CoUninitialize();
    return application->mExitCode;
}
