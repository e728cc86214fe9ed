#include "DataRootFixture.h"

#include "Core/Base/SingletoneRegistry.h"
#include "Core/File/FileManager.h"
#include "Game/Data/LocalStrings.h"
#include "support/LogCapture.h"
#include "support/LookupMissRecorder.h"
#include "support/PackBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Path under the data root that Instance loads the English strings from.
const char* const kStrings = "nq/strings_en.csv";

class LocalStringsTest : public testing::Test
{
protected:
    void SetUp() override { data = std::make_unique<gametest::DataRoot>(); }
    // Singletons go before the data root, so no instance outlives the folder it read. The next
    // test's Instance then loads from that test's own folder.
    void TearDown() override
    {
        base::testing::TeardownSingletonsNow();
        data.reset();
    }

    std::unique_ptr<gametest::DataRoot> data;
};

struct ParseCase
{
    const char* name;
    std::string text;
    std::vector<std::pair<std::wstring, std::wstring>> expected;
};

// Parse rules by case: the second cell is the text and a third is dropped, and blanks are trimmed
// at cell edges but kept inside. A missing text is empty, and blank lines and CR LF ends are
// handled. A repeated key keeps its last line in the table, while Parse still reports the damage.
// Invalid UTF-8 becomes U+FFFD, and backslash-n stays two characters here.
TEST(LocalStringsParse, LinesAndCells)
{
    const ParseCase cases[] = {
        {"three cells: the second is the text", "k;text;ignored", {{L"k", L"text"}}},
        {"blanks around cells go, inside stay", " \t k \t;  a  b \t; x", {{L"k", L"a  b"}}},
        {"key and semicolon: empty text", "key;", {{L"key", L""}}},
        {"no semicolon: empty text", "lonely", {{L"lonely", L""}}},
        {"empty key kept", ";orphan", {{L"", L"orphan"}}},
        {"blank line skipped", "a;1\n \t \nb;2", {{L"a", L"1"}, {L"b", L"2"}}},
        {"CR LF line ends", "a;1\r\nb;two words \r\n", {{L"a", L"1"}, {L"b", L"two words"}}},
        {"CR LF key-only line", "solo\r\nnext;n\r\n", {{L"next", L"n"}, {L"solo", L""}}},
        {"CR LF key-and-semicolon line", "solo;\r\n", {{L"solo", L""}}},
        {"the last line of a key wins", "a;first\na;second", {{L"a", L"second"}}},
        {"Cyrillic", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82;\xD0\xBC\xD0\xB8\xD1\x80",
         {{L"\u043F\u0440\u0438\u0432\u0435\u0442", L"\u043C\u0438\u0440"}}},
        {"an invalid byte becomes U+FFFD", "k;a\xFF" "b", {{L"k", L"a\uFFFD" L"b"}}},
        {"backslash n stored as it is", "k;a\\nb", {{L"k", L"a\\nb"}}},
        {"text trimmed as a whole", "\n\n  a;1  \n\n", {{L"a", L"1"}}},
    };
    for (const ParseCase& c : cases)
    {
        LocalStrings::Table table;
        LocalStrings::Parse(c.text, table);
        const LocalStrings::Table expected(c.expected.begin(), c.expected.end());
        EXPECT_EQ(table, expected) << c.name;
    }
}

// A label finds its text by key: of two lines with one key, one is never
// shown, so the file is damaged, as is a line the table cannot hold.
TEST(LocalStringsParse, DamageIsNamed)
{
    // Duplicates are compared after trimming, and a Cyrillic key is named decoded. A repeated
    // empty key and keys differing only in case return an empty reason.
    const std::pair<std::string, const wchar_t*> cases[] = {
        {"a;1\nb;2\na;3\n", L"key a twice"},
        {"a;1\n a \t;2\n", L"key a twice"},
        {"\xD0\xBF;1\n\xD0\xBF;2\n", L"key \u043F twice"},
        {";title\n;\n", L""},
        {"a;1\nA;2\nab;3\n", L""},
        {std::string("a;1\nb\0;2\n", 9), L"a line with a zero byte"},
        {"a;" + std::string(LocalStrings::kMaxTextBytes + 1, 'x'), L"a text above the limit of 4096 bytes"},
    };
    for (const auto& [text, why] : cases)
    {
        LocalStrings::Table table;
        EXPECT_EQ(LocalStrings::Parse(text, table), why) << text.substr(0, 40);
    }
}

// The duplicate leaves IsLoaded false, and exactly one log line names both the file and the key.
TEST_F(LocalStringsTest, AKeyTwiceIsDamageNamedByTheFile)
{
    hvtest::CaptureLog();
    data->Write(kStrings, "play;Play\nquit;Quit\nplay;Quit\n");
    EXPECT_FALSE(LocalStrings::Instance()->IsLoaded());
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/strings_en.csv is damaged: key play twice"), 1);
}

