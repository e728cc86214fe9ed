// The built program on a fixture data root: it opens its window, keeps
// running, and a termination request closes it as the window would; on a
// damaged data root it says which file is damaged and stops.
#include "Core/Base/HtmlEscape.h"
#include "Core/Base/TextEncoding.h"
#include "GameFixture.h"

#include "support/ChildProcess.h"
#include "support/PackBuilder.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{
constexpr int kDamagedDataExitCode = 1;

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The log of a run of the program on the data root, which is to stop by
// itself with the damaged-data code; empty, with a failure, otherwise.
std::string LogOfADamagedDataStop(const std::string& program, const gametest::DataRoot& data,
                                  const hvtest::TempFolder& user)
{
    const pid_t child = hvtest::Spawn(program, {"--data_path", data.Folder().Folder().string()});
    int status = 0;
    if (child <= 0 || !hvtest::EndsByItself(child, status))
    {
        ADD_FAILURE() << "the program did not start, or ran on";
        return "";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kDamagedDataExitCode) << "status " << status;
    return ReadText(user.Folder() / "Brenik/BramblecoatWars/log.html");
}

// The message's line naming the damaged file.
std::string DamagedDataLine(const std::string& name)
{
    return "The game's data are damaged or incomplete: " + name + ". Reinstall the game.";
}

// A player's profile that plays in a window, as the program tests store it.
constexpr const char* kWindowedProfile =
    "<Profiles currentProfile=\"Tester\"><Profile name=\"Tester\"><fs v=\"false\"/></Profile></Profiles>";
constexpr const char* kProfilesFile = "Brenik/BramblecoatWars/profiles.xml";

// The program started on the data root; false (and the child gone) when it
// never opens its window.
bool StartsWithItsWindow(const gametest::DataRoot& data, pid_t& child)
{
    child = hvtest::Spawn(GAME_PROGRAM, {"--data_path", data.Folder().Folder().string()});
    if (child <= 0)
        return false;
    if (hvtest::Eventually([&] { return hvtest::ListensForSecondCopies(child); }))
        return true;
    kill(child, SIGKILL);
    hvtest::Wait(child);
    return false;
}

// The data root's "nq/" files as a pack, their names relative to "nq/"; the
// loose folder goes.
void PackAndRemoveLooseFiles(const gametest::DataRoot& data)
{
    const std::filesystem::path nq = data.Folder().Folder() / "nq";
    hvtest::PackFiles files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(nq))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string name = std::filesystem::relative(entry.path(), nq).generic_string();
        files.emplace_back(std::wstring(name.begin(), name.end()), ReadText(entry.path()));
    }
    const std::string pack = hvtest::BuildPack(files);
    std::filesystem::remove_all(nq);
    // Cut in half, as an interrupted copy leaves it.
    data.Write("data.dat", pack.substr(0, pack.size() / 2));
}

// Each file the game cannot start without, damaged in turn on a data root
// that starts otherwise: the program names it and the data folder in the log,
// opens no box on the offscreen driver, and exits with 1 on its own.
TEST(GameProgram, DamagedDataIsNamedAndTheProgramExitsWithOne)
{
    struct Case
    {
        const char* name;
        std::function<void(const gametest::DataRoot&)> damage;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"strings file missing", [](const gametest::DataRoot& d) { std::filesystem::remove(d.Folder().File("nq/strings_en.csv")); },
         "nq/strings_en.csv"},
        {"particle library unreadable", [](const gametest::DataRoot& d) { d.Write("nq/fx/fx2.ptc", "garbage"); },
         "nq/fx/fx2.ptc"},
        {"font missing", [](const gametest::DataRoot& d) { std::filesystem::remove(d.Folder().File("nq/data/fonts/main_80.fnt")); },
         "nq/data/fonts/main_80"},
        {"HUD layout missing", [](const gametest::DataRoot& d) { std::filesystem::remove_all(d.Folder().File("nq/ui")); },
         "nq/ui"},
        // The player has the pack, not the entry: both are named.
        {"pack cut in half", PackAndRemoveLooseFiles, "data.dat (nq/strings_en.csv)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        gametest::DataRoot data;
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
        c.damage(data);

        const std::string log = LogOfADamagedDataStop(GAME_PROGRAM, data, user);
        EXPECT_NE(log.find(DamagedDataLine(c.file)), std::string::npos) << log;
        EXPECT_NE(log.find("Data folder: " + std::filesystem::canonical(data.Folder().Folder()).string()), std::string::npos);
    }
}

