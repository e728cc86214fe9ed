// The built program on damaged copies of the built data root (hard links,
// the damaged file written fresh): hostile profiles, grown sheets and strings,
// empty required sheets and a font without pages. The program never dies by
// a signal, answers with the damaged-data message or goes on to play, and its
// time and peak memory are printed for each case.
#include "Core/File/DataFile.h"
#include "Game/Data/BalanceSheetCheck.h"
#include "Game/Data/ConvertSheetToXml.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Hud/HUDLevelPlate.h"
#include "Game/Level/LevelFileCheck.h"
#include "DataRootFixture.h"
#include "Layouts.h"
#include "Mapping.h"
#include "PictureFixtures.h"
#include "PsdWriter.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sched.h>
#include <semaphore>
#include <set>
#include <sstream>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tinyxml2.h>
#include <unistd.h>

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

// The sanitized program runs a few times slower than the shipped one, and the
// CI runs it beside other tests: its stated times are scaled.
constexpr int kSlowdown = kSanitized ? 2 : 1;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each attribute read is checked against those before it: minutes of parsing.
constexpr size_t kAttributes = 200000;

std::string OneElementOfAttributes(size_t count)
{
    std::string text = "<Game";
    for (size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"1\"";
    return text + "/>";
}

// A copy of the built data root made of hard links: its content folders only.
class DamagedRoot
{
public:
    // The packed root is the built one with its "nq" folder in "data.dat".
    explicit DamagedRoot(bool packed = false)
    {
        const fs::path program = fs::path(GAME_PROGRAM).parent_path();
        const fs::path built = packed ? program.parent_path() / "packed" : program;
        if (packed)
            fs::create_hard_link(built / "data.dat", Root() / "data.dat");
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
        bool packed = false; // on the packed root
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
         "nq/level_select/layers.xml"},
        {"options layer list missing", [](const DamagedRoot& r) { fs::remove(r.Root() / "nq/options/layers.xml"); },
         "nq/options/layers.xml"},
        {"shop layer list without layers",
         [](const DamagedRoot& r) { r.Write("nq/shop/layers.xml", "<?xml version=\"1.0\"?><Layers/>"); }, "nq/shop/layers.xml"},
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
        // Files that read well but mean what the game cannot play.
        {"main menu layer of negative width",
         [](const DamagedRoot& r) {
             const std::string list = r.Read("nq/main_menu/layers.xml");
             r.Write("nq/main_menu/layers.xml",
                     std::regex_replace(list, std::regex("(name=\"title\"[^>]*width=\")([0-9]+)"), "$1-$2"));
         },
         "nq/main_menu/layers.xml"},
        {"main menu of one 1x1 layer",
         [](const DamagedRoot& r) {
             r.Write("nq/main_menu/layers.xml",
                     "<?xml version=\"1.0\"?><Layers><Layer name=\"x\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></Layers>");
         },
         "nq/main_menu/layers.xml"},
        {"towers sheet with a row twice",
         [](const DamagedRoot& r) {
             const std::string sheet = r.Read("nq/towers_sheet.csv");
             const size_t headerEnd = sheet.find('\n') + 1;
             const std::string row = sheet.substr(headerEnd, sheet.find('\n', headerEnd) + 1 - headerEnd);
             r.Write("nq/towers_sheet.csv", sheet + std::regex_replace(row, std::regex(";70;"), ";0;"));
         },
         "nq/towers_sheet.csv"},
        {"setup sheet with an episode of no levels",
         [](const DamagedRoot& r) { r.Write("nq/setup_sheet.csv", "0;6;3;0;0\n1;0;3;12;0\n2;6;3;28;0\n"); },
         "nq/setup_sheet.csv"},
        {"enemy atlas part beyond its picture",
         [](const DamagedRoot& r) {
             const std::string list = r.Read("nq/units/t1units/layers.xml");
             r.Write("nq/units/t1units/layers.xml", std::regex_replace(list, std::regex("tu2=\"[0-9.]+\""), "tu2=\"1.5\"",
                                                                       std::regex_constants::format_first_only));
         },
         "nq/units/t1units/layers.xml"},
        {"enemy atlas missing", [](const DamagedRoot& r) { fs::remove(r.Root() / "nq/units/t1units/atlas0.png"); },
         "nq/units/t1units/layers.xml"},
        // Frames cut from half a pixel: magenta squares where the enemies walk.
        {"enemy atlas of 1x1 pixels",
         [](const DamagedRoot& r) {
             r.Write("nq/units/t1units/atlas0.png", gametest::SolidPng(1, 1, 0xFFFF00FFu));
         },
         "nq/units/t1units/layers.xml"},
        {"options layout without its close button",
         [](const DamagedRoot& r) {
             const std::string list = r.Read("nq/options/layers.xml");
             r.Write("nq/options/layers.xml", std::regex_replace(list, std::regex("name=\"buttons/close/ok_in\""),
                                                                 "name=\"buttons/close/gone\""));
         },
         "nq/options/layers.xml"},
        {"level select layout without its way back",
         [](const DamagedRoot& r) {
             const std::string list = r.Read("nq/level_select/layers.xml");
             r.Write("nq/level_select/layers.xml",
                     std::regex_replace(list, std::regex("name=\"button/back\""), "name=\"button/gone\""));
         },
         "nq/level_select/layers.xml"},
        {"pack holding a level's name twice",
         [](const DamagedRoot& r) {
             const auto units = [](const std::string& text) {
                 std::string bytes;
                 for (char c : text)
                     bytes += {c, '\0'};
                 return bytes;
             };
             std::string pack = r.Read("data.dat");
             const std::string second = units("levels_normal/level_01_02.xml");
             pack.replace(pack.find(second), second.size(), units("levels_normal/level_01_01.xml"));
             r.Write("data.dat", pack);
         },
         "data.dat (nq/strings_en.csv)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hvtest::TempFolder user;
        const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
        DamagedRoot root(c.packed);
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

// A profiles file that is not a file, or one whose parse would take minutes:
// the game goes on to its menu with a new store, the hostile one kept aside,
// and no temporary file left.
TEST(DamagedDataProgram, ProfilesThatAreNotAFileAreKeptAside)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool aFile = false; // the hostile one, kept aside
    };
    const std::vector<Case> cases = {
        {"profiles a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"profiles a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"profiles of 200,000 attributes",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << OneElementOfAttributes(kAttributes); }, true},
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
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(folder / "profiles.xml.corrupt")), c.aFile);
    }
}

// The game goes on to play (game.xml, read once the window is made, is being
// read) within the answer time, without a signal and within the peak bound.
void ExpectPlaysOnInTime(const char* name, const DamagedRoot& root)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(watch, (root.Root() / "data/game.xml").c_str(), IN_OPEN), 0);
    const auto playing = [watch] {
        alignas(inotify_event) char events[4096];
        return read(watch, events, sizeof events) > 0;
    };
    const Outcome outcome = RunProgram(root, playing);
    close(watch);
    Report(name, outcome);
    EXPECT_TRUE(outcome.answered) << "no answer";
    EXPECT_FALSE(outcome.signalled);
    EXPECT_NE(outcome.exitCode, kDamagedDataExitCode);
    EXPECT_LE(outcome.seconds, 10.0 * kSlowdown);
    ExpectSoundPeak(outcome);
}

