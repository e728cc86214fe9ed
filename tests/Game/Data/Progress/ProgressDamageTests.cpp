// A hand-edited or damaged profiles file: names a player could never type and
// numbers play could never produce are held to what the game makes, said in
// the log once, and saved back that way.
#include "ProgressTestSupport.h"

#include "Core/Base/SingletoneRegistry.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Game/Data/ProfileName.h"
#include "Game/Data/WalletCount.h"
#include "Game/Hud/HUDModalInput.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace progresstest
{
namespace
{
class ProgressDamageTest : public ProgressTest
{
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        hvtest::CaptureLog();
    }

    // A record over a fresh store reading the file as it is now, or as
    // given: the old store saves as it goes, so the file is written after.
    NQProgress& Reload(const std::string& file = std::string())
    {
        progress.reset();
        base::testing::TeardownSingletonsNow();
        file::UserDataFileContainer::Instance()->SetRootPath(profiles->Folder().Wide());
        if (!file.empty())
            profiles->WriteFile(file);
        hvtest::CaptureLog();
        return Progress();
    }

    static std::string File(const std::string& profiles, const std::string& current)
    {
        return "<Profiles currentProfile=\"" + current + "\"><Profile name=\"" + PlaceholderName() + "\"/>" +
               profiles + "</Profiles>";
    }
};

TEST_F(ProgressDamageTest, StoredNamesAreHeldToWhatTheNameInputTakes)
{
    const std::string huge(4 * 1024 * 1024, 'A');
    const std::string sixteen(HUDModalInput::kMaxNameLength, 'A');
    const std::string cyrillic = "\xD0\x98\xD1\x80\xD0\xB0"; // Ира
    profiles->WriteFile(File("<Profile name=\"" + huge + "\"><gems amount=\"7\"/></Profile>"
                             "<Profile name=\"" + sixteen + "\"/>"
                             "<Profile name=\"Bo b!\xC3\xA9\"/>"
                             "<Profile name=\"" + cyrillic + "\"/>"
                             "<Profile name=\" &#10;\"/>",
                             huge));

    NQProgress& record = Progress();
    // The long name is cut to the limit, where another profile already is:
    // it keeps its progress under a name of its own.
    const std::wstring cut = std::wstring(HUDModalInput::kMaxNameLength - 1, L'A') + L"1";
    EXPECT_EQ(record.GetCurrentName(), cut);
    EXPECT_EQ(record.GetGems(), 7);
    EXPECT_EQ(record.GetProfileNames(), (std::vector<std::wstring>{cut, std::wstring(HUDModalInput::kMaxNameLength, L'A'),
                                                                    L"Bob", L"\u0418\u0440\u0430", L"1"}));
    EXPECT_EQ(hvtest::CountLogLinesWith(L"profiles: a stored name"), 3);

    record.Save();
    const std::string onDisk = profiles->FileText();
    EXPECT_LT(onDisk.size(), 4096u);
    EXPECT_NE(onDisk.find("currentProfile=\"" + base::WideToUtf8(cut) + "\""), std::string::npos);

    // Saved back cut: the next start has nothing to say.
    NQProgress& again = Reload();
    EXPECT_EQ(again.GetCurrentName(), cut);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"profiles: a stored name"), 0);
}

TEST_F(ProgressDamageTest, ANameTheInputAcceptsAndThePlaceholderStayAsTheyAre)
{
    const std::string file = File("<Profile name=\"Ann0\"/><Profile name=\"zZ9\xD1\x8F\xD0\x90\"/>", "Ann0");
    profiles->WriteFile(file);
    EXPECT_EQ(Progress().GetProfileNames(), (std::vector<std::wstring>{L"Ann0", L"zZ9\u044F\u0410"}));
    EXPECT_EQ(Progress().GetCurrentName(), L"Ann0");
    EXPECT_EQ(hvtest::CountLogLinesWith(L"profiles:"), 0);
}

TEST(ProfileNameFit, KeepsWhatTheInputTakesInOrderUpToTheLimit)
{
    const std::string placeholder = PlaceholderName();
    const struct
    {
        std::string stored;
        std::string kept;
    } cases[] = {
        {"Ann", "Ann"},
        {"", ""},
        {placeholder, placeholder},
        {placeholder + "x", "Player0123456789"},
        {"abcdefghijklmnopq", "abcdefghijklmnop"},
        {"a b\tc!?", "abc"},
        {"\xD0\x81\xD1\x91\xD0\x90", "\xD0\x90"},   // Ё and ё are not taken, А is
        {"\xE0\xD0\x98\xD0", "\xD0\x98"},            // bad sequences around an И
        {"\xD0\x41\xC3\xA9\xF0\x9F\x98\x80z", "Az"}, // a lead without its tail, é, an emoji
    };
    for (const auto& c : cases)
        EXPECT_EQ(profilename::Fit(c.stored), c.kept) << c.stored;
}

