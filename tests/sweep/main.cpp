// The allocation sweep: the real program, linked with the allocation
// functions of its own code wrapped (AllocationRefusal), started once per
// allocation to refuse, each time by the same script from the start to the
// first level; each must end in the program's memory stop or play on.
//
//   --child N   one run, refusing allocation N (0: counting only; --marks
//               writes the count at each step)
//   --child-null K  one run, refusing the K-th allocation answering null
//   --share I/S the parent: share I of S of the plan the marks give
#include "SweepChild.h"
#include "SweepPlan.h"
#include "SweepShare.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr const char* kUsage =
    "usage: alloc_sweep --child N|--child-null K --source ROOT --layouts ROOT --run-root DIR [--marks FILE] [--trace]\n"
    "       alloc_sweep --share I/S --marks FILE --source ROOT --layouts ROOT --work DIR --dense D --per-phase K\n"
    "                   --null-answered M [--jobs J] [--child-seconds S]\n";
constexpr int kUsageExit = 2;
constexpr int kDefaultChildSeconds = 180;

int Usage() { return std::fputs(kUsage, stderr), kUsageExit; }

// The phases of the sweep, each up to the step whose mark ends it.
const std::vector<sweep::PhaseEnd>& PhaseEnds()
{
    static const std::vector<sweep::PhaseEnd> ends = {
        {"the start, to its first turn", sweep::kStartDoneStep},
        {"the logos and the intro, to the main menu", sweep::kMenuShownStep},
        {"the menus, to the first level's unlock message", sweep::kLevelChosenStep},
        {"the first level's opening", sweep::kLevelPlaysStep},
    };
    return ends;
}

bool ParseShare(const std::string& text, int& index, int& shares)
{
    return std::sscanf(text.c_str(), "%d/%d", &index, &shares) == 2 && shares > 0 && index >= 0 && index < shares;
}
} // namespace

int main(int argc, char** argv)
{
    sweep::ChildConfig child;
    sweep::ShareConfig share;
    sweep::PlanSettings settings;
    std::string childText, shareText, marks;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--trace")
        {
            child.trace = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (option == "--child" || option == "--child-null")
        {
            childText = value;
            child.refusal.nullAnswered = option == "--child-null";
        }
        else if (option == "--share")
            shareText = value;
        else if (option == "--source")
            child.sourceRoot = share.sourceRoot = value;
        else if (option == "--layouts")
            child.layoutRoot = share.layoutRoot = value;
        else if (option == "--run-root")
            child.runRoot = value;
        else if (option == "--work")
            share.work = value;
        else if (option == "--marks")
            marks = value;
        else if (option == "--dense")
            settings.dense = std::strtoull(value, nullptr, 10);
        else if (option == "--per-phase")
            settings.perPhase = std::strtoull(value, nullptr, 10);
        else if (option == "--null-answered")
            settings.nullAnswered = std::strtoull(value, nullptr, 10);
        else if (option == "--jobs")
            share.jobs = std::atoi(value);
        else if (option == "--child-seconds")
            share.childSeconds = std::atoi(value);
        else
            return Usage();
    }
    if (child.sourceRoot.empty() || child.layoutRoot.empty() || childText.empty() == shareText.empty())
        return Usage();
    if (!childText.empty())
    {
        if (child.runRoot.empty())
            return Usage();
        child.refusal.number = std::strtoull(childText.c_str(), nullptr, 10);
        child.marks = marks;
        return sweep::RunChild(child, argv[0]);
    }

    int index = 0, shares = 0;
    if (!ParseShare(shareText, index, shares) || marks.empty() || share.work.empty() || share.jobs < 1)
        return Usage();
    if (share.childSeconds <= 0)
        share.childSeconds = kDefaultChildSeconds;
    std::vector<sweep::Mark> marked;
    std::vector<sweep::Phase> phases;
    std::string error;
    if (!sweep::ReadMarks(marks, marked, error) || !sweep::SplitPhases(marked, PhaseEnds(), phases, error))
        return std::fprintf(stderr, "alloc_sweep: %s\n", error.c_str()), 1;
    const uint64_t nullAnswered = sweep::NullAnsweredTotal(marked);
    const std::vector<sweep::Refusal> plan = sweep::PlanRefusals(phases, nullAnswered, settings);
    std::fprintf(stderr, "alloc_sweep: %llu allocations counted, %llu answering null; the plan refuses %zu:\n",
                 static_cast<unsigned long long>(phases.back().end - 1), static_cast<unsigned long long>(nullAnswered),
                 plan.size());
    for (const sweep::Phase& phase : phases)
        std::fprintf(stderr, "  %s: allocations %llu to %llu\n", phase.name.c_str(),
                     static_cast<unsigned long long>(phase.first), static_cast<unsigned long long>(phase.end - 1));
    share.program = std::filesystem::canonical("/proc/self/exe").string();
    share.refusals = sweep::TakeShare(plan, index, shares);
    return sweep::RunShare(share) ? 0 : 1;
}