// A log file that is a FIFO nobody reads would hold the game at its start for
// good: the game plays without its log file, and leaves the FIFO as it was.
TEST(DamagedDataProgram, ALogFileThatIsAFifoIsLeftAlone)
{
    hvtest::TempFolder user;
    const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
    const fs::path folder = user.Folder() / "Brenik/BramblecoatWars";
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "log.html").c_str(), 0600), 0);
    DamagedRoot root;

    ExpectPlaysOnInTime("log.html a FIFO", root);
    EXPECT_TRUE(fs::is_fifo(folder / "log.html"));
}

// A log file that is a link would have the log written into whatever it
// names: the game writes a log file of its own in the link's place, and the
// file the link named stays as it was.
TEST(DamagedDataProgram, ALogFileThatIsALinkIsReplacedByAFile)
{
    hvtest::TempFolder user;
    hvtest::TempFolder elsewhere;
    const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
    const fs::path folder = user.Folder() / "Brenik/BramblecoatWars";
    fs::create_directories(folder);
    const std::string notes = "the player's notes\n";
    std::ofstream(elsewhere.Folder() / "notes.txt") << notes;
    fs::create_symlink(elsewhere.Folder() / "notes.txt", folder / "log.html");
    DamagedRoot root;

    ExpectPlaysOnInTime("log.html a link", root);
    EXPECT_EQ(ReadText(elsewhere.Folder() / "notes.txt"), notes);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "log.html")));
    EXPECT_NE(ReadText(folder / "log.html").find("<body>"), std::string::npos);
}

// The user-data folder removed while the game runs (by the player, by a
// cleaner): the save at the close makes it again and writes what is held.
TEST(DamagedDataProgram, AUserDataFolderRemovedWhileItRunsIsMadeAgainAtTheClose)
{
    hvtest::TempFolder user;
    const hvtest::ScopedEnv userEnv("XDG_DATA_HOME", user.Folder().string());
    const fs::path folder = user.Folder() / "Brenik/BramblecoatWars";
    DamagedRoot root;
    // Playing: its first save is on the disk. Then the folder goes, and the
    // program is asked to close.
    const auto playing = [&] {
        if (!fs::exists(folder / "profiles.xml"))
            return false;
        fs::remove_all(user.Folder() / "Brenik");
        return true;
    };
    const Outcome outcome = RunProgram(root, playing);
    Report("user data folder removed", outcome);
    EXPECT_TRUE(outcome.answered) << "no answer";
    EXPECT_FALSE(outcome.signalled);
    ExpectSoundPeak(outcome);
    EXPECT_NE(ReadText(folder / "profiles.xml").find("<Profiles"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "profiles.xml.tmp"));
}

// Every kind of file the game reads, damaged in one of several ways, in a run
// as a new player makes it: on a display of its own, tapping through the logos
// and the intro video. The program answers within the stated time, the
// damaged-data message naming the file or the main menu with a log line naming
// it, never by a signal and within the peak bound. A level file read at the
// level's start ends in the level's "Damaged" dialog from the level select.
enum class Damage
{
    Cut,     // the first half of the file
    Garbage, // as long as before, every byte replaced
    Huge,    // a sparse file of a gibibyte
    Empty,
    Fifo,    // a named pipe nobody writes to
    Zeroes,  // a link to /dev/zero
    Folder,  // a folder in its place
    Inside,  // the middle of the file overwritten
    Unended, // a shader whose last statement the file cuts short
    Scans,   // a flat progressive JPEG of 4096 x 4096 in 60,000 scans
    Attributes, // XML of one element with 200,000 attributes
    // Every name the file gives leads out of the data root with '..' parts, to
    // the same file of the built root: read through them, nothing would show.
    LeavesRoot,
    Crashing, // a shader text the compiler's front end crashes on
    Hanging,  // a shader text the compiler's front end never ends on
    RoadNotANumber, // a level whose first road point lies at x="nan"
    RoadIdTwice,    // a level whose second road point takes the first one's id
    // A link to the same file or folder of the built root, out of the data
    // root: read through it, everything would show.
    LinksOut,
    PixelsCut,      // a PNG whose pixel chunk keeps a tenth of its data, its length and sum made to match
    // Every picture of the root, the file named included, a valid one of the
    // pixel cap one byte short of the file cap.
    EveryPictureAtCap,
    // Every picture of the named file's folder so, the file named included:
    // a level's scenery at its caps.
    FolderPicturesAtCap,
    // The named picture alone so: a start that decodes for a while, within
    // what a start may spend.
    PictureAtCap,
    // The first whole number after the first line that stands alone (a cell,
    // an attribute's value) written 2^31, which a 32-bit read wraps round to
    // -2^31; or written "nan", which a lenient read takes as 0.
    Wraps,
    NotANumber,
    // An atlas transparent but for the part of its first frame.
    OneFrameLeft,
    // An atlas whose parts of one kind of enemy (kClearKind) are transparent,
    // those of the other kinds opaque.
    OneKindClear,
    // Layers of no picture of their own, a kind of unit's frames, added until
    // the list is a few bytes short of its file cap: a hundred thousand.
    LayersToCap,
    // The list's first layer named in capitals, its picture left as it was.
    FirstLayerInCapitals,
    // Every key of the animation moved to the latest time a key may have
    // (an hour), its start and end left as they were.
    KeysAtLargest,
};

const char* DamageName(Damage damage)
{
    switch (damage)
    {
    case Damage::Cut: return "cut";
    case Damage::Garbage: return "garbage";
    case Damage::Huge: return "1 GiB sparse";
    case Damage::Empty: return "empty";
    case Damage::Fifo: return "FIFO";
    case Damage::Zeroes: return "link to /dev/zero";
    case Damage::Folder: return "folder";
    case Damage::Inside: return "garbage inside";
    case Damage::Unended: return "cut in a statement";
    case Damage::Scans: return "60,000 scans";
    case Damage::Attributes: return "200,000 attributes";
    case Damage::LeavesRoot: return "names leaving the root";
    case Damage::Crashing: return "crashes the compiler";
    case Damage::Hanging: return "hangs the compiler";
    case Damage::RoadNotANumber: return "a road point at x=nan";
    case Damage::RoadIdTwice: return "two road points of one id";
    case Damage::LinksOut: return "a link out of the root";
    case Damage::PixelsCut: return "pixel data cut to a tenth";
    case Damage::EveryPictureAtCap: return "every picture at its cap";
    case Damage::FolderPicturesAtCap: return "its folder's pictures at their caps";
    case Damage::PictureAtCap: return "at its caps";
    case Damage::LayersToCap: return "layers to its file cap";
    case Damage::FirstLayerInCapitals: return "its first layer named in capitals";
    case Damage::Wraps: return "a number 2^31";
    case Damage::NotANumber: return "a number nan";
    case Damage::OneFrameLeft: return "one frame left";
    case Damage::OneKindClear: return "one kind clear";
    case Damage::KeysAtLargest: return "keys at 3,600 s";
    }
    return "?";
}

