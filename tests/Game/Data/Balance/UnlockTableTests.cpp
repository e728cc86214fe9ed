// The unlock table's rows: (episode, level) -> its own ids and everything
// unlocked so far in file order.
#include "BalanceSamples.h"
#include "Game/Data/ConvertSheetToXml.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Data/NQUpgradeTable.h"
#include "support/LogCapture.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
using Ids = std::vector<int32_t>;

// `present` says whether both lookups find the level. `row` is that row's own ids, and
// `cumulative` is every id from the first row of the file through this one.
struct UnlockCase
{
    const char* label;
    const char* file;
    int32_t episode;
    int32_t level;
    bool present;
    Ids row;
    Ids cumulative;
};

void PrintTo(const UnlockCase& c, std::ostream* os)
{
    *os << c.label;
}

class UnlockCases : public testing::TestWithParam<UnlockCase>
{
};

TEST_P(UnlockCases, Lists)
{
    const UnlockCase& c = GetParam();
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory inside(folder.Folder());
    // c.file holds the table text itself, passed to Build, not a path.
    NQUnlockTable table; // no file: empty
    table.Build(c.file);
    const Ids* row = table.FindRowList(c.episode, c.level);
    const Ids* cumulative = table.FindCumulativeList(c.episode, c.level);
    // Both lookups must agree on presence; ASSERT stops the test before a null pointer is
    // dereferenced.
    ASSERT_EQ(row != nullptr, c.present);
    ASSERT_EQ(cumulative != nullptr, c.present);
    if (!c.present)
        return;
    EXPECT_EQ(*row, c.row);
    EXPECT_EQ(*cumulative, c.cumulative);
}

// Each row is episode;level;ids, with the ids separated by commas. The middle row's empty list
// leaves the running list at 1,2.
const char* const kThreeRows = "0;0;1,2\n0;1;\n0;2;5\n";

// In "trailing_comma_on_crlf_reads_zero" the "\r" after the comma becomes an item that reads as 0,
// while an empty third cell gives no item. In "later_duplicate_replaces_both", row (0,0) takes the
// later row's {3} and the running list at that point, {1,2,3}. A single-cell row or a blank CRLF
// line keeps the previous level: "3" after "0;4;1" is (3,4).
const UnlockCase kCases[] = {
    {"example_first", kThreeRows, 0, 0, true, {1, 2}, {1, 2}},
    {"example_empty_row_keeps_earlier", kThreeRows, 0, 1, true, {}, {1, 2}},
    {"example_third", kThreeRows, 0, 2, true, {5}, {1, 2, 5}},
    {"level_without_row", kThreeRows, 0, 3, false, {}, {}},
    {"double_comma", "0;0;1,,2\n", 0, 0, true, {1, 2}, {1, 2}},
    {"blanks_removed", " 1 ; 2 ; 3 , 4 \n", 1, 2, true, {3, 4}, {3, 4}},
    {"third_cell_lone_cr", "0;0;7\r\n0;1;\r\n", 0, 1, true, {}, {7}},
    {"trailing_comma_on_crlf_reads_zero", "0;0;5,\r\n", 0, 0, true, {5, 0}, {5, 0}},
    {"single_cell_keeps_level_and_is_written", "0;4;1\n3\n", 3, 4, true, {}, {1}},
    {"first_row_single_cell_level_zero", "2\n", 2, 0, true, {}, {}},
    {"later_duplicate_replaces_both", "0;0;1\n0;1;2\n0;0;3\n", 0, 0, true, {3}, {1, 2, 3}},
    {"out_of_play_order_follows_file", "1;0;9\n0;0;1\n", 0, 0, true, {1}, {9, 1}},
    {"running_list_crosses_episodes", "0;0;1\n1;0;2\n", 1, 0, true, {2}, {1, 2}},
    {"fourth_cell_ignored", "0;0;1;5,6\n", 0, 0, true, {1}, {1}},
    {"not_a_number_reads_zero", "x;y;z,3\n", 0, 0, true, {0, 3}, {0, 3}},
    {"blank_crlf_line_is_episode_zero_row", "2;3;4\r\n\r\n", 0, 3, true, {}, {4}},
    {"empty_file", "", 0, 0, false, {}, {}},
};

// Tests are named by their labels, which must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(Table, UnlockCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.label); });

// -1 in a row's list unlocks every id at that row and every later one; the empty row at level 2
// still inherits it.
TEST(UnlockTable, MinusOneUnlocksEveryIdFromItsRowOn)
{
    NQUnlockTable table;
    table.Build("0;0;1\n0;1;-1\n0;2;\n");
    EXPECT_TRUE(table.IsUnlockedAt(0, 0, 1));
    EXPECT_FALSE(table.IsUnlockedAt(0, 0, 777));
    EXPECT_TRUE(table.IsUnlockedAt(0, 1, 777));
    EXPECT_TRUE(table.IsUnlockedAt(0, 2, 777));
    EXPECT_FALSE(table.IsUnlockedAt(0, 3, 1)); // no row: nothing
}

TEST(UnlockTable, ReadsTheFile)
{
    hvtest::TempFolder folder;
    // This table is never given text through Build. Constructing it reads nq/unlocks.csv from the
    // current directory, with the byte order mark ahead of the first row.
    folder.Write("nq/unlocks.csv", "\xEF\xBB\xBF" "0;0;10000,3001\n0;1;\n0;2;20000\n1;0;30000,10001\n");
    hvtest::CurrentDirectory inside(folder.Folder());
    NQUnlockTable table;
    EXPECT_TRUE(table.IsUnlockedAt(0, 1, 10000));
    EXPECT_FALSE(table.IsUnlockedAt(0, 1, 20000));
    // 20000 comes from episode 0, level 2; the running list crosses into episode 1.
    EXPECT_TRUE(table.IsUnlockedAt(1, 0, 20000));
    EXPECT_EQ(*table.FindRowList(1, 0), (Ids{30000, 10001}));
}
} // namespace

namespace
{
// A table file grown past any real one is not read: an empty table whose
// damage says why (the level names it, with its log line), never its
// megabytes held or parsed.
TEST(BalanceTableFiles, AFileAboveTheSheetLimitIsNotRead)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory inside(folder.Folder());
    hvtest::CaptureLog();
    // The limit's worth of newlines after a first row pushes each file past kMaxSheetBytes.
    const std::string padding(kMaxSheetBytes, '\n');
    folder.Write("nq/unlocks.csv", "0;0;1,2\n" + padding);
    folder.Write("nq/upgrades.xml", std::string(balancetest::kUpgrades) + padding);
    hvtest::LogLines().clear();
    const NQUnlockTable unlocks;
    EXPECT_EQ(unlocks.FindRowList(0, 0), nullptr);
    const NQUpgradeTable upgrades(L"nq/upgrades.xml");
    EXPECT_TRUE(upgrades.mUpgrades.empty());
    // Each table's damage text names the limit in bytes.
    for (const std::wstring& damage : {unlocks.GetDamage(), upgrades.GetDamage()})
        EXPECT_NE(damage.find(L"bytes, above the limit " + std::to_wstring(kMaxSheetBytes)), std::wstring::npos)
            << testing::PrintToString(damage);

    // At the limit they are read.
    folder.Write("nq/unlocks.csv", "0;0;1,2\n" + padding.substr(8));
    // The padding is shortened by the 8 bytes of "0;0;1,2\n", so the file is exactly
    // kMaxSheetBytes long and is read.
    EXPECT_NE(NQUnlockTable().FindRowList(0, 0), nullptr);
}
} // namespace
