// The built program on damaged copies of the built data root (hard links,
// the damaged file written fresh): hostile profiles, grown sheets and strings,
// empty required sheets and a font without pages. The program never dies by
// a signal, answers with the damaged-data message or goes on to play, and its
// time and peak memory are printed for each case.
#include "Game/Data/ConvertSheetToXml.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Level/LevelFileCheck.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml2.h>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDamagedDataExitCode = 1;
// The stated bound for any damaged file up to 64 MB; the normal game peaks near 360 MB.
constexpr long kMaxPeakKiB = 500 * 1024;
// Beyond this the program counts as hung (the stated answer time is 10 s).
constexpr auto kHangGuard = std::chrono::seconds(60);
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the built data root made of hard links: its content folders only.
class DamagedRoot
{
public:
    DamagedRoot()
    {
        const fs::path built = fs::path(GAME_PROGRAM).parent_path();
        for (const char* folder : {"nq", "data", "logo"})
        {
            fs::create_directories(Root() / folder);
            for (const auto& entry : fs::recursive_directory_iterator(built / folder))
            {
                const fs::path target = Root() / fs::relative(entry.path(), built);
                if (entry.is_directory())
                    fs::create_directories(target);
                else
                    fs::create_hard_link(entry.path(), target);
            }
        }
    }

