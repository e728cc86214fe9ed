#include "Core/App/Win32/ApplicationWin32.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "FileTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "Platform/Win32/Files.h"
#include "Xml/BoundedParse.h"

#include <filesystem>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

namespace
{
using namespace std::string_literals;

const std::wstring kDefault = L"Player01234567890123456789";

// As tinyxml2 prints it, so a load and a save give the same bytes.
const std::string kSample = "<Profiles currentProfile=\"\xD0\x98\xD1\x80\xD0\xB0\">\n"
                            "    <Profile name=\"Bob\">\n"
                            "        <level n=\"1\"/>\n"
                            "    </Profile>\n"
                            "    <Profile name=\"\xD0\x98\xD1\x80\xD0\xB0\"/>\n"
                            "</Profiles>\n";
const std::wstring kIra = L"\u0418\u0440\u0430";

class ProfilesTest : public hvtest::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        file::Profiles::sProfilesReset = false;
        file::Profiles::sResetCause = file::Profiles::ResetCause::Damaged;
        app::ApplicationWin32::sAnotherInstance = false;
        file::UserDataFileContainer::Instance()->SetRootPath(userFolder.Wide());
    }
    void TearDown() override
    {
        DataRootTest::TearDown();
        app::ApplicationWin32::sAnotherInstance = false;
        file::Profiles::sProfilesReset = false;
    }

    file::Profiles* Store() { return file::Profiles::Instance(); }

    file::Profiles* LoadWith(const std::string& bytes)
    {
        userFolder.Write("profiles.xml", bytes);
        Store()->Load();
        return Store();
    }

    // What tinyxml2's own SaveFile writes for the store's document.
    std::string SaveFileBytes()
    {
        const std::string path = (dir.Folder() / "reference.xml").string();
        EXPECT_EQ(Store()->GetDocument()->SaveFile(path.c_str()), tinyxml2::XML_SUCCESS);
        return dir.Read("reference.xml");
    }

    hvtest::TempFolder userFolder;
};