// Bytes of a fixed sequence, so a failing case fails the same way again.
std::string Noise(size_t bytes)
{
    std::string noise(bytes, '\0');
    uint32_t state = 0x2545F491u;
    for (char& c : noise)
    {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return noise;
}

// Each scan a pass over 16 million pixels in a few bytes: minutes of decoding.
constexpr int kScansSide = 4096;
constexpr int kScans = 60000;
// More steps up than any data root is deep: the rest stay at "/".
constexpr int kStepsToTheTop = 32;

// The name of the file's folder in the built root, reached from the file's
// folder in the damaged root by going up to "/" first.
std::string UpAndOver(const std::string& relative)
{
    std::string name;
    for (int i = 0; i < kStepsToTheTop; ++i)
        name += "../";
    const fs::path built = fs::path(GAME_PROGRAM).parent_path();
    return name + (built / fs::path(relative).parent_path()).relative_path().string() + "/";
}

constexpr uintmax_t kHugeBytes = uintmax_t(1) << 30;
constexpr size_t kInsideBytes = 4096;
// Garbage for a file the game looks for beside the shipped one.
constexpr size_t kNewFileBytes = 64 * 1024;

// The bytes with their first lone whole number after the first line written as `number`.
std::string WithFirstNumber(const std::string& bytes, const std::string& number)
{
    const size_t firstLine = bytes.find('\n');
    const std::string rest = firstLine == std::string::npos ? std::string() : bytes.substr(firstLine);
    return bytes.substr(0, bytes.size() - rest.size()) +
           std::regex_replace(rest, std::regex("([;\"\n])[0-9]+([;\"\r\n])"), "$1" + number + "$2",
                              std::regex_constants::format_first_only);
}

// The kind of enemy whose frames one kind clear leaves transparent: the grubs
// of level 2-1, beside the goblins in the same atlas.
constexpr const char* kClearKind = "grub/";

// A new atlas of the size of the one at `relative`, transparent but for the
// parts of the layers that `shows` keeps (by name and place in the layer list
// beside it), which are opaque.
std::string AtlasShowing(const DamagedRoot& root, const std::string& relative,
                         const std::function<bool(const std::string& layer, size_t place)>& shows)
{
    const std::string bytes = root.Read(relative);
    // The PNG header's width and height, big-endian behind the signature.
    constexpr size_t kWidthAt = 16;
    const auto be32 = [&bytes](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    if (bytes.size() < kWidthAt + 8)
        return bytes;
    const int width = int(be32(kWidthAt));
    const int height = int(be32(kWidthAt + 4));
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0x00000000u);
    const fs::path path(relative);
    tinyxml2::XMLDocument list;
    const std::string text = root.Read((path.parent_path() / "layers.xml").string());
    list.Parse(text.c_str(), text.size());
    const tinyxml2::XMLElement* layers = list.FirstChildElement("Layers");
    size_t place = 0;
    for (const tinyxml2::XMLElement* e = layers ? layers->FirstChildElement("Layer") : nullptr; e;
         e = e->NextSiblingElement("Layer"), ++place)
    {
        const char* atlas = e->Attribute("atlas");
        if (!atlas || path.filename() != atlas || !shows(e->Attribute("name") ? e->Attribute("name") : "", place))
            continue;
        const int left = int(e->DoubleAttribute("tu1") * width);
        const int right = int(e->DoubleAttribute("tu2", 1.0) * width);
        const int top = int((1.0 - e->DoubleAttribute("tv2", 1.0)) * height);
        const int bottom = int((1.0 - e->DoubleAttribute("tv1")) * height);
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x)
                pixels[size_t(y) * size_t(width) + size_t(x)] = 0xFFFF00FFu;
    }
    const fixtures::Bytes png = fixtures::MakePng(width, height, pixels);
    return std::string(png.begin(), png.end());
}

void Apply(const DamagedRoot& root, const std::string& relative, Damage damage)
{
    const fs::path path = root.Root() / relative;
    const std::string bytes = fs::is_regular_file(path) ? root.Read(relative) : std::string();
    switch (damage)
    {
    case Damage::Cut: root.Write(relative, bytes.substr(0, bytes.size() / 2)); return;
    case Damage::Garbage: root.Write(relative, Noise(bytes.empty() ? kNewFileBytes : bytes.size())); return;
    case Damage::Empty: root.Write(relative, ""); return;
    case Damage::Huge:
        root.Write(relative, "");
        fs::resize_file(path, kHugeBytes);
        return;
    case Damage::Inside:
    {
        std::string damaged = bytes;
        const size_t at = damaged.size() / 2;
        damaged.replace(at, std::min(kInsideBytes, damaged.size() - at), Noise(std::min(kInsideBytes, damaged.size() - at)));
        root.Write(relative, damaged);
        return;
    }
    case Damage::Fifo:
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return;
    case Damage::Zeroes:
        fs::remove(path);
        fs::create_symlink("/dev/zero", path);
        return;
    case Damage::Folder:
        fs::remove(path);
        fs::create_directories(path / "inside");
        return;
    case Damage::Unended: root.Write(relative, "float4 pixel_shader() : COLOR0 { return f--"); return;
    case Damage::Scans:
    {
        const psdtest::Bytes jpeg = psdtest::MakeJpegOfScans(kScansSide, kScansSide, kScans);
        root.Write(relative, std::string(jpeg.begin(), jpeg.end()));
        return;
    }
    case Damage::Attributes: root.Write(relative, OneElementOfAttributes(kAttributes)); return;
    case Damage::LayersToCap:
    {
        constexpr size_t kShortOfCap = 4096;
        const size_t end = bytes.rfind("</Layers>");
        ASSERT_NE(end, std::string::npos);
        std::string layers;
        char line[64];
        for (int i = 0; bytes.size() + layers.size() + sizeof line < file::kMaxDescriptionBytes - kShortOfCap; ++i)
        {
            std::snprintf(line, sizeof line, "<Layer name=\"pad/l%06d\" width=\"4\" height=\"4\"/>\n", i);
            layers += line;
        }
        root.Write(relative, bytes.substr(0, end) + layers + bytes.substr(end));
        return;
    }
    case Damage::FirstLayerInCapitals:
    {
        const size_t name = bytes.find("name=\"");
        ASSERT_NE(name, std::string::npos);
        std::string named = bytes;
        for (size_t i = name + 6; i < named.size() && named[i] != '"'; ++i)
            named[i] = char(std::toupper(static_cast<unsigned char>(named[i])));
        root.Write(relative, named);
        return;
    }
    case Damage::LeavesRoot:
    {
        const std::string out = UpAndOver(relative);
        // A layout's atlases, or the items of a list ("1;studio,engine").
        const bool list = fs::path(relative).extension() == ".ini";
        root.Write(relative, list ? std::regex_replace(bytes, std::regex("([;,])([^,;\r\n]+)"), "$1" + out + "$2")
                                  : std::regex_replace(bytes, std::regex("atlas=\"([^\"]*)\""), "atlas=\"" + out + "$1\""));
        return;
    }
    case Damage::Crashing:
        root.Write(relative, "float f;\nfloat4 pixel_shader() : COLOR0 { return f--; }\n");
        return;
    case Damage::Hanging:
        root.Write(relative, "float4 pixel_shader() : COLOR0 { float a[1] = " + std::string(24, '{') + "1" +
                                 std::string(24, '}') + "; return a[0]; }\n");
        return;
    case Damage::RoadNotANumber:
        root.Write(relative, std::regex_replace(bytes, std::regex("(<point [^>]*x=\")[^\"]*"), "$1nan",
                                                std::regex_constants::format_first_only));
        return;
    case Damage::LinksOut:
        fs::remove_all(path);
        fs::create_symlink(fs::path(GAME_PROGRAM).parent_path() / relative, path);
        return;
    case Damage::RoadIdTwice:
    {
        const std::regex pointId("<point id=\"([^\"]*)\"");
        std::smatch first;
        ASSERT_TRUE(std::regex_search(bytes, first, pointId));
        const std::string rest = first.suffix().str();
        root.Write(relative, bytes.substr(0, size_t(first.position() + first.length())) +
                                 std::regex_replace(rest, pointId, first.str(), std::regex_constants::format_first_only));
        return;
    }
    case Damage::PixelsCut:
        root.Write(relative, gametest::WithPixelDataCut(bytes));
        return;
    case Damage::Wraps: root.Write(relative, WithFirstNumber(bytes, "2147483648")); return;
    case Damage::NotANumber: root.Write(relative, WithFirstNumber(bytes, "nan")); return;
    case Damage::OneFrameLeft:
        root.Write(relative, AtlasShowing(root, relative, [](const std::string&, size_t place) { return place == 0; }));
        return;
    case Damage::OneKindClear:
        root.Write(relative, AtlasShowing(root, relative,
                                          [](const std::string& layer, size_t) { return layer.rfind(kClearKind, 0) != 0; }));
        return;
    case Damage::KeysAtLargest:
    {
        // The shipped keys end at the animation's end (0.3 s), which the
        // header gives first: every later 0.3 is a key's time.
        const std::string end = {'\x9a', '\x99', '\x99', '\x3e'};
        const std::string hour = {'\x00', '\x00', '\x61', '\x45'};
        std::string moved = bytes;
        const size_t header = moved.find(end);
        ASSERT_NE(header, std::string::npos);
        for (size_t at = moved.find(end, header + end.size()); at != std::string::npos; at = moved.find(end, at + 1))
            moved.replace(at, end.size(), hour);
        root.Write(relative, moved);
        return;
    }
    case Damage::PictureAtCap:
        root.Write(relative, path.extension() == ".jpg" ? gametest::JpegAtCap() : gametest::PngAtCap());
        return;
    case Damage::EveryPictureAtCap:
    case Damage::FolderPicturesAtCap:
    {
        // Made once, then linked in place of every picture of its kind.
        static const std::string png = gametest::PngAtCap();
        static const std::string jpeg = gametest::JpegAtCap();
        const fs::path pictures = root.Root() / ".pictures";
        fs::create_directories(pictures);
        std::ofstream(pictures / "cap.png", std::ios::binary) << png;
        std::ofstream(pictures / "cap.jpg", std::ios::binary) << jpeg;
        const fs::path walked =
            damage == Damage::EveryPictureAtCap ? root.Root() : (root.Root() / relative).parent_path();
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(walked))
            if (entry.is_regular_file() && entry.path().parent_path() != pictures &&
                (entry.path().extension() == ".png" || entry.path().extension() == ".jpg"))
                found.push_back(entry.path());
        for (const fs::path& picture : found)
        {
            fs::remove(picture);
            fs::create_hard_link(pictures / ("cap" + picture.extension().string()), picture);
        }
        return;
    }
    }
}

