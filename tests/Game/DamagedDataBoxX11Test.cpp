// The built program's system message boxes on a real X server (a dialog
// window of its own). With a data root missing its HUD layout the player sees
// the damaged-data box and, once it is closed, the program exits with 1; a
// request to end the program while a box is up ends it as that close does.
#include "GameFixture.h"
#include "X11WindowTree.h"

#include "support/ChildProcess.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace
{
constexpr int kDamagedDataExitCode = 1;

// A mapped dialog window anywhere under the root.
Window FindShownDialog(Display* display)
{
    const long dialog = long(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False));
    return gametest::FindShownWindow(display, DefaultRootWindow(display), [dialog](Display* d, Window w) {
        const std::vector<long> types = gametest::PropertyItems(d, w, "_NET_WM_WINDOW_TYPE", XA_ATOM);
        return std::find(types.begin(), types.end(), dialog) != types.end();
    });
}

// Closes the window as its title bar's close button would.
void RequestClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The program started on `data`, its box up; fails (the program killed)
// when it ended or ran on without one.
void StartWithABox(Display* display, const gametest::DataRoot& data, pid_t& child, Window& box)
{
    child = hvtest::Spawn(GAME_PROGRAM, {"--data_path", data.Folder().Folder().string()});
    ASSERT_GT(child, 0);
    box = None;
    int status = 0;
    const bool shown = hvtest::Eventually([&] {
        box = FindShownDialog(display);
        return box != None || waitpid(child, &status, WNOHANG) == child;
    });
    if (shown && box != None)
        return;
    if (!shown)
    {
        kill(child, SIGKILL);
        hvtest::Wait(child);
    }
    FAIL() << (shown ? "the program exited without a box" : "no box and the program ran on");
}

TEST(GameProgramX11, DamagedDataShowsASystemBoxThenExitsWithOne)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display";
    XSetErrorHandler(gametest::IgnoreXError);
    hvtest::TempFolder user;
    const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
    gametest::DataRoot data;
    gametest::WriteGameContent(data);
    gametest::WriteRequiredData(data);
    std::filesystem::remove_all(data.Folder().File("nq/ui"));

    pid_t child = 0;
    Window box = None;
    StartWithABox(display, data, child, box);
    if (HasFatalFailure())
    {
        XCloseDisplay(display);
        return;
    }
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the box waits for the player";
    RequestClose(display, box);
    XCloseDisplay(display);
    int status = 0;
    ASSERT_TRUE(hvtest::EndsByItself(child, status)) << "the program ran on after the box was closed";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kDamagedDataExitCode);
}

// Whatever box the program stands on, a request to end it (a terminal's
// Ctrl+C or hang-up, a logout's termination) ends it as a close of the box
// does: the box goes, and the program ends the way it does after the box,
// with the box's exit code and its log closed, never cut short by the end
// watchdog nor left waiting on a box no one answers.
TEST(GameProgramX11, ARequestToEndWhileABoxIsUpEndsTheProgramAsItsClose)
{
    struct Case
    {
        const char* name;
        const char* glVersion; // an OpenGL the program refuses; null for the driver's own
        bool damaged;          // the HUD layout missing
        int signal;
    };
    const Case cases[] = {
        {"graphics refused, SIGTERM", "3.0", false, SIGTERM},
        {"graphics refused, SIGINT", "3.2", false, SIGINT},
        {"graphics refused, SIGHUP", "3.0", false, SIGHUP},
        {"damaged data, SIGTERM", nullptr, true, SIGTERM},
    };
    constexpr int kBoxExitCode = 1;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display";
    XSetErrorHandler(gametest::IgnoreXError);
    gametest::DataRoot sound;
    gametest::WriteGameContent(sound);
    gametest::WriteRequiredData(sound);
    gametest::DataRoot damaged;
    gametest::WriteGameContent(damaged);
    gametest::WriteRequiredData(damaged);
    std::filesystem::remove_all(damaged.Folder().File("nq/ui"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        const hvtest::ScopedEnv gl("MESA_GL_VERSION_OVERRIDE",
                                   c.glVersion ? std::optional<std::string>(c.glVersion) : std::nullopt);
        pid_t child = 0;
        Window box = None;
        StartWithABox(display, c.damaged ? damaged : sound, child, box);
        if (HasFatalFailure())
            break;
        kill(child, c.signal);
        int status = 0;
        ASSERT_TRUE(hvtest::EndsByItself(child, status)) << "the program waits on a box no one answers";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), kBoxExitCode);
        const std::string log = user.Read("Brenik/BramblecoatWars/log.html");
        EXPECT_EQ(log.find("did not end within"), std::string::npos) << "cut short by the end watchdog";
        EXPECT_NE(log.find("</body></html>"), std::string::npos) << "the log is closed";
        EXPECT_TRUE(hvtest::Eventually([&] { return FindShownDialog(display) == None; })) << "the box stayed";
    }
    XCloseDisplay(display);
}
} // namespace
