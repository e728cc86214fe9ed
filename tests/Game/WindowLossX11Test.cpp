// The built program on a real X server loses its window to another client (a
// window manager's forced close, `xdotool windowclose`) or loses the display
// connection: either way it saves what a normal close saves, says why on its
// error output and exits with 0, instead of drawing on. How fast it goes is
// measured by hand, not here: a loaded machine slows the close as much.
#include "GameFixture.h"
#include "X11WindowTree.h"

#include "support/ChildProcess.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// A program that drew on before the mend never ended; one that closes does so
// well inside this even on a busy machine.
constexpr auto kGiveUpAfter = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(10);
// The normal close's code.
constexpr int kClosedExitCode = 0;
// The renderer's first line in the log.
constexpr const char* kRendererStarted = "Max texture Width";
constexpr const char* kProfiles = "Brenik/BramblecoatWars/profiles.xml";
constexpr const char* kProfilesText =
    "<Profiles currentProfile=\"Tester\"><Profile name=\"Tester\"><fs v=\"false\"/></Profile></Profiles>";

// The process's mapped window anywhere under the root.
Window FindShownWindowOf(Display* display, pid_t pid)
{
    return gametest::FindShownWindow(display, DefaultRootWindow(display),
                                     [pid](Display* d, Window w) {
        return gametest::PropertyItems(d, w, "_NET_WM_PID", XA_CARDINAL) == std::vector<long>{pid};
    });
}

// The child's error output goes to a file, read once it has ended.
class ErrorOutputToFile
{
public:
    explicit ErrorOutputToFile(const std::filesystem::path& path)
        : mSaved(dup(STDERR_FILENO))
    {
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~ErrorOutputToFile()
    {
        dup2(mSaved, STDERR_FILENO);
        close(mSaved);
    }
    ErrorOutputToFile(const ErrorOutputToFile&) = delete;
    ErrorOutputToFile& operator=(const ErrorOutputToFile&) = delete;

private:
    int mSaved;
};

struct Ending
{
    bool exited = false;
    int code = -1;
    Clock::duration after{};
};

Ending AwaitExit(pid_t child, Clock::time_point since)
{
    Ending ending;
    int status = 0;
    while (Clock::now() - since < kGiveUpAfter)
    {
        if (waitpid(child, &status, WNOHANG) == child)
        {
            ending.after = Clock::now() - since;
            ending.exited = WIFEXITED(status);
            ending.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            return ending;
        }
        std::this_thread::sleep_for(kPoll);
    }
    kill(child, SIGKILL);
    hvtest::Wait(child);
    return ending;
}

long long Milliseconds(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// A started program with its window shown on the display; None when it never showed.
class ShownProgram
{
public:
    explicit ShownProgram(Display* display)
    {
        mUserEnv.emplace("XDG_DATA_HOME", mUser.Folder().string());
        gametest::WriteGameContent(mData);
        gametest::WriteRequiredData(mData);
        mUser.Write(kProfiles, kProfilesText);
        {
            const ErrorOutputToFile output(ErrorFile());
            mChild = hvtest::Spawn(GAME_PROGRAM, {"--data_path", mData.Folder().Folder().string()});
        }
        if (mChild <= 0)
            return;
        // Shown, and past the renderer's start, which needs the window.
        hvtest::Eventually([&] {
            mWindow = FindShownWindowOf(display, mChild);
            return (mWindow != None && ErrorOutput().find(kRendererStarted) != std::string::npos)
                   || waitpid(mChild, nullptr, WNOHANG) == mChild;
        });
        // The store is read; the close must write it afresh.
        if (mWindow != None)
            std::filesystem::remove(mUser.Folder() / kProfiles);
    }
    ~ShownProgram()
    {
        if (mChild > 0 && waitpid(mChild, nullptr, WNOHANG) == 0)
        {
            kill(mChild, SIGKILL);
            hvtest::Wait(mChild);
        }
    }
    ShownProgram(const ShownProgram&) = delete;
    ShownProgram& operator=(const ShownProgram&) = delete;

    pid_t Child() const { return mChild; }
    Window ShownWindow() const { return mWindow; }
    std::filesystem::path ErrorFile() const { return mUser.Folder() / "stderr.txt"; }
    std::string ErrorOutput() const { return mUser.Read("stderr.txt"); }
    std::string Log() const { return mUser.Read("Brenik/BramblecoatWars/log.html"); }
    bool SavedProfiles() const { return mUser.Has(kProfiles) && mUser.Read(kProfiles).find("Tester") != std::string::npos; }
    void Forget() { mChild = -1; }

private:
    hvtest::TempFolder mUser;
    std::optional<hvtest::ScopedEnv> mUserEnv;
    gametest::DataRoot mData;
    pid_t mChild = -1;
    Window mWindow = None;
};

// Ended as a normal close ends, the store written afresh.
void ExpectClosedInTime(const Ending& ending, const ShownProgram& program)
{
    ASSERT_TRUE(ending.exited) << "the program ran on or was killed: " << ending.code;
    EXPECT_EQ(ending.code, kClosedExitCode);
    std::printf("closed %lld ms after the loss\n", Milliseconds(ending.after));
    EXPECT_TRUE(program.SavedProfiles());
}

TEST(WindowLossX11, AWindowDestroyedByAnotherClientSavesAndExits)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display";
    XSetErrorHandler(gametest::IgnoreXError);
    ShownProgram program(display);
    ASSERT_GT(program.Child(), 0);
    ASSERT_NE(program.ShownWindow(), None) << "the program never showed its window";

    XDestroyWindow(display, program.ShownWindow());
    XFlush(display);
    const Ending ending = AwaitExit(program.Child(), Clock::now());
    program.Forget();
    XCloseDisplay(display);

    ExpectClosedInTime(ending, program);
    EXPECT_NE(program.ErrorOutput().find("Window destroyed by another X client: closing it"), std::string::npos)
        << program.ErrorOutput();
    EXPECT_NE(program.Log().find("Window destroyed by another X client: closing it"), std::string::npos)
        << program.Log();
}

TEST(WindowLossX11, ALostDisplayConnectionSavesAndExits)
{
    hvtest::PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own";
    const hvtest::ScopedEnv displayEnv("DISPLAY", server.Name());
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(gametest::IgnoreXError);
    ShownProgram program(display);
    XCloseDisplay(display);
    ASSERT_GT(program.Child(), 0);
    ASSERT_NE(program.ShownWindow(), None) << "the program never showed its window";

    server.Stop();
    const Ending ending = AwaitExit(program.Child(), Clock::now());
    program.Forget();

    ExpectClosedInTime(ending, program);
    EXPECT_NE(program.Log().find("Display connection lost: profiles saved, exiting"), std::string::npos)
        << program.ErrorOutput();
}
} // namespace