struct KindCase
{
    const char* kind;
    const char* file;             // below the data root
    std::vector<Damage> damages;  // one run each
    // Read on the way to the menu: a game that plays on says what it left out.
    bool beforeMenu = true;
    bool packed = false;          // on the packed root
    const char* named = nullptr;  // the name the answer gives, when not the file's own
    // A folder taken away first, so that the file is read in its place (a
    // folder wins over a document of the same name).
    const char* replaces = nullptr;
    // Read when level 1 of the first campaign starts: the run goes on through
    // the menus as a new player and taps the level's plate.
    bool startsLevel = false;
};

constexpr auto kAnswerTime = std::chrono::seconds(10) * kSlowdown;
// Twice the answer time: a run without an answer by then has none.
constexpr auto kNoAnswerAfter = std::chrono::seconds(20) * kSlowdown;
constexpr const char* kDamagedDataLine = "The game's data are damaged or incomplete: ";
// The other message of a stopped start: nothing damaged, the start took too long.
constexpr const char* kSlowStartLine = "The game took too long to start: ";
// A menu that stays up this long after its folder was opened is shown.
constexpr auto kMenuSettles = std::chrono::milliseconds(1500);
constexpr auto kTapInterval = std::chrono::milliseconds(200);
constexpr auto kStopGrace = std::chrono::seconds(3);
// Games start side by side, each on a display of its own: a starting game
// and its X server keep about two processors busy, and the test and the rest
// of the machine want two more; one start at a time on the smallest machines.
constexpr int kProcessorsKept = 2;
constexpr int kProcessorsPerCase = 2;
// One case more than starts: once a game has answered it waits out its
// menu's settle or is stopped, at the display's pace as a player's game
// presents, while the next case's copy is damaged and its game starts. (Two
// whole cases at once on two processors took up to the whole answer time
// beside another build.)
constexpr size_t kCasesBesideTheStarts = 1;
// The table is cut into this many tests, each its own share of the cases, so
// that each ends within its time limit when the cases run one at a time.
constexpr size_t kTableShares = 12;

size_t StartsSideBySide()
{
    cpu_set_t usable;
    CPU_ZERO(&usable);
    // No answer: the smallest machine's pace.
    if (sched_getaffinity(0, sizeof usable, &usable) != 0)
        return 1;
    return size_t(std::max(1, (CPU_COUNT(&usable) - kProcessorsKept) / kProcessorsPerCase));
}

using StartSlots = std::counting_semaphore<>;

// A game's place among the starts, from before its spawn to its answer.
class StartSlot
{
public:
    explicit StartSlot(StartSlots& slots) : mSlots(slots) { mSlots.acquire(); }
    ~StartSlot() { Release(); }
    StartSlot(const StartSlot&) = delete;
    StartSlot& operator=(const StartSlot&) = delete;
    void Release()
    {
        if (!mHeld)
            return;
        mHeld = false;
        mSlots.release();
    }

private:
    StartSlots& mSlots;
    bool mHeld = true;
};

struct KindOutcome
{
    std::string name;
    std::string file;
    bool beforeMenu = true;
    Outcome outcome;
    bool menu = false;
    bool message = false;
    bool startsLevel = false;
    bool levelRefused = false; // the level's "Damaged" dialog
    std::string log;
    // The threads' stacks of a program that gave no answer in time.
    std::string stacks;
};

// An X server of its own on a free display; stopped with the object.
class OwnDisplay
{
public:
    OwnDisplay()
    {
        const std::string numberFile = (mFolder.Folder() / "display").string();
        mServer = hvtest::Spawn("/bin/sh", {"-c", "exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'" +
                                                      numberFile + "' 2>/dev/null"});
        hvtest::Eventually([&] {
            const std::string number = ReadText(numberFile);
            if (number.empty() || number.back() != '\n')
                return false;
            mName = ":" + number.substr(0, number.size() - 1);
            return true;
        });
    }
    ~OwnDisplay()
    {
        if (mServer > 0)
        {
            kill(mServer, SIGTERM);
            waitpid(mServer, nullptr, 0);
        }
    }
    const std::string& Name() const { return mName; }

private:
    hvtest::TempFolder mFolder;
    pid_t mServer = -1;
    std::string mName;
};

