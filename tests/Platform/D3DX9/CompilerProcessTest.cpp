#include "HostileShaders.h"
#include "support/HlslSamples.h"
#include "support/TempFolder.h"
#include "Platform/D3DX9/CompileCache.h"
#include "Platform/D3DX9/CompilerProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>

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
    TimedOut,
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

// Every class of text ends as a result within the limits, and the second
// compile of the same text is the cache's, as fast as nothing and the same.
TEST_P(CompilerProcessClass, EndsWithinTheLimitsAndIsCached)
{
    const ClassCase& c = GetParam();
    d3dx9::CompilerProcess process(d3dx9::CompilerProgramBesideThisOne(), c.limits);
    int compiles = 0;
    d3dx9::CompileCache cache([&](const std::string& source, const std::string& entry, d3d9::ShaderStage stage) {
        ++compiles;
        return process.Compile(source, entry, stage);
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
        {"NestedInitialiserBraces", hostile::NestedInitialiserBraces(), Outcome::TimedOut, "took more than 3000 ms"},
        {"DoublingCalls", hostile::DoublingCalls(), Outcome::TimedOut, "took more than"},
        // The time limit as far off as the test allows: memory is what stops it.
        {"DoublingMacros", hostile::DoublingMacros(), Outcome::TooMuchMemory, "needed more than 128 MiB",
         {milliseconds(8000), size_t(128) << 20}},
    };
    for (const auto& [name, source] : hostile::kCrashing)
        cases.push_back({name, source, Outcome::Crashed, "the shader compiler crashed on this text"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, CompilerProcessClass, testing::ValuesIn(ClassCases()),
                         [](const testing::TestParamInfo<ClassCase>& info) { return info.param.name; });

// A compiler program that misbehaves: what it does is a shell script.
struct ProgramCase
{
    const char* name;
    const char* script; // nullptr: no program at all
    const char* messagePart;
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
    const std::string program = (folder.Folder() / "compiler").string();
    if (c.script)
    {
        folder.Write("compiler", std::string("#!/bin/sh\n") + c.script + "\n");
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    }
    const d3dx9::CompilerLimits limits{milliseconds(1000), size_t(256) << 20};
    d3dx9::CompilerProcess process(program, limits);
    // More than a pipe holds, so that a child that reads nothing blocks the writer.
    const std::string source = hlsl::kGeomPs + std::string(60 * 1024, ' ');
    const auto start = Clock::now();
    const d3dx9::CompiledShader compiled = process.Compile(source, "pixel_shader", d3d9::ShaderStage::Pixel);
    EXPECT_FALSE(compiled.ok);
    EXPECT_THAT(compiled.messages, HasSubstr(c.messagePart));
    EXPECT_LE(Clock::now() - start, limits.wallTime + kKillMargin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompilerProgramMisbehaves,
    testing::Values(ProgramCase{"Missing", nullptr, "could not be started"},
                    ProgramCase{"WritesGarbage", "cat /dev/null; echo garbage", "reply is damaged"},
                    ProgramCase{"WritesForever", "exec yes", "reply is longer than any shader"},
                    ProgramCase{"SaysNothingAndSleeps", "exec sleep 30", "took more than 1000 ms"},
                    // A whole reply, then the process never ends.
                    ProgramCase{"RepliesThenSleeps", "cat >/dev/null; printf 'HVSC1\\000\\000\\000\\000\\000\\000\\000\\000'; exec sleep 30 >&-",
                                "took more than 1000 ms"},
                    ProgramCase{"ReadsNothingAndEnds", "exit 0", "reply is damaged"},
                    ProgramCase{"EndsWithAStatus", "cat >/dev/null; exit 7", "ended with status 7"},
                    ProgramCase{"KillsItself", "kill -SEGV $$", "crashed on this text (signal 11"}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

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