TEST_F(LocalStringsTest, InstanceLoadsTheStringsFileAndSkipsItsByteOrderMark)
{
    // The byte order mark must not become part of the first key, or "first" would not be found.
    data->Write(kStrings, "\xEF\xBB\xBF" "first;One\nsecond;Two\n");
    LocalStrings* strings = LocalStrings::Instance();
    EXPECT_EQ(strings->Get(L"first"), L"One");
    EXPECT_EQ(strings->Get(L"second"), L"Two");
}

// Load merges into the loaded table: b is replaced, c is added, a stays, and a missing file
// changes nothing.
TEST_F(LocalStringsTest, LoadAddsAndOverwritesButNeverRemoves)
{
    data->Write(kStrings, "a;1\nb;2\n");
    data->Write("nq/more.csv", "b;20\nc;30\n");
    LocalStrings* strings = LocalStrings::Instance();
    strings->Load(L"nq/more.csv");
    strings->Load(L"nq/missing.csv");
    const LocalStrings::Table expected = {{L"a", L"1"}, {L"b", L"20"}, {L"c", L"30"}};
    EXPECT_EQ(strings->GetTable(), expected);
}

TEST_F(LocalStringsTest, GetTurnsBackslashNIntoLineFeeds)
{
    // In file text, "alone" is a backslash-n, "slash" a lone backslash, "mixed" holds a
    // backslash-x as well, and "end" ends in a backslash. Only backslash-n turns into a line feed.
    data->Write(kStrings, "alone;\\n\nslash;\\\nmixed;a\\nb\\x\nend;ab\\\n");
    LocalStrings* strings = LocalStrings::Instance();
    EXPECT_EQ(strings->Get(L"alone"), L"\n");
    EXPECT_EQ(strings->Get(L"slash"), L"\\");
    EXPECT_EQ(strings->Get(L"mixed"), L"a\nb\\x");
    EXPECT_EQ(strings->Get(L"end"), L"ab\\");
    // The table keeps the pair.
    EXPECT_EQ(strings->GetTable().at(L"mixed"), L"a\\nb\\x");
}

struct MissingCase
{
    const char* name;
    // nullptr: no loose file.
    const char* loose;
    const char* expected;
};

TEST_F(LocalStringsTest, AMissingKeyAppendsOnePlaceholderLinePerRun)
{
    const MissingCase cases[] = {
        {"ending in LF", "quit;Quit\n", "quit;Quit\nzz;???\r\n\xD1\x8F;???\r\n"},
        {"ending in CR LF", "quit;Quit\r\n", "quit;Quit\r\nzz;???\r\n\xD1\x8F;???\r\n"},
        {"no line end at the end", "quit;Quit", "quit;Quit\r\nzz;???\r\n\xD1\x8F;???\r\n"},
        {"empty", "", "zz;???\r\n\xD1\x8F;???\r\n"},
    };
    for (const MissingCase& c : cases)
    {
        data->Write(kStrings, c.loose);
        LocalStrings* strings = LocalStrings::Instance();
        EXPECT_EQ(strings->Get(L"zz"), L"zz") << c.name;
        EXPECT_EQ(strings->Get(L"zz"), L"zz") << c.name;
        EXPECT_EQ(strings->Get(L"\u044F"), L"\u044F") << c.name;
        EXPECT_EQ(data->Read(kStrings), c.expected) << c.name;
        // The next run reads the placeholder as a text of its own.
        base::testing::TeardownSingletonsNow();
        EXPECT_EQ(LocalStrings::Instance()->GetTable().at(L"zz"), L"???") << c.name;
        // The empty case has no "quit" line to check.
        if (c.loose[0])
        {
            EXPECT_EQ(LocalStrings::Instance()->GetTable().at(L"quit"), L"Quit") << c.name;
        }
        base::testing::TeardownSingletonsNow();
    }
}

TEST_F(LocalStringsTest, NoLooseFileIsNeverCreated)
{
    EXPECT_EQ(LocalStrings::Instance()->Get(L"zz"), L"zz");
    EXPECT_FALSE(data->Has(kStrings));
}

// The mount maps "nq/" to the pack, so the strings come from data.dat. A miss there writes no
// loose file.
TEST_F(LocalStringsTest, StringsServedFromThePackGetNoPlaceholder)
{
    file::FileManager::Instance()->mountTable[L"nq/"] = L"data.dat";
    hvtest::WritePack(data->Folder().File("data.dat"), {{L"strings_en.csv", "packed;Packed\n"}});
    LocalStrings* strings = LocalStrings::Instance();
    EXPECT_EQ(strings->Get(L"packed"), L"Packed");
    EXPECT_EQ(strings->Get(L"zz"), L"zz");
    EXPECT_FALSE(data->Has(kStrings));
}

