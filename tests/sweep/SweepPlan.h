#pragma once

// Which allocations a sweep refuses: the counting run's marks split the
// program's allocations into phases; every allocation of the start's first
// stretch is refused in turn, then each phase gets its share of samples,
// evenly spread. Shares of the plan run as tests of their own.
#include "AllocationRefusal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sweep
{
// The allocation count when a step of the script was done.
struct Mark
{
    uint64_t count = 0;
    std::string step;
};

struct Phase
{
    std::string name;
    uint64_t first = 0; // first allocation of the phase (from 1)
    uint64_t end = 0;   // one past its last
};

// A phase and the step whose mark ends it.
struct PhaseEnd
{
    std::string phase;
    std::string step;
};

// The mark whose count is that of the allocations answering null when refused.
constexpr const char* kNullAnsweredStep = "(null answered)";

struct PlanSettings
{
    uint64_t dense = 0;       // allocations refused one by one from the first
    uint64_t perPhase = 0;    // samples of each phase beyond them
    uint64_t nullAnswered = 0; // of the allocations answering null, at most
};

// The marks file: one "count<TAB>step" line per step done, "end" for the
// program's return.
bool ReadMarks(const std::string& path, std::vector<Mark>& marks, std::string& error);
bool WriteMarks(const std::string& path, const std::vector<Mark>& marks);

// How many allocations answering null the marks count (0 without their mark).
uint64_t NullAnsweredTotal(const std::vector<Mark>& marks);

// The phases, each up to its step's mark, and one more to the program's
// return. False when a step is not among the marks, or the counts fall.
bool SplitPhases(const std::vector<Mark>& marks, const std::vector<PhaseEnd>& ends, std::vector<Phase>& phases,
                 std::string& error);

// The allocations to refuse: the dense stretch and the samples of each phase,
// in increasing order without repeats, then of the allocations answering null
// (whose callers must check the answer themselves) every one, or as many as
// the settings allow, evenly spread. Those are numbered among themselves: the
// count of all allocations varies a little from run to run (the loading's
// pace follows the clock), theirs less.
std::vector<Refusal> PlanRefusals(const std::vector<Phase>& phases, uint64_t nullAnsweredTotal,
                                  const PlanSettings& settings);

// Share `index` of `shares`: every shares-th from the index-th, so that each
// share covers every phase.
std::vector<Refusal> TakeShare(const std::vector<Refusal>& plan, int index, int shares);
} // namespace sweep
