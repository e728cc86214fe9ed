/*
 * Runs the program once inside this process under the playthrough driver: a fresh user data
 * folder, a reproduced data root, a script to the first level, some turns of play and a closed
 * window. A Counter observer starts counting as the program is entered, pauses it while the
 * harness works and records the count at each step done, with both totals at the return. When a
 * marks path is given, the marks are written for the planner. A summary of the counts then goes to
 * standard error.
 */
#include "SweepChild.h"

#include "AllocationRefusal.h"
#include "Driver.h"
#include "RunFolder.h"
#include "RunSteps.h"
#include "SweepPlan.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace sweep
{
// SplitPhases finds the marks by exact step text, so these must equal the names the script reports
// to StepDone.
const char* const kStartDoneStep = "start: the splash screens open";
const char* const kMenuShownStep = "sweep: tap through the logos and the intro";
const char* const kLevelChosenStep = "sweep: unlock message show effects";
const char* const kLevelPlaysStep = "sweep: ok until the level plays";

namespace
{
namespace fs = std::filesystem;

// Turns of play after the level opened, before the window is closed.
constexpr int kPlayTurns = 60;
// The script's whole length, in turns: it fails rather than run on.
constexpr int kTurnLimit = 4000;
// Must match kEndStep in SweepPlan.cpp, which closes the last phase.
constexpr const char* kEndStep = "end";

// Counts the program's own allocations, leaves the harness's out, and
// marks the count at each step.
class Counter : public playthrough::RunObserver
{
public:
    Counter(Refusal refusal, bool trace) : mRefusal(refusal), mTrace(trace) {}

    void ProgramEnters() override { StartCounting(mRefusal, mTrace); }
    void ProgramReturned() override
    {
        StopCounting();
        // The total of all allocations goes under "end", then the null-answered total under its
        // own step name, where NullAnsweredTotal looks for it.
        mMarks.push_back({Counted(), kEndStep});
        mMarks.push_back({NullAnsweredCounted(), kNullAnsweredStep});
    }
    // Pauses nest, so counting resumes only when each HarnessEnters has had its HarnessLeaves.
    void HarnessEnters() override { PauseCounting(); }
    void HarnessLeaves() override { ResumeCounting(); }
    // A step's mark holds the count of all allocations, not of those answering null.
    void StepDone(const std::string& step) override { mMarks.push_back({Counted(), step}); }

    const std::vector<Mark>& Marks() const { return mMarks; }

private:
    Refusal mRefusal;
    bool mTrace;
    std::vector<Mark> mMarks;
};
} // namespace

int RunChild(const ChildConfig& config, const char* program)
{
    const fs::path root = fs::absolute(config.runRoot).lexically_normal();
    const fs::path dataHome = root / "user";
    std::error_code ignored;
    // Emptied before each run, so every child starts from the same empty user data.
    fs::remove_all(dataHome, ignored);
    fs::create_directories(dataHome, ignored);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    // Scripted turns never wait for the display.
    setenv("HV_PRESENT_UNPACED", "1", 1);

    playthrough::RunConfig run;
    run.name = "sweep";
    run.sourceRoot = fs::absolute(config.sourceRoot).lexically_normal().string();
    run.dataRoot = (root / "data").string();
    run.layoutRoot = fs::absolute(config.layoutRoot).lexically_normal().string();
    run.artifacts = (root / "artifacts").string();
    run.userFolder = dataHome.string() + playthrough::kUserFolder;
    run.turnLimit = kTurnLimit;
    std::string error;
    // Exit code 2 is neither 0 nor the memory stop, so a parent judges it a failure.
    if (!playthrough::ReproduceDataRoot(run.sourceRoot, run.dataRoot, error))
        return std::fprintf(stderr, "alloc_sweep: %s\n", error.c_str()), 2;

    // The driver reports to the counter through run.observer, so the counter must live until
    // RunProgram returns.
    Counter counter(config.refusal, config.trace);
    run.observer = &counter;
    playthrough::Driver driver(run);
    playthrough::ToTheFirstLevel(driver, "sweep");
    // The program works in its data root: one it did not take from its
    // arguments (the executable's folder) is a refusal it hid.
    driver.GetScript().Check("sweep: the program works in the data root it was given", [&run](std::string& why) {
        std::error_code error;
        const fs::path current = fs::current_path(error);
        if (!error && fs::equivalent(current, run.dataRoot, error))
            return true;
        // Sets the reason and answers false in one expression.
        return why = "it works in " + current.string(), false;
    });
    driver.WaitTurns("sweep: the level runs", kPlayTurns);
    driver.CloseWindow("sweep: close the window");

    char* argv[] = {const_cast<char*>(program), nullptr};
    // A refused allocation that ends in the memory stop ends the process inside this call, so
    // nothing below runs then.
    const int code = driver.RunProgram(1, argv);
    if (code != 0)
        std::fprintf(stderr, "alloc_sweep: the run failed:\n%s",
                     playthrough::ReadFile(fs::path(run.artifacts) / "outcome.txt").c_str());
    if (!config.marks.empty() && !WriteMarks(config.marks, counter.Marks()))
        return std::fprintf(stderr, "alloc_sweep: cannot write %s\n", config.marks.c_str()), 2;
    std::fprintf(stderr, "alloc_sweep: %llu allocations counted (%llu answering null when refused)%s\n",
                 static_cast<unsigned long long>(Counted()), static_cast<unsigned long long>(NullAnsweredCounted()),
                 config.refusal.number != 0 && !Refused() ? ", none refused" : "");
    return code;
}
} // namespace sweep