TEST_F(ProfilesTest, FilesPresentAtLoad)
{
    struct Case
    {
        const char* what;
        std::string bytes; // "<none>": no file
        std::vector<std::wstring> names;
        std::wstring current;
        bool damaged;
    };
    const std::vector<Case> cases = {
        {"no file", "<none>", {kDefault}, kDefault, false},
        {"sample", kSample, {L"Bob", kIra}, kIra, false},
        {"no current profile", "<Profiles><Profile name=\"A\"/><Profile name=\"B\"/></Profiles>", {L"A", L"B"}, L"A",
         false},
        {"no current, no profile", "<Profiles/>", {kDefault}, kDefault, false},
        {"current missing", "<Profiles currentProfile=\"C\"><Profile name=\"A\"/></Profiles>", {L"A", L"C"}, L"C",
         false},
        {"nameless profile", "<Profiles currentProfile=\"\"><Profile/></Profiles>", {L""}, L"", false},
        {"0 bytes", "", {kDefault}, kDefault, true},
        {"truncated", kSample.substr(0, 60), {kDefault}, kDefault, true},
        {"binary garbage", "\x00\xFF\x13\x88<<\x01"s, {kDefault}, kDefault, true},
        {"binary garbage after text", "<Pro\xFF\x13\x88<<\x01", {kDefault}, kDefault, true},
        {"parsable, no Profiles", "<Other currentProfile=\"A\"><Profile name=\"A\"/></Other>", {kDefault}, kDefault,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(userFolder.Folder() / "profiles.xml");
        std::filesystem::remove(userFolder.Folder() / "profiles.xml.corrupt");
        file::Profiles::sProfilesReset = false;
        if (c.bytes == "<none>")
            Store()->Load();
        else
            LoadWith(c.bytes);

        EXPECT_EQ(Store()->GetProfileNames(), c.names);
        EXPECT_EQ(Store()->GetCurrentProfileName(), c.current);
        ASSERT_NE(Store()->GetCurrentProfile(), nullptr);
        EXPECT_EQ(file::Profiles::sProfilesReset, c.damaged);

        ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
        EXPECT_EQ(userFolder.Read("profiles.xml"), SaveFileBytes());
        EXPECT_FALSE(userFolder.Has("profiles.xml.tmp"));
        if (c.damaged)
            EXPECT_EQ(userFolder.Read("profiles.xml.corrupt"), c.bytes);
        else
            EXPECT_FALSE(userFolder.Has("profiles.xml.corrupt"));
    }
}

TEST_F(ProfilesTest, TheSampleRoundTripsExactly)
{
    LoadWith(kSample);
    ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(userFolder.Read("profiles.xml"), kSample);
}

TEST_F(ProfilesTest, OnlyTheFirstSaveAfterDamageKeepsTheDamagedFile)
{
    LoadWith("<Profiles><Profile name=");
    ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
    Store()->SelectProfile(L"Second");
    ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(userFolder.Read("profiles.xml.corrupt"), "<Profiles><Profile name=");
    EXPECT_NE(userFolder.Read("profiles.xml").find("Second"), std::string::npos);

    // A stale temporary file is never read and is replaced by the next save.
    userFolder.Write("profiles.xml.tmp", "<Profiles currentProfile=\"stale\"/>");
    Store()->Load();
    EXPECT_EQ(Store()->GetCurrentProfileName(), L"Second");
    ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
    EXPECT_FALSE(userFolder.Has("profiles.xml.tmp"));
}

// Nothing of the store leads out of the user folder: a link, or a file also
// named elsewhere, in place of the temporary or of the file itself is never
// written through or read through; the save's own new file takes the name.
TEST_F(ProfilesTest, TheStoresFilesNeverLeadOutOfTheFolder)
{
    hvtest::TempFolder elsewhere;
    const std::filesystem::path outside = elsewhere.Folder() / "notes.xml";
    const std::string kept = "<Profiles currentProfile=\"Elsewhere\"><Profile name=\"Elsewhere\"/></Profiles>";
    struct Case
    {
        const char* what;
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"the temporary a link to a file elsewhere", "profiles.xml.tmp",
         [&](const auto& path) { std::filesystem::create_symlink(outside, path); }},
        {"the temporary a link to nothing elsewhere", "profiles.xml.tmp",
         [&](const auto& path) {
             std::filesystem::remove(outside);
             std::filesystem::create_symlink(outside, path);
         }},
        {"the temporary a hard link to a file elsewhere", "profiles.xml.tmp",
         [&](const auto& path) { std::filesystem::create_hard_link(outside, path); }},
        {"the file a link to a file elsewhere", "profiles.xml",
         [&](const auto& path) { std::filesystem::create_symlink(outside, path); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const char* name : {"profiles.xml", "profiles.xml.corrupt", "profiles.xml.tmp"})
            std::filesystem::remove(userFolder.Folder() / name);
        if (c.name != std::string("profiles.xml"))
            userFolder.Write("profiles.xml", kSample);
        elsewhere.Write("notes.xml", kept);
        c.make(userFolder.Folder() / c.name);
        const bool outsideExists = std::filesystem::exists(outside);

        Store()->Load();
        EXPECT_NE(Store()->GetCurrentProfileName(), L"Elsewhere") << "read through the link";
        Store()->SelectProfile(L"Saved");
        ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);

        const std::filesystem::path target = userFolder.Folder() / "profiles.xml";
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
        EXPECT_NE(userFolder.Read("profiles.xml").find("Saved"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(userFolder.Folder() / "profiles.xml.tmp")));
        EXPECT_EQ(std::filesystem::exists(outside), outsideExists) << "made through the link";
        if (outsideExists)
        {
            EXPECT_EQ(elsewhere.Read("notes.xml"), kept);
        }
    }
}