struct RangeCase
{
    const char* what;
    std::string content; // of the current profile
    std::function<int(NQProgress&)> read;
    int expected;
};

TEST_F(ProgressDamageTest, NumbersPlayCannotProduceAreHeldOnLoad)
{
    services->episodeCount = 3;
    services->levelCounts = {{0, 4}, {1, 4}, {2, 4}};
    services->hardcoreLevelCounts = {{0, 2}, {1, 2}, {2, 2}};
    services->upgradeIds = {5};
    services->upgradeSteps = {{5, 3}};
    const auto stars = [](NQProgress& p) { return p.GetStars(-1); };
    const auto level = [](const char* attributes) {
        return "<levels><level n=\"0\" episode=\"0\" mode=\"0\" stars=\"1\"/><level " + std::string(attributes) +
               "/></levels>";
    };
    const std::vector<RangeCase> cases = {
        {"gems below zero", "<gems amount=\"-2000000000\"/>", [](NQProgress& p) { return p.GetGems(); }, 0},
        {"gems beyond any hoard", "<gems amount=\"100000000000000000000\"/>",
         [](NQProgress& p) { return p.GetGems(); }, NQProgress::kMaxGems},
        {"stars above three", level("n=\"1\" episode=\"0\" mode=\"0\" stars=\"99999\""), stars, 4},
        {"stars below zero", level("n=\"1\" episode=\"0\" mode=\"0\" stars=\"-4\""), stars, 1},
        {"kills below zero", level("n=\"1\" episode=\"0\" mode=\"0\" kills=\"-9\""),
         [](NQProgress& p) {
             std::unique_ptr<NQLevelRecord> r(p.GetLevelRecord(0, 1, 0));
             return r->kills;
         },
         0},
        // Only the level select's tabs are a player's own; hardcore (3) is chosen on an episode.
        {"a mode past hardcore", "<mode v=\"9\"/>", [](NQProgress& p) { return p.GetMode(); }, 0},
        {"hardcore as the own mode", "<mode v=\"3\"/>", [](NQProgress& p) { return p.GetMode(); }, 0},
        {"a mode below the first", "<mode v=\"-1\"/>", [](NQProgress& p) { return p.GetMode(); }, 0},
        {"the music volume", "<music v=\"5\"/>", [](NQProgress& p) { return int(p.GetMusicVolume() * 100); }, 100},
        {"the sound volume", "<sound v=\"-1\"/>", [](NQProgress& p) { return int(p.GetSoundVolume() * 100); }, 0},
        {"an upgrade past its steps", "<upgrades><upgrade id=\"5\" level=\"99\"/></upgrades>",
         [](NQProgress& p) { return p.GetUpgradeLevel(5); }, 2},
        {"an upgrade below none", "<upgrades><upgrade id=\"5\" level=\"-7\"/></upgrades>",
         [](NQProgress& p) { return p.GetUpgradeLevel(5); }, -1},
        {"a tutorial step state", "<tutorial avail=\"true\"><step id=\"3\" state=\"9\"/></tutorial>",
         [](NQProgress& p) { return p.GetTutorialStepState(3); }, 2},
    };
    for (const RangeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        NQProgress& record = Reload(File("<Profile name=\"Ann\">" + c.content + "</Profile>", "Ann"));
        EXPECT_EQ(c.read(record), c.expected);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"progress:"), 1);

        // Saved back held: the next start holds nothing more.
        record.Save();
        NQProgress& again = Reload();
        EXPECT_EQ(c.read(again), c.expected);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"progress:"), 0);
    }
}

