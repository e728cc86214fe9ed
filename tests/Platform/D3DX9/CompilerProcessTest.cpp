#include "HostileShaders.h"
#include "support/ChildProcess.h"
#include "support/HlslSamples.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"
#include "Platform/D3DX9/CompileCache.h"
#include "Platform/D3DX9/CompilerProcess.h"
#include "Platform/D3DX9/RunningCompilers.h"
#include "Platform/D3DX9/SleepWatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::HasSubstr;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the compiler may take in these tests: the game's own limits.
const d3dx9::CompilerLimits kLimits{};
// Time past the limit for the kill, the reaping and a loaded machine.
constexpr milliseconds kKillMargin{2000};
// A compile the cache answers starts no process.
constexpr milliseconds kCacheHitTime{50};

double Seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

enum class Outcome
{
    Compiled,
    Failed,   // the compiler's own error
    Crashed,
    TimedOut, // held back past the wall time: tried again
    OutOfProcessorTime,
    TooMuchMemory,
};

struct ClassCase
{
    std::string name;
    std::string source;
    Outcome outcome;
    const char* messagePart;
    d3dx9::CompilerLimits limits = kLimits;
};

class CompilerProcessClass : public testing::TestWithParam<ClassCase>
{
};

// Every class of text ends as a result within the limits. The compiler's
// verdict is kept: the second compile of the same text is the cache's, as
// fast as nothing and the same. An overrun says nothing of the text (a busy
// machine makes one): the second compile runs again.
TEST_P(CompilerProcessClass, EndsWithinTheLimitsAndOnlyAVerdictIsKept)
{
    const ClassCase& c = GetParam();
    d3dx9::CompilerProcess process(d3dx9::CompilerProgramBesideThisOne(), c.limits);
    int compiles = 0;
    d3dx9::CompiledShader tryAgain;
    tryAgain.messages = "tried again";
    d3dx9::CompileCache cache([&](const std::string& source, const std::string& entry, d3d9::ShaderStage stage) {
        // The second run, when there is one, need not take the limit's time again.
        return ++compiles == 1 ? process.Compile(source, entry, stage) : tryAgain;
    });

    const auto start = Clock::now();
    const d3dx9::CompiledShader first = cache.Compile(c.source, "pixel_shader", d3d9::ShaderStage::Pixel);
    const auto took = Clock::now() - start;
    std::printf("[ compile  ] %-32s %s in %.2f s: %s", c.name.c_str(), first.ok ? "compiled" : "failed",
                Seconds(took), first.messages.empty() ? "\n" : first.messages.c_str());
    EXPECT_EQ(first.ok, c.outcome == Outcome::Compiled);
    EXPECT_THAT(first.messages, HasSubstr(c.messagePart));
    EXPECT_LE(took, c.limits.wallTime + kKillMargin);
    if (first.ok)
    {
        EXPECT_THAT(first.blob.glsl, HasSubstr("void main()"));
    }

    const auto again = Clock::now();
    const d3dx9::CompiledShader second = cache.Compile(c.source, "pixel_shader", d3d9::ShaderStage::Pixel);
    if (c.outcome == Outcome::TimedOut)
    {
        EXPECT_TRUE(first.retry);
        EXPECT_EQ(compiles, 2);
        EXPECT_EQ(second.messages, "tried again");
        return;
    }
    EXPECT_FALSE(first.retry);
    EXPECT_LE(Clock::now() - again, kCacheHitTime);
    EXPECT_EQ(compiles, 1);
    EXPECT_EQ(second.ok, first.ok);
    EXPECT_EQ(second.messages, first.messages);
    EXPECT_EQ(second.blob.glsl, first.blob.glsl);
}