// A link in place of the file is not followed, wherever it leads: the
// player is told it was a link, not that saved players were lost, and the
// first save sets the link itself aside under the damaged file's name.
TEST_F(ProfilesTest, ALinkInPlaceOfTheFileIsToldAsALinkAndSetAside)
{
    hvtest::TempFolder elsewhere;
    elsewhere.Write("notes.xml", kSample);
    using Cause = file::Profiles::ResetCause;
    struct Case
    {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        Cause cause;
    };
    const std::vector<Case> cases = {
        {"a link to a profiles file elsewhere",
         [&](const auto& path) { std::filesystem::create_symlink(elsewhere.Folder() / "notes.xml", path); }, Cause::Link},
        {"a link to a file beside it",
         [&](const auto& path) {
             userFolder.Write("mine.xml", kSample);
             std::filesystem::create_symlink("mine.xml", path);
         },
         Cause::Link},
        {"a link to nothing", [](const auto& path) { std::filesystem::create_symlink("gone.xml", path); }, Cause::Link},
        {"not well-formed", [&](const auto&) { userFolder.Write("profiles.xml", "<Profiles"); }, Cause::Damaged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const char* name : {"profiles.xml", "profiles.xml.corrupt"})
            std::filesystem::remove_all(userFolder.Folder() / name);
        const std::filesystem::path target = userFolder.Folder() / "profiles.xml";
        c.make(target);
        const bool link = std::filesystem::is_symlink(target);
        const std::filesystem::path leadsTo = link ? std::filesystem::read_symlink(target) : std::filesystem::path();
        file::Profiles::sProfilesReset = false;
        file::Profiles::sResetCause = c.cause == Cause::Link ? Cause::Damaged : Cause::Link;

        Store()->Load();
        EXPECT_TRUE(file::Profiles::sProfilesReset);
        EXPECT_EQ(file::Profiles::sResetCause, c.cause);
        ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
        if (!link)
            continue;
        const std::filesystem::path aside = userFolder.Folder() / "profiles.xml.corrupt";
        ASSERT_TRUE(std::filesystem::is_symlink(aside)) << "the link itself is set aside";
        EXPECT_EQ(std::filesystem::read_symlink(aside), leadsTo);
    }
    EXPECT_EQ(elsewhere.Read("notes.xml"), kSample);
    EXPECT_EQ(userFolder.Read("mine.xml"), kSample);
}

TEST_F(ProfilesTest, EveryDamagedFileIsKeptUpToFiveTheOldestGoingFirst)
{
    const auto damaged = [](int n) { return "<Profiles><Profile name=\"Lost " + std::to_string(n) + "\""; };
    constexpr int kKept = 5; // the plain name and four numbered ones
    for (int n = 0; n < 7; ++n)
    {
        SCOPED_TRACE(n);
        file::Profiles::sProfilesReset = false;
        LoadWith(damaged(n));
        EXPECT_TRUE(file::Profiles::sProfilesReset);
        ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);

        // The newest under the plain name, then one number up for each older one.
        EXPECT_EQ(userFolder.Read("profiles.xml.corrupt"), damaged(n));
        for (int older = 1; older < kKept; ++older)
        {
            const std::string name = "profiles.xml.corrupt." + std::to_string(older);
            if (older <= n)
                EXPECT_EQ(userFolder.Read(name), damaged(n - older)) << name;
            else
                EXPECT_FALSE(userFolder.Has(name)) << name;
        }
        EXPECT_FALSE(userFolder.Has("profiles.xml.corrupt." + std::to_string(kKept)));
    }
}

TEST_F(ProfilesTest, SelectRemoveAndRename)
{
    struct Step
    {
        enum Op
        {
            Select,
            Remove,
            Rename
        } op;
        std::wstring name;
        std::vector<std::wstring> names;
        std::wstring current;
    };
    const std::vector<Step> steps = {
        {Step::Select, L"New", {L"Bob", kIra, L"New"}, L"New"},
        {Step::Select, L"Bob", {L"Bob", kIra, L"New"}, L"Bob"},
        {Step::Remove, L"New", {L"Bob", kIra}, L"Bob"},          // not current: stays
        {Step::Remove, L"nobody", {L"Bob", kIra}, L"Bob"},
        {Step::Remove, L"Bob", {kIra}, kIra},                   // current: the first remaining
        {Step::Select, L"Carl", {kIra, L"Carl"}, L"Carl"},
        {Step::Rename, kIra, {kIra, kIra}, kIra},               // onto an existing name: two of them
        {Step::Remove, kIra, {kIra}, kIra},                     // removes the first; the current one stays
        {Step::Remove, kIra, {kDefault}, kDefault},             // the last: the default again
        {Step::Select, L"bob", {kDefault, L"bob"}, L"bob"},     // case-sensitive
    };
    LoadWith(kSample);
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::string(s.name.begin(), s.name.end()) + " op " + std::to_string(s.op));
        if (s.op == Step::Select)
            Store()->SelectProfile(s.name);
        else if (s.op == Step::Remove)
            Store()->RemoveProfile(s.name);
        else
            Store()->RenameCurrentProfile(s.name);
        EXPECT_EQ(Store()->GetProfileNames(), s.names);
        EXPECT_EQ(Store()->GetCurrentProfileName(), s.current);
        const char* current = Store()->GetDocument()->FirstChildElement("Profiles")->Attribute("currentProfile");
        ASSERT_TRUE(current);
        EXPECT_EQ(base::ToWide(current, 1), s.current);
    }
}

