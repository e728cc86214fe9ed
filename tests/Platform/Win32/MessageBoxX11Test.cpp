// A message box on a real X server. SDL shows it in a process forked from the
// program: that process must end with the program, and a lost display must end
// it without running the program's exit handlers a second time.
#include "support/ChildProcess.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// The time a close is given before the program is ended for it.
constexpr auto kCloseGrace = std::chrono::seconds(3);

// The processes the program's main thread started, from its own record.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child = 0; list >> child;)
        children.push_back(child);
    return children;
}

// The processes any thread of the program started.
std::vector<pid_t> ChildrenOfAnyThread(pid_t pid)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    {
        std::ifstream list(task.path() / "children");
        for (pid_t child = 0; list >> child;)
            children.push_back(child);
    }
    return children;
}

// Whether the process waits on a child that is a copy of it.
bool IsWaitingOnACopy(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string waitsIn;
    std::ifstream(proc + "/wchan") >> waitsIn;
    if (waitsIn != "do_wait")
        return false;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink(proc + "/exe", error);
    for (pid_t child : ChildrenOf(pid))
    {
        if (std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error) == program)
            return true;
    }
    return false;
}

// The ids written by processes that ran the program's exit handlers.
std::vector<pid_t> ExitRecords(const std::filesystem::path& file)
{
    std::vector<pid_t> ids;
    std::ifstream in(file);
    for (pid_t id = 0; in >> id;)
        ids.push_back(id);
    return ids;
}

class MessageBoxX11 : public testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own"; }

    // The program started with `arguments` after the record's, its box up.
    void ShowBox(std::vector<std::string> arguments = {})
    {
        EndProgram();
        std::filesystem::remove(record);
        arguments.insert(arguments.begin(), record.string());
        program = hvtest::Spawn(MESSAGE_BOX_PROGRAM, arguments);
        ASSERT_GT(program, 0);
        // The box is up once the program waits on its own process, a copy of
        // the program (the video's start may run other programs before).
        ASSERT_TRUE(hvtest::Eventually([&] { return IsWaitingOnACopy(program) || hvtest::HasEnded(program); }));
        box = ChildrenOf(program);
        ASSERT_EQ(box.size(), 1u) << "the box's own process";
    }

    void EndProgram()
    {
        for (pid_t p : box)
            kill(p, SIGKILL);
        box.clear();
        if (program > 0 && !hvtest::HasEnded(program))
            kill(program, SIGKILL);
        if (program > 0)
            hvtest::Wait(program);
        program = -1;
    }

    void TearDown() override { EndProgram(); }

    // Sends the program `signal` and waits for its end, well within the
    // time a close is given: the program's id to reap (it is no longer the
    // fixture's), -1 when it ran on (it is then ended with the fixture).
    pid_t AskToEnd(int signal)
    {
        const auto asked = std::chrono::steady_clock::now();
        kill(program, signal);
        const bool ended = hvtest::Eventually([&] { return hvtest::HasEnded(program); });
        const auto took = std::chrono::steady_clock::now() - asked;
        if (!ended)
            return -1;
        EXPECT_LT(took, kCloseGrace);
        return std::exchange(program, -1);
    }

    hvtest::PrivateXServer server;
    const hvtest::ScopedEnv display{"DISPLAY", server.Name()};
    const hvtest::ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
    hvtest::TempFolder folder;
    const std::filesystem::path record = folder.Folder() / "exits";
    pid_t program = -1;
    std::vector<pid_t> box;
};

TEST_F(MessageBoxX11, TheBoxEndsWithTheProgramKilledUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(ShowBox());
    kill(program, SIGKILL);
    hvtest::Wait(program);
    program = -1;
    EXPECT_TRUE(hvtest::EndsInTime(box.front())) << "the box outlived the program";
}

TEST_F(MessageBoxX11, ALostDisplayEndsTheBoxWithoutTheProgramsExitHandlers)
{
    ASSERT_NO_FATAL_FAILURE(ShowBox());
    server.Stop();
    EXPECT_TRUE(hvtest::Eventually([&] { return hvtest::HasEnded(program); }));
    hvtest::Wait(program);
    const pid_t ended = program;
    program = -1;
    for (pid_t id : ExitRecords(record))
        EXPECT_EQ(id, ended) << "a process other than the program ran its exit handlers";
}