std::vector<ClassCase> ClassCases()
{
    std::vector<ClassCase> cases = {
        {"EngineShader", hlsl::kEnemyPs, Outcome::Compiled, ""},
        {"SyntaxError", "float4 pixel_shader() : COLOR0 { return 1 +* 2; }\n", Outcome::Failed, ":1:"},
        // The wall time far enough off that the processor time runs out first, even on a busy machine.
        {"NestedInitialiserBraces", hostile::NestedInitialiserBraces(), Outcome::OutOfProcessorTime,
         "took more than 1 s of processor time on this text", {milliseconds(30000), kLimits.residentBytes, 1}},
        // The wall time below the processor time: whatever the machine, an overrun short of it.
        {"DoublingCalls", hostile::DoublingCalls(), Outcome::TimedOut, "took more than 1000 ms",
         {milliseconds(1000)}},
        // The time limit as far off as the test allows, and the memory limit low
        // enough to be reached well within the processor time on a busy machine
        // (at 128 MiB the doubling came within a tenth of a second of it).
        {"DoublingMacros", hostile::DoublingMacros(), Outcome::TooMuchMemory, "needed more than 64 MiB",
         {milliseconds(8000), size_t(64) << 20}},
    };
    for (const auto& [name, source] : hostile::kCrashing)
        cases.push_back({name, source, Outcome::Crashed, "the shader compiler crashed on this text"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, CompilerProcessClass, testing::ValuesIn(ClassCases()),
                         [](const testing::TestParamInfo<ClassCase>& info) { return info.param.name; });

// A compiler program whose doings are a shell script, in the folder; its path.
std::string WriteFakeCompiler(const hvtest::TempFolder& folder, const std::string& script,
                              const std::string& name = "compiler")
{
    folder.Write(name, "#!/bin/sh\n" + script + "\n");
    const std::string program = (folder.Folder() / name).string();
    EXPECT_EQ(chmod(program.c_str(), 0755), 0);
    return program;
}

// A whole reply: a failed compile whose message is "oops".
constexpr const char* kOopsReply = "printf 'HVSC1\\000\\000\\000\\000\\004\\000\\000\\000oops'";

// A compiler program that misbehaves: what it does is a shell script.
struct ProgramCase
{
    const char* name;
    const char* script; // nullptr: no program at all
    const char* messagePart;
    bool kept; // the compiler's verdict on the text, or a run to try again
    bool busy; // a run the machine held back or ended: the install may be whole
};

class CompilerProgramMisbehaves : public testing::TestWithParam<ProgramCase>
{
};

// Its reply is untrusted: whatever it writes, or how long it takes, the
// compile fails with a message, in time, and the test process lives on.
TEST_P(CompilerProgramMisbehaves, IsAFailedCompile)
{
    const ProgramCase& c = GetParam();
    hvtest::TempFolder folder;
    const std::string program =
        c.script ? WriteFakeCompiler(folder, c.script) : (folder.Folder() / "compiler").string();
    const d3dx9::CompilerLimits limits{milliseconds(1000), size_t(256) << 20};
    d3dx9::CompilerProcess process(program, limits);
    // More than a pipe holds, so that a child that reads nothing blocks the writer.
    const std::string source = hlsl::kGeomPs + std::string(60 * 1024, ' ');
    const auto start = Clock::now();
    const d3dx9::CompiledShader compiled = process.Compile(source, "pixel_shader", d3d9::ShaderStage::Pixel);
    EXPECT_FALSE(compiled.ok);
    EXPECT_THAT(compiled.messages, HasSubstr(c.messagePart));
    EXPECT_EQ(compiled.retry, !c.kept) << compiled.messages;
    EXPECT_EQ(compiled.busy, c.busy) << compiled.messages;
    EXPECT_LE(Clock::now() - start, limits.wallTime + kKillMargin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompilerProgramMisbehaves,
    testing::Values(ProgramCase{"Missing", nullptr, "could not be started", false, false},
                    ProgramCase{"WritesGarbage", "cat /dev/null; echo garbage", "reply is damaged", true, false},
                    ProgramCase{"WritesForever", "exec yes", "reply is longer than any shader", true, false},
                    // Asleep by itself, neither stopped nor waiting for a processor: a damaged install.
                    ProgramCase{"SaysNothingAndSleeps", "exec sleep 30", "asleep by itself: it does not work", false, false},
                    // Stopped, it gets no processor time at all.
                    ProgramCase{"StoppedPastTheWait", "cat >/dev/null; kill -STOP $$", "took more than 1000 ms", false, true},
                    // A whole reply, then the process never ends.
                    ProgramCase{"RepliesThenSleeps", "cat >/dev/null; printf 'HVSC1\\000\\000\\000\\000\\000\\000\\000\\000'; exec sleep 30 >&-",
                                "asleep by itself: it does not work", false, false},
                    // What it started holds the reply's pipe open: the reply is still whole.
                    ProgramCase{"LeavesAChildHoldingThePipe", "cat >/dev/null; sleep 300 & printf 'HVSC1\\000\\000\\000\\000\\004\\000\\000\\000oops'",
                                "oops", true, false},
                    ProgramCase{"ReadsNothingAndEnds", "exit 0", "reply is damaged", true, false},
                    ProgramCase{"EndsWithAStatus", "cat >/dev/null; exit 7", "ended with status 7", true, false},
                    ProgramCase{"KillsItself", "kill -SEGV $$", "crashed on this text (signal 11", true, false},
                    // The kernel's out-of-memory killer sends the same signal: no limit of its own was hit.
                    ProgramCase{"KilledFromOutside", "cat >/dev/null; kill -KILL $$", "ended from outside (signal 9, Killed) after", false, true},
                    ProgramCase{"TerminatedFromOutside", "cat >/dev/null; kill -TERM $$", "ended from outside (signal 15", false, true}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// The watch samples the compiler's memory; what it missed between two looks,
// the process's own record of its peak still tells: the same verdict, kept,
// however busy the machine.
TEST(CompilerProcess, APeakOverTheMemoryLimitIsTheVerdictEvenBetweenTwoLooks)
{
    hvtest::TempFolder folder;
    // Over the limit for a moment, then ends with no reply.
    const std::string program =
        WriteFakeCompiler(folder, "cat >/dev/null; exec python3 -c \"b = b'x' * (96 << 20)\"");
    const d3dx9::CompilerLimits limits{milliseconds(30000), size_t(64) << 20, 10};
    d3dx9::CompilerProcess process(program, limits);
    const d3dx9::CompiledShader compiled = process.Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
    EXPECT_FALSE(compiled.ok);
    EXPECT_THAT(compiled.messages, HasSubstr("needed more than 64 MiB"));
    EXPECT_FALSE(compiled.retry);
}

// The child starts with this process's peak in the system's record of its
// memory: a game that has held more than the limit must still get its
// shaders, and a compiler that itself takes more still gets the verdict.
TEST(CompilerProcess, OnlyTheCompilersOwnMemoryCountsWhateverThisProcessHeld)
{
    struct Case
    {
        const char* name;
        const char* script; // nullptr: the real compiler
        bool compiles;
    };
    // A sanitized compiler holds more for the same text: the limit grows with it.
    constexpr size_t kLimitMiB = 64 * d3dx9::kBuildCost;
    const std::string overLimit = "cat >/dev/null; exec python3 -c \"b = b'x' * (" + std::to_string(kLimitMiB * 3 / 2) +
                                  " << 20); import time; time.sleep(1)\"";
    const Case cases[] = {
        {"the enemies' shader", nullptr, true},
        {"a compiler over the limit for a while", overLimit.c_str(), false},
    };
    const d3dx9::CompilerLimits limits{milliseconds(30000), kLimitMiB << 20, 10};
    // Touched, so that every page is counted.
    std::vector<char> held(limits.residentBytes * 2, 1);
    hvtest::TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string program =
            c.script ? WriteFakeCompiler(folder, c.script) : d3dx9::CompilerProgramBesideThisOne();
        d3dx9::CompilerProcess process(program, limits);
        int compiles = 0;
        d3dx9::CompileCache cache([&](const std::string& source, const std::string& entry, d3d9::ShaderStage stage) {
            ++compiles;
            return process.Compile(source, entry, stage);
        });
        const d3dx9::CompiledShader first = cache.Compile(hlsl::kEnemyPs, "pixel_shader", d3d9::ShaderStage::Pixel);
        EXPECT_EQ(first.ok, c.compiles) << first.messages;
        EXPECT_EQ(first.messages.find("needed more than " + std::to_string(kLimitMiB) + " MiB") != std::string::npos, !c.compiles) << first.messages;
        // Either is the verdict on the text, kept for the run.
        EXPECT_FALSE(first.retry);
        EXPECT_EQ(cache.Compile(hlsl::kEnemyPs, "pixel_shader", d3d9::ShaderStage::Pixel).ok, first.ok);
        EXPECT_EQ(compiles, 1);
    }
    EXPECT_EQ(held.back(), 1);
}

// A compile that uses up its processor time is the text's verdict, kept; one
// that reaches the wall time short of it was held back by a busy machine, and
// is tried again. Whatever program stands there is held to the processor time.
TEST(CompilerProcess, OnlyAProcessorTimeUsedUpIsKept)
{
    struct Case
    {
        const char* name;
        d3dx9::CompilerLimits limits;
        const char* messagePart;
        bool kept;
    };
    const Case cases[] = {
        {"uses up its processor time", {milliseconds(30000), size_t(256) << 20, 1},
         "took more than 1 s of processor time on this text", true},
        {"held back past the wall time", {milliseconds(1000), size_t(256) << 20, 5}, "took more than 1000 ms", false},
    };
    hvtest::TempFolder folder;
    WriteFakeCompiler(folder, "cat >/dev/null; while :; do :; done");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        d3dx9::CompilerProcess process((folder.Folder() / "compiler").string(), c.limits);
        int compiles = 0;
        d3dx9::CompileCache cache([&](const std::string& source, const std::string& entry, d3d9::ShaderStage stage) {
            ++compiles;
            return process.Compile(source, entry, stage);
        });
        const d3dx9::CompiledShader first = cache.Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
        EXPECT_FALSE(first.ok);
        EXPECT_THAT(first.messages, HasSubstr(c.messagePart));
        EXPECT_EQ(first.retry, !c.kept);
        if (!c.kept)
            continue; // a second run would take the wall time again
        cache.Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
        EXPECT_EQ(compiles, 1);
    }
}

// Each compile starts the compiler program: it loads no window, sound or GL
// library, which would be most of each start.
TEST(CompilerProcess, TheCompilerLoadsNoWindowOrGraphicsLibrary)
{
    hvtest::TempFolder folder;
    const std::string real = d3dx9::CompilerProgramBesideThisOne();
    const std::string loads = (folder.Folder() / "loads").string();
    const std::string program = WriteFakeCompiler(
        folder, "LD_TRACE_LOADED_OBJECTS=1 '" + real + "' >" + loads + "; exec '" + real + "' \"$@\"");
    const d3dx9::CompiledShader compiled =
        d3dx9::CompilerProcess(program, kLimits).Compile(hlsl::kEnemyPs, "pixel_shader", d3d9::ShaderStage::Pixel);
    EXPECT_TRUE(compiled.ok) << compiled.messages;
    const std::string loaded = folder.Read("loads");
    EXPECT_THAT(loaded, HasSubstr("libc.so"));
    for (const char* library : {"libSDL2", "libepoxy", "libGL", "libX11", "libasound", "libpulse"})
        EXPECT_THAT(loaded, testing::Not(HasSubstr(library)));
}

// A compile that gets no processor time for a while (a loaded machine, the
// compiler stopped) is waited for with the game's own limits: held longer
// than any wall time a compile ever needs, it still compiles the text.
TEST(CompilerProcess, ACompilerHeldWithoutProcessorTimeIsWaitedFor)
{
    constexpr auto kHeld = std::chrono::seconds(5);
    hvtest::TempFolder folder;
    const std::string pidFile = (folder.Folder() / "held").string();
    const std::string program = WriteFakeCompiler(folder, "echo $$ >" + pidFile + "; kill -STOP $$; exec '" +
                                                              d3dx9::CompilerProgramBesideThisOne() + "' \"$@\"");
    std::thread holder([&] {
        if (!hvtest::Eventually([&] { return folder.Has("held") && !folder.Read("held").empty(); }))
            return;
        const pid_t held = pid_t(std::stol(folder.Read("held")));
        std::this_thread::sleep_for(kHeld);
        kill(held, SIGCONT);
    });
    const auto start = Clock::now();
    const d3dx9::CompiledShader compiled =
        d3dx9::CompilerProcess(program, kLimits).Compile(hlsl::kEnemyPs, "pixel_shader", d3d9::ShaderStage::Pixel);
    holder.join();
    EXPECT_TRUE(compiled.ok) << compiled.messages;
    EXPECT_GE(Clock::now() - start, kHeld);
}

// A compiler that works on a thread of its own while its first thread waits
// for that one: the working thread held without a tick (stopped alone, as a
// debugger stops it) is a slow start, not a damaged install; both threads
// asleep by themselves still are one.
TEST(CompilerProcess, ACompileThreadHeldWhileTheFirstWaitsIsABusyMachine)
{
    struct Case
    {
        const char* name;
        const char* work; // what the second thread does once it has said who it is
        bool held;        // this test stops it, until the compiler is ended
        const char* messagePart;
        bool busy;
    };
    const Case cases[] = {
        {"working thread stopped", "while True: pass", true, ": the machine is busy", true},
        {"both threads asleep", "time.sleep(30)", false, "asleep by itself: it does not work", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder folder;
        const std::string thread = (folder.Folder() / "thread").string();
        const std::string program = WriteFakeCompiler(
            folder, std::string("exec python3 - <<'EOF'\n"
                                "import os, threading, time\n"
                                "def work():\n"
                                "    with open('") +
                        thread + ".new', 'w') as f: f.write(str(threading.get_native_id()))\n" +
                        "    os.rename('" + thread + ".new', '" + thread + "')\n" + "    " + c.work +
                        "\n"
                        "t = threading.Thread(target=work)\n"
                        "t.start()\n"
                        "t.join()\n"
                        "EOF");
        std::atomic<bool> compiled{false};
        std::thread holder([&] {
            if (!c.held || !hvtest::Eventually([&] { return compiled || folder.Has("thread"); }) || compiled)
                return;
            const pid_t tid = pid_t(std::stol(folder.Read("thread")));
            if (ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0 || ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0)
            {
                ADD_FAILURE() << "the compile thread could not be stopped";
                return;
            }
            // Held until it ends with the compiler, whose end waits for this reaping.
            int status = 0;
            while (waitpid(tid, &status, __WALL) == tid && !WIFEXITED(status) && !WIFSIGNALED(status))
            {
            }
        });
        const d3dx9::CompilerLimits limits{milliseconds(2000), size_t(256) << 20};
        const d3dx9::CompiledShader result =
            d3dx9::CompilerProcess(program, limits).Compile(hlsl::kEnemyPs, "pixel_shader", d3d9::ShaderStage::Pixel);
        compiled = true;
        holder.join();
        EXPECT_FALSE(result.ok);
        EXPECT_THAT(result.messages, HasSubstr(c.messagePart));
        EXPECT_EQ(result.busy, c.busy) << result.messages;
        EXPECT_TRUE(result.retry) << result.messages;
    }
}

// What the compiler starts is ended with it: the whole process group, even
// a child that went on with the reply's pipe open.
TEST(CompilerProcess, EndsWhatTheCompilerStarted)
{
    hvtest::TempFolder folder;
    const std::string pidFile = (folder.Folder() / "grandchild").string();
    const std::string program =
        WriteFakeCompiler(folder, "cat >/dev/null; sleep 300 & echo $! >" + pidFile + "; " + kOopsReply);
    const d3dx9::CompiledShader compiled =
        d3dx9::CompilerProcess(program, kLimits).Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
    EXPECT_EQ(compiled.messages, "oops");
    const pid_t grandchild = pid_t(std::stol(folder.Read("grandchild")));
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(hvtest::EndsInTime(grandchild)) << "the compiler's child " << grandchild << " outlived the compile";
}

// The child has its three standard descriptors and nothing else, even a
// descriptor this process holds without close-on-exec, and nothing of this
// process's environment: only its own heap settings.
TEST(CompilerProcess, HandsTheChildOnlyItsChannels)
{
    hvtest::TempFolder folder;
    constexpr int kInherited = 77;
    const int file = open(folder.Folder().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(dup2(file, kInherited), kInherited);
    close(file);
    const hvtest::ScopedEnv marker("HV_COMPILER_SEES_THIS", "1");
    // Status 10, plus 1 for the inherited descriptor, 2 for the environment,
    // 4 for a heap without its settings.
    const std::string program = WriteFakeCompiler(
        folder, "cat >/dev/null; n=10; [ -e /proc/$$/fd/" + std::to_string(kInherited) +
                    " ] && n=$((n+1)); [ -n \"$HV_COMPILER_SEES_THIS$HOME\" ] && n=$((n+2)); "
                    "case \"$GLIBC_TUNABLES\" in *hugetlb=1*top_pad=*) ;; *) n=$((n+4));; esac; exit $n");
    const d3dx9::CompiledShader compiled =
        d3dx9::CompilerProcess(program, kLimits).Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
    close(kInherited);
    EXPECT_THAT(compiled.messages, HasSubstr("ended with status 10 "));
}

// Without the running program's own path no compiler is looked for: a
// relative name would be found in the current folder, whatever is there.
TEST(CompilerProcess, RunsNoProgramByARelativeName)
{
    hvtest::TempFolder folder;
    const std::string ran = (folder.Folder() / "ran").string();
    WriteFakeCompiler(folder, "touch " + ran + "; " + kOopsReply, d3dx9::kCompilerProgramName);
    const hvtest::CurrentDirectory inFolder(folder.Folder());
    EXPECT_EQ(d3dx9::CompilerProgramBeside((folder.Folder() / "no-such-link").string()), "");
    for (const std::string& program :
         {d3dx9::CompilerProgramBeside((folder.Folder() / "no-such-link").string()), std::string(d3dx9::kCompilerProgramName),
          "./" + std::string(d3dx9::kCompilerProgramName)})
    {
        SCOPED_TRACE(program);
        const d3dx9::CompiledShader compiled =
            d3dx9::CompilerProcess(program, kLimits).Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
        EXPECT_FALSE(compiled.ok);
        EXPECT_THAT(compiled.messages, testing::AnyOf(HasSubstr("is refused"), HasSubstr("not looked for")));
    }
    EXPECT_FALSE(folder.Has("ran")) << "a program in the current folder ran";
}

// A run that failed for reasons of its own is not kept: once the cause is
// gone, the same text compiles.
TEST(CompilerProcess, AFailedRunIsTriedAgain)
{
    struct Case
    {
        const char* name;
        std::function<void(const hvtest::TempFolder&)> before; // the first compile's conditions
        std::function<void(const hvtest::TempFolder&)> after;  // taken back before the second
        const char* firstMessage;
    };
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    const std::vector<Case> cases = {
        {"not yet installed", [](const hvtest::TempFolder&) {},
         [](const hvtest::TempFolder& f) { WriteFakeCompiler(f, kOopsReply); }, "could not be started"},
        {"no descriptor left",
         [&](const hvtest::TempFolder& f) {
             WriteFakeCompiler(f, kOopsReply);
             const rlimit none{0, files.rlim_max};
             setrlimit(RLIMIT_NOFILE, &none);
         },
         [&](const hvtest::TempFolder&) { setrlimit(RLIMIT_NOFILE, &files); }, "no channel to the shader compiler"},
        {"slow the first time",
         [](const hvtest::TempFolder& f) {
             WriteFakeCompiler(f, "cat >/dev/null; [ -e " + (f.Folder() / "slowed").string() + " ] || { touch " +
                                      (f.Folder() / "slowed").string() + "; exec sleep 30; }; " + kOopsReply);
         },
         [](const hvtest::TempFolder&) {}, "took more than 1000 ms"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder folder;
        d3dx9::CompilerProcess process((folder.Folder() / "compiler").string(), {milliseconds(1000), kLimits.residentBytes});
        d3dx9::CompileCache cache([&](const std::string& source, const std::string& entry, d3d9::ShaderStage stage) {
            return process.Compile(source, entry, stage);
        });
        c.before(folder);
        const d3dx9::CompiledShader first = cache.Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
        c.after(folder);
        EXPECT_THAT(first.messages, HasSubstr(c.firstMessage));
        EXPECT_EQ(cache.Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel).messages, "oops");
    }
}

// A signal may come from outside (a tool, another user's kill, a fault
// signal among them): the compile runs once more, and only a second end by a
// signal is said, a crash as the text's verdict, an end from outside as the
// machine's.
TEST(CompilerProcess, AnEndByASignalIsSaidOnlyWhenTheSecondRunEndsSoToo)
{
    struct Case
    {
        const char* name;
        const char* signal;
        int signalled; // runs that the signal ends before they reply
        const char* messagePart;
        bool kept;
    };
    const Case cases[] = {
        {"SIGSEGV from outside once", "SEGV", 1, "oops", true},
        {"SIGTERM from outside once", "TERM", 1, "oops", true},
        {"crashes every time", "SEGV", 1000, "crashed on this text (signal 11", true},
        {"ended from outside every time", "TERM", 1000, "ended from outside (signal 15", false},
    };
    constexpr int kRuns = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder folder;
        const std::string runs = (folder.Folder() / "runs").string();
        const std::string program = WriteFakeCompiler(
            folder, "cat >/dev/null; echo run >>" + runs + "; [ $(wc -l <" + runs + ") -gt " +
                        std::to_string(c.signalled) + " ] || kill -" + c.signal + " $$; " + kOopsReply);
        const d3dx9::CompiledShader compiled =
            d3dx9::CompilerProcess(program, kLimits).Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
        EXPECT_THAT(compiled.messages, HasSubstr(c.messagePart));
        EXPECT_EQ(compiled.retry, !c.kept);
        const std::string ran = folder.Read("runs");
        EXPECT_EQ(std::count(ran.begin(), ran.end(), '\n'), kRuns);
    }
}

// This process held (stopped) past the wait while the compiler answered: the
// answer is read, not thrown away as a wait run out.
TEST(CompilerProcess, AnAnswerGivenWhileTheGameWasHeldIsKept)
{
    hvtest::TempFolder folder;
    // Stops its parent (this process) for twice the wait, answers and ends.
    const std::string program = WriteFakeCompiler(
        folder, std::string("cat >/dev/null; kill -STOP $PPID; (sleep 2; kill -CONT $PPID) & ") + kOopsReply);
    const d3dx9::CompiledShader compiled = d3dx9::CompilerProcess(program, {milliseconds(1000), kLimits.residentBytes})
                                               .Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
    EXPECT_EQ(compiled.messages, "oops");
    EXPECT_FALSE(compiled.busy);
}

// The compiler dies with the process that started it, however that one ends:
// killed, it runs no teardown at all.
TEST(CompilerProcess, TheCompilerDiesWithTheGame)
{
    hvtest::TempFolder folder;
    const std::string pidFile = (folder.Folder() / "compiler").string();
    const std::string program = WriteFakeCompiler(folder, "echo $$ >" + pidFile + "; exec sleep 300", "stand-in");
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0)
    {
        d3dx9::CompilerProcess(program, kLimits).Compile(hlsl::kGeomPs, "pixel_shader", d3d9::ShaderStage::Pixel);
        _exit(0);
    }
    const bool started = hvtest::Eventually([&] { return folder.Has("compiler") && !folder.Read("compiler").empty(); });
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    ASSERT_TRUE(started);
    const pid_t compiler = pid_t(std::stol(folder.Read("compiler")));
    EXPECT_TRUE(hvtest::EndsInTime(compiler)) << "the compiler " << compiler << " outlived the game";
}

// The game's own ends that skip its teardown (its end watchdog) end what its
// compilers started, at once, and start no compiler after: the compile in
// flight is no verdict and not run again.
TEST(CompilerProcess, EndingTheRunningCompilersEndsTheirGroups)
{
    hvtest::TempFolder folder;
    const std::string grandchildFile = (folder.Folder() / "grandchild").string();
    const std::string runs = (folder.Folder() / "runs").string();
    const std::string program = WriteFakeCompiler(
        folder, "echo run >>" + runs + "; sleep 300 & echo $! >" + grandchildFile + "; exec sleep 300");
    // The end is for ever: a game of its own, so that this process compiles on.
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0)
    {
        d3dx9::CompiledShader compiled;
        std::thread compile([&] {
            compiled = d3dx9::CompilerProcess(program, kLimits).Compile(hlsl::kGeomPs, "pixel_shader",
                                                                         d3d9::ShaderStage::Pixel);
        });
        hvtest::Eventually([&] { return folder.Has("grandchild") && !folder.Read("grandchild").empty(); });
        const auto end = Clock::now();
        d3dx9::EndRunningCompilers();
        compile.join();
        // At once, not at the end of the wait; ended from outside, no verdict.
        _exit(Clock::now() - end <= kKillMargin && compiled.busy ? 0 : 1);
    }
    int status = 0;
    waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the compile waited, or was judged";
    ASSERT_TRUE(folder.Has("grandchild"));
    const pid_t grandchild = pid_t(std::stol(folder.Read("grandchild")));
    EXPECT_TRUE(hvtest::EndsInTime(grandchild));
    EXPECT_EQ(folder.Read("runs"), "run\n") << "a compiler was started after the end";
}

// Memory the system refuses below the compiler's own bound (a lower limit of
// the game's) is no verdict on the text: tried again, the machine named.
TEST(CompilerProcess, MemoryTheSystemRefusesIsNoVerdict)
{
#ifdef HV_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory cannot start under an address-space limit";
#endif
    struct Case
    {
        const char* name;
        std::string source;
        bool compiles;
    };
    const Case cases[] = {
        {"the enemies' shader", hlsl::kEnemyPs, true},
        {"a text that grows past the system's limit", hostile::DoublingMacros(), false},
    };
    // Far below the compiler's own bound and the memory limit, far above what a start takes.
    constexpr int kSystemLimitKiB = 100 * 1024;
    hvtest::TempFolder folder;
    const std::string program = WriteFakeCompiler(folder, "ulimit -v " + std::to_string(kSystemLimitKiB) + "; exec '" +
                                                              d3dx9::CompilerProgramBesideThisOne() + "' \"$@\"");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const d3dx9::CompiledShader compiled =
            d3dx9::CompilerProcess(program, kLimits).Compile(c.source, "pixel_shader", d3d9::ShaderStage::Pixel);
        EXPECT_EQ(compiled.ok, c.compiles) << compiled.messages;
        if (c.compiles)
            continue;
        EXPECT_THAT(compiled.messages, HasSubstr("the system refused the shader compiler memory"));
        EXPECT_TRUE(compiled.retry);
        EXPECT_TRUE(compiled.busy);
    }
}

// A compiler asleep by itself, look after look, is hung; stopped, runnable
// or waiting on a device, or gaining processor time between looks, it is
// held or working; a gap in the looks says nothing of what it did.
TEST(SleepWatch, AsleepOnlyWhenEveryLookSawItAsleepWithoutWork)
{
    using d3dx9::ProcessLook;
    struct Case
    {
        const char* name;
        std::vector<ProcessLook> looks; // one every 100 ms
        int gapAfter;                   // the look after which this process was held 2 s; -1 none
        milliseconds asleep;
    };
    const std::vector<Case> cases = {
        {"asleep throughout", {{'S', 5}, {'S', 5}, {'S', 5}, {'S', 5}}, -1, milliseconds(300)},
        {"stopped", {{'T', 5}, {'T', 5}, {'T', 5}}, -1, milliseconds(0)},
        {"waiting for a processor", {{'R', 5}, {'R', 5}, {'R', 5}}, -1, milliseconds(0)},
        {"waiting on the disk", {{'S', 5}, {'D', 5}, {'S', 5}}, -1, milliseconds(0)},
        {"held once, asleep since", {{'T', 5}, {'S', 5}, {'S', 5}, {'S', 5}}, -1, milliseconds(200)},
        {"working between looks", {{'S', 5}, {'S', 6}, {'S', 7}}, -1, milliseconds(0)},
        {"asleep across a gap", {{'S', 5}, {'S', 5}, {'S', 5}, {'S', 5}}, 1, milliseconds(100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        d3dx9::SleepWatch watch;
        auto at = d3dx9::SleepWatch::Clock::time_point{};
        for (size_t i = 0; i < c.looks.size(); ++i)
        {
            watch.Look(at, c.looks[i]);
            at += int(i) == c.gapAfter ? milliseconds(2000) : milliseconds(100);
        }
        EXPECT_EQ(watch.AsleepFor(), c.asleep);
    }
    // The name may hold brackets and spaces.
    const std::optional<ProcessLook> look = d3dx9::ParseProcessStat("12 (a) b (c) S 1 12 12 0 -1 4194560 1 0 0 0 7 3 0 0");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->state, 'S');
    EXPECT_EQ(look->processorTicks, 10u);
    EXPECT_FALSE(d3dx9::ParseProcessStat("12 (cut) S 1 2"));
}

// A process is asleep by itself only when every thread of it is: one held
// thread (stopped, runnable, waiting on the disk) holds the whole; ended
// threads say nothing.
TEST(SleepWatch, AProcessIsAsleepOnlyWhenEveryThreadIs)
{
    struct Case
    {
        const char* name;
        std::vector<char> threads;
        char whole;
        char state;
    };
    const Case cases[] = {
        {"one thread asleep", {'S'}, 'S', 'S'},
        {"every thread asleep", {'S', 'S', 'S'}, 'S', 'S'},
        {"the second stopped", {'S', 'T'}, 'S', 'T'},
        {"the second stopped by a debugger", {'S', 't'}, 'S', 't'},
        {"the second waiting for a processor", {'S', 'R'}, 'S', 'R'},
        {"the second waiting on the disk", {'S', 'D'}, 'S', 'D'},
        {"the first ended, the second asleep", {'Z', 'S'}, 'Z', 'S'},
        {"the first ended, the second working", {'Z', 'R'}, 'Z', 'R'},
        {"no thread read", {}, 'S', 'S'},
        {"every thread ended", {'Z', 'Z'}, 'Z', 'Z'},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d3dx9::StateOfThreads(c.threads, c.whole), c.state);
    }
}

TEST(CompileCache, KeepsEachTextEntryAndStageApart)
{
    int compiles = 0;
    d3dx9::CompileCache cache([&](const std::string& source, const std::string& entry, d3d9::ShaderStage stage) {
        ++compiles;
        d3dx9::CompiledShader out;
        out.messages = source + "|" + entry + "|" + std::to_string(int(stage));
        return out;
    });
    const auto compile = [&](const std::string& source, const std::string& entry, d3d9::ShaderStage stage) {
        return cache.Compile(source, entry, stage).messages;
    };
    EXPECT_EQ(compile("a", "main", d3d9::ShaderStage::Pixel), "a|main|1");
    EXPECT_EQ(compile("a", "main", d3d9::ShaderStage::Vertex), "a|main|0");
    EXPECT_EQ(compile("a", "other", d3d9::ShaderStage::Pixel), "a|other|1");
    // Entry and text meet at no boundary another request could share.
    EXPECT_EQ(compile("ina", "ma", d3d9::ShaderStage::Pixel), "ina|ma|1");
    EXPECT_EQ(compile("a", "main", d3d9::ShaderStage::Pixel), "a|main|1");
    EXPECT_EQ(compiles, 4);

    // Once full it keeps no more, but still compiles.
    for (size_t i = 0; i < d3dx9::CompileCache::kMaxEntries; ++i)
        compile(std::to_string(i), "main", d3d9::ShaderStage::Pixel);
    const int before = compiles;
    compile("late", "main", d3d9::ShaderStage::Pixel);
    compile("late", "main", d3d9::ShaderStage::Pixel);
    EXPECT_EQ(compiles, before + 2);
}

} // namespace