TEST_F(ProfilesTest, RenamingOntoAnExistingNameFindsTheFirst)
{
    LoadWith(kSample);
    Store()->RenameCurrentProfile(L"Bob");
    const tinyxml2::XMLElement* found = Store()->FindProfile(L"Bob");
    ASSERT_TRUE(found);
    EXPECT_NE(found, Store()->GetCurrentProfile());
    EXPECT_EQ(found->FirstChildElement("level") != nullptr, true);
    EXPECT_STREQ(Store()->GetDocument()->FirstChildElement("Profiles")->Attribute("currentProfile"), "Bob");
}

TEST_F(ProfilesTest, PurchasesSitBesideTheRoot)
{
    LoadWith(kSample);
    tinyxml2::XMLElement* purchases = Store()->GetPurchasesElement();
    ASSERT_TRUE(purchases);
    EXPECT_EQ(purchases->Parent(), Store()->GetDocument());
    EXPECT_EQ(Store()->GetPurchasesElement(), purchases);
    EXPECT_EQ(Store()->GetDocument()->FirstChildElement("Profiles")->NextSiblingElement(), purchases);
}

TEST_F(ProfilesTest, AnotherInstanceNeverWrites)
{
    for (const std::string& bytes : {kSample, "<Profiles><Pro"s})
    {
        LoadWith(bytes);
        const auto written = std::filesystem::last_write_time(userFolder.Folder() / "profiles.xml");
        app::ApplicationWin32::sAnotherInstance = true;
        base::testing::TeardownSingletonsNow();
        app::ApplicationWin32::sAnotherInstance = false;
        EXPECT_EQ(userFolder.Read("profiles.xml"), bytes);
        EXPECT_EQ(std::filesystem::last_write_time(userFolder.Folder() / "profiles.xml"), written);
        EXPECT_FALSE(userFolder.Has("profiles.xml.corrupt"));
        file::UserDataFileContainer::Instance()->SetRootPath(userFolder.Wide());
    }
}

TEST_F(ProfilesTest, DestructionSaves)
{
    LoadWith(kSample);
    Store()->SelectProfile(L"AtExit");
    base::testing::TeardownSingletonsNow();
    EXPECT_NE(userFolder.Read("profiles.xml").find("AtExit"), std::string::npos);
}

// Without a user-data folder the store lives in memory: a file of that name
// in the current folder is neither read nor replaced, by a save or at exit.
TEST_F(ProfilesTest, WithoutAUserDataFolderNothingIsReadOrWritten)
{
    // A fresh container has no folder.
    base::testing::TeardownSingletonsNow();
    dir.Write("profiles.xml", kSample);
    Store()->Load();
    EXPECT_EQ(Store()->GetProfileNames(), std::vector<std::wstring>{kDefault});
    Store()->SelectProfile(L"Unsaved");
    EXPECT_NE(Store()->Save(), tinyxml2::XML_SUCCESS);
    base::testing::TeardownSingletonsNow();
    EXPECT_EQ(dir.Read("profiles.xml"), kSample);
    EXPECT_FALSE(dir.Has("profiles.xml.tmp"));
}

// The container torn down before the store (a dependency cycle keeps the order
// they were made in) takes the folder with it: the exit save writes nowhere.
TEST_F(ProfilesTest, AUserDataFolderGoneBeforeTheExitSaveIsNotReplacedByTheCurrentFolder)
{
    LoadWith(kSample);
    Store()->SelectProfile(L"AtExit");
    base::SingletoneBase::AddDependency(file::UserDataFileContainer::Instance(), Store());
    base::testing::TeardownSingletonsNow();
    EXPECT_EQ(userFolder.Read("profiles.xml"), kSample);
    EXPECT_FALSE(dir.Has("profiles.xml"));
    EXPECT_FALSE(dir.Has("profiles.xml.tmp"));
}