// A corner where the main menu has no button: a tap there skips a logo or the video.
constexpr playthrough::Point kCorner = {20.0f, 20.0f};

// With no session bus named, the bus library forks to launch one while the
// game's picture threads run; a sanitized child can stall in that fork before
// its exec and the game waits on it for good. The runs name a bus that is not
// there, which the library gives up on at once.
const std::string kNoSessionBus = "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus";

// The test run's unpaced presents turned off: a case waits in real time, and
// a game drawing its menu as fast as it can would only take the processors
// from the case beside it.
const std::string kPacedPresents = "HV_PRESENT_UNPACED=0";

void Tap(const std::string& display, playthrough::Point at = kCorner)
{
    const pid_t tap = hvtest::Spawn("/usr/bin/env", {"DISPLAY=" + display, "xdotool", "mousemove", std::to_string(int(at.x)),
                                                     std::to_string(int(at.y)), "click", "1"});
    if (tap > 0)
        waitpid(tap, nullptr, 0);
}

// The way to level 1 of the first campaign, as a new player takes it. On the
// display's 1024 x 768 the game's logical screen is the window itself.
constexpr auto kScreenOpens = std::chrono::seconds(10);
constexpr auto kStepTapInterval = std::chrono::milliseconds(700);
constexpr const char* kLevelRefusedLine = " cannot be opened: ";

// The centre of a layer of the built root's layout, in window pixels.
playthrough::Point LayerCentre(const std::string& image, const std::string& layer)
{
    const std::string built = fs::path(GAME_PROGRAM).parent_path().string();
    const std::optional<playthrough::Rect> rect = playthrough::FindLayerRect(playthrough::ReadLayout(built, image), layer);
    return rect ? playthrough::ToWindow(playthrough::DisplayMapping{}, playthrough::Centre(*rect)) : kCorner;
}

// Level 1's plate: the first of the row, its picture that of an open level.
playthrough::Point FirstPlateCentre()
{
    const std::string built = fs::path(GAME_PROGRAM).parent_path().string();
    const std::optional<playthrough::Rect> picture =
        playthrough::FindLayerRect(playthrough::ReadLayout(built, "nq/level_select"), "plate/incomplete");
    const playthrough::Rect plate = {float(HUDLevelPlate::kFirstX), float(HUDLevelPlate::kFirstY),
                                     picture ? picture->width : 0.0f, picture ? picture->height : 0.0f};
    return playthrough::ToWindow(playthrough::DisplayMapping{}, playthrough::Centre(plate));
}

// Taps `at` until a file of `folder` is opened: the next screen is being built.
bool TapUntilOpened(const std::string& display, playthrough::Point at, const fs::path& folder)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(watch, folder.c_str(), IN_OPEN);
    const auto start = Clock::now();
    bool opened = false;
    for (auto lastTap = start - kStepTapInterval; !opened && Clock::now() - start < kScreenOpens;)
    {
        if (Clock::now() - lastTap >= kStepTapInterval)
        {
            Tap(display, at);
            lastTap = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        alignas(inotify_event) char events[4096];
        opened = read(watch, events, sizeof events) > 0;
    }
    close(watch);
    return opened;
}

// From the main menu to the first campaign's level select: Play, the proposed
// name taken, the first campaign. False when a screen on the way did not open.
bool GoToFirstLevelSelect(const std::string& display, const fs::path& root)
{
    return TapUntilOpened(display, LayerCentre("nq/main_menu", "button/b2_play/pos"), root / "nq/data/mm") &&
           TapUntilOpened(display, LayerCentre("nq/data/mm", "button/b1_ok/pos"), root / "nq/episode_select") &&
           TapUntilOpened(display, LayerCentre("nq/episode_select", "plates/chapter_01"), root / "nq/level_select");
}

// The processor time a running program has used so far, in seconds.
double ProcessorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')');
    if (name == std::string::npos)
        return -1.0;
    // After the name: state and eleven more fields, then user and system ticks.
    std::istringstream fields(line.substr(name + 2));
    std::string field;
    for (int i = 0; i < 11 && fields >> field; ++i)
    {
    }
    long user = 0, system = 0;
    fields >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// Every thread's stack of a running program, as the debugger reads it, after
// the processor time it used: a stuck program uses none, a slow one its share.
std::string StacksOf(pid_t pid)
{
    char used[64];
    std::snprintf(used, sizeof used, "%.1f s of processor time used\n", ProcessorSeconds(pid));
    hvtest::TempFolder folder;
    const fs::path out = folder.Folder() / "stacks.txt";
    const std::string command = "gdb -batch -nx -p " + std::to_string(pid) +
                                " -ex 'thread apply all bt 40' >" + out.string() + " 2>&1 </dev/null";
    if (std::system(command.c_str()) != 0)
        return used + std::string("(no stacks: gdb failed)\n") + ReadText(out);
    return used + ReadText(out);
}

