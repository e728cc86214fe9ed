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
#include <utility>
#include <vector>

namespace
{
// The time a close is given before the program is ended for it.
constexpr auto kCloseGrace = std::chrono::seconds(3);

// The processes the program started, from its own record.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child = 0; list >> child;)
        children.push_back(child);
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
// hang-up, a logout) ends it as a close of the box does: the box goes, and
// the program ends the way it does after it, its own exit handlers run, well
// within the three seconds a close is given. Whether the video and its
// handlers of those requests had started or not.
TEST_F(MessageBoxX11, ARequestToEndClosesTheBoxAndTheProgramEndsAsAfterIt)
{
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
    } starts[] = {{"the video started", {}}, {"before the video", {"before-video"}}};
    for (const auto& start : starts)
    {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        {
            SCOPED_TRACE(std::string(start.name) + ", signal " + std::to_string(signal));
            ASSERT_NO_FATAL_FAILURE(ShowBox(start.arguments));
            const pid_t shown = box.front();
            const auto asked = std::chrono::steady_clock::now();
            kill(program, signal);
            const bool ended = hvtest::Eventually([&] { return hvtest::HasEnded(program); });
            const auto took = std::chrono::steady_clock::now() - asked;
            ASSERT_TRUE(ended) << "the program waits on its box";
            EXPECT_LT(took, kCloseGrace);
            const pid_t ends = std::exchange(program, -1);
            EXPECT_EQ(hvtest::Wait(ends), 0) << "ended by the signal, not as after the box";
            EXPECT_EQ(ExitRecords(record), std::vector<pid_t>{ends}) << "the program's own end, once";
            EXPECT_TRUE(hvtest::EndsInTime(shown)) << "the box outlived the program";
            box.clear();
        }
    }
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