// A request to end the program while its box is up (a terminal's Ctrl+C or
// hang-up, a logout) closes the box as its close button would, well within
// the three seconds a close is given, and the program ends as it would
// without the box: with the video started (its handlers of those requests in
// place) the way it does after the box, its own exit handlers run; before the
// video, by the request's default action, once the box is gone.
TEST_F(MessageBoxX11, ARequestToEndClosesTheBoxAndTheProgramEndsAsWithoutIt)
{
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
        bool endsByTheRequest;
    } starts[] = {{"the video started", {}, false}, {"before the video", {"before-video"}, true}};
    for (const auto& start : starts)
    {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        {
            SCOPED_TRACE(std::string(start.name) + ", signal " + std::to_string(signal));
            ASSERT_NO_FATAL_FAILURE(ShowBox(start.arguments));
            const pid_t shown = box.front();
            const pid_t ends = AskToEnd(signal);
            ASSERT_GT(ends, 0) << "the program waits on its box";
            int status = 0;
            ASSERT_EQ(waitpid(ends, &status, 0), ends);
            if (start.endsByTheRequest)
            {
                ASSERT_TRUE(WIFSIGNALED(status)) << "the request's default action was lost";
                EXPECT_EQ(WTERMSIG(status), signal);
                EXPECT_TRUE(ExitRecords(record).empty()) << "ended as after the box, not by the request";
            }
            else
            {
                ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal, not as after the box";
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_EQ(ExitRecords(record), std::vector<pid_t>{ends}) << "the program's own end, once";
            }
            EXPECT_TRUE(hvtest::EndsInTime(shown)) << "the box outlived the program";
            box.clear();
        }
    }
}

// Two boxes asked for at once, by the main thread and by another: never one
// over the other. A request to end closes what is up and the program ends
// once, as after its box, its own exit handlers run.
TEST_F(MessageBoxX11, TwoBoxesAtOnceEndOnceOnARequestToEnd)
{
    // Time for the second thread's box to come up beside the first, where it can.
    constexpr int kSecondBoxChecks = 20;
    constexpr auto kSecondBoxCheck = std::chrono::milliseconds(50);
    ASSERT_NO_FATAL_FAILURE(ShowBox({"two-boxes"}));
    for (int i = 0; i < kSecondBoxChecks && ChildrenOfAnyThread(program).size() < 2; ++i)
        std::this_thread::sleep_for(kSecondBoxCheck);
    const std::vector<pid_t> shown = ChildrenOfAnyThread(program);
    EXPECT_EQ(shown.size(), 1u) << "a second box beside the first";
    const pid_t ends = AskToEnd(SIGTERM);
    ASSERT_GT(ends, 0) << "the program waits on a box";
    EXPECT_EQ(hvtest::Wait(ends), 0) << "not ended as after its box";
    EXPECT_EQ(ExitRecords(record), std::vector<pid_t>{ends}) << "the program's own end, once";
    for (pid_t p : shown)
        EXPECT_TRUE(hvtest::EndsInTime(p)) << "a box outlived the program";
    box.clear();
}

// A request that comes a moment before the box, while nothing waits on it
// yet, ends the program as one while the box is up does: no box is shown and
// the program goes on to its own end at once.
TEST_F(MessageBoxX11, ARequestToEndJustBeforeTheBoxKeepsTheBoxClosed)
{
    const auto start = std::chrono::steady_clock::now();
    program = hvtest::Spawn(MESSAGE_BOX_PROGRAM, {record.string(), "hang-up-before"});
    ASSERT_GT(program, 0);
    bool waitedOnABox = false;
    const bool ended = hvtest::Eventually([&] {
        waitedOnABox = waitedOnABox || IsWaitingOnACopy(program);
        return hvtest::HasEnded(program);
    });
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(ended) << "the program waits on its box";
    EXPECT_FALSE(waitedOnABox) << "a box was shown after the request";
    EXPECT_LT(took, kCloseGrace);
    const pid_t ends = std::exchange(program, -1);
    EXPECT_EQ(hvtest::Wait(ends), 0) << "ended by the signal, not as after the box";
    EXPECT_EQ(ExitRecords(record), std::vector<pid_t>{ends}) << "the program's own end, once";
}
} // namespace
