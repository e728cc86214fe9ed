/*
 * Sorts a child's end into playing on, the memory stop or a failure with its reason. The log is
 * searched for sanitizer reports before anything else, so a report followed by a clean exit or by
 * the stop line still fails, and a time-out outranks any exit status.
 */
#include "ChildEnding.h"

#include <sys/wait.h>

namespace sweep
{
namespace
{
constexpr int kMemoryStopExitCode = 1;
constexpr const char* kMemoryStopLine = "Out of memory: the game stops\n";
// What the sanitizers print when they find a fault (with or without an abort after).
constexpr const char* kSanitizerReports[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"};
} // namespace

Verdict JudgeEnding(int status, bool timedOut, const std::string& log)
{
    for (const char* report : kSanitizerReports)
        if (log.find(report) != std::string::npos)
            return {Ending::Failed, std::string("a sanitizer's report (") + report + ")"};
    if (timedOut)
        return {Ending::Failed, "no end within its time (a hang)"};
    if (WIFSIGNALED(status))
        return {Ending::Failed, "ended by signal " + std::to_string(WTERMSIG(status))};
    if (!WIFEXITED(status))
        return {Ending::Failed, "no exit status"};
    const int code = WEXITSTATUS(status);
    if (code == 0)
        return {Ending::PlayedOn, {}};
    // Exit code 1 alone is not the memory stop: without the stop line in the log it falls through
    // to a failure, as another error exiting 1 would.
    if (code == kMemoryStopExitCode && log.find(kMemoryStopLine) != std::string::npos)
        return {Ending::MemoryStop, {}};
    return {Ending::Failed, "exit code " + std::to_string(code) + " without the memory stop"};
}
} // namespace sweep
