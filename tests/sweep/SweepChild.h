#pragma once

// One run of the program under the sweep: from its start to the first level
// playing, a moment of play and the window closed, with the program's own
// allocations counted and, when asked, one of them refused.
#include "AllocationRefusal.h"

#include <string>

namespace sweep
{
struct ChildConfig
{
    std::string sourceRoot; // the built data root
    std::string layoutRoot; // the loose root the script reads layouts from
    std::string runRoot;    // the child's own folder: data root, user data, artefacts
    std::string marks;      // where the allocation count at each step goes; empty: nowhere
    Refusal refusal;        // none: counting only
    bool trace = false;     // the refusal prints its call stack
};

// The steps whose marks end the sweep's phases.
extern const char* const kStartDoneStep;
extern const char* const kMenuShownStep;
extern const char* const kLevelChosenStep;
extern const char* const kLevelPlaysStep;

// The child's exit code: 0 when the script finished and the program
// answered 0. (The program's memory stop ends the process inside.)
int RunChild(const ChildConfig& config, const char* program);
} // namespace sweep
