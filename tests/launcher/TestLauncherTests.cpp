// The launcher every test program runs under: a program that ends before its
// tests did fails, whatever its exit code; every other end is passed on as it
// was.
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
// One way of ending the sample program: the arguments the sample gets, and what the launcher must
// end with. With exited true, codeOrSignal is the launcher's expected exit code; with exited
// false, it is the signal that must have killed it.
struct LauncherCase
{
    const char* name;
    std::vector<std::string> arguments;
    bool exited;
    int codeOrSignal;
};

// Prints only the case's name, so a failing parameter is reported by name rather than as the
// struct's bytes.
std::ostream& operator<<(std::ostream& out, const LauncherCase& c)
{
    return out << c.name;
}

// The raw end of the launcher run on the sample with the arguments.
int RunLauncher(const std::vector<std::string>& arguments)
{
    // The sample's path goes first, so the launcher gets "sample args..." as the command it runs.
    // The raw wait status is returned for the caller to decode. EXPECT is used rather than ASSERT
    // because gtest's ASSERT macros can only be used in functions that return void.
    std::vector<std::string> command = {HV_SAMPLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t pid = hvtest::Spawn(HV_LAUNCHER, command);
    EXPECT_GT(pid, 0);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
}

class TestLauncherTest : public testing::TestWithParam<LauncherCase>
{
};

TEST_P(TestLauncherTest, EndsAsTheRunEnded)
{
    const LauncherCase& c = GetParam();
    const int status = RunLauncher(c.arguments);
    // Either the launcher must exit with the given code, or it must be killed by the given signal.
    // For example, ExitZeroMidTest has the sample exit 0, yet the launcher must exit 1.
    if (c.exited)
    {
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.codeOrSignal);
    }
    else
    {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.codeOrSignal);
    }
}

// Runs listing tests, or matching none, must still pass. In CutAfterAPass, one test passes and the
// next exits 0, and the run must still fail. The name generator makes each case's name its test
// name.
INSTANTIATE_TEST_SUITE_P(
    Ends, TestLauncherTest,
    testing::Values(
        LauncherCase{"Passed", {"--gtest_filter=Sample.Passes"}, true, 0},
        LauncherCase{"Listed", {"--gtest_list_tests"}, true, 0},
        LauncherCase{"NoCaseMatched", {"--gtest_filter=Sample.None"}, true, 0},
        LauncherCase{"Failed", {"--gtest_filter=Sample.Fails"}, true, 1},
        LauncherCase{"ExitZeroMidTest", {"--gtest_filter=Sample.ExitsWithZeroInTheMiddle"}, true, 1},
        LauncherCase{"TimerEndsMidTest", {"--gtest_filter=Sample.IsEndedByATimerInTheMiddle"}, true, 1},
        LauncherCase{"CutAfterAPass", {"--gtest_filter=Sample.Passes:Sample.ExitsWithZeroInTheMiddle"}, true, 1},
        LauncherCase{"Aborted", {"--gtest_filter=Sample.Aborts"}, false, SIGABRT}),
    [](const testing::TestParamInfo<LauncherCase>& info) { return std::string(info.param.name); });

// The path does not exist, so execvp fails in the child. Only a non-zero exit is required,
// whatever the exact code.
TEST(TestLauncher, AProgramThatCannotRunIsNotAPass)
{
    const pid_t pid = hvtest::Spawn(HV_LAUNCHER, {"/nonexistent/test-program"});
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}
} // namespace
