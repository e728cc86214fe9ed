/*
 * Shared fixture for application tests. SetUp clears the recorded events and log lines and the
 * static TestApplication switches. It points XDG_DATA_HOME at a temporary user folder, supplies a
 * fake monitor, and installs a factory so app::Application::Instance() creates a TestApplication.
 * Make and Start then bring that application up, Pump drives its window, and TearDown removes the
 * singletons, the factory, the display source and the injected D3D9 failures.
 */
#include "ApplicationFixture.h"

#include "Core/Base/Log.h"
#include "Core/Base/SingletoneRegistry.h"
#include "Framework/GameWindow.h"
#include "Platform/D3D9/TestSupport.h"
#include "Platform/Win32/Monitors.h"
#include "support/ApplicationFactory.h"

#include <algorithm>

namespace frameworktest
{
// Singletons are torn down before the factory is installed, so no application left over from an
// earlier test survives into this one.
void ApplicationTest::SetUp()
{
    Events().clear();
    LogLines().clear();
    RecordingBoard::sDestroyed = 0;
    TestApplication::sStartWindowed = true;
    TestApplication::sFillBoard = false;
    // Gone first: a table test sets up again, and the old scope's restore
    // would otherwise undo the new one.
    userEnv.reset();
    userEnv = std::make_unique<hvtest::ScopedEnv>("XDG_DATA_HOME", user.Folder().string());
    keepDirectory = std::make_unique<hvtest::CurrentDirectory>(std::filesystem::current_path());
    // The default monitor is 1920 by 1080 with 1040 usable rows.
    SupplyMonitor(1920, 1080, 1040);
    base::testing::TeardownSingletonsNow();
    hvtest::SetApplicationFactory([] { return new TestApplication; });
}

void ApplicationTest::TearDown()
{
    base::testing::TeardownSingletonsNow();
    hvtest::SetApplicationFactory(nullptr);
    win32::SetDisplaySource(nullptr);
    d3d9test::ClearFailures();
    keepDirectory.reset();
}

// The usable area starts height − workHeight down, so the defaults leave 40 rows at the top
// outside the work area.
void ApplicationTest::SupplyMonitor(int width, int height, int workHeight)
{
    win32::SetDisplaySource([=] {
        win32::DisplayArea area{};
        area.bounds = {0, 0, width, height};
        area.usable = {0, height - workHeight, width, height};
        return std::vector<win32::DisplayArea>{area};
    });
}

// mExeFolder is set after PreInit has returned, pointing the application at the fixture's data
// folder. The added LogCapture is what fills LogLines for later checks.
TestApplication* ApplicationTest::Make(const std::vector<std::wstring>& arguments)
{
    application = static_cast<TestApplication*>(app::Application::Instance());
    application->mArguments = arguments;
    EXPECT_EQ(application->PreInit(), HV_OK);
    application->mExeFolder = data.Wide();
    base::MainLog::Instance()->AddTextOutput(new hvtest::LogCapture);
    return application;
}

HVResultEnum ApplicationTest::Start(const std::vector<std::wstring>& arguments)
{
    return Make(arguments)->Init();
}

// Each update advances a fixed 0.016 seconds. The first result that is not HV_OK is returned at
// once, skipping the remaining updates.
HVResultEnum ApplicationTest::Pump(int updates)
{
    for (int i = 0; i < updates; ++i)
        if (const HVResultEnum result = application->mWindow->Update(0.016f); result != HV_OK)
            return result;
    return HV_OK;
}

// Keeps the log's order and any repeats, so a test can check both which of the given lines
// appeared and how often.
std::vector<std::wstring> ApplicationTest::LogLinesAmong(const std::vector<std::wstring>& texts)
{
    std::vector<std::wstring> out;
    for (const std::wstring& line : LogLines())
        if (std::find(texts.begin(), texts.end(), line) != texts.end())
            out.push_back(line);
    return out;
}
} // namespace frameworktest
