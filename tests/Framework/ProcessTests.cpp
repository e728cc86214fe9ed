// The test application as a whole program, and a first copy of it running
// beside the application under test.
#include "ApplicationFixture.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Platform/Win32/SingleInstance.h"
#include "Platform/Win32/Window.h"
#include "support/ChildProcess.h"
#include "support/RunProgram.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using frameworktest::ApplicationTest;
using hvtest::Eventually;
using hvtest::ListensForSecondCopies;
using hvtest::Spawn;
using hvtest::Wait;
namespace fs = std::filesystem;

// A copy of the test program in the folder: its executable folder is the data
// root. The shader compiler it starts goes beside it, as in any installation.
std::string InstallProgram(const hvtest::TempFolder& folder)
{
    const fs::path copy = folder.Folder() / "framework_test_program";
    fs::copy_file(TEST_PROGRAM, copy);
    const fs::path compiler = fs::path(TEST_PROGRAM).parent_path() / "hv_shader_compiler";
    fs::create_symlink(compiler, folder.Folder() / compiler.filename());
    return copy.string();
}

// Runs the program through a shell, its standard error into the folder's
// "stderr.txt", until it ends: its wait status, none when it ran on (then
// it is killed). The shell reports a signal that ended its child as 128 +
// the signal.
std::optional<int> RunToItsEnd(const std::string& program, const hvtest::TempFolder& folder)
{
    const std::string command = "'" + program + "' 2> '" + folder.File("stderr.txt") + "'";
    const pid_t child = Spawn("/bin/sh", {"-c", command});
    if (child <= 0)
        return std::nullopt;
    int status = 0;
    if (Eventually([&] { return waitpid(child, &status, WNOHANG) == child; }))
        return status;
    kill(child, SIGKILL);
    Wait(child);
    return std::nullopt;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(ApplicationTest, PackProgramWithABadFileExitsWithOneAndKeepsThePack)
{
    const std::string program = InstallProgram(data);
    data.Write("data.dat", "old pack");
    data.Write("nq/good.txt", "good");
    data.Write("nq/bad\xff.txt", "damaged");
    const std::string command = "'" + program + "' --pack folder 2> '" + data.File("stderr.txt") + "'";
    EXPECT_EQ(hvtest::RunProgram("/bin/sh", {"-c", command}), 1);
    const std::vector<std::string> errors = Lines(data.Read("stderr.txt"));
    // The log's debugger output shares standard error; the report is one line of its own.
    int reports = 0;
    for (const std::string& line : errors)
        if (line.rfind("Pack build failed: ", 0) == 0)
        {
            ++reports;
            EXPECT_NE(line.find("nq/bad"), std::string::npos) << line;
        }
    EXPECT_EQ(reports, 1) << data.Read("stderr.txt");
    EXPECT_EQ(data.Read("data.dat"), "old pack");
    EXPECT_FALSE(data.Has("data.dat.tmp"));
}

TEST_F(ApplicationTest, PackProgramReplacesThePackAndRunsUntilClosed)
{
    const std::string program = InstallProgram(data);
    data.Write("data.dat", "old pack");
    data.Write("nq/a/b.txt", "fresh");
    const pid_t child = Spawn(program, {"--pack", "folder"});
    ASSERT_GT(child, 0);
    EXPECT_TRUE(Eventually([&] { return data.Has("data.dat") && data.Read("data.dat") != "old pack"; }));
    // Still running with its empty board; a termination request closes it like the window would.
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0);
    kill(child, SIGTERM);
    EXPECT_EQ(Wait(child), 0);
    EXPECT_NE(data.Read("data.dat").find("hvpack"), std::string::npos);
}

