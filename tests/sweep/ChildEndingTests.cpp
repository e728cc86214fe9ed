/*
 * Runs JudgeEnding over a table of wait statuses, time-outs and logs, checking both the ending and
 * that a reason is given for failures only.
 */
#include "ChildEnding.h"

#include <gtest/gtest.h>

#include <csignal>

namespace sweep
{
namespace
{
constexpr const char* kStopLine = "Out of memory: the game stops\n";

// Builds a normal exit's status with the code in the byte above the low one, the layout the wait
// macros read: Exited(1) is 256, whose WEXITSTATUS is 1.
int Exited(int code) { return code << 8; }

struct EndingCase
{
    const char* name;
    int status;
    bool timedOut;
    std::string log;
    Ending expected;
};

class ChildEndingTest : public ::testing::TestWithParam<EndingCase>
{
};

TEST_P(ChildEndingTest, JudgesTheEnd)
{
    const EndingCase& c = GetParam();
    const Verdict verdict = JudgeEnding(c.status, c.timedOut, c.log);
    EXPECT_EQ(verdict.ending, c.expected) << verdict.why;
    // The reason must be empty for both accepted endings and non-empty for every failure.
    EXPECT_EQ(verdict.why.empty(), c.expected != Ending::Failed);
}

// A bare signal number as the status reads as ended by that signal, so the abort fails even with
// the stop line logged. A sanitizer report before the stop line, or a runtime error after exit 0,
// fails too. Each case's name becomes its test's name.
INSTANTIATE_TEST_SUITE_P(
    Endings, ChildEndingTest,
    ::testing::Values(
        EndingCase{"PlayedOn", Exited(0), false, "alloc_sweep: refused allocation 5 (malloc)\n", Ending::PlayedOn},
        EndingCase{"MemoryStop", Exited(1), false, std::string("x\n") + kStopLine + "Error: ...\n", Ending::MemoryStop},
        EndingCase{"ExitOneWithoutTheLine", Exited(1), false, "Error: the data is damaged\n", Ending::Failed},
        EndingCase{"TheLineWithAnotherCode", Exited(3), false, kStopLine, Ending::Failed},
        EndingCase{"Abort", SIGABRT, false, kStopLine, Ending::Failed},
        EndingCase{"Segfault", SIGSEGV, false, "", Ending::Failed},
        EndingCase{"Hang", Exited(0), true, "", Ending::Failed},
        EndingCase{"AddressSanitizerThenExit", Exited(1), false,
                   std::string("==1==ERROR: AddressSanitizer: heap-use-after-free\n") + kStopLine, Ending::Failed},
        EndingCase{"UndefinedBehaviourAfterPlay", Exited(0), false, "a.cpp:3:5: runtime error: null pointer\n",
                   Ending::Failed}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });
} // namespace
} // namespace sweep
