/*
 * Tests how Application::PreInit works out the executable's folder from a substituted module path,
 * and the user data folder from XDG_DATA_HOME and HOME. Each case sets the environment through
 * ScopedEnv and gets a fresh Application from Instance(). It then runs PreInit and checks the
 * stored folder, plus either the note on a passed-over setting or the start failure. Singletons
 * are torn down between cases and around every test, so no case sees another's Application or its
 * folders.
 */
#include "Core/App/Application.h"
#include "Core/Base/SingletoneRegistry.h"
#include "Platform/Win32/Module.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace
{
class PreInitTest : public ::testing::Test
{
protected:
    // Tears down before the test as well, so an Application left by an earlier test cannot answer
    // Instance() with folders it already worked out.
    void SetUp() override { base::testing::TeardownSingletonsNow(); }
    void TearDown() override
    {
        base::testing::TeardownSingletonsNow();
        // Clears the hook so later tests read the real module file name again.
        win32::testing::SetModuleFileNameHook(std::nullopt);
    }

    // The per-test scratch folder under which every data folder and home of these cases lies.
    hvtest::TempDir mTemp;
};

// Widens one char to one wchar_t, byte by byte, so only ASCII text converts faithfully; the paths
// here are ASCII.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Gives only the permission bits, or -1 when stat fails, so a folder that was never made can never
// compare equal to 0700.
int ModeOf(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST_F(PreInitTest, ExecutableFolderTable)
{
    // The expected folder runs up to and including the last separator of either kind. For example,
    // "/mixed/dir\\sub/game" ends at its final '/' and gives "/mixed/dir\\sub/", and a bare "game"
    // gives an empty folder.
    const std::pair<std::string, std::wstring> cases[] = {
        {"/opt/game/bin/BramblecoatWars", L"/opt/game/bin/"},
        {"C:\\games\\nq\\game.exe", L"C:\\games\\nq\\"},
        {"/mixed\\dir/sub\\game", L"/mixed\\dir/sub\\"},
        {"/mixed/dir\\sub/game", L"/mixed/dir\\sub/"},
        {"game", L""},
    };
    // Points the data folder into the temp folder, so that part of PreInit succeeds and makes
    // nothing outside it.
    hvtest::ScopedEnv xdg("XDG_DATA_HOME", mTemp / "data");
    for (const auto& [path, folder] : cases)
    {
        SCOPED_TRACE(path);
        // From here on, the module file name lookup inside PreInit returns this path instead of
        // the test program's.
        win32::testing::SetModuleFileNameHook(path);
        app::Application* application = app::Application::Instance();
        ASSERT_EQ(application->PreInit(), HV_OK);
        EXPECT_EQ(application->mExeFolder, folder);
        // Without this, the next pass would get the same Application, with its folder already set.
        base::testing::TeardownSingletonsNow();
    }
}

TEST_F(PreInitTest, RealExecutableFolder)
{
    hvtest::ScopedEnv xdg("XDG_DATA_HOME", mTemp / "data");
    app::Application* application = app::Application::Instance();
    ASSERT_EQ(application->PreInit(), HV_OK);
    // With no hook, the real module path is expected; /proc/self/exe names the running test
    // program, and rfind('/') + 1 keeps the trailing slash.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(application->mExeFolder, Wide(exe.substr(0, exe.rfind('/') + 1)));
}

// The XDG rules: a setting that is not an absolute path to a folder the game
// can write is passed over for $HOME/.local/share, with a word why. That one
// is taken even where it cannot be made or written (the game reads what it
// can and saves nothing); a home that names no absolute folder fails the
// start, naming the folder tried.
TEST_F(PreInitTest, ApplicationDataFolderTable)
{
    // A usable home, so the passed-over cases have a folder to fall back on.
    const std::string home = mTemp / "home";
    std::filesystem::create_directory(home);
    const std::string blocker = mTemp / "file";
    // A plain file: as a setting it names no folder, and as a parent nothing can be created below
    // it.
    std::ofstream(blocker) << "x";
    // 150 + 1 + 150 characters below mTemp, well over 260.
    const std::string longPath = mTemp / (std::string(150, 'a') + "/" + std::string(150, 'b'));
    // Written by no one, root included.
    const std::string unwritable = "/proc";

    struct Case
    {
        const char* name;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        HVResultEnum result;
        std::string folder;  // the expected folder, with its one trailing '/'
        std::string created; // a folder that must now exist with mode 0700
        std::string said;    // in the note on a passed-over setting, or in the failure
    };
    // Unset and empty XDG_DATA_HOME behave alike and leave no note, while a relative one is passed
    // over with a note. Where the .local/share fallback is used, the created column checks the
    // mode of the folder given there.
    const Case cases[] = {
        {"absolute XDG_DATA_HOME, missing", mTemp / "xdg", home, HV_OK, mTemp / "xdg/", mTemp / "xdg", ""},
        {"trailing separators collapse", mTemp / "xdg2//", home, HV_OK, mTemp / "xdg2/", mTemp / "xdg2", ""},
        {"relative XDG_DATA_HOME", "relative/data", home, HV_OK, home + "/.local/share/", home + "/.local/share",
         "XDG_DATA_HOME \"relative/data\" passed over: not an absolute path"},
        {"unset XDG_DATA_HOME", std::nullopt, home, HV_OK, home + "/.local/share/", home + "/.local", ""},
        {"empty XDG_DATA_HOME", "", home, HV_OK, home + "/.local/share/", home + "/.local", ""},
        {"XDG_DATA_HOME a file", blocker, home, HV_OK, home + "/.local/share/", "",
         "XDG_DATA_HOME \"" + blocker + "\" passed over: not a folder"},
        {"XDG_DATA_HOME below a file", blocker + "/data", home, HV_OK, home + "/.local/share/", "",
         "XDG_DATA_HOME \"" + blocker + "/data\" passed over: cannot be created"},
        {"XDG_DATA_HOME unwritable", unwritable, home, HV_OK, home + "/.local/share/", "",
         "XDG_DATA_HOME \"/proc\" passed over: cannot be written"},
        {"no folder can be made anywhere", blocker + "/data", blocker, HV_OK, blocker + "/.local/share/", "",
         "XDG_DATA_HOME \"" + blocker + "/data\" passed over: cannot be created"},
        {"an unwritable home", unwritable, unwritable, HV_OK, "/proc/.local/share/", "",
         "XDG_DATA_HOME \"/proc\" passed over: cannot be written"},
        {"a relative home", std::nullopt, "relative/home", HV_FAIL, "", "",
         "the user data folder \"relative/home/.local/share\" is unusable: not an absolute path"},
        {"paths over 260 characters", longPath, home, HV_OK, longPath + "/", longPath, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A case whose column holds std::nullopt runs with the variable absent.
        hvtest::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        hvtest::ScopedEnv homeEnv("HOME", c.home);
        app::Application* application = app::Application::Instance();
        EXPECT_EQ(application->PreInit(), c.result);
        if (c.result == HV_OK)
        {
            EXPECT_EQ(application->mUserAppDataFolder, Wide(c.folder));
            EXPECT_EQ(application->mStartFailure, "");
            const std::wstring note = application->mUserFolderNote;
            // Checks both ways. When said is empty, find("") returns 0, so the !note.empty() term
            // is what requires the note to be empty. When said has text, the note must contain it.
            // The note's size is printed on failure.
            EXPECT_EQ(note.find(Wide(c.said)) != std::wstring::npos && !note.empty(), !c.said.empty()) << note.size();
        }
        else
        {
            // On failure, the text only needs to appear somewhere in mStartFailure.
            EXPECT_NE(application->mStartFailure.find(c.said), std::string::npos) << application->mStartFailure;
        }
        if (!c.created.empty())
        {
            // Exactly 0700: the created folder is open to its owner only.
            EXPECT_EQ(ModeOf(c.created), 0700);
        }
        // Ends the pass, so the next case's environment meets a new PreInit.
        base::testing::TeardownSingletonsNow();
    }
}
} // namespace
