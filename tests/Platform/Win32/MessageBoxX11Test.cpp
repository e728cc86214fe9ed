// A message box on a real X server. SDL shows it in a process forked from the
// program: that process must end with the program, and a lost display must end
// it without running the program's exit handlers a second time.
#include "support/ChildProcess.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The processes the program started, from its own record.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child = 0; list >> child;)
        children.push_back(child);
    return children;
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
    void SetUp() override
    {
        ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own";
        program = hvtest::Spawn(MESSAGE_BOX_PROGRAM, {record.string()});
        ASSERT_GT(program, 0);
        // The box is up once its own process stands beside the program.
        ASSERT_TRUE(hvtest::Eventually([&] { return !ChildrenOf(program).empty() || hvtest::HasEnded(program); }));
        box = ChildrenOf(program);
        ASSERT_EQ(box.size(), 1u) << "the box's own process";
    }

    void TearDown() override
    {
        for (pid_t p : box)
            kill(p, SIGKILL);
        if (program > 0 && !hvtest::HasEnded(program))
            kill(program, SIGKILL);
        if (program > 0)
            hvtest::Wait(program);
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
    kill(program, SIGKILL);
    hvtest::Wait(program);
    program = -1;
    EXPECT_TRUE(hvtest::EndsInTime(box.front())) << "the box outlived the program";
}

TEST_F(MessageBoxX11, ALostDisplayEndsTheBoxWithoutTheProgramsExitHandlers)
{
    server.Stop();
    EXPECT_TRUE(hvtest::Eventually([&] { return hvtest::HasEnded(program); }));
    hvtest::Wait(program);
    const pid_t ended = program;
    program = -1;
    for (pid_t id : ExitRecords(record))
        EXPECT_EQ(id, ended) << "a process other than the program ran its exit handlers";
}
} // namespace
