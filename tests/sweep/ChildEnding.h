#pragma once

// How a child of the sweep ended, and whether that is an end the program may
// have when an allocation is refused: its memory stop (exit code 1 and its
// line on standard error), or playing on to the script's end (exit code 0).
// Anything else fails: another exit code, a signal, a sanitizer's report, or
// no end at all within the time given.
#include <string>

namespace sweep
{
enum class Ending
{
    PlayedOn,
    MemoryStop,
    Failed,
};

struct Verdict
{
    Ending ending = Ending::Failed;
    std::string why; // for a failure
};

// `status` as waitpid gives it; `log` the child's standard output and error.
Verdict JudgeEnding(int status, bool timedOut, const std::string& log);
} // namespace sweep