// Records the level tables of the day do not hold (an older or damaged data
// set) stay in the file as they were, count for nothing in play, and count
// again once the tables hold them: saving in between loses none of them.
TEST_F(ProgressDamageTest, RecordsOutsideTheTablesSurviveTablesThatShrinkAndGrowAgain)
{
    const auto record = [](int n, int episode, int mode, const char* extra) {
        return "<level n=\"" + std::to_string(n) + "\" episode=\"" + std::to_string(episode) + "\" mode=\"" +
               std::to_string(mode) + "\" stars=\"3\" " + extra + "/>";
    };
    // Kept even when no table of any day could hold them.
    const std::string strays = record(-1, 1, 0, "") + record(0, 1, 4, "") + record(0, 7, 0, "");
    // Episode 2 has five levels and two hardcore ones in the full tables.
    std::string levels = record(0, 0, 0, "kills=\"40\"");
    for (int n = 0; n < 5; ++n)
        levels += record(n, 2, 1, "high=\"900\"");
    levels += record(1, 2, 3, "") + strays;
    profiles->WriteFile(File("<Profile name=\"Ann\" lastEpisode=\"2\"><levels>" + levels +
                                 "</levels><towers/></Profile>",
                             "Ann"));
    const auto full = [this] {
        services->episodeCount = 3;
        services->levelCounts = {{0, 4}, {1, 4}, {2, 5}};
        services->hardcoreLevelCounts = {{0, 2}, {1, 2}, {2, 2}};
    };
    const auto onDisk = [this] {
        tinyxml2::XMLDocument doc;
        EXPECT_TRUE(profiles->LoadFile(doc));
        const tinyxml2::XMLElement* ann = ProfileOnDisk(doc, "Ann");
        return ann ? std::vector<int>{LevelCount(ann, 0, 0), LevelCount(ann, 2, 1), LevelCount(ann, 2, 3),
                                      LevelCount(ann, 1, 0) + LevelCount(ann, 1, 4) + LevelCount(ann, 7, 0)}
                   : std::vector<int>{};
    };
    const std::vector<int> everyRecord = {1, 5, 1, 3};

    struct Tables
    {
        const char* what;
        std::function<void()> set;
        int stars;        // of every episode
        int thirdEpisode; // stars of episode 2
        int outside;      // records logged as outside the tables
    };
    const std::vector<Tables> days = {
        {"the full tables", full, 3 + 15 + 3, 18, 3},
        {"a setup sheet whose last row lost a cell", [&] { full(); services->levelCounts[2] = 4; }, 3 + 12 + 3, 15, 4},
        {"no hardcore levels", [&] { full(); services->hardcoreLevelCounts.clear(); }, 3 + 15, 15, 4},
        {"two episodes", [&] { full(); services->episodeCount = 2; }, 3, 0, 9},
        {"the full tables again", full, 3 + 15 + 3, 18, 3},
    };
    for (const Tables& day : days)
    {
        SCOPED_TRACE(day.what);
        day.set();
        NQProgress& record = Reload();
        EXPECT_EQ(record.GetStars(-1), day.stars);
        EXPECT_EQ(record.GetStars(2), day.thirdEpisode);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"is outside the level tables; kept out of play"), day.outside);
        // Play saves the whole profile; the best stars stay.
        NQLevelRecord won;
        won.stars = 2;
        record.StoreLevelResult(0, 0, 0, won);
        EXPECT_EQ(onDisk(), everyRecord);
    }
    // The stray records come back as they were written, values and all.
    const std::string text = profiles->FileText();
    EXPECT_NE(text.find("<level n=\"0\" episode=\"7\" mode=\"0\" stars=\"3\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<level n=\"4\" episode=\"2\" mode=\"1\" stars=\"3\" high=\"900\"/>"), std::string::npos)
        << text;
}

// A profile of thousands of records, each outside the tables or holding a
// number play cannot make: a few lines name the first of them and one line
// counts the rest, not a line for each at every start. Every record is still
// held or kept out as before.
TEST_F(ProgressDamageTest, ThousandsOfDamagedRecordsAreLoggedInAFewLines)
{
    services->episodeCount = 1;
    services->levelCounts = {{0, 4}};
    constexpr int kEach = 2000;
    std::string levels;
    for (int i = 0; i < kEach; ++i)
        levels += "<level n=\"" + std::to_string(100 + i) + "\" episode=\"0\" mode=\"0\" stars=\"3\"/>" +
                  "<level n=\"1\" episode=\"0\" mode=\"0\" stars=\"" + std::to_string(10 + i) + "\"/>";
    profiles->WriteFile(File("<Profile name=\"Ann\"><levels>" + levels + "</levels></Profile>", "Ann"));
    hvtest::LogLines().clear();
    NQProgress& record = Reload();
    // Every stray record held to the stars play gives.
    EXPECT_EQ(record.GetStars(-1), 3 * kEach);
    const int outside = hvtest::CountLogLinesWith(L"is outside the level tables; kept out of play");
    const int held = hvtest::CountLogLinesWith(L"progress: level/stars was ");
    EXPECT_GT(outside + held, 0);
    EXPECT_LE(hvtest::LogLines().size(), 50u);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"not logged one by one"), 1);
}

