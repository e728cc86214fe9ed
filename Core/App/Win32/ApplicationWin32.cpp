/*
 * Prepares the Win32 side of the application. PreInit finds the executable's folder, sends the log
 * to the debugger, installs the display-loss handler and picks the user data folder. InitLogFile
 * later adds the HTML log file and repeats any folder note there. RunMain runs the application's
 * Init and then the thread loop. The destructor removes the handler before anything else and shows
 * at most one error box.
 */
#include "Core/App/Win32/ApplicationWin32.h"

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/LogUtf8File.h"
#include "Core/Base/NormalizePath.h"
#include "Core/File/Profiles.h"
#include "Platform/Win32/Folders.h"
#include "Platform/Win32/LastError.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Module.h"
#include "Platform/Win32/Utf8Lossy.h"
#include "Platform/Win32/X11Losses.h"

#include <climits>
#include <cstdlib>

namespace app
{
namespace
{
// The place of the last '/' or '\\', whichever comes later.
size_t LastSeparator(const std::wstring& path)
{
    // Example: "C:/Games\bin" has '/' at 2 and '\' at 8, so 8 is returned; npos only when neither
    // occurs.
    const size_t slash = path.rfind(L'/');
    const size_t backslash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
        return backslash;
    if (backslash == std::wstring::npos)
        return slash;
    return slash > backslash ? slash : backslash;
}
} // namespace

ApplicationWin32::ApplicationWin32()
    : Thread(false, true, true, true),
      mShowMessageBox([](const std::wstring& text, const std::wstring& caption, UINT type) {
          return MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
      })
{
}

ApplicationWin32::~ApplicationWin32()
{
    // The handler captures this, so it is removed first; a display loss during teardown then
    // cannot reach a destroyed object.
    win32::SetDisplayLossHandler(nullptr);
    // The shader failure takes precedence: with both set, only its box is shown.
    if (mRenderInitFailed)
        mShowMessageBox(L"Failed to init DirectX 9 render: video card does'n support vertex shaders 1.1 and(or) "
                        L"pixel shaders 2.0",
                        L"Error", MB_ICONERROR);
    else if (!mGraphicsRefusal.empty())
        mShowMessageBox(mGraphicsRefusal, L"Error", MB_ICONERROR);
}

HVResultEnum ApplicationWin32::Update(float)
{
    MSG msg;
    // One message per call, not a drain; an empty queue still returns HV_OK.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return HV_OK;
}

HVResultEnum ApplicationWin32::RunMain()
{
    Application* application = Application::Instance();
    // Example: Init fails while mExitCode is 0, so it becomes 1; an exit code already set to 3
    // stays 3.
    const HVResultEnum result = application->Init();
    // A failed start must not end as success; a deliberate stop keeps its code.
    if (result != HV_OK && application->mExitCode == 0)
        application->mExitCode = 1;
    // Init may already have stopped the application; then its result is returned without entering
    // the loop.
    if (mStopRequested)
        return result;
    return Run();
}

HVResultEnum ApplicationWin32::PreInit()
{
    // Buffers are PATH_MAX, so a long install or home path still fits.
    WCHAR buffer[PATH_MAX];
    // Clearing the error first makes any error this call sets visible, including the truncation
    // error for a path longer than the buffer.
    SetLastError(0);
    GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, PATH_MAX);
    if (GetLastError() != 0)
        return HV_FAIL;
    const std::wstring exePath = buffer;
    const size_t separator = LastSeparator(exePath);
    // The trailing separator is kept: "C:\Game\game.exe" gives "C:\Game\"; with no separator the
    // folder is empty.
    mExeFolder = separator == std::wstring::npos ? std::wstring() : exePath.substr(0, separator + 1);

    // Added before anything logs, so the note at the next log call has an output.
    base::MainLog::Instance()->AddTextOutput(new base::LogDebugOutput());
    win32::SetDisplayLossHandler([this] { EndOnLostDisplay(); });

    const win32::DataFolderChoice data = win32::ChooseDataFolder();
    // An empty folder marks failure; its reason is kept in mStartFailure for the caller's message.
    if (data.folder.empty())
    {
        mStartFailure = data.failure;
        return HV_FAIL;
    }
    if (!data.passedOver.empty())
    {
        // Said again once the log file is open: no one reads standard error
        // of a game started from a menu.
        mUserFolderNote = win32::Utf8ToWideLossy(data.passedOver + "; the user data folder is \"" + data.folder + "\"");
        HV_LOG(L"%s\n") % mUserFolderNote;
    }
    mUserAppDataFolder = base::NormalizePath(win32::Utf8ToWideLossy(data.folder));
    return HV_OK;
}

HVResultEnum ApplicationWin32::OnInit()
{
    return HV_OK;
}

void ApplicationWin32::EndOnLostDisplay()
{
    // Existing yields nothing when no profiles were made, and then nothing is saved; _Exit skips
    // destructors and exit handlers.
    if (file::Profiles* profiles = file::Profiles::Existing())
        profiles->SaveOnClose();
    HV_LOG(L"Display connection lost: profiles saved, exiting\n");
    std::_Exit(Application::Instance()->mExitCode);
}

HVResultEnum ApplicationWin32::InitLogFile(const std::wstring& folder)
{
    mLogFolder = folder;
    // The folder must end with a separator: "C:/x/" gives "C:/x/log.html".
    const std::wstring path = folder + L"log.html";
    // Only the debugger output exists yet, so this line is not in the file.
    HV_LOG(L"%s(0): Html log file\n").SetStyle(base::LogBlockStyle()) % path;
    base::MainLog::Instance()->AddHtmlOutput(new base::LogUtf8File(path));
    if (!mUserFolderNote.empty())
        HV_LOG(L"%s\n") % mUserFolderNote;
    return HV_OK;
}
} // namespace app
