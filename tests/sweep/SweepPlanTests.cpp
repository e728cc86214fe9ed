/*
 * Checks the planner on a small invented marks list: phase bounds from the marks, errors for
 * missing or falling marks, the marks file's round trip, the dense stretch and the sample count
 * per phase, short phases taken whole, the spread of null-answered refusals, and shares that split
 * the plan without overlap.
 */
#include "SweepPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace sweep
{
namespace
{
// SplitPhases adds the phase to "end" itself, so these two ends give three phases.
const std::vector<PhaseEnd> kEnds = {{"start", "a"}, {"menu", "b"}};

// "x" ends no phase and is passed over; "end" at 1000 closes the last phase.
std::vector<Mark> Marks() { return {{100, "a"}, {150, "x"}, {400, "b"}, {1000, "end"}}; }

TEST(SweepPlan, PhasesRunFromMarkToMarkAndOnToTheEnd)
{
    std::vector<Phase> phases;
    std::string error;
    ASSERT_TRUE(SplitPhases(Marks(), kEnds, phases, error)) << error;
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0].first, 1u);
    // The mark of 100 ends the phase one past it, at 101.
    EXPECT_EQ(phases[0].end, 101u);
    EXPECT_EQ(phases[1].first, 101u);
    EXPECT_EQ(phases[1].end, 401u);
    EXPECT_EQ(phases[2].first, 401u);
    EXPECT_EQ(phases[2].end, 1001u);
}

TEST(SweepPlan, AMissingOrFallingMarkIsAnError)
{
    std::vector<Phase> phases;
    std::string error;
    std::vector<Mark> noEnd = Marks();
    noEnd.pop_back();
    EXPECT_FALSE(SplitPhases(noEnd, kEnds, phases, error));
    // Without its "end" mark, the error names that step.
    EXPECT_NE(error.find("'end'"), std::string::npos) << error;
    // "b" at 50 falls below "a"'s 100, so its phase would end before it begins.
    std::vector<Mark> falling = {{100, "a"}, {50, "b"}, {1000, "end"}};
    EXPECT_FALSE(SplitPhases(falling, kEnds, phases, error));
}

TEST(SweepPlan, MarksSurviveTheirFile)
{
    const std::string path = (std::filesystem::temp_directory_path() / "alloc_sweep_marks_test.txt").string();
    ASSERT_TRUE(WriteMarks(path, Marks()));
    std::vector<Mark> read;
    std::string error;
    ASSERT_TRUE(ReadMarks(path, read, error)) << error;
    std::remove(path.c_str());
    ASSERT_EQ(read.size(), Marks().size());
    EXPECT_EQ(read[2].count, 400u);
    EXPECT_EQ(read[2].step, "b");
}

std::vector<uint64_t> Numbers(const std::vector<Refusal>& refusals, bool nullAnswered)
{
    std::vector<uint64_t> numbers;
    for (const Refusal& refusal : refusals)
        if (refusal.nullAnswered == nullAnswered)
            numbers.push_back(refusal.number);
    return numbers;
}

TEST(SweepPlan, DenseStartThenEachPhaseSampledWithinItself)
{
    std::vector<Phase> phases;
    std::string error;
    ASSERT_TRUE(SplitPhases(Marks(), kEnds, phases, error));
    // Dense 20, 5 samples a phase, none answering null, over [1, 101), [101, 401) and [401, 1001).
    const std::vector<uint64_t> plan = Numbers(PlanRefusals(phases, 0, {20, 5, 0}), false);
    ASSERT_TRUE(std::is_sorted(plan.begin(), plan.end()));
    EXPECT_EQ(std::set<uint64_t>(plan.begin(), plan.end()).size(), plan.size());
    for (uint64_t n = 1; n <= 20; ++n)
        EXPECT_TRUE(std::binary_search(plan.begin(), plan.end(), n)) << n;
    for (const Phase& phase : phases)
    {
        const auto inPhase = std::count_if(plan.begin(), plan.end(), [&phase](uint64_t n) {
            // Samples are counted only beyond the dense stretch, from 21.
            return n >= std::max<uint64_t>(phase.first, 21) && n < phase.end;
        });
        EXPECT_EQ(inPhase, 5) << phase.name;
    }
    // A last sample near the end of a long phase, not only at its start.
    EXPECT_LT(plan.back(), 1001u);
    // The last phase's samples end at 881, not bunched at its start.
    EXPECT_GE(plan.back(), 800u);
}

TEST(SweepPlan, APhaseShorterThanItsSamplesIsTakenWhole)
{
    // The short phase's 3 allocations are all taken; the long one's 96 give 10 samples, 13 in all.
    const std::vector<Phase> phases = {{"short", 1, 4}, {"long", 4, 100}};
    const std::vector<uint64_t> plan = Numbers(PlanRefusals(phases, 0, {0, 10, 0}), false);
    EXPECT_EQ(std::vector<uint64_t>(plan.begin(), plan.begin() + 3), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(plan.size(), 13u);
}

TEST(SweepPlan, NullAnsweredAllocationsAreTakenAllOrEvenlyUpToTheirNumber)
{
    std::vector<Mark> marks = Marks();
    marks.push_back({5, kNullAnsweredStep});
    ASSERT_EQ(NullAnsweredTotal(marks), 5u);
    EXPECT_EQ(NullAnsweredTotal(Marks()), 0u);
    const std::vector<Phase> phases = {{"one", 1, 1000}};
    // min(5, 10) takes all five; with 3, i * 5 / 3 rounds down to 0, 1 and 3, giving 1, 2 and 4.
    EXPECT_EQ(Numbers(PlanRefusals(phases, 5, {0, 0, 10}), true), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Numbers(PlanRefusals(phases, 5, {0, 0, 3}), true), (std::vector<uint64_t>{1, 2, 4}));
    // With dense and per-phase settings both 0, the plan holds no ordinary refusals.
    EXPECT_TRUE(Numbers(PlanRefusals(phases, 5, {0, 0, 3}), false).empty());
}

TEST(SweepPlan, SharesSplitThePlanWithoutOverlapAndEachSpansIt)
{
    std::vector<Refusal> plan;
    // 23 refusals, 10 to 230, so three shares get 8, 8 and 7.
    for (uint64_t n = 1; n <= 23; ++n)
        plan.push_back({false, n * 10});
    std::multiset<uint64_t> all;
    for (int index = 0; index < 3; ++index)
    {
        const std::vector<uint64_t> share = Numbers(TakeShare(plan, index, 3), false);
        all.insert(share.begin(), share.end());
        // Each share starts among the first three entries and ends among the last three: share 0
        // runs 10 to 220, share 2 runs 30 to 210.
        EXPECT_LE(share.front(), 30u);
        EXPECT_GE(share.back(), 210u);
    }
    // A multiset also catches an entry dealt to two shares.
    EXPECT_EQ(all, std::multiset<uint64_t>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160,
                                            170, 180, 190, 200, 210, 220, 230}));
}
} // namespace
} // namespace sweep