// The program's start in the compiler tests: a user folder of its own, a
// data root with the game's content, and a folder to install the program in
// beside a compiler.
struct CompilerStart
{
    CompilerStart()
    {
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
    }

    hvtest::TempFolder user, install;
    const hvtest::ScopedEnv userEnv{"XDG_DATA_HOME", user.Folder().string()};
    gametest::DataRoot data;
};

// The program in a folder of its own, found there through /proc/self/exe,
// beside a shader compiler that is the shell script given (none for null);
// its path.
std::filesystem::path InstallBesideCompiler(const hvtest::TempFolder& install, const char* script)
{
    const std::filesystem::path program = install.Folder() / "BramblecoatWars";
    std::error_code linked;
    std::filesystem::create_hard_link(GAME_PROGRAM, program, linked);
    if (linked)
        std::filesystem::copy_file(GAME_PROGRAM, program);
    if (script)
    {
        install.Write("hv_shader_compiler", std::string("#!/bin/sh\n") + script + "\n");
        std::filesystem::permissions(install.Folder() / "hv_shader_compiler", std::filesystem::perms::owner_all);
    }
    return program;
}

// The program beside a shader compiler that is missing or broken: its own
// shaders do not compile, and the player is told the install is damaged,
// the compiler named, as damaged data are told; the program exits with 1.
TEST(GameProgram, AMissingOrBrokenShaderCompilerIsNamed)
{
    struct Case
    {
        const char* name;
        const char* script; // nullptr: no compiler
    };
    for (const Case& c : {Case{"missing", nullptr}, Case{"failing", "exit 1"},
                          Case{"writing garbage", "cat >/dev/null; echo garbage"}})
    {
        SCOPED_TRACE(c.name);
        const CompilerStart start;
        const std::filesystem::path program = InstallBesideCompiler(start.install, c.script);
        const std::filesystem::path compiler = std::filesystem::canonical(start.install.Folder()) / "hv_shader_compiler";

        const std::string log = LogOfADamagedDataStop(program.string(), start.data, start.user);
        EXPECT_NE(log.find(DamagedDataLine(compiler.string())), std::string::npos) << log;
    }
}