TEST_F(LocalStringsTest, AnUnwritableLooseFileTakesNothing)
{
    // A folder in the file's place: permissions do not stop a run as root.
    std::filesystem::create_directories(data->Folder().Folder() / kStrings);
    EXPECT_EQ(LocalStrings::Instance()->Get(L"zz"), L"zz");
    EXPECT_TRUE(std::filesystem::is_directory(data->Folder().Folder() / kStrings));
    // The folder stays empty, so no placeholder file was made inside it.
    EXPECT_TRUE(std::filesystem::is_empty(data->Folder().Folder() / kStrings));
}

// A FIFO or a device in the file's place takes nothing and holds nothing up:
// a read of its last byte would wait for good.
TEST_F(LocalStringsTest, NoRegularFileTakesNoPlaceholder)
{
    const std::filesystem::path path = data->Folder().Folder() / kStrings;
    std::filesystem::create_directories(path.parent_path());
    // Each target starts from a fresh instance and an empty path: the FIFO is made by mkfifo, and
    // /dev/null is reached through a symlink. Get must return the key without blocking.
    for (const char* target : {"fifo", "/dev/null"})
    {
        SCOPED_TRACE(target);
        base::testing::TeardownSingletonsNow();
        std::filesystem::remove(path);
        if (std::string(target) == "fifo")
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink(target, path);
        EXPECT_EQ(LocalStrings::Instance()->Get(L"zz"), L"zz");
    }
}
} // namespace

namespace
{
// A found key reports nothing, and zz is reported once though it is missed twice.
TEST_F(LocalStringsTest, AMissingKeyIsReportedAsALookupMissOncePerRun)
{
    data->Write(kStrings, "quit;Quit\n");
    const hvtest::LookupMissRecorder recorder;
    LocalStrings* strings = LocalStrings::Instance();
    strings->Get(L"quit");
    strings->Get(L"zz");
    strings->Get(L"zz");
    EXPECT_EQ(recorder.Misses(), (hvtest::LookupMisses{{base::LookupMissKind::String, L"zz"}}));
}
} // namespace

namespace
{
// A strings file too large for any, or with a text longer than any label can
// show, is refused: the game names it as damaged instead of showing blank
// labels after a minute.
TEST_F(LocalStringsTest, AFileOrTextBeyondTheLimitsIsDamaged)
{
    const std::string longText(LocalStrings::kMaxTextBytes + 1, 'x');
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loaded;
        std::wstring caption; // what "game_caption" shows
    };
    // Case traces: a text exactly at kMaxTextBytes loads, and one byte more in a text or a key
    // makes IsLoaded false. The lines before it stay usable, so "Wars" is still shown. A file over
    // kMaxFileBytes is not read at all, so Get falls back to the key.
    const std::vector<Case> cases = {
        {"sound", "game_caption;Wars\n", true, L"Wars"},
        {"text at the limit", "game_caption;" + std::string(LocalStrings::kMaxTextBytes, 'x') + "\n", true,
         std::wstring(LocalStrings::kMaxTextBytes, L'x')},
        {"a text above the limit", "game_caption;Wars\nlong;" + longText + "\n", false, L"Wars"},
        {"a key above the limit", "game_caption;Wars\n" + longText + ";x\n", false, L"Wars"},
        {"a file above the limit",
         "game_caption;Wars\n" + std::string(LocalStrings::kMaxFileBytes, '\n'), false, L"game_caption"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        base::testing::TeardownSingletonsNow();
        data->Write(kStrings, c.bytes);
        LocalStrings* strings = LocalStrings::Instance();
        EXPECT_EQ(strings->IsLoaded(), c.loaded);
        EXPECT_EQ(strings->Get(L"game_caption"), c.caption);
        // In every case the over-long "long" line never reaches the table.
        EXPECT_EQ(strings->GetTable().count(L"long"), 0u);
    }
}

// A zero byte damages its line only: the lines after it are read, and the file
// counts as damaged so the player is told instead of seeing keys as labels.
TEST_F(LocalStringsTest, AZeroByteDamagesItsLineNotTheRest)
{
    using namespace std::string_literals;
    // The zero byte sits inside a key, inside a text before CR LF, and alone on a line after a
    // byte order mark.
    const std::vector<std::string> files = {
        "game_caption;Wars\nbro\0ken;x\nafter;read\n"s,
        "game_caption;Wars\nbroken;x\0y\r\nafter;read\n"s,
        "\xEF\xBB\xBFgame_caption;Wars\n\0\nafter;read\n"s,
    };
    for (const std::string& bytes : files)
    {
        base::testing::TeardownSingletonsNow();
        data->Write(kStrings, bytes);
        LocalStrings* strings = LocalStrings::Instance();
        EXPECT_FALSE(strings->IsLoaded());
        EXPECT_EQ(strings->Get(L"game_caption"), L"Wars");
        EXPECT_EQ(strings->Get(L"after"), L"read");
        // No zero byte may reach a key or a text, whatever line it was on.
        for (const auto& [key, text] : strings->GetTable())
        {
            EXPECT_EQ(key.find(L'\0'), std::wstring::npos);
            EXPECT_EQ(text.find(L'\0'), std::wstring::npos);
        }
    }
}
} // namespace
