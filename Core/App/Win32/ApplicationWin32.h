#pragma once

#include "Core/App/Thread.h"
#include "Platform/Win32/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace app
{
// The task face of the application: folders, arguments and the main loop.
class ApplicationWin32 : public Thread
{
public:
    // Shows a message box with no owner window and waits for the user.
    using MessageBoxFunction = std::function<int(const std::wstring& text, const std::wstring& caption, UINT type)>;

    ApplicationWin32();
    ~ApplicationWin32() override;

    // Pumps one message of the thread.
    HVResultEnum Update(float dt) override;

    // Init, then the main loop unless Init stopped the application.
    virtual HVResultEnum RunMain();
    // Executable folder, the log's debugger output, application-data folder.
    virtual HVResultEnum PreInit();
    virtual HVResultEnum OnInit();

    // Attaches "log.html" in the folder to the log.
    HVResultEnum InitLogFile(const std::wstring& folder);
    // The display connection is gone: no window call may follow, so instead
    // of the close through the window this saves what a close saves, says
    // so in the log and ends the process with the exit code.
    [[noreturn]] void EndOnLostDisplay();

    std::wstring mUserAppDataFolder; // '/' separators, exactly one trailing '/'
    std::wstring mExeFolder;         // up to and including the last separator
    std::wstring mLogFolder;
    // Why the user's own data folder setting was passed over; empty when it was not.
    std::wstring mUserFolderNote;
    // What stopped PreInit, for the start-up message; empty when unknown.
    std::string mStartFailure;
    std::vector<std::wstring> mArguments; // without the program name
    // Static so it can be read after the application object is gone.
    static inline bool sAnotherInstance = false;
    bool mRenderInitFailed = false;
    // What the box at exit tells of a start whose graphics could not be had
    // for a reason other than the shaders; empty when none.
    std::wstring mGraphicsRefusal;
    // The system's box (MessageBoxW) unless the application's maker hands in another.
    MessageBoxFunction mShowMessageBox;
};
} // namespace app
