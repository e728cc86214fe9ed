/*
 * Reads and writes the marks file, turns the marks into consecutive phases of allocation numbers
 * and plans the refusals from them. The plan holds a dense stretch from the first allocation,
 * evenly spread samples in each phase, then allocations answering null, numbered among themselves.
 * TakeShare deals the plan out round-robin.
 */
#include "SweepPlan.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sweep
{
namespace
{
// Must match the step SweepChild writes at the program's return.
constexpr const char* kEndStep = "end";
}

bool ReadMarks(const std::string& path, std::vector<Mark>& marks, std::string& error)
{
    std::ifstream in(path);
    if (!in)
        return error = "cannot read " + path, false;
    marks.clear();
    // Each line splits at its first tab, so a step may hold further tabs. An empty line fails as
    // having no tab, and an empty file gives no marks and true.
    for (std::string line; std::getline(in, line);)
    {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return error = path + ": a line without its count: " + line, false;
        Mark mark;
        std::istringstream count(line.substr(0, tab));
        if (!(count >> mark.count))
            return error = path + ": not a count: " + line, false;
        mark.step = line.substr(tab + 1);
        marks.push_back(std::move(mark));
    }
    return true;
}

bool WriteMarks(const std::string& path, const std::vector<Mark>& marks)
{
    std::ofstream out(path, std::ios::trunc);
    for (const Mark& mark : marks)
        out << mark.count << '\t' << mark.step << '\n';
    // A file that failed to open leaves the stream failed, so the flush answers false.
    return bool(out.flush());
}

bool SplitPhases(const std::vector<Mark>& marks, const std::vector<PhaseEnd>& ends, std::vector<Phase>& phases,
                 std::string& error)
{
    phases.clear();
    std::vector<PhaseEnd> all = ends;
    all.push_back({"to the program's return", kEndStep});
    uint64_t first = 1;
    for (const PhaseEnd& end : all)
    {
        const auto mark =
            std::find_if(marks.begin(), marks.end(), [&end](const Mark& mark) { return mark.step == end.step; });
        if (mark == marks.end())
            return error = "no mark of the step '" + end.step + "'", false;
        // Phases end one past their mark: a mark of 100 means allocations 1 to 100 were done,
        // giving [1, 101) with the next phase from 101. An equal count gives an empty phase; a
        // lower one is an error.
        if (mark->count + 1 < first)
            return error = "the count falls at '" + end.step + "'", false;
        phases.push_back({end.phase, first, mark->count + 1});
        first = mark->count + 1;
    }
    return true;
}

uint64_t NullAnsweredTotal(const std::vector<Mark>& marks)
{
    for (const Mark& mark : marks)
        if (mark.step == kNullAnsweredStep)
            return mark.count;
    return 0;
}

std::vector<Refusal> PlanRefusals(const std::vector<Phase>& phases, uint64_t nullAnsweredTotal,
                                  const PlanSettings& settings)
{
    std::vector<uint64_t> plan;
    if (phases.empty())
        return {};
    // Clipped to the last phase's end. Example: dense 20 from 1 gives denseEnd 21 and refusals 1
    // to 20.
    const uint64_t denseEnd = std::min(phases.back().end, phases.front().first + settings.dense);
    for (uint64_t n = phases.front().first; n < denseEnd; ++n)
        plan.push_back(n);
    for (const Phase& phase : phases)
    {
        // Samples start after the dense stretch, so a phase it covers whole gets none.
        const uint64_t first = std::max(phase.first, denseEnd);
        if (first >= phase.end || settings.perPhase == 0)
            continue;
        const uint64_t length = phase.end - first;
        const uint64_t samples = std::min(length, settings.perPhase);
        // Evenly spread, the first at the phase's start.
        for (uint64_t i = 0; i < samples; ++i)
            plan.push_back(first + i * length / samples);
    }
    std::sort(plan.begin(), plan.end());
    plan.erase(std::unique(plan.begin(), plan.end()), plan.end());
    std::vector<Refusal> refusals;
    for (uint64_t number : plan)
        refusals.push_back({false, number});
    const uint64_t taken = std::min(nullAnsweredTotal, settings.nullAnswered);
    for (uint64_t i = 0; i < taken; ++i)
        refusals.push_back({true, 1 + i * nullAnsweredTotal / taken});
    return refusals;
}

std::vector<Refusal> TakeShare(const std::vector<Refusal>& plan, int index, int shares)
{
    std::vector<Refusal> share;
    // Zero or fewer shares, or an index past the plan's end, gives an empty share. Example: of 23,
    // share 0 of 3 takes indices 0, 3, …, 21.
    for (size_t i = size_t(index); shares > 0 && i < plan.size(); i += size_t(shares))
        share.push_back(plan[i]);
    return share;
}
} // namespace sweep
