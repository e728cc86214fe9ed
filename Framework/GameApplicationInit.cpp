// The start of the game application, in its fixed order.
#include "Core/Base/FileFunctions.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataXml.h"
#include "Core/File/FileManager.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Vertices.h"
#include "Framework/DataRootArgument.h"
#include "Framework/EndWatchdog.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Framework/GraphicsRefusal.h"
#include "Framework/Gui/PackScreen.h"
#include "Framework/Widget/DialogEffectsManager.h"
#include "Framework/Widget/FrameManager.h"
#include "Platform/Win32/AddressSpace.h"
#include "Platform/Win32/RasteriserThreads.h"
#include "Platform/Win32/SingleInstance.h"
#include "Platform/Win32/Window.h"

#include <cstdio>
#include <new>

namespace framework
{
namespace
{
// What the graphics driver maps as it makes its context and first targets
// (the software renderer's code and threads included).
constexpr size_t kGraphicsAddressSpace = size_t(256) << 20;
// A refusal the window's library gave no words for.
constexpr const wchar_t* kWindowNotMade = L"the window could not be made";
} // namespace

HVResultEnum GameApplication::Init()
{
    const HVResultEnum folders = InitFolders();
    if (folders != HV_OK)
        return folders;
    if (mStopRequested)
        return HV_OK; // a first copy runs: nothing more of this one starts
    Application::Init(); // the application's own hook; it does not stop the start

    // Before the decoders start in Configure, and before the window.
    PlanStart();
    const HVResultEnum configured = Configure();
    if (configured != HV_OK)
        return configured;

    mLayoutX = (float(mLogicalWidth) - float(mMaxLogicalWidth)) / 2.0f;
    mLayoutY = 0.0f;
    mLayoutWidth = float(mMaxLogicalWidth);
    mLayoutHeight = float(mLogicalHeight);

    mInput = new input::InputWin32(this, this);
    mWindow = new GameWindow(mInput, false, false, true);
    mMonitors.Enumerate();
    DisplaySettings settings;
    // The renderer's vertex caches follow the registered formats.
    render::RegisterVertexFormats();
    mRender = new render::RenderDX9;
    HVResultEnum result = ChooseDisplayMode(mWindowed != 0, settings);
    if (result != HV_OK)
        return result;
    result = mWindow->Create(settings.mWindowX, settings.mWindowY, settings.mOuterWidth, settings.mOuterHeight,
                             int(settings.mRenderParam.mWidth), int(settings.mRenderParam.mHeight),
                             settings.mRenderParam.mWindowed != 0, mCaption);
    if (result != HV_OK)
    {
        const std::wstring failure = base::Utf8ToWide(win32::LastWindowFailure());
        // No box could be shown: the line on standard error is the telling.
        if (win32::LastWindowFoundNoDisplay())
            return StopWithReport(L"No window: %s\n", "Cannot start: ", failure);
        return StopOnGraphicsRefused(L"no window: " + (failure.empty() ? kWindowNotMade : failure));
    }
    // After the window: its SIGTERM handler goes on to the one the window's
    // library installed, which ends the game the ordinary way.
    mEndWatchdog = std::make_unique<EndWatchdog>();
    // A first copy of the program runs: it was asked to show itself instead.
    if (mStopRequested)
        return HV_OK;
    result = mRender->InitRender(mWindow, settings.mRenderParam);
    if (result != HV_OK)
    {
        // Told as damaged data are, so the window does not just close.
        if (!mRender->mDamagedInstall.empty())
            ReportDamagedData(mRender->mDamagedInstall);
        else if (!mRender->mSlowInstall.empty())
            ReportSlowStart(mRender->mSlowInstall);
        else
            return StopOnGraphicsRefused(mRender->mDeviceFailure.empty() ? L"the graphics device could not be set up"
                                                                         : mRender->mDeviceFailure);
        return result;
    }
    result = CreateRenderTarget(settings);
    if (result != HV_OK)
        return StopOnGraphicsRefused(L"no render target of the game's size");
    AddChild(mWindow);
    // Not a task of the tree: Frame drives it.
    mFrameManager = new widget::FrameManager;

    if (!mArguments.empty() && mArguments[0] == L"--pack")
        return InitPackMode();

    result = LoadConfiguration();
    if (result != HV_OK)
        return result;
    return InitGame();
}

void GameApplication::PlanStart()
{
    // A low limit of processes already keeps the rasteriser on this thread.
    win32::KeepRasteriserWithinProcessLimit();
    const StartJudgement judged = JudgeStart(mMachine, win32::RendererThreadCount(), StartHelperThreads());
    if (judged.plan == StartPlan::kThreaded)
        return;
    // For the log alone: what the measure was counted beyond.
    const uint32_t mappedMiB = uint32_t(win32::MappedBytes() >> 20);
    if (judged.plan == StartPlan::kRefusedMemory)
    {
        HV_LOG(L"Memory refused before the start: %s (%u MiB mapped)\n") % judged.why % mappedMiB;
        throw std::bad_alloc();
    }
    HV_LOG(L"The game draws on its own thread: %s (%u MiB mapped)\n") % judged.why % mappedMiB;
    win32::DrawOnCallingThread();
    mDrawOnOwnThread = true;
}

HVResultEnum GameApplication::InitFolders()
{
    const DataRootArgument argument = ReadDataRootArgument(mArguments);
    std::wstring refusal = argument.mRefusal;
    const std::wstring dataRoot = argument.mGiven ? argument.mFolder : mExeFolder;
    if (refusal.empty() && file::FileManager::Instance()->SetCurrentDirectory(dataRoot) != HV_OK && argument.mGiven)
        refusal = DataRootRefusal(dataRoot);

    const std::wstring userFolder = mUserAppDataFolder + mPublisher + L"/" + mTitle + L"/";
    file::UserDataFileContainer::Instance()->SetRootPath(userFolder);
    // A second copy finds the first through the lock file kept there, before
    // it opens the log or reads the profiles the first one writes.
    win32::SetSingleInstanceFolder(userFolder);
    if (HWND first = win32::FindFirstCopyOfFolder())
    {
        app::WindowWin32::DeferToFirstCopy(first, mTitle);
        return HV_OK;
    }
    InitLogFile(userFolder);
    // Played on with what it holds; the game tells the player nothing is saved.
    if (const std::wstring& unwritable = file::UserDataFileContainer::Instance()->GetUnwritable();
        !unwritable.empty())
        HV_LOG(L"The user data folder \"%s\" %s: the game plays on and saves nothing\n") % userFolder % unwritable;
    // Said once the log file is open, so the player's log has it too.
    if (!refusal.empty())
        return StopWithReport(L"Command line refused: %s\n", "Cannot start: ", refusal);
    return HV_OK;
}

HVResultEnum GameApplication::InitPackMode()
{
    if (mArguments.size() != 2)
        return FailPackMode(L"\"--pack\" needs exactly one folder after it");
    auto* screen = new gui::PackScreen(mArguments[1]);
    const HVResultEnum result = SetRootBoard(screen);
    if (result != HV_OK)
        return FailPackMode(screen->mFailure.empty() ? L"the pack could not be built" : screen->mFailure);
    return HV_OK;
}

HVResultEnum GameApplication::FailPackMode(const std::wstring& reason)
{
    return StopWithReport(L"Pack-builder start failed: %s\n", "Pack build failed: ", reason);
}

HVResultEnum GameApplication::StopWithReport(const wchar_t* logFormat, const char* heading, const std::wstring& reason)
{
    HV_LOG(logFormat) % reason;
    // The one line a caller of the program reads; the log says more.
    const std::string line = heading + base::WideToUtf8(reason) + "\n";
    std::fputs(line.c_str(), stderr);
    // Without the stop the loop would run an empty window and end with 0.
    mExitCode = 1;
    Stop();
    return HV_FAIL;
}

HVResultEnum GameApplication::StopOnGraphicsRefused(const std::wstring& missing)
{
    HV_LOG(L"Graphics refused: %s\n") % missing;
    // Under a limit on the address space the driver fails for want of room,
    // in words of its own: memory refused, told as any, never a driver to update.
    if (win32::AddressSpaceShort(kGraphicsAddressSpace))
        throw std::bad_alloc();
    // Shown as the game ends, as the shaders' box is, once the window is gone.
    mGraphicsRefusal = GraphicsRefusedMessage(missing);
    // Without the stop the loop would run on, a black window.
    mExitCode = 1;
    Stop();
    return HV_FAIL;
}

HVResultEnum GameApplication::LoadConfiguration()
{
    const std::string text = base::ReadTextFile(L"data/game.xml", file::DataKind::Description);
    mConfig.Clear();
    // A missing or broken file leaves the document empty; that is no error.
    if (text.empty())
        return HV_OK;
    if (!file::ParseDataXml(mConfig, text, L"data/game.xml"))
    {
        HV_LOG(L"data/game.xml could not be read; dialogs open without effects\n");
        mConfig.Clear();
        return HV_OK;
    }
    tinyxml2::XMLElement* game = mConfig.RootElement();
    if (!game || std::string(game->Name()) != "Game")
        return HV_OK;
    tinyxml2::XMLElement* effects = game->FirstChildElement("DialogEffects");
    if (!effects)
        return HV_OK;
    return widget::DialogEffectsManager::Instance()->Load(effects);
}
} // namespace framework
