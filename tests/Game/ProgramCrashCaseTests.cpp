// The built program on start-ups that used to end by a signal: a layer that
// names itself as its atlas (the load recursed until the stack was gone),
// and two copies started together on one user folder (the copy that stops
// exited while its picture-decoding threads still ran). Each case prints how
// long it took and the peak memory of each copy.
#include "GameFixture.h"

#include "support/ChildProcess.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr const char* kLogFile = "Brenik/BramblecoatWars/log.html";

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The peak resident memory of a running process in kB, 0 when unknown.
long PeakMemoryKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A process that ended: how, and its peak resident memory.
struct Ended
{
    int status = 0;
    long peakKb = 0;
};

// Reaps the child if it ended; false while it runs.
bool Reap(pid_t pid, Ended& ended)
{
    rusage usage{};
    if (wait4(pid, &ended.status, WNOHANG, &usage) != pid)
        return false;
    ended.peakKb = usage.ru_maxrss;
    return true;
}

// Stops a copy that runs as a termination request would; its exit code.
int Terminate(pid_t pid)
{
    kill(pid, SIGTERM);
    return hvtest::Wait(pid);
}

// A data root the program starts on, its side pictures in a layered image
// whose "l" layer names itself as its atlas.
class ProgramCrashCase : public testing::Test
{
protected:
    void SetUp() override
    {
        // The caption names the window a second copy looks for.
        data.Write("nq/strings_en.csv", "game_caption;Bramblecoat Wars\r\n");
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
    }

    hvtest::TempFolder user;
    hvtest::ScopedEnv userEnv{"XDG_DATA_HOME", user.Folder().string()};
    gametest::DataRoot data;
};

TEST_F(ProgramCrashCase, ALayerThatIsItsOwnAtlasIsLoggedAndTheGamePlaysOn)
{
    data.Write("nq/data/sides/layers.xml",
               "<Layers>"
               "<Layer name=\"l\" x=\"0\" y=\"0\" width=\"100\" height=\"200\" opacity=\"255\" ind=\"0\" atlas=\"l\""
               " tu1=\"0\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>"
               "<Layer name=\"r\" x=\"0\" y=\"0\" width=\"100\" height=\"200\" opacity=\"255\" ind=\"1\"/>"
               "</Layers>");
    const Clock::time_point start = Clock::now();
    const pid_t child = hvtest::Spawn(GAME_PROGRAM, {"--data_path", data.Folder().Folder().string()});
    ASSERT_GT(child, 0);
    Ended ended;
    bool exited = false;
    const std::filesystem::path log = user.Folder() / kLogFile;
    const bool logged = hvtest::Eventually([&] {
        exited = exited || Reap(child, ended);
        return exited || ReadText(log).find("is needed by its own load (a cycle)") != std::string::npos;
    });
    const double seconds = SecondsSince(start);
    if (exited)
        FAIL() << (WIFSIGNALED(ended.status) ? "ended by signal " + std::to_string(WTERMSIG(ended.status))
                                             : "exited with " + std::to_string(WEXITSTATUS(ended.status)));
    if (!logged)
    {
        Terminate(child);
        FAIL() << "no cycle in the log";
    }
    EXPECT_NE(ReadText(log).find("Texture 'nq/data/sides/l' not loaded: its atlas 'nq/data/sides/l' did not load."),
              std::string::npos);
    // The game plays on: its window answers a second copy, and nothing ended it since.
    EXPECT_TRUE(hvtest::Eventually([&] { return hvtest::ListensForSecondCopies(child); }));
    EXPECT_FALSE(Reap(child, ended));
    const long peak = PeakMemoryKb(child);
    std::cout << "self atlas: logged after " << seconds << " s, still playing, peak " << peak << " kB\n";
    EXPECT_EQ(Terminate(child), 0);
}

// Both started at the same instant: whichever finds the other stops with 0
// (ten times, so the stop lands at different points of the start-up); the
// other plays on until asked to stop.
TEST_F(ProgramCrashCase, TwoCopiesStartedTogetherLeaveOnePlayingAndTheOtherStopsWithZero)
{
    constexpr int kRounds = 10;
    // A loading picture that takes the start-up's decoding threads far longer
    // than a copy takes to find the other: the stopping copy exits while they
    // decode it, into memory mapped apart, so a write after it was freed faults.
    constexpr int kLoadingSide = 3072;
    data.Write("nq/data/loading.png", gametest::SolidPng(kLoadingSide, kLoadingSide, gametest::kLoadingColour));
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<std::string> arguments = {"--data_path", data.Folder().Folder().string()};
        const Clock::time_point start = Clock::now();
        const pid_t copies[2] = {hvtest::Spawn(GAME_PROGRAM, arguments), hvtest::Spawn(GAME_PROGRAM, arguments)};
        ASSERT_GT(copies[0], 0);
        ASSERT_GT(copies[1], 0);
        Ended ended;
        int stopped = -1;
        hvtest::Eventually([&] {
            for (int i = 0; i < 2 && stopped < 0; ++i)
                if (Reap(copies[i], ended))
                    stopped = i;
            return stopped >= 0;
        });
        const double seconds = SecondsSince(start);
        if (stopped < 0)
        {
            Terminate(copies[0]);
            Terminate(copies[1]);
            FAIL() << "both copies ran on";
        }
        const pid_t playing = copies[1 - stopped];
        EXPECT_TRUE(WIFEXITED(ended.status)) << "ended by signal " << WTERMSIG(ended.status);
        EXPECT_EQ(WEXITSTATUS(ended.status), 0);
        EXPECT_TRUE(hvtest::Eventually([&] { return hvtest::ListensForSecondCopies(playing); })) << "the first plays on";
        std::cout << "round " << round << ": the second copy stopped after " << seconds << " s, peak " << ended.peakKb
                  << " kB; the first plays on, peak " << PeakMemoryKb(playing) << " kB\n";
        EXPECT_EQ(Terminate(playing), 0);
    }
}
} // namespace