TEST_F(ProgressDamageTest, AProfilePlayCouldHaveMadeIsLeftByteForByte)
{
    services->episodeCount = 1;
    services->levelCounts = {{0, 4}};
    services->hardcoreLevelCounts = {{0, 2}};
    services->upgradeIds = {5};
    services->upgradeSteps = {{5, 3}};
    profiles->WriteFile(File("<Profile name=\"Ann\" lastEpisode=\"0\" version=\"4\"><levels>"
                             "<level n=\"3\" episode=\"0\" mode=\"2\" combo=\"4\" kills=\"900\" healthBonus=\"250\" "
                             "gems=\"13\" high=\"1150\" stars=\"3\"/>"
                             "<level n=\"1\" episode=\"0\" mode=\"3\" stars=\"0\"/></levels><towers/>"
                             "<gems amount=\"" + std::to_string(NQProgress::kMaxGems) + "\"/><mode v=\"2\"/>"
                             "<music v=\"0\"/><sound v=\"1\"/>"
                             "<upgrades><upgrade id=\"5\" level=\"2\"/><upgrade id=\"6\" level=\"40\"/></upgrades>"
                             "<tutorial avail=\"false\"><step id=\"1\" state=\"2\"/></tutorial></Profile>",
                             "Ann"));
    Progress().Save();
    const std::string saved = profiles->FileText();
    EXPECT_EQ(hvtest::CountLogLinesWith(L"progress:"), 0);
    Reload().Save();
    EXPECT_EQ(profiles->FileText(), saved);
    tinyxml2::XMLDocument doc;
    ASSERT_TRUE(profiles->LoadFile(doc));
    const tinyxml2::XMLElement* ann = ProfileOnDisk(doc, "Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(LevelCount(ann, 0, 2), 1);
    EXPECT_EQ(LevelCount(ann, 0, 3), 1);
}

// Gems bought or won in large packs stop at the ceiling the counters show,
// in the stored profile as in the level.
TEST_F(ProgressDamageTest, StoredGemsStopAtTheCeiling)
{
    Progress().SetGems(kMaxWalletCount - 3);
    Progress().AddGems(2'000'000'000);
    Progress().AddGems(2'000'000'000);
    EXPECT_EQ(Progress().GetGems(), kMaxWalletCount);
    Progress().AddGems(-5);
    EXPECT_EQ(Progress().GetGems(), kMaxWalletCount - 5);
}

TEST_F(ProgressDamageTest, AFailedSaveIsNoticedOnceAndTriedAgain)
{
    Progress().Save();
    EXPECT_FALSE(Progress().TakeSaveFailureNotice());
    std::filesystem::create_directory(profiles->TemporaryPath());
    Progress().SetGems(5);
    EXPECT_TRUE(Progress().TakeSaveFailureNotice());
    EXPECT_FALSE(Progress().TakeSaveFailureNotice());
    Progress().SetGems(6);
    EXPECT_FALSE(Progress().TakeSaveFailureNotice());

    std::filesystem::remove(profiles->TemporaryPath());
    Progress().SetMode(1);
    EXPECT_FALSE(Progress().TakeSaveFailureNotice());
    tinyxml2::XMLDocument doc;
    ASSERT_TRUE(profiles->LoadFile(doc));
    const tinyxml2::XMLElement* profile = ProfileOnDisk(doc, PlaceholderName());
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(profile->FirstChildElement("gems"), nullptr);
    EXPECT_EQ(profile->FirstChildElement("gems")->IntAttribute("amount"), 6);
}

// A user folder that cannot be written (a file where it should be, as a
// read-only home is to the game) fails every save: the player is told at
// once, before any save fails, and once.
TEST_F(ProgressDamageTest, AnUnwritableUserFolderIsNoticedAtOnceAndOnce)
{
    profiles->Folder().Write("blocker", "a file");
    file::UserDataFileContainer::Instance()->SetRootPath(profiles->Folder().Wide() + L"blocker/user/");
    EXPECT_TRUE(Progress().TakeSaveFailureNotice());
    EXPECT_FALSE(Progress().TakeSaveFailureNotice());
    Progress().SetGems(5);
    EXPECT_FALSE(Progress().TakeSaveFailureNotice()) << "said once";
    EXPECT_FALSE(profiles->Folder().Has("blocker/user/profiles.xml"));
}
} // namespace
} // namespace progresstest