TEST_F(ApplicationTest, FirstCopyRunningMakesInitSucceedWithoutStarting)
{
    hvtest::TempFolder programFolder;
    const std::string program = InstallProgram(programFolder);
    const pid_t first = Spawn(program, {});
    ASSERT_GT(first, 0);
    if (!Eventually([&] { return ListensForSecondCopies(first); }))
    {
        kill(first, SIGKILL);
        Wait(first);
        FAIL() << "the first copy never opened its window";
    }
    const std::wstring userFolder = user.Wide() + L"Framework Test Publisher/Framework Test/";
    win32::SetSingleInstanceFolder(userFolder);
    EXPECT_NE(FindWindowW(L"ApplicationWindow", L"Framework Test Window"), nullptr);

    EXPECT_EQ(Start(DataRootArguments()), HV_OK);
    EXPECT_TRUE(application->mStopRequested);
    EXPECT_EQ(application->mFrameManager, nullptr);
    EXPECT_EQ(application->mInitGameRuns, 0);
    EXPECT_EQ(application->mExitCode, 0) << "the first copy took it over";
    EXPECT_EQ(application->mRender, nullptr) << "found before the window and the renderer are made";

    kill(first, SIGTERM);
    EXPECT_EQ(Wait(first), 0);
}
// A first copy that is stopped never restores its window: this copy says so
// (in a message box too) and its start ends with exit code 1, not in silence.
TEST_F(ApplicationTest, AStoppedFirstCopyIsToldAndThisOneExitsWithOne)
{
    hvtest::TempFolder programFolder;
    const std::string program = InstallProgram(programFolder);
    const pid_t first = Spawn(program, {});
    ASSERT_GT(first, 0);
    if (!Eventually([&] { return ListensForSecondCopies(first); }))
    {
        kill(first, SIGKILL);
        Wait(first);
        FAIL() << "the first copy never opened its window";
    }
    kill(first, SIGSTOP);
    // The stop is delivered in its own time: seen stopped before the second copy looks.
    int stopped = 0;
    ASSERT_EQ(waitpid(first, &stopped, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(stopped));
    win32::SetSingleInstanceFolder(user.Wide() + L"Framework Test Publisher/Framework Test/");

    EXPECT_EQ(Start(DataRootArguments()), HV_OK);
    EXPECT_TRUE(application->mStopRequested);
    EXPECT_EQ(application->mInitGameRuns, 0);
    EXPECT_EQ(application->mExitCode, 1);
    const std::wstring told = L"Another copy of the game is running but does not answer: it cannot show its window. "
                              L"Close it, then start the game again\n";
    EXPECT_EQ(LogLinesAmong({told}).size(), 1u);

    kill(first, SIGCONT);
    kill(first, SIGTERM);
    EXPECT_EQ(Wait(first), 0);
}

// The folder the test program keeps its log and profiles in, below the user folder.
constexpr const char* kProgramUserFolder = "Framework Test Publisher/Framework Test/";

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Runs the test program with `switchName` set to `where` until it ends, on a
// user folder of its own: its wait status, none when it did not start or ran on.
std::optional<int> RunWithSwitch(const std::string& program, const hvtest::TempFolder& data,
                                 const hvtest::TempFolder& user, const char* switchName, const std::string& where)
{
    fs::remove_all(user.Folder() / kProgramUserFolder);
    const hvtest::ScopedEnv switched(switchName, where);
    return RunToItsEnd(program, data);
}

// Memory running out at start-up, in a frame (in a destructor too) or on any other thread (a bare
// thread, a worker, the sound mixer's under its lock, a worker that cannot
// let go of its lock, waited on by the main thread) stops the program once,
// on the main thread, in order: a line on standard error and in the log, the
// profiles saved, the box telling the player (its text on standard error
// too), the log closed, exit code 1. Never a signal nor a word of damage, and
// no thread but the main one touches SDL.
TEST_F(ApplicationTest, OutOfMemoryOnAnyThreadEndsAsTheMainThreadsStop)
{
    const std::string program = InstallProgram(data);
    for (const std::string where : {"start", "frame", "destructor", "thread", "worker", "mixer", "parked-join", "parked-lock"})
    {
        SCOPED_TRACE(where);
        const std::optional<int> status = RunWithSwitch(program, data, user, "FRAMEWORK_TEST_OUT_OF_MEMORY", where);
        ASSERT_TRUE(status) << "the program did not start or ran on";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        const std::string errors = data.Read("stderr.txt");
        EXPECT_EQ(Count(errors, "Out of memory: the game stops\n"), 1u) << errors;
        EXPECT_EQ(Count(errors, "Error: The computer refused the game the memory it needs"), 1u) << errors;
        EXPECT_EQ(errors.find("amaged"), std::string::npos) << "no damage: " << errors;
        EXPECT_EQ(errors.find("SDL call off the main thread"), std::string::npos) << errors;
        // Through a call that may not throw, the log itself was what refused.
        if (where == "destructor")
            continue;
        const std::string folder = kProgramUserFolder;
        const std::string log = user.Read(folder + "log.html");
        const size_t told = log.find("Out of memory: the computer refused the game memory");
        const size_t saved = log.find("Out of memory: profiles saved, exiting");
        EXPECT_NE(told, std::string::npos) << log;
        EXPECT_NE(saved, std::string::npos) << log;
        EXPECT_LT(told, saved) << log;
        EXPECT_TRUE(log.ends_with("</body></html>")) << "the log is closed: " << log;
        EXPECT_TRUE(user.Has(folder + "profiles.xml")) << "the profiles were not saved";
    }
}

// A thread the system refuses where nothing of the game could do without it,
// at start-up or on another thread: said on standard error (the box's line)
// and, by the main thread, in the log, which it closes; exit code 1, never a
// signal, and no thread but the main one touches SDL.
TEST_F(ApplicationTest, AThreadRefusedAtStartOrOnAThreadExitsWithOne)
{
    const std::string program = InstallProgram(data);
    for (const std::string where : {"start", "thread"})
    {
        SCOPED_TRACE(where);
        const std::optional<int> status = RunWithSwitch(program, data, user, "FRAMEWORK_TEST_THREAD_REFUSED", where);
        ASSERT_TRUE(status) << "the program did not start or ran on";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        const std::string errors = data.Read("stderr.txt");
        EXPECT_EQ(Count(errors, "Error: The computer refused the game a thread it needs"), 1u) << errors;
        EXPECT_NE(errors.find("start the game again on a less busy computer"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("amaged"), std::string::npos) << "no damage: " << errors;
        EXPECT_EQ(errors.find("SDL call off the main thread"), std::string::npos) << errors;
        const std::string log = user.Read(std::string(kProgramUserFolder) + "log.html");
        EXPECT_NE(log.find("Thread refused: "), std::string::npos) << log;
        EXPECT_TRUE(log.ends_with("</body></html>")) << "the log is closed: " << log;
    }
}
} // namespace