// Asks the program to stop, then ends it and the processes it started (the
// message box runs in one of its own) when it does not.
void Stop(pid_t child, int& status, rusage& usage)
{
    std::vector<pid_t> started;
    std::ifstream children("/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children");
    for (pid_t pid = 0; children >> pid;)
        started.push_back(pid);
    kill(child, SIGTERM);
    const auto asked = Clock::now();
    while (wait4(child, &status, WNOHANG, &usage) != child)
    {
        if (Clock::now() - asked > kStopGrace)
        {
            for (pid_t pid : started)
                kill(pid, SIGKILL);
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// One case on the display, which the runs before it left: the server resets
// once the last program of a case has left it.
KindOutcome RunKindCase(const KindCase& c, Damage damage, const OwnDisplay& display, StartSlots& starts)
{
    KindOutcome result;
    result.name = std::string(c.kind) + ", " + DamageName(damage);
    result.file = c.named ? c.named : fs::path(c.file).filename().string();
    result.beforeMenu = c.beforeMenu;
    result.startsLevel = c.startsLevel;
    hvtest::TempFolder user;
    DamagedRoot root(c.packed);
    if (c.replaces)
        fs::remove_all(root.Root() / c.replaces);
    Apply(root, c.file, damage);
    if (display.Name().empty())
        return result;

    // The main menu's layered image opened, as a folder or a document, says
    // the menu is being built. Its layer list alone is read by the start-up
    // check, before the logos and the video.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const int menuFolder = inotify_add_watch(watch, (root.Root() / "nq/main_menu").c_str(), IN_OPEN);
    inotify_add_watch(watch, (root.Root() / "nq").c_str(), IN_OPEN);
    // Held until the game answers; a case that starts a level holds it to the level's answer.
    StartSlot slot(starts);
    const auto start = Clock::now();
    const pid_t child = hvtest::Spawn(
        "/usr/bin/env", {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", kNoSessionBus, kPacedPresents,
                         "XDG_DATA_HOME=" + user.Folder().string(), GAME_PROGRAM, "--data_path", root.Root().string()});
    if (child <= 0)
        return result;
    Outcome& outcome = result.outcome;
    const fs::path logFile = user.Folder() / "Brenik/BramblecoatWars/log.html";
    int status = 0;
    rusage usage{};
    std::optional<Clock::time_point> menuOpened;
    // The first tap on level 1's plate: its answer's time counts from there.
    std::optional<Clock::time_point> plateTapped;
    auto lastTap = start;
    // The answer while it runs: the message stays up until the player closes it.
    const auto stopAnswered = [&](bool& answer) {
        slot.Release();
        outcome.answered = true;
        outcome.peakKiB = PeakKiB(child);
        Stop(child, status, usage);
        answer = true;
    };
    for (;;)
    {
        if (wait4(child, &status, WNOHANG, &usage) == child)
        {
            outcome.answered = true;
            outcome.peakKiB = usage.ru_maxrss;
            const std::string told = ReadText(logFile);
            result.message = told.find(kDamagedDataLine) != std::string::npos || told.find(kSlowStartLine) != std::string::npos;
            break;
        }
        alignas(inotify_event) char events[4096];
        const ssize_t length = menuOpened ? 0 : read(watch, events, sizeof events);
        for (ssize_t at = 0; at < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            const std::string name = event->len > 0 ? event->name : "";
            if ((event->wd == menuFolder && name != "layers.xml") || name == "main_menu.psd")
            {
                menuOpened = Clock::now();
                if (!c.startsLevel)
                    slot.Release();
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
        const auto now = Clock::now();
        outcome.seconds = std::chrono::duration<double>(now - (plateTapped ? *plateTapped : start)).count();
        const std::string log = ReadText(logFile);
        if (plateTapped && log.find(kLevelRefusedLine) != std::string::npos)
        {
            stopAnswered(result.levelRefused);
            break;
        }
        if (log.find(kDamagedDataLine) != std::string::npos || log.find(kSlowStartLine) != std::string::npos)
        {
            stopAnswered(result.message);
            break;
        }
        if (menuOpened && now - *menuOpened > kMenuSettles && !c.startsLevel)
        {
            outcome.seconds = std::chrono::duration<double>(*menuOpened - start).count();
            stopAnswered(result.menu);
            break;
        }
        if (menuOpened && now - *menuOpened > kMenuSettles && !plateTapped)
        {
            if (!GoToFirstLevelSelect(display.Name(), root.Root()))
            {
                outcome.peakKiB = PeakKiB(child);
                Stop(child, status, usage);
                break;
            }
            // The plate is tapped again each step until the level answers: a
            // tap while the select still plays its show effects does nothing.
            plateTapped = lastTap = Clock::now();
            Tap(display.Name(), FirstPlateCentre());
        }
        if (plateTapped && now - lastTap > kStepTapInterval)
        {
            Tap(display.Name(), FirstPlateCentre());
            lastTap = now;
        }
        if (now - (plateTapped ? *plateTapped : start) > kNoAnswerAfter)
        {
            outcome.peakKiB = PeakKiB(child);
            result.stacks = StacksOf(child);
            Stop(child, status, usage);
            break;
        }
        if (!menuOpened && now - lastTap > kTapInterval)
        {
            Tap(display.Name());
            lastTap = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    close(watch);
    outcome.signalled = WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL && WTERMSIG(status) != SIGTERM;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.log = ReadText(logFile);
    return result;
}

// The whole line of the log that holds `marker`; empty without one.
std::string LogLineWith(const std::string& log, const std::string& marker)
{
    const size_t at = log.find(marker);
    if (at == std::string::npos)
        return "";
    const size_t begin = log.rfind('\n', at);
    const size_t from = begin == std::string::npos ? 0 : begin + 1;
    return log.substr(from, log.find('\n', at) - from);
}

class DamagedDataTable : public testing::TestWithParam<size_t>
{
};

TEST_P(DamagedDataTable, EveryKindOfFileDamagedGetsAnAnswerInTime)
{
    using D = Damage;
    const std::vector<KindCase> kinds = {
        {"level file", "nq/levels_normal/level_01_01.xml", {D::Garbage, D::Huge}, false},
        {"level file started",
         "nq/levels_normal/level_01_01.xml",
         {D::RoadNotANumber, D::RoadIdTwice, D::Cut, D::Garbage, D::Zeroes},
         false,
         false,
         nullptr,
         nullptr,
         true},
        {"path cache", "nq/levels_normal/level_01_01.cache", {D::Cut, D::Zeroes}, false},
        {"towers sheet", "nq/towers_sheet.csv", {D::Garbage, D::Fifo}},
        {"units sheet", "nq/units_sheet.csv", {D::Cut, D::Huge}},
        {"ammo sheet", "nq/ammo_sheet.csv", {D::Empty, D::Folder}},
        {"spells sheet", "nq/spells_sheet.csv", {D::Garbage, D::Zeroes}},
        {"setup sheet", "nq/setup_sheet.csv", {D::Cut, D::Huge}},
        {"unlocks sheet", "nq/unlocks.csv", {D::Garbage, D::Fifo}},
        {"strings", "nq/strings_en.csv", {D::Inside, D::Huge}},
        {"layers.xml", "nq/ui/layers.xml", {D::Cut, D::Zeroes, D::Attributes}},
        {"layers.xml of the main menu", "nq/main_menu/layers.xml", {D::Garbage, D::Empty}},
        {"layered-image document", "nq/main_menu.psd", {D::Garbage, D::Huge}, true, false, nullptr, "nq/main_menu"},
        {"PNG picture", "logo/studio.png", {D::Inside, D::Huge}},
        {"PNG picture of a screen", "nq/ui/panel_top.png", {D::Cut, D::Folder}},
        {"JPEG picture", "nq/main_menu/back.jpg", {D::Garbage, D::Zeroes, D::Scans}},
        {"DDS picture", "nq/ui/panel_top.dds", {D::Garbage, D::Huge}, true, false, "panel_top"},
        {"font", "nq/data/fonts/main_42_1.fnt", {D::Cut, D::Huge}, true, false, "main_42_1"},
        {"font page", "nq/data/fonts/main_42_1_0.png", {D::Garbage, D::Fifo}, true, false, "main_42_1"},
        {"particle library", "nq/fx/fx2.ptc", {D::Inside, D::Huge}},
        {"intro video", "nq/video/intro.ogv", {D::Garbage, D::Zeroes}},
        {"intro sound track", "nq/video/intro.ogg", {D::Cut, D::Fifo}},
        {"music", "nq/data/music/main_menu.ogg", {D::Garbage, D::Huge}},
        {"sound", "nq/data/sound/click.wav", {D::Cut, D::Zeroes}},
        {"sound (Ogg)", "nq/data/sound/build.ogg", {D::Garbage, D::Folder}},
        {"sound sheet", "nq/sounds_sheet.csv", {D::Garbage, D::Huge}},
        {"pixel shader", "nq/Shaders/MobShader/DX/PS.hlsl", {D::Garbage, D::Huge, D::Unended, D::Crashing, D::Hanging}},
        {"vertex shader", "nq/Shaders/MobShader/DX/VS.hlsl", {D::Cut, D::Fifo}},
        {"game.xml", "data/game.xml", {D::Cut, D::Huge, D::Attributes}},
        {"dialog animation", "nq/data/anim/dlg_show.anim", {D::Garbage, D::Zeroes}, false},
        {"dialog animation", "nq/data/anim/dlg_show.anim", {D::KeysAtLargest}, false},
        {"logo list", "logo/logo.ini", {D::Garbage, D::Huge, D::Fifo}},
        {"logo list leaving the root", "logo/logo.ini", {D::LeavesRoot}, true, false, "is refused: a '..' part"},
        // Its atlases refused, the set has none: damage named by its layout.
        {"unit sprite layout", "nq/units/t1units/layers.xml", {D::LeavesRoot}, true, false, "nq/units/t1units/layers.xml"},
        {"tutorial", "nq/tutorial.xml", {D::Cut, D::Huge}},
        {"upgrades", "nq/upgrades.xml", {D::Garbage, D::Zeroes}},
        // Refused by its cap, never an empty Armoury: the message names it.
        {"upgrades over its cap", "nq/upgrades.xml", {D::Huge}},
        {"pack", "data.dat", {D::Cut, D::Garbage, D::Huge}, true, true},
        {"enemy atlas", "nq/units/t1units/atlas0.png", {D::LinksOut}, true, false, "nq/units/t1units/layers.xml"},
        {"screen layout folder", "nq/options", {D::LinksOut}, true, false, "nq/options"},
        {"logo picture", "logo/studio.png", {D::LinksOut}},
        // Drawn as nothing, the enemies of level 1 would walk unseen.
        {"enemy atlas", "nq/units/t1units/atlas0.png", {D::PixelsCut}, true, false, "nq/units/t1units/atlas0.png"},
        {"battle HUD part", "nq/data/ui_parts/ui/sell.png", {D::PixelsCut}, true, false, "nq/data/ui_parts/ui/sell.png"},
        {"scenery of level 1",
         "nq/data/levels/ep1_meadow/^tree_00.png",
         {D::PixelsCut},
         false,
         false,
         "nq/data/levels/ep1_meadow/^tree_00.png",
         nullptr,
         true},
        // Drawn as nothing but for one frame, the enemies of level 1 would walk unseen.
        {"enemy atlas", "nq/units/t1units/atlas0.png", {D::OneFrameLeft}, true, false, "nq/units/t1units/atlas0.png"},
        // The grubs of level 2-1 clear beside drawn goblins, in one atlas.
        {"shared enemy atlas", "nq/units/t2units/atlas0.png", {D::OneKindClear}, true, false,
         "nq/units/t2units/atlas0.png"},
        // The layer list cut, level 1 would play on a black field.
        {"scenery list of level 1",
         "nq/data/levels/ep1_meadow/layers.xml",
         {D::Cut},
         false,
         false,
         "nq/data/levels/ep1_meadow/layers.xml",
         nullptr,
         true},
        // Its ground's layer named in another case than its picture, level 1 would play on a black field.
        {"scenery list of level 1",
         "nq/data/levels/ep1_meadow/layers.xml",
         {D::FirstLayerInCapitals},
         false,
         false,
         "nq/data/levels/ep1_meadow/BG",
         nullptr,
         true},
        // Each within its cap, together a minute of decoding and a gigabyte: the level is refused as one that
        // costs more than a level may, naming the first of the costliest.
        {"scenery of level 1",
         "nq/data/levels/ep1_meadow/bg.jpg",
         {D::FolderPicturesAtCap},
         false,
         false,
         "nq/data/levels/ep1_meadow/bg.jpg",
         nullptr,
         true},
        // Each within its cap, together minutes of decoding: the start says it took too long, naming the first
        // of the costliest, its first logo.
        {"pictures", "logo/studio.png", {D::EveryPictureAtCap}, true, false, "logo/studio.png"},
        // A number read leniently: an episode or a frame's anchor wrapped round, or taken as 0.
        {"setup sheet", "nq/setup_sheet.csv", {D::Wraps}},
        {"unlocks sheet", "nq/unlocks.csv", {D::Wraps}},
        {"unit sprite layout", "nq/units/t1units/layers.xml", {D::Wraps, D::NotANumber}, true, false,
         "nq/units/t1units/layers.xml"},
        // Each layer looked for under every extension, they held the start for minutes.
        {"unit sprite layout", "nq/units/t2units/layers.xml", {D::LayersToCap}, true, false,
         "nq/units/t2units/layers.xml"},
    };
    struct Run
    {
        const KindCase* kind;
        Damage damage;
    };
    // Every share takes every kTableShares-th run: the slow kinds (a level
    // started, pictures at their caps) are spread over the shares.
    std::vector<Run> runs;
    size_t index = 0;
    for (const KindCase& kind : kinds)
        for (Damage damage : kind.damages)
            if (index++ % kTableShares == GetParam())
                runs.push_back({&kind, damage});

    std::vector<KindOutcome> outcomes(runs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    const size_t startsSideBySide = StartsSideBySide();
    StartSlots starts{std::ptrdiff_t(startsSideBySide)};
    const size_t sideBySide = startsSideBySide + kCasesBesideTheStarts;
    std::printf("[ damaged  ] %zu cases, %zu side by side, %zu starting at once\n", runs.size(), sideBySide,
                startsSideBySide);
    for (size_t w = 0; w < sideBySide; ++w)
        workers.emplace_back([&] {
            // A display for each worker's cases: its start is a tenth of a case.
            const OwnDisplay display;
            for (size_t i = next++; i < runs.size(); i = next++)
            {
                outcomes[i] = RunKindCase(*runs[i].kind, runs[i].damage, display, starts);
            }
        });
    for (std::thread& worker : workers)
        worker.join();

    for (const KindOutcome& r : outcomes)
    {
        SCOPED_TRACE(r.name);
        const Outcome& o = r.outcome;
        std::printf("[ damaged  ] %-44s %s after %.1f s, peak %ld MiB\n", r.name.c_str(),
                    r.levelRefused ? "level refused"
                    : r.menu       ? "menu"
                    : r.message    ? "message"
                    : o.signalled  ? "SIGNAL"
                    : o.answered   ? "exit"
                                   : "NO ANSWER",
                    o.seconds, o.peakKiB / 1024);
        EXPECT_FALSE(o.signalled);
        ExpectSoundPeak(o);
        if (r.startsLevel)
        {
            // Counted from the tap on the plate; the level's own dialog, the file named in the log.
            EXPECT_TRUE(r.levelRefused) << "no \"Damaged\" dialog\n" << r.stacks;
            EXPECT_LE(o.seconds, std::chrono::duration<double>(kNoAnswerAfter).count());
            const std::string line = LogLineWith(r.log, kLevelRefusedLine);
            EXPECT_NE(line.find(r.file), std::string::npos) << "the log does not name " << r.file << ": " << line;
            continue;
        }
        EXPECT_TRUE(r.menu || r.message) << "no answer\n" << r.stacks;
        EXPECT_LE(o.seconds, std::chrono::duration<double>(kAnswerTime).count());
        if (r.message)
        {
            const std::string damaged = LogLineWith(r.log, kDamagedDataLine);
            const std::string line = damaged.empty() ? LogLineWith(r.log, kSlowStartLine) : damaged;
            EXPECT_NE(line.find(r.file), std::string::npos) << "the message does not name " << r.file << ": " << line;
        }
        else if (r.menu && r.beforeMenu)
        {
            // Played on: whatever was left out is named in the log.
            EXPECT_NE(r.log.find(r.file), std::string::npos) << "the log does not name " << r.file;
        }
    }
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Shares, DamagedDataTable, testing::Range<size_t>(0, kTableShares));

// Taps the points in turn, one each step, until done says so; false when it
// does not within the time.
bool TapUntil(const std::string& display, const std::vector<playthrough::Point>& points,
              const std::function<bool()>& done, Clock::duration within)
{
    const auto start = Clock::now();
    for (size_t i = 0; Clock::now() - start < within; ++i)
    {
        if (done())
            return true;
        Tap(display, points[i % points.size()]);
        std::this_thread::sleep_for(kStepTapInterval);
    }
    return done();
}

// The program on the display, its user folder the given one.
pid_t SpawnOnDisplay(const OwnDisplay& display, const hvtest::TempFolder& user, const DamagedRoot& root)
{
    return hvtest::Spawn("/usr/bin/env", {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", kNoSessionBus,
                                          "XDG_DATA_HOME=" + user.Folder().string(), GAME_PROGRAM, "--data_path",
                                          root.Root().string()});
}

fs::path UserLogFolder(const hvtest::TempFolder& user) { return user.Folder() / "Brenik/BramblecoatWars"; }

// The pack cut to 4 MB while a battle plays: the confirmation "Battles" in
// the pause menu asks for is a dialog whose layout the pack no longer holds
// whole. The game says so, as at its start, within the answer time of the
// tap; the button never does nothing.
TEST(DamagedDataProgram, APackCutWhileABattlePlaysIsToldAtTheNextDialog)
{
    constexpr uintmax_t kCutTo = uintmax_t(4) << 20;
    hvtest::TempFolder user;
    DamagedRoot root(true);
    // A pack of its own: the cut leaves the built one whole.
    root.Write("data.dat", root.Read("data.dat"));
    OwnDisplay display;
    ASSERT_FALSE(display.Name().empty());
    const pid_t child = SpawnOnDisplay(display, user, root);
    ASSERT_GT(child, 0);
    const fs::path folder = UserLogFolder(user);
    const auto logHas = [&](const char* text) { return ReadText(folder / "log.html").find(text) != std::string::npos; };
    // As a new player: through the logos, Play and the proposed name, the
    // first campaign and its first level, whose waves are read as it starts.
    // One round of taps goes a screen further each; a tap where the screen
    // shown has nothing drawn does nothing.
    const std::string d = display.Name();
    const bool inBattle = TapUntil(d,
                                   {LayerCentre("nq/main_menu", "button/b2_play/pos"),
                                    LayerCentre("nq/data/mm", "button/b1_ok/pos"),
                                    LayerCentre("nq/episode_select", "plates/chapter_01"), FirstPlateCentre()},
                                   [&] { return logHas("LOADED ENEMY WAVE"); }, kNoAnswerAfter * 3);
    EXPECT_TRUE(inBattle) << "level 1 did not start";
    // The lesson's messages closed, the pack loses its end, and Battles is
    // asked for from the pause menu.
    const playthrough::Point ok = LayerCentre("nq/data/message", "button/ok");
    TapUntil(d, {ok}, [] { return false; }, kMenuSettles * 2);
    fs::resize_file(root.Root() / "data.dat", kCutTo);
    const auto cut = Clock::now();
    const bool told = inBattle && TapUntil(d, {LayerCentre("nq/ui", "button/options_btn"),
                                                LayerCentre("nq/data/ingame", "button/b1_levels/pos")},
                                           [&] { return logHas(kDamagedDataLine); }, kNoAnswerAfter);
    Outcome outcome;
    outcome.answered = told;
    // The message stays up until the player closes it; the game then ends with 1.
    outcome.exitCode = told ? kDamagedDataExitCode : -1;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - cut).count();
    outcome.peakKiB = PeakKiB(child);
    int status = 0;
    rusage usage{};
    Stop(child, status, usage);
    outcome.signalled = WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL && WTERMSIG(status) != SIGTERM;
    Report("pack cut during a battle", outcome);
    EXPECT_TRUE(told) << "no message";
    EXPECT_FALSE(outcome.signalled);
    EXPECT_LE(outcome.seconds, std::chrono::duration<double>(kAnswerTime).count());
    ExpectSoundPeak(outcome);
    const std::string line = LogLineWith(ReadText(folder / "log.html"), kDamagedDataLine);
    EXPECT_NE(line.find("data.dat (nq/data/mm/layers.xml)"), std::string::npos) << line;
}

// A player taps the logos, then closes the game, while a long start loads its
// pictures (the first logo valid at its caps, within what a start may spend:
// more would be refused at once): the close is taken at once and the game
// ends as at any close, with nothing said of damaged data.
TEST(DamagedDataProgram, AStartClosedWhileItLoadsEndsAsAnyClose)
{
    hvtest::TempFolder user;
    DamagedRoot root;
    Apply(root, "logo/studio.png", Damage::PictureAtCap);
    OwnDisplay display;
    ASSERT_FALSE(display.Name().empty());
    const pid_t child = SpawnOnDisplay(display, user, root);
    ASSERT_GT(child, 0);
    const fs::path folder = UserLogFolder(user);
    const auto logHas = [&](const char* text) { return ReadText(folder / "log.html").find(text) != std::string::npos; };
    EXPECT_TRUE(hvtest::Eventually([&] { return logHas("The start loads its pictures."); }));
    Tap(display.Name());
    Tap(display.Name());
    const auto asked = Clock::now();
    int status = 0;
    rusage usage{};
    Stop(child, status, usage);
    Outcome outcome;
    outcome.answered = WIFEXITED(status);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - asked).count();
    outcome.peakKiB = usage.ru_maxrss;
    outcome.signalled = WIFSIGNALED(status);
    Report("closed while the start loads", outcome);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_FALSE(outcome.signalled);
    EXPECT_TRUE(logHas("The window was closed while the game started")) << "the close waited for the load";
    EXPECT_FALSE(logHas(kDamagedDataLine));
}

// The limits stand far above what the game ships: every shipped level,
// sheet and string is read as before.
TEST(DamagedDataProgram, TheShippedDataIsWithinTheLimits)
{
    const fs::path built = fs::path(GAME_PROGRAM).parent_path();
    std::set<int32_t> enemies;
    for (const char* sheet : {"nq/towers_sheet.csv", "nq/units_sheet.csv", "nq/ammo_sheet.csv"})
    {
        SCOPED_TRACE(sheet);
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* section = doc.NewElement("section");
        doc.InsertEndChild(section);
        EXPECT_EQ(BuildSheetXml(ReadText(built / sheet), section, &doc), L"");
        EXPECT_NE(section->FirstChildElement(), nullptr);
        const bool units = std::string(sheet) == "nq/units_sheet.csv";
        EXPECT_EQ(CheckSheetRows(section, units ? SheetRows::kEnemies : SheetRows::kTowersOrAmmo), L"");
        if (units)
            enemies = SheetRowIds(section);
    }
    size_t levels = 0;
    for (const char* folder : {"nq/levels_normal", "nq/levels_hardcore"})
        for (const auto& entry : fs::directory_iterator(built / folder))
        {
            if (entry.path().extension() != ".xml")
                continue;
            SCOPED_TRACE(entry.path().string());
            ASSERT_LE(fs::file_size(entry.path()), kMaxLevelFileBytes);
            EXPECT_EQ(CheckLevelFile(ReadText(entry.path()), enemies), L"");
            ++levels;
        }
    EXPECT_GT(levels, 0u);
    LocalStrings::Table table;
    EXPECT_LE(fs::file_size(built / "nq/strings_en.csv"), LocalStrings::kMaxFileBytes);
    EXPECT_EQ(LocalStrings::Parse(ReadText(built / "nq/strings_en.csv"), table), L"");
}
} // namespace