// The folder removed while the game runs (by the player, a cleaner): the
// next save makes it again with its parents and writes what is held.
TEST_F(ProfilesTest, ASaveThatFindsTheFolderGoneMakesItAgain)
{
    file::UserDataFileContainer::Instance()->SetRootPath(userFolder.Wide() + L"Maker/Title/");
    LoadWith(kSample);
    hvtest::CaptureLog();
    Store()->SelectProfile(L"First");
    ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"made again"), 0); // said only when it was gone
    for (const char* removed : {"Maker/Title", "Maker"})
    {
        SCOPED_TRACE(removed);
        std::filesystem::remove_all(userFolder.Folder() / removed);
        Store()->SelectProfile(base::Utf8ToWide(removed));
        hvtest::LogLines().clear();
        EXPECT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
        EXPECT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"was gone; it is made again"), 1);
        const std::string saved = userFolder.Read("Maker/Title/profiles.xml");
        EXPECT_NE(saved.find("First"), std::string::npos);
        EXPECT_NE(saved.find(removed), std::string::npos);
    }
    // And so does the save at exit.
    std::filesystem::remove_all(userFolder.Folder() / "Maker");
    Store()->SelectProfile(L"AtExit");
    base::testing::TeardownSingletonsNow();
    EXPECT_NE(userFolder.Read("Maker/Title/profiles.xml").find("AtExit"), std::string::npos);
}

// Once the rename has put the new file in place the save is done, even when
// the folder cannot be synced after it: here no descriptor is left to open
// the folder with.
TEST_F(ProfilesTest, AFolderSyncThatFailsAfterTheRenameIsNoFailedSave)
{
    LoadWith(kSample);
    Store()->SelectProfile(L"Renamed");
    static rlimit saved;
    static int step;
    step = 0;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Steps: the temporary file made, written, flushed, closed; then the rename.
    constexpr int kClosed = 4;
    file::Profiles::sAfterSaveStep = [] {
        if (++step == kClosed)
        {
            const int lowestFree = ::dup(0);
            ::close(lowestFree);
            rlimit tight = saved;
            tight.rlim_cur = rlim_t(lowestFree);
            setrlimit(RLIMIT_NOFILE, &tight);
        }
        else if (step == kClosed + 1)
            setrlimit(RLIMIT_NOFILE, &saved);
    };
    const int result = Store()->Save();
    file::Profiles::sAfterSaveStep = nullptr;
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(step, kClosed + 1);
    EXPECT_EQ(result, tinyxml2::XML_SUCCESS);
    EXPECT_NE(userFolder.Read("profiles.xml").find("Renamed"), std::string::npos);
    EXPECT_FALSE(userFolder.Has("profiles.xml.tmp"));
}