    fs::path Root() const { return mFolder.Folder(); }
    // Replaces the file by a new one: the linked original stays as it was.
    void Write(const std::string& relative, const std::string& bytes) const
    {
        fs::remove(Root() / relative);
        std::ofstream(Root() / relative, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const { return ReadText(Root() / relative); }

private:
    hvtest::TempFolder mFolder;
};

// The first line of a sheet and a data row, repeated to about the size asked.
std::string GrownSheet(const std::string& sheet, size_t bytes)
{
    const size_t headerEnd = sheet.find('\n') + 1;
    const size_t rowEnd = sheet.find('\n', headerEnd) + 1;
    const std::string row = sheet.substr(headerEnd, rowEnd - headerEnd);
    std::string grown = sheet;
    grown.reserve(bytes + row.size());
    while (grown.size() < bytes)
        grown += row;
    return grown;
}

std::string WithLongStrings(const std::string& strings, size_t bytes)
{
    return strings + "long_a;" + std::string(bytes, 'a') + "\nlong_b;" + std::string(bytes, 'b') + "\n";
}

long PeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

struct Outcome
{
    bool answered = false;
    bool signalled = false;
    int exitCode = -1;
    double seconds = 0.0;
    long peakKiB = -1;
};

// Runs the program on the root until it exits or `playing` says it plays
// (then it is asked to stop); the peak memory as the kernel counted it.
Outcome RunProgram(const DamagedRoot& root, const std::function<bool()>& playing)
{
    Outcome outcome;
    const auto start = Clock::now();
    const pid_t child = hvtest::Spawn(GAME_PROGRAM, {"--data_path", root.Root().string()});
    if (child <= 0)
        return outcome;
    int status = 0;
    rusage usage{};
    for (;;)
    {
        if (wait4(child, &status, WNOHANG, &usage) == child)
        {
            outcome.answered = true;
            outcome.peakKiB = usage.ru_maxrss;
            break;
        }
        if (playing && playing())
        {
            outcome.answered = true;
            outcome.peakKiB = PeakKiB(child);
            outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            kill(child, SIGTERM);
            wait4(child, &status, 0, &usage);
            break;
        }
        if (Clock::now() - start > kHangGuard)
        {
            outcome.peakKiB = PeakKiB(child);
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (outcome.seconds == 0.0)
        outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.signalled = WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL && WTERMSIG(status) != SIGTERM;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

void Report(const char* name, const Outcome& outcome)
{
    std::printf("[ damaged  ] %-36s %s after %.1f s, peak %ld MiB\n", name,
                outcome.answered ? (outcome.exitCode == kDamagedDataExitCode ? "message" : "plays") : "NO ANSWER",
                outcome.seconds, outcome.peakKiB / 1024);
    std::fflush(stdout);
}

void ExpectSoundPeak(const Outcome& outcome)
{
    // The sanitizer's own shadow memory is no part of the game's.
    if (!kSanitized)
    {
        EXPECT_LT(outcome.peakKiB, kMaxPeakKiB);
    }
}

// A data file the game cannot start without, damaged: the program names it in
// the damaged-data message and exits with 1.
TEST(DamagedDataProgram, DamagedRequiredDataIsNamed)
{
    struct Case
    {
        const char* name;
        std::function<void(const DamagedRoot&)> damage;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"units sheet grown to 50 MB",
         [](const DamagedRoot& r) {
             r.Write("nq/units_sheet.csv", GrownSheet(r.Read("nq/units_sheet.csv"), 50u << 20));
         },
         "nq/units_sheet.csv"},
        {"two strings of 10 MiB",
         [](const DamagedRoot& r) {
             r.Write("nq/strings_en.csv", WithLongStrings(r.Read("nq/strings_en.csv"), 10u << 20));
         },
         "nq/strings_en.csv"},
        {"empty towers sheet", [](const DamagedRoot& r) { r.Write("nq/towers_sheet.csv", ""); },
         "nq/towers_sheet.csv"},
        {"units sheet with its header only",
         [](const DamagedRoot& r) {
             const std::string sheet = r.Read("nq/units_sheet.csv");
             r.Write("nq/units_sheet.csv", sheet.substr(0, sheet.find('\n') + 1));
         },
         "nq/units_sheet.csv"},
        {"font with 0 pages",
         [](const DamagedRoot& r) {
             const std::string font = r.Read("nq/data/fonts/main_80.fnt");
             const std::string noPages = std::regex_replace(font, std::regex("pages=\"[0-9]+\""), "pages=\"0\"");
             r.Write("nq/data/fonts/main_80.fnt", std::regex_replace(noPages, std::regex("<page [^>]*/>"), ""));
         },
         "nq/data/fonts/main_80"},
        {"level select layer list cut short",
         [](const DamagedRoot& r) {
             const std::string list = r.Read("nq/level_select/layers.xml");
             r.Write("nq/level_select/layers.xml", list.substr(0, list.size() / 2));
         },
         "nq/level_select"},
        {"options layer list missing", [](const DamagedRoot& r) { fs::remove(r.Root() / "nq/options/layers.xml"); },
         "nq/options"},
        {"shop layer list without layers",
         [](const DamagedRoot& r) { r.Write("nq/shop/layers.xml", "<?xml version=\"1.0\"?><Layers/>"); }, "nq/shop"},
        {"strings file with a zero byte",
         [](const DamagedRoot& r) {
             std::string strings = r.Read("nq/strings_en.csv");
             strings[strings.size() / 2] = '\0';
             r.Write("nq/strings_en.csv", strings);
         },
         "nq/strings_en.csv"},
        {"setup sheet of 100,000 levels",
         [](const DamagedRoot& r) { r.Write("nq/setup_sheet.csv", "0;100000;3;0;0\n1;6;3;10;0\n"); },
         "nq/setup_sheet.csv"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        DamagedRoot root;
        c.damage(root);

        const Outcome outcome = RunProgram(root, nullptr);
        Report(c.name, outcome);
        EXPECT_TRUE(outcome.answered) << "no answer";
        EXPECT_FALSE(outcome.signalled);
        EXPECT_EQ(outcome.exitCode, kDamagedDataExitCode);
        ExpectSoundPeak(outcome);
        const std::string log = ReadText(user.Folder() / "Brenik/BramblecoatWars/log.html");
        EXPECT_NE(log.find(std::string("The game's data are damaged or incomplete: ") + c.file + "."),
                  std::string::npos);
    }
}

// A profiles file that is not a file: the game goes on to its menu with a new
// store, the hostile one kept aside, and no temporary file left.
TEST(DamagedDataProgram, ProfilesThatAreNotAFileAreKeptAside)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"profiles a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"profiles a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        const fs::path folder = user.Folder() / "Brenik/BramblecoatWars";
        fs::create_directories(folder);
        c.make(folder / "profiles.xml");
        DamagedRoot root;

        // Playing: the new store is on the disk, the hostile file beside it.
        const auto playing = [&] {
            return fs::is_regular_file(fs::symlink_status(folder / "profiles.xml")) &&
                   fs::exists(fs::symlink_status(folder / "profiles.xml.corrupt"));
        };
        const Outcome outcome = RunProgram(root, playing);
        Report(c.name, outcome);
        EXPECT_TRUE(outcome.answered) << "no answer";
        EXPECT_FALSE(outcome.signalled);
        EXPECT_NE(outcome.exitCode, kDamagedDataExitCode);
        ExpectSoundPeak(outcome);
        EXPECT_FALSE(fs::exists(folder / "profiles.xml.tmp"));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(folder / "profiles.xml.corrupt")));
    }
}
// The limits stand far above what the game ships: every shipped level,
// sheet and string is read as before.
TEST(DamagedDataProgram, TheShippedDataIsWithinTheLimits)
{
    const fs::path built = fs::path(GAME_PROGRAM).parent_path();
    size_t levels = 0;
    for (const char* folder : {"nq/levels_normal", "nq/levels_hardcore"})
        for (const auto& entry : fs::directory_iterator(built / folder))
        {
            if (entry.path().extension() != ".xml")
                continue;
            SCOPED_TRACE(entry.path().string());
            ASSERT_LE(fs::file_size(entry.path()), kMaxLevelFileBytes);
            EXPECT_EQ(CheckLevelFile(ReadText(entry.path())), L"");
            ++levels;
        }
    EXPECT_GT(levels, 0u);
    for (const char* sheet : {"nq/towers_sheet.csv", "nq/units_sheet.csv", "nq/ammo_sheet.csv"})
    {
        SCOPED_TRACE(sheet);
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* section = doc.NewElement("section");
        doc.InsertEndChild(section);
        EXPECT_EQ(BuildSheetXml(ReadText(built / sheet), section, &doc), L"");
        EXPECT_NE(section->FirstChildElement(), nullptr);
    }
    LocalStrings::Table table;
    EXPECT_LE(fs::file_size(built / "nq/strings_en.csv"), LocalStrings::kMaxFileBytes);
    EXPECT_TRUE(LocalStrings::Parse(ReadText(built / "nq/strings_en.csv"), table));
}
} // namespace