// A shader compiler the machine holds back judges nothing: one stopped for
// longer than any compile takes is waited for and the game starts; one the
// machine ends (a signal not the compiler's own) tells the player the start
// took too long, never that the data are damaged.
TEST(GameProgram, AShaderCompilerTheMachineHoldsBackIsNoDamage)
{
    // Longer than any compile of the engine's shaders, however busy the machine.
    constexpr auto kHeld = std::chrono::seconds(5);
    const std::string realCompiler = (std::filesystem::path(GAME_PROGRAM).parent_path() / "hv_shader_compiler").string();
    for (const bool letGo : {true, false})
    {
        SCOPED_TRACE(letGo ? "stopped at its first compile, then let go" : "ended from outside");
        const CompilerStart start;
        start.user.Write(kProfilesFile, kWindowedProfile);
        // The stopped compiler's id, written as it stops.
        const std::string held = start.install.File("held");
        const std::string script = letGo ? "[ -e " + held + " ] || { echo $$ >" + held + "; kill -STOP $$; }; exec '" +
                                               realCompiler + "' \"$@\""
                                         : "cat >/dev/null; kill -TERM $$";
        const std::filesystem::path program = InstallBesideCompiler(start.install, script.c_str());
        const std::filesystem::path logFile = start.user.Folder() / "Brenik/BramblecoatWars/log.html";
        if (!letGo)
        {
            const std::string log = LogOfADamagedDataStop(program.string(), start.data, start.user);
            EXPECT_NE(log.find("The game took too long to start"), std::string::npos) << log;
            EXPECT_NE(log.find("on a less busy computer"), std::string::npos) << log;
            EXPECT_EQ(log.find("damaged or incomplete"), std::string::npos) << log;
            continue;
        }
        const pid_t child = hvtest::Spawn(program.string(), {"--data_path", start.data.Folder().Folder().string()});
        ASSERT_GT(child, 0);
        if (hvtest::Eventually([&] { return start.install.Has("held") && !start.install.Read("held").empty(); }))
        {
            std::this_thread::sleep_for(kHeld);
            kill(pid_t(std::stol(start.install.Read("held"))), SIGCONT);
        }
        else
            ADD_FAILURE() << "the compiler was never started";
        const bool started =
            hvtest::Eventually([&] { return ReadText(logFile).find("The start's pictures:") != std::string::npos; });
        EXPECT_TRUE(started) << ReadText(logFile);
        kill(child, SIGTERM);
        int status = 0;
        ASSERT_TRUE(hvtest::EndsByItself(child, status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(ReadText(logFile).find("damaged or incomplete"), std::string::npos) << ReadText(logFile);
    }
}

// A shader compiler that hangs at the start never outlives the game, however
// the game ends: asked to end (its end watchdog ends it past the grace) or
// killed outright.
TEST(GameProgram, AHungShaderCompilerEndsWithTheGame)
{
    for (const int signal : {SIGTERM, SIGKILL})
    {
        SCOPED_TRACE(strsignal(signal));
        const CompilerStart start;
        start.user.Write(kProfilesFile, kWindowedProfile);
        const std::string script = "echo $$ >" + start.install.File("compiler") + "; exec sleep 300";
        const std::filesystem::path program = InstallBesideCompiler(start.install, script.c_str());
        const pid_t child = hvtest::Spawn(program.string(), {"--data_path", start.data.Folder().Folder().string()});
        ASSERT_GT(child, 0);
        const bool compiling =
            hvtest::Eventually([&] { return start.install.Has("compiler") && !start.install.Read("compiler").empty(); });
        kill(child, signal);
        int status = 0;
        EXPECT_TRUE(hvtest::EndsByItself(child, status)) << "the game outlived its end watchdog";
        ASSERT_TRUE(compiling) << "the compiler was never started";
        const pid_t compiler = pid_t(std::stol(start.install.Read("compiler")));
        EXPECT_TRUE(hvtest::EndsInTime(compiler)) << "the compiler " << compiler << " outlived the game";
    }
}

// A "--data_path" that names no usable folder: the program says so on standard
// error and in its log file, exits with 1, and never starts the game from the
// folder it was started in (which holds a whole data root here).
TEST(GameProgram, DataPathWithoutAUsableFolderIsRefused)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments; // "$" stands for the scratch folder
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"missing folder", {"--data_path", "$/missing"}, "the data folder \"$/missing\" does not exist"},
        {"a file", {"--data_path", "$/file.txt"}, "the data folder \"$/file.txt\" is not a folder"},
        {"no folder", {"--data_path"}, "\"--data_path\" needs a folder after it"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        hvtest::TempFolder scratch;
        scratch.Write("file.txt", "not a folder");
        gametest::DataRoot data;
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
        const hvtest::CurrentDirectory startedIn(data.Folder().Folder());
        auto expand = [&scratch](std::string text) {
            if (const size_t at = text.find('$'); at != std::string::npos)
                text.replace(at, 1, scratch.Folder().string());
            return text;
        };
        // The shell becomes the program, its standard error in a file.
        std::string command = "exec '" + std::string(GAME_PROGRAM) + "'";
        for (const std::string& argument : c.arguments)
            command += " '" + expand(argument) + "'";
        command += " 2> '" + scratch.File("stderr.txt") + "'";
        const pid_t child = hvtest::Spawn("/bin/sh", {"-c", command});
        ASSERT_GT(child, 0);
        int status = 0;
        if (!hvtest::EndsByItself(child, status))
        {
            ADD_FAILURE() << "the program ran on";
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string reason = expand(c.reason);
        const std::string errors = scratch.Read("stderr.txt");
        EXPECT_NE(errors.find("Cannot start: " + reason + "\n"), std::string::npos) << errors;
        const std::string log = ReadText(user.Folder() / "Brenik/BramblecoatWars/log.html");
        // The page holds the reason as text: its quotes escaped.
        const std::string escaped = base::WideToUtf8(base::EscapeHtml(base::Utf8ToWide(reason)));
        EXPECT_NE(log.find("<div class=\"\">Command line refused: " + escaped + "\r\n</div>"), std::string::npos) << log;
        EXPECT_EQ(log.find("damaged"), std::string::npos) << "the game did not start";
        EXPECT_EQ(log.rfind("</body></html>"), log.size() - 14) << "the log is closed";
    }
}

// A termination request, an interrupt and a hang-up (a closed terminal, a
// session logout) each close the game as its window would: profiles saved,
// the log closed, exit code 0.
TEST(GameProgram, RunsUntilATerminationRequestAndExitsWithZero)
{
    struct Case
    {
        int signal;
        const char* logged; // a line the log must hold; empty for none
    };
    const Case cases[] = {
        {SIGTERM, ""},
        {SIGINT, ""},
        {SIGHUP, "Hang-up (SIGHUP): closing as at a window close"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(strsignal(c.signal));
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        gametest::DataRoot data;
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
        const std::string stored = kWindowedProfile;
        user.Write(kProfilesFile, stored);

        pid_t child = 0;
        ASSERT_TRUE(StartsWithItsWindow(data, child)) << "the program never opened its window";
        EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "still running";
        kill(child, c.signal);
        int status = 0;
        ASSERT_TRUE(hvtest::EndsByItself(child, status));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Saved at the close: the store writes its own form of the file.
        EXPECT_NE(user.Read(kProfilesFile), stored);
        const std::string log = ReadText(user.Folder() / "Brenik/BramblecoatWars/log.html");
        EXPECT_EQ(log.rfind("</body></html>"), log.size() - 14) << "the log is closed";
        if (*c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
}

// Runs the program on `data`, its standard error kept in `user`'s
// "stderr.txt"; its status once it exited by itself, which it must.
void RunToItsEnd(const gametest::DataRoot& data, const hvtest::TempFolder& user, int& status)
{
    const std::string command = "exec '" + std::string(GAME_PROGRAM) + "' --data_path '" +
                                data.Folder().Folder().string() + "' 2> '" + user.File("stderr.txt") + "'";
    const pid_t child = hvtest::Spawn("/bin/sh", {"-c", command});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(hvtest::EndsByItself(child, status)) << "ran on unseen";
    ASSERT_TRUE(WIFEXITED(status));
}

// No display to open and no driver asked for: the program says so on
// standard error and stops at once, where SDL would run it unseen.
TEST(GameProgram, WithoutADisplayItSaysSoAndStops)
{
    hvtest::TempFolder user;
    const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
    const hvtest::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    const hvtest::ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    const hvtest::ScopedEnv noDriver("SDL_VIDEODRIVER", std::nullopt);
    gametest::DataRoot data;
    gametest::WriteGameContent(data);
    gametest::WriteRequiredData(data);
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunToItsEnd(data, user, status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string errors = user.Read("stderr.txt");
    const std::string line = "Cannot start: no display to open";
    EXPECT_NE(errors.find(line), std::string::npos) << errors;
    EXPECT_EQ(errors.find(line), errors.rfind(line)) << "said once";
}

// Every start that cannot open its window says why, on standard error and in
// the log: no display to open, a video driver asked for that cannot start
// without one, a driver that does not exist.
TEST(GameProgram, AStartThatCannotOpenItsWindowSaysWhyOnStandardErrorAndInTheLog)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> driver;
        const char* said;   // on standard error
        const char* logged; // in the log
    };
    const Case cases[] = {
        {"no display, no driver asked", std::nullopt, "Cannot start: no display to open",
         "No window: no display to open"},
        {"x11 asked, no display", "x11", "Graphics refused: no window: the video subsystem did not start",
         "Graphics refused: no window: the video subsystem did not start"},
        {"a driver that does not exist", "no-such-driver",
         "Graphics refused: no window: the video subsystem did not start",
         "Graphics refused: no window: the video subsystem did not start"},
    };
    gametest::DataRoot data;
    gametest::WriteGameContent(data);
    gametest::WriteRequiredData(data);
    const hvtest::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    const hvtest::ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        const hvtest::ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        int status = 0;
        ASSERT_NO_FATAL_FAILURE(RunToItsEnd(data, user, status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string errors = user.Read("stderr.txt");
        EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
        const std::string log = ReadText(user.Folder() / "Brenik/BramblecoatWars/log.html");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

// A game stuck on its data (the intro video a link to an endless device, read
// without an end by the video reader): a termination request still ends the
// program in time, by itself.
TEST(GameProgram, AGameStuckOnItsDataStillEndsOnATerminationRequest)
{
    hvtest::TempFolder user;
    const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
    gametest::DataRoot data;
    gametest::WriteGameContent(data);
    gametest::WriteRequiredData(data);
    // No logos: the video comes at once.
    std::filesystem::create_directories(data.Folder().File("nq/video"));
    std::filesystem::create_symlink("/dev/zero", data.Folder().File("nq/video/intro.ogv"));

    const pid_t child = hvtest::Spawn(GAME_PROGRAM, {"--data_path", data.Folder().Folder().string()});
    ASSERT_GT(child, 0);
    int status = 0;
    if (!hvtest::Eventually([&] { return hvtest::ListensForSecondCopies(child); }))
    {
        EXPECT_TRUE(hvtest::EndsByItself(child, status)) << "neither a window nor an end";
        return;
    }
    // Into the video.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(child, SIGTERM);
    EXPECT_TRUE(hvtest::EndsByItself(child, status)) << "a termination request was ignored";
}

// A second copy on the same user folder while the first runs: it finds the
// first before it opens any file there, says so and asks the first forward;
// the first's log stays whole, every line after its start in its place.
TEST(GameProgram, ASecondCopyLeavesTheFirstsFilesAloneAndSaysItRuns)
{
    hvtest::TempFolder user;
    const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
    gametest::DataRoot data;
    gametest::WriteGameContent(data);
    gametest::WriteRequiredData(data);
    user.Write(kProfilesFile, kWindowedProfile);
    const std::filesystem::path logPath = user.Folder() / "Brenik/BramblecoatWars/log.html";

    pid_t first = 0;
    ASSERT_TRUE(StartsWithItsWindow(data, first)) << "the first copy never opened its window";
    const std::string logBefore = ReadText(logPath);
    ASSERT_FALSE(logBefore.empty());

    const std::string command = "exec '" + std::string(GAME_PROGRAM) + "' --data_path '" +
                                data.Folder().Folder().string() + "' 2> '" + user.File("second.txt") + "'";
    const pid_t second = hvtest::Spawn("/bin/sh", {"-c", command});
    ASSERT_GT(second, 0);
    int status = 0;
    const bool secondEnded = hvtest::EndsByItself(second, status);
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first copy runs on";
    // Its last lines come after the second copy's start.
    kill(first, SIGTERM);
    int firstStatus = 0;
    EXPECT_TRUE(hvtest::EndsByItself(first, firstStatus));
    ASSERT_TRUE(secondEnded) << "the second copy ran on";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string said = user.Read("second.txt");
    EXPECT_NE(said.find("already running"), std::string::npos) << said;

    const std::string log = ReadText(logPath);
    EXPECT_EQ(log.find('\0'), std::string::npos) << "lines written after a cut";
    EXPECT_EQ(log.compare(0, logBefore.size(), logBefore), 0) << "the log's start was rewritten";
    EXPECT_EQ(log.find("<html"), log.rfind("<html")) << "one log, one header";
}

// Where no lock file can be had in the user folder, the first copy is still
// found (through its socket): a second copy says the game runs and stops,
// and the first's log stays whole, never cut by a copy that was turned away.
TEST(GameProgram, ASecondCopyFindsTheFirstWhereNoLockFileCanBeHad)
{
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
        {"a folder in the lock's place", [](const auto& lock) { std::filesystem::create_directories(lock); }},
        {"a FIFO in the lock's place", [](const auto& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
    };
    for (const auto& [what, make] : cases)
    {
        SCOPED_TRACE(what);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        gametest::DataRoot data;
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
        user.Write(kProfilesFile, kWindowedProfile);
        make(user.Folder() / "Brenik/BramblecoatWars/instance.lock");
        const std::filesystem::path logPath = user.Folder() / "Brenik/BramblecoatWars/log.html";

        pid_t first = 0;
        ASSERT_TRUE(StartsWithItsWindow(data, first)) << "the first copy never opened its window";
        const std::string logBefore = ReadText(logPath);
        ASSERT_FALSE(logBefore.empty());

        const std::string command = "exec '" + std::string(GAME_PROGRAM) + "' --data_path '" +
                                    data.Folder().Folder().string() + "' 2> '" + user.File("second.txt") + "'";
        const pid_t second = hvtest::Spawn("/bin/sh", {"-c", command});
        ASSERT_GT(second, 0);
        int status = 0;
        const bool secondEnded = hvtest::EndsByItself(second, status);
        EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first copy runs on";
        const std::string logWhileBoth = ReadText(logPath);
        kill(first, SIGTERM);
        int firstStatus = 0;
        EXPECT_TRUE(hvtest::EndsByItself(first, firstStatus));
        ASSERT_TRUE(secondEnded) << "the second copy ran beside the first";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string said = user.Read("second.txt");
        EXPECT_NE(said.find("already running"), std::string::npos) << said;
        EXPECT_EQ(logWhileBoth.compare(0, logBefore.size(), logBefore), 0) << "the first's log was cut";
        EXPECT_EQ(ReadText(logPath).find('\0'), std::string::npos) << "lines written after a cut";
    }
}

// A limit on the size of the files the game writes (ulimit -f 0 before the
// start, or the limit lowered while it plays, as prlimit does): the saves
// fail as on a full disk and the game plays on to its ordinary close, never
// ended by the limit's signal; the profiles file stays as it was, whole.
// Its standard error is a file under the same limit: nothing of it is read.
TEST(GameProgram, AFileSizeLimitIsAFullDisk)
{
    struct Case
    {
        const char* name;
        bool limitedAtStart; // else lowered once the window is open
    };
    const Case cases[] = {{"limited at start", true}, {"lowered while it plays", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        gametest::DataRoot data;
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
        user.Write(kProfilesFile, kWindowedProfile);
        hvtest::TempFolder scratch;
        const std::string command = std::string(c.limitedAtStart ? "ulimit -f 0; " : "") + "exec '" + GAME_PROGRAM +
                                    "' --data_path '" + data.Folder().Folder().string() + "' 2> '" +
                                    scratch.File("stderr.txt") + "'";
        const pid_t child = hvtest::Spawn("/bin/sh", {"-c", command});
        ASSERT_GT(child, 0);
        if (!hvtest::Eventually([&] { return hvtest::ListensForSecondCopies(child) || hvtest::HasEnded(child); }) ||
            !hvtest::ListensForSecondCopies(child))
        {
            int status = 0;
            hvtest::EndsByItself(child, status);
            FAIL() << "the program never opened its window; status " << status;
        }
        const std::string before = user.Read(kProfilesFile);
        if (!c.limitedAtStart)
        {
            const rlimit none = {0, 0};
            ASSERT_EQ(prlimit(child, RLIMIT_FSIZE, &none, nullptr), 0) << std::strerror(errno);
        }
        kill(child, SIGTERM);
        int status = 0;
        ASSERT_TRUE(hvtest::EndsByItself(child, status));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(user.Read(kProfilesFile), before) << "the old file stays whole";
        EXPECT_FALSE(user.Has(std::string(kProfilesFile) + ".tmp")) << "nothing of the refused save is left";
    }
}

// A user folder the game cannot write: a home on a read-only file system
// holding the player's profile (a read-only bind of its own, made in a mount
// namespace of the child's), or a file where the folder should be. The game
// starts, plays with what it can read and says it saves nothing, naming the
// folder and why; its close leaves the profile as it was.
TEST(GameProgram, AUserFolderItCannotWriteIsToldAndPlayedOn)
{
    struct Case
    {
        const char* name;
        bool readOnlyHome; // else a file where the user folder should be
        const char* why;
    };
    const Case cases[] = {
        {"a read-only home", true, "cannot be written (Read-only file system)"},
        {"a file in the folder's place", false, "cannot be created (Not a directory)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder home;
        const hvtest::ScopedEnv noXdg("XDG_DATA_HOME", std::nullopt);
        const hvtest::ScopedEnv homeEnv("HOME", home.Folder().string());
        gametest::DataRoot data;
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
        const std::string profiles = std::string(".local/share/") + kProfilesFile;
        if (c.readOnlyHome)
            home.Write(profiles, kWindowedProfile);
        else
            home.Write(".local/share/Brenik", "a file");
        hvtest::TempFolder scratch;
        const std::string run = "exec '" + std::string(GAME_PROGRAM) + "' --data_path '" +
                                data.Folder().Folder().string() + "' 2> '" + scratch.File("stderr.txt") + "'";
        const std::string command =
            c.readOnlyHome ? "mount --bind -o ro '" + home.Folder().string() + "' '" + home.Folder().string() + "' && " + run
                           : run;
        const pid_t child = c.readOnlyHome ? hvtest::Spawn("/usr/bin/unshare", {"-m", "/bin/sh", "-c", command})
                                           : hvtest::Spawn("/bin/sh", {"-c", command});
        ASSERT_GT(child, 0);
        // Its socket may stand before its window where no lock file can be
        // had: the start's own line says it is under way.
        const auto started = [&] {
            return scratch.Read("stderr.txt").find("The start loads its pictures.") != std::string::npos;
        };
        if (!hvtest::Eventually([&] { return started() || hvtest::HasEnded(child); }) || !started())
        {
            int status = 0;
            hvtest::EndsByItself(child, status);
            FAIL() << "the program never started; status " << status << "\n" << scratch.Read("stderr.txt");
        }
        kill(child, SIGTERM);
        int status = 0;
        ASSERT_TRUE(hvtest::EndsByItself(child, status));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string errors = scratch.Read("stderr.txt");
        const std::string folder = home.Folder().string() + "/.local/share/Brenik/BramblecoatWars/";
        EXPECT_NE(errors.find("The user data folder \"" + folder + "\" " + c.why + ": the game plays on and saves nothing"),
                  std::string::npos)
            << errors;
        EXPECT_EQ(errors.find("Start-up failed"), std::string::npos) << errors;
        if (c.readOnlyHome)
        {
            EXPECT_EQ(home.Read(profiles), kWindowedProfile);
        }
    }
}

// A fixture data root and a user folder holding a windowed player's profile,
// the folder the programs started meanwhile keep their files in.
struct WindowedPlayer
{
    WindowedPlayer()
    {
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
        user.Write(kProfilesFile, kWindowedProfile);
    }

    hvtest::TempFolder user;
    const hvtest::ScopedEnv userEnv{"XDG_DATA_HOME", user.Folder().string()};
    gametest::DataRoot data;
};

// The shell command that runs the program on `data` after `limits`, its
// standard error into `errors`.
std::string CommandUnder(const std::string& limits, const gametest::DataRoot& data, const std::string& errors)
{
    return limits + "exec '" + GAME_PROGRAM + "' --data_path '" + data.Folder().Folder().string() + "' 2> '" +
           errors + "'";
}

// The log's text once `wanted` is in it, within Eventually's wait; the text
// as it stands otherwise.
std::string LogOnce(const hvtest::TempFolder& user, const std::string& wanted)
{
    std::string log;
    hvtest::Eventually([&] {
        log = ReadText(user.Folder() / "Brenik/BramblecoatWars/log.html");
        return log.find(wanted) != std::string::npos;
    });
    return log;
}

// Threads refused by what no limit of processes tells (a container's limit of
// tasks, a filter, a library before the system's): none at all, or none past
// the first few. The renderer, which would wait for ever on its refused
// threads, draws on the game's own thread, and the start plays to its end.
TEST(GameProgram, ThreadsRefusedPastACountAreDrawnWithout)
{
    for (const char* allowed : {"0", "3"})
    {
        SCOPED_TRACE(std::string("threads allowed: ") + allowed);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        const hvtest::ScopedEnv preload("LD_PRELOAD", REFUSE_THREADS_LIBRARY);
        const hvtest::ScopedEnv count("HV_THREADS_ALLOWED", allowed);
        gametest::DataRoot data;
        gametest::WriteGameContent(data);
        gametest::WriteRequiredData(data);
        user.Write(kProfilesFile, kWindowedProfile);

        pid_t child = 0;
        ASSERT_TRUE(StartsWithItsWindow(data, child)) << "the program never opened its window";
        const std::string log = LogOnce(user, "The start's pictures:");
        kill(child, SIGTERM);
        int status = 0;
        ASSERT_TRUE(hvtest::EndsByItself(child, status));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(log.find("The start's pictures:"), std::string::npos) << "the start never ended: " << log;
        EXPECT_NE(log.find("The game draws on its own thread: the system refused"), std::string::npos) << log;
    }
}

// An address space too small for the start (ulimit -v): known before the
// window and the graphics are asked for, so the graphics library never meets
// a refusal it cannot survive. Every time the memory box, exit code 1.
TEST(GameProgram, AStartTheAddressSpaceCannotHoldIsToldBeforeItsWindow)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under such a limit";
#endif
#endif
    for (const int mebibytes : {300, 350, 400})
    {
        SCOPED_TRACE(std::to_string(mebibytes) + " MiB of address space");
        const WindowedPlayer player;
        const hvtest::TempFolder& user = player.user;
        const gametest::DataRoot& data = player.data;
        hvtest::TempFolder scratch;
        const std::string command =
            CommandUnder("ulimit -v " + std::to_string(mebibytes * 1024) + "; ", data, scratch.File("stderr.txt"));
        const pid_t child = hvtest::Spawn("/bin/sh", {"-c", command});
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_TRUE(hvtest::EndsByItself(child, status)) << "ran on";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string errors = scratch.Read("stderr.txt");
        EXPECT_NE(errors.find("Error: The computer refused the game the memory it needs"), std::string::npos)
            << errors;
        const std::string log = ReadText(user.Folder() / "Brenik/BramblecoatWars/log.html");
        EXPECT_NE(log.find("Memory refused before the start: "), std::string::npos) << log;
        EXPECT_EQ(log.find("Graphics refused"), std::string::npos) << log;
    }
}
} // namespace