TEST_F(ProfilesTest, AFailedSaveLeavesTheFileAlone)
{
    LoadWith(kSample);
    Store()->SelectProfile(L"Unsaved");
    std::filesystem::create_directory(userFolder.Folder() / "profiles.xml.tmp");
    EXPECT_NE(Store()->Save(), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(userFolder.Read("profiles.xml"), kSample);
    EXPECT_TRUE(std::filesystem::is_directory(userFolder.Folder() / "profiles.xml.tmp"));
    std::filesystem::remove(userFolder.Folder() / "profiles.xml.tmp");

    // Without a document nothing is written.
    base::testing::TeardownSingletonsNow();
    const std::string before = userFolder.Read("profiles.xml");
    file::UserDataFileContainer::Instance()->SetRootPath(userFolder.Wide());
    EXPECT_NE(Store()->Save(), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(userFolder.Read("profiles.xml"), before);
    EXPECT_FALSE(userFolder.Has("profiles.xml.tmp"));
}

TEST_F(ProfilesTest, ACrashHalfwayThroughASaveKeepsTheGoodFile)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must share this test's folders
    LoadWith(kSample);
    for (int i = 0; i < 40; ++i)
        Store()->SelectProfile(L"Player " + std::to_wstring(i));
    tinyxml2::XMLPrinter printer;
    Store()->GetDocument()->Print(&printer);
    const int64_t size = printer.CStrSize() - 1;

    EXPECT_EXIT(
        {
            win32::testing::EndProcessAfterWrittenBytes(size / 2);
            Store()->Save();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(86), "");

    EXPECT_EQ(userFolder.Read("profiles.xml"), kSample);
    EXPECT_EQ(static_cast<int64_t>(userFolder.Read("profiles.xml.tmp").size()), size / 2);
    Store()->Load();
    EXPECT_EQ(Store()->GetProfileNames(), (std::vector<std::wstring>{L"Bob", kIra}));
    EXPECT_EQ(Store()->GetCurrentProfileName(), kIra);
    EXPECT_FALSE(file::Profiles::sProfilesReset);

    // The next save replaces the stale temporary file.
    ASSERT_EQ(Store()->Save(), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(userFolder.Read("profiles.xml"), kSample);
    EXPECT_FALSE(userFolder.Has("profiles.xml.tmp"));
}

// Ends the process after the given number of file-system steps of a save.
int gStepsLeft = 0;
constexpr int kEndedMidSave = 87;
void EndAfterTheStep()
{
    if (--gStepsLeft == 0)
        _exit(kEndedMidSave);
}

// A save after a damaged load, ended after each of its file-system steps in
// turn: every next start finds either the damaged file again (and says so) or
// the new file with the damaged one kept beside it.
TEST_F(ProfilesTest, ACrashAtAnyStepOfTheFirstSaveAfterDamageKeepsTheNotice)
{
    const std::string damagedBytes = "<Profiles><Profile name=\"Lost\"";
    int stepsEnded = 0;
    for (int step = 1;; ++step)
    {
        SCOPED_TRACE("ended after step " + std::to_string(step));
        ASSERT_LT(step, 40) << "the save never finished";
        std::filesystem::remove(userFolder.Folder() / "profiles.xml.corrupt");
        std::filesystem::remove(userFolder.Folder() / "profiles.xml.tmp");
        file::Profiles::sProfilesReset = false;
        LoadWith(damagedBytes);
        ASSERT_TRUE(file::Profiles::sProfilesReset);
        Store()->SelectProfile(L"Kept");
        const std::string newBytes = SaveFileBytes();

        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0)
        {
            gStepsLeft = step;
            file::Profiles::sAfterSaveStep = EndAfterTheStep;
            _exit(Store()->Save() == tinyxml2::XML_SUCCESS ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == kEndedMidSave || code == 0) << code;

        ASSERT_TRUE(userFolder.Has("profiles.xml"));
        const std::string onDisk = userFolder.Read("profiles.xml");
        file::Profiles::sProfilesReset = false;
        Store()->Load();
        if (onDisk == damagedBytes)
        {
            EXPECT_TRUE(file::Profiles::sProfilesReset);
        }
        else
        {
            EXPECT_EQ(onDisk, newBytes);
            EXPECT_EQ(userFolder.Read("profiles.xml.corrupt"), damagedBytes);
            EXPECT_FALSE(file::Profiles::sProfilesReset);
            EXPECT_EQ(Store()->GetCurrentProfileName(), L"Kept");
        }
        if (code == 0)
            break;
        ++stepsEnded;
    }
    // Create, write, flush and close of the new file and of the kept copy, then the rename.
    EXPECT_GE(stepsEnded, 9);
}


// A profiles file that is not a regular file, or is larger than any real one,
// is never read: it is kept aside as damaged, the player is told, and a new
// store begins. Each case runs in a child that a hang or a flood would end.
TEST_F(ProfilesTest, WhatIsNotAProfilesFileIsKeptAsideUnread)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must share this test's folders
    constexpr unsigned kSecondsAllowed = 10;
    const std::string head = "<Profiles currentProfile=\"Bob\"><Profile name=\"Bob\"/>";
    const std::string tail = "</Profiles>";
    const auto padded = [&](uint64_t size) { return head + std::string(size - head.size() - tail.size(), ' ') + tail; };
    struct Case
    {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        bool damaged;
    };
    const std::vector<Case> cases = {
        {"a link to /dev/zero", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }, true},
        {"a FIFO", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, true},
        {"one byte above the limit",
         [&](const auto& path) { hvtest::TempDir::WriteFile(path.string(), padded(file::Profiles::kMaxFileBytes + 1)); },
         true},
        {"more tags than the limit",
         [&](const auto& path) {
             std::string many = head;
             for (size_t i = 0; i < file::Profiles::kMaxTags; ++i)
                 many += "<a/>";
             hvtest::TempDir::WriteFile(path.string(), many + tail);
         },
         true},
        {"at the limit",
         [&](const auto& path) { hvtest::TempDir::WriteFile(path.string(), padded(file::Profiles::kMaxFileBytes)); },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::filesystem::path target = userFolder.Folder() / "profiles.xml";
        for (const char* name : {"profiles.xml", "profiles.xml.corrupt", "profiles.xml.tmp"})
            std::filesystem::remove(userFolder.Folder() / name);
        c.make(target);
        const bool wasFile = std::filesystem::is_regular_file(std::filesystem::symlink_status(target));
        const uintmax_t size = wasFile ? std::filesystem::file_size(target) : 0;

        EXPECT_EXIT(
            {
                ::alarm(kSecondsAllowed);
                file::Profiles::sProfilesReset = false;
                Store()->Load();
                const bool told = file::Profiles::sProfilesReset;
                const std::wstring current = Store()->GetCurrentProfileName();
                const bool saved = Store()->Save() == tinyxml2::XML_SUCCESS;
                std::_Exit(saved && told == c.damaged && current == (c.damaged ? kDefault : L"Bob") ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");

        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
        EXPECT_FALSE(userFolder.Has("profiles.xml.tmp"));
        const std::filesystem::path kept = userFolder.Folder() / "profiles.xml.corrupt";
        if (!c.damaged)
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(kept)));
        else if (wasFile)
            EXPECT_EQ(std::filesystem::file_size(kept), size);
        else // the link or the FIFO itself, moved aside
            EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kept)));
    }
}
} // namespace

namespace
{
size_t sRuleCalls = 0;
// Spaces dropped and at most 16 bytes, counting its calls.
std::string CountedRule(std::string_view name)
{
    ++sRuleCalls;
    std::string kept;
    for (char c : name)
        if (c != ' ')
            kept.push_back(c);
    return kept.substr(0, 16);
}
} // namespace

// Profiles of one name that the rule changes are numbered in turn: each
// number is looked for from where the last one was found, so 20,000 of them
// cost the rule a few calls each, not a walk over every number already taken.
TEST_F(ProfilesTest, ManyProfilesOfOneNameAreNumberedInOnePass)
{
    constexpr size_t kProfiles = 20000;
    std::string text = "<Profiles>";
    for (size_t i = 0; i < kProfiles; ++i)
        text += "<Profile name=\"Ann Lee Smith-Brown\"/>";
    Store()->SetNameRule(&CountedRule);
    sRuleCalls = 0;
    LoadWith(text + "</Profiles>");
    Store()->SetNameRule(nullptr);
    const std::vector<std::wstring> names = Store()->GetProfileNames();
    ASSERT_EQ(names.size(), kProfiles);
    // Shortened by as much as each number needs.
    EXPECT_EQ(names[0], L"AnnLeeSmith-Brow");
    EXPECT_EQ(names[1], L"AnnLeeSmith-Bro1");
    EXPECT_EQ(names[10], L"AnnLeeSmith-Br10");
    EXPECT_EQ(names.back(), L"AnnLeeSmith19999");
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()).size(), kProfiles);
    EXPECT_LT(sRuleCalls, 4 * kProfiles);
}

// tinyxml2 looks an attribute up by walking the element's list: an element of
// more attributes than any profile needs makes the file damaged before any
// is looked up.
TEST_F(ProfilesTest, AnElementOfTooManyAttributesIsDamage)
{
    const auto withAttributes = [](size_t count) {
        std::string profile = "<Profiles currentProfile=\"Bob\"><Profile name=\"Bob\"";
        for (size_t i = 1; i < count; ++i)
            profile += " x" + std::to_string(i) + "=\"1\"";
        return profile + "/></Profiles>";
    };
    EXPECT_EQ(LoadWith(withAttributes(xml::kMaxAttributes))->GetCurrentProfileName(), L"Bob");
    EXPECT_FALSE(file::Profiles::sProfilesReset);
    EXPECT_EQ(LoadWith(withAttributes(150000))->GetCurrentProfileName(), kDefault);
    EXPECT_TRUE(file::Profiles::sProfilesReset);
}

