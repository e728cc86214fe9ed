// The balance tables inside the running level: the sheets and the setup read
// by the level object, unlocks and upgrades at the level in play, upgraded
// prototype copies and the answers the progress record gets from the level.
#include "BalanceSamples.h"
#include "LevelFixture.h"

#include "Core/File/Profiles.h"
#include "Game/Data/ConvertSheetToXml.h"
#include "Game/Data/CreateUpgradedProto.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Data/NQUpgrade.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Level/NQMap.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tinyxml2.h>
#include <vector>

namespace
{
using Ids = std::vector<int32_t>;

// Level records with stars, one per (episode, level) of the current mode.
std::string LevelsXml(const std::vector<std::array<int, 3>>& episodeLevelStars, int mode = 0)
{
    std::string xml = "<levels>";
    for (const auto& [episode, level, stars] : episodeLevelStars)
        xml += "<level n=\"" + std::to_string(level) + "\" episode=\"" + std::to_string(episode) + "\" mode=\"" +
               std::to_string(mode) + "\" stars=\"" + std::to_string(stars) + "\"/>";
    return xml + "</levels>";
}

// N level records of 3 stars in an episode, plus one of `rest` stars when rest > 0.
std::string StarsXml(int episode, int stars)
{
    std::vector<std::array<int, 3>> records;
    for (int level = 0; stars > 0; ++level, stars -= 3)
        records.push_back({episode, level, stars >= 3 ? 3 : stars});
    return LevelsXml(records);
}

// One upgrade of a single step with those parameters.
std::string UpgradeXml(int id, const std::string& targets, const std::string& params)
{
    return "<upgrade id=\"" + std::to_string(id) + "\"><targets>" + targets + "</targets><steps><step><attributes>" +
           params + "</attributes></step></steps></upgrade>";
}

// Upgrades 1 and 2 both bought to their first step.
const char* const kBothBought = R"(<upgrades><upgrade id="1" level="0"/><upgrade id="2" level="0"/></upgrades>)";

class BalanceLevelTest : public gametest::LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        hvtest::CaptureLog();
    }

    void WriteSamples()
    {
        data->Write("nq/towers_sheet.csv", balancetest::kTowersSheet);
        data->Write("nq/units_sheet.csv", balancetest::kUnitsSheet);
        data->Write("nq/ammo_sheet.csv", balancetest::kAmmoSheet);
        data->Write("nq/setup_sheet.csv", balancetest::kSetupSheet);
        data->Write("nq/unlocks.csv", balancetest::kUnlocks);
        data->Write("nq/upgrades.xml", balancetest::kUpgrades);
    }

    // The level at (episode, level) of a mode.
    void GoTo(int32_t episode, int32_t level, int32_t mode = 0)
    {
        map->mEpisode = episode;
        map->mLevel = level;
        map->mMode = mode;
    }

    // Prototype 12 of that sheet, unlocked at (0, 0), with two bought upgrades
    // targeting it; the level is at (0, 0).
    void BuildWithTwoUpgradesOf12(const std::string& towers, const std::string& first, const std::string& second)
    {
        const std::string target = R"(<target id="12"/>)";
        data->Write("nq/towers_sheet.csv", towers);
        data->Write("nq/unlocks.csv", "0;0;12\n");
        data->Write("nq/upgrades.xml",
                    "<upgrades>" + UpgradeXml(1, target, first) + UpgradeXml(2, target, second) + "</upgrades>");
        LoadProfiles(gametest::ProfilesXml(0, 0, kBothBought));
        BuildLevel();
        GoTo(0, 0);
    }
};

TEST_F(BalanceLevelTest, SampleFilesLoadIntoTheLevel)
{
    WriteSamples();
    LoadProfiles(gametest::ProfilesXml(0, 0, StarsXml(0, 19)));
    BuildLevel();
    EXPECT_EQ(map->GetEpisodeCount(), 3);
    for (int32_t episode = 0; episode < 3; ++episode)
    {
        EXPECT_EQ(map->GetLevelCount(episode), 10);
        EXPECT_EQ(map->GetHardcoreLevelCount(episode), 5);
    }
    EXPECT_EQ(map->GetTotalLevelCount(), 45);
    EXPECT_EQ(map->GetStarsToOpenEpisode(2), 45);

    const NQUnitProto* cannon = map->mUnitDatabase->FindProto(10000);
    ASSERT_NE(cannon, nullptr);
    ASSERT_EQ(cannon->children.size(), 1u);
    EXPECT_EQ(map->mUnitDatabase->FindProto(10001), cannon->children[0]);
    EXPECT_EQ(cannon->tierK, 0.1f);
    EXPECT_EQ(cannon->cooldown, 1.2f);
    EXPECT_EQ(map->mUnitDatabase->FindProto(50)->fillColor, 0xFFFFFFFFu);
    EXPECT_EQ(map->mUnitDatabase->FindProto(2001)->onHit, "hit_fire");

    EXPECT_FALSE(map->IsEpisodeOpen(1)); // 19 stars
    map->mProgress->StoreLevelResult(0, 7, 0, NQLevelRecord{.stars = 1});
    EXPECT_TRUE(map->IsEpisodeOpen(1)); // 20 stars

    GoTo(0, 1);
    EXPECT_TRUE(map->mUnlockTable->IsUnlocked(10000));
    EXPECT_FALSE(map->mUnlockTable->IsUnlocked(20000));

    GoTo(0, 2);
    map->mProgress->SetUpgradeLevel(1, 1);
    std::unique_ptr<NQUnitProto> upgraded(CreateUpgradedProto(10000));
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->r, 216.0f);
    EXPECT_EQ(cannon->r, 180.0f); // the database's prototype stays

    map->mProgress->SetUpgradeLevel(100, 0);
    map->mLivesBonus = 0;
    map->mUpgradeTable->ApplyGlobal(map);
    EXPECT_EQ(map->mLivesBonus, 2);
}

TEST_F(BalanceLevelTest, SheetsReloadToTheSamePrototypes)
{
    WriteSamples();
    BuildLevel();
    const size_t count = map->mUnitDatabase->mProtos.size();
    map->LoadSheets();
    ASSERT_EQ(map->mUnitDatabase->mProtos.size(), count);
    EXPECT_EQ(map->mUnitDatabase->FindProto(10001)->cost, 100.0f);
    // Edited sheets take effect at the next reading.
    data->Write("nq/ammo_sheet.csv", "id;parent;speed\n2001;-1;450\n2002;-1;300\n3001;-1;5\n");
    map->LoadSheets();
    EXPECT_EQ(map->mUnitDatabase->mProtos.size(), count + 1);
    EXPECT_EQ(map->mUnitDatabase->FindProto(2001)->speed, 450.0f);
    EXPECT_EQ(map->mSellFactor, 0.5f);
    EXPECT_EQ(map->mDefaultGems, 0);
}

TEST_F(BalanceLevelTest, MissingFilesGiveEmptyTables)
{
    BuildLevel();
    EXPECT_TRUE(map->mUnitDatabase->mProtos.empty());
    EXPECT_EQ(map->GetEpisodeCount(), 0);
    EXPECT_EQ(map->GetTotalLevelCount(), 0);
    EXPECT_TRUE(map->mUpgradeTable->mUpgrades.empty());
    EXPECT_FALSE(map->mUnlockTable->IsUnlocked(10000));
    EXPECT_EQ(CreateUpgradedProto(10000), nullptr);
}

// One setup sheet: the episodes it leaves, as "episode:levels,hardcore,stars ".
struct SetupCase
{
    const char* label;
    const char* sheet;
    const char* episodes;
};

void PrintTo(const SetupCase& c, std::ostream* os)
{
    *os << c.label;
}

std::string DescribeSetup(const NQMap& map)
{
    std::string text;
    for (const auto& [episode, setup] : map.mEpisodeSetup)
        text += std::to_string(episode) + ":" + std::to_string(setup.levels) + "," +
                std::to_string(setup.hardcoreLevels) + "," + std::to_string(setup.starsToOpen) + " ";
    return text;
}

const SetupCase kSetupCases[] = {
    {"five_cells", "0;10;5;0;0\n", "0:10,5,0 "},
    {"four_cells_ignored", "0;10;5;0\n", ""},
    {"six_cells_ignored", "0;10;5;0;0;0\n", ""},
    {"empty_lines_ignored", "\n\n0;10;5;0;0\n\n", "0:10,5,0 "},
    {"minus_one_skipped", "-1;10;5;0;0\n", ""},
    {"not_a_number_refuses_the_sheet", "x;3;1;0;0\n", ""},
    {"blanks_removed_before_splitting", "0; 1 0;5;0;0\n", "0:10,5,0 "},
    {"crlf", "0;10;5;0;0\r\n1;2;1;7;0\r\n\r\n", "0:10,5,0 1:2,1,7 "},
    {"later_line_replaces", "0;10;5;0;0\n0;4;2;1;0\n", "0:4,2,1 "},
};

class SetupCases : public BalanceLevelTest, public testing::WithParamInterface<SetupCase>
{
};

TEST_P(SetupCases, Reads)
{
    data->Write("nq/setup_sheet.csv", GetParam().sheet);
    BuildLevel();
    EXPECT_EQ(DescribeSetup(*map), GetParam().episodes);
}

INSTANTIATE_TEST_SUITE_P(Table, SetupCases, testing::ValuesIn(kSetupCases),
                         [](const testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.label); });

TEST_F(BalanceLevelTest, SecondReadingReplacesAndKeeps)
{
    data->Write("nq/setup_sheet.csv", "0;10;5;0;0\n1;10;5;20;0\n");
    BuildLevel();
    data->Write("nq/setup_sheet.csv", "1;8;4;30;0\n");
    map->LoadSheets();
    EXPECT_EQ(DescribeSetup(*map), "0:10,5,0 1:8,4,30 ");
    data->Write("nq/setup_sheet.csv", "");
    map->LoadSheets();
    EXPECT_EQ(DescribeSetup(*map), "0:10,5,0 1:8,4,30 ");
}

TEST_F(BalanceLevelTest, EpisodeQueriesOverAGap)
{
    data->Write("nq/setup_sheet.csv", "0;10;5;0;0\n1;0;7;0;0\n3;10;5;0;0\n4;10;5;0;0\n");
    BuildLevel();
    EXPECT_EQ(map->GetEpisodeCount(), 4);
    // Episode 1 has no normal levels and counts nothing; the gap at 2 stops the count.
    EXPECT_EQ(map->GetTotalLevelCount(), 15);
    EXPECT_EQ(map->GetLevelCount(2), -1);
    EXPECT_EQ(map->GetHardcoreLevelCount(2), -1);
    EXPECT_EQ(map->GetStarsToOpenEpisode(2), -1);
    EXPECT_FALSE(map->IsEpisodeOpen(2));
    EXPECT_FALSE(map->IsEpisodeOpen(1)); // no levels, even at 0 stars to open
    EXPECT_TRUE(map->IsEpisodeOpen(0));  // 0 stars to open and levels
}

TEST_F(BalanceLevelTest, FullyStarredAtThreeStarsALevel)
{
    data->Write("nq/setup_sheet.csv", "0;10;5;0;0\n1;10;5;0;0\n");
    LoadProfiles(gametest::ProfilesXml(0, 0, StarsXml(1, 29)));
    BuildLevel();
    EXPECT_FALSE(map->IsEpisodeFullyStarred(1));
    EXPECT_FALSE(map->IsEpisodeFullyStarred(0));
    map->mProgress->StoreLevelResult(1, 9, 0, NQLevelRecord{.stars = 3});
    EXPECT_TRUE(map->IsEpisodeFullyStarred(1)); // 30 stars
}

TEST_F(BalanceLevelTest, UnlocksFollowTheLevelInPlay)
{
    data->Write("nq/unlocks.csv", "0;0;1,2\n0;1;\n0;2;-1\n");
    BuildLevel();
    GoTo(0, 1);
    EXPECT_TRUE(map->mUnlockTable->IsUnlocked(2));
    EXPECT_FALSE(map->mUnlockTable->IsUnlocked(3));
    GoTo(0, 2);
    EXPECT_TRUE(map->mUnlockTable->IsUnlocked(3)); // -1: every id
    GoTo(0, 3);
    EXPECT_FALSE(map->mUnlockTable->IsUnlocked(1)); // no row: nothing
}

TEST_F(BalanceLevelTest, UnlockedByProgressFollowsTheFurthestLevel)
{
    WriteSamples();
    // Episode 0 up to level 2 won; episode 1 needs 20 stars.
    LoadProfiles(gametest::ProfilesXml(0, 0, LevelsXml({{0, 0, 3}, {0, 1, 3}, {0, 2, 1}})));
    BuildLevel();
    GoTo(0, 0);
    EXPECT_FALSE(map->mUnlockTable->IsUnlocked(20000));
    EXPECT_TRUE(map->mUnlockTable->IsUnlockedByProgress(20000));
    EXPECT_FALSE(map->mUnlockTable->IsUnlockedByProgress(30000));
}

struct NewUnlocksCase
{
    const char* label;
    int32_t mode, episode, level;
    Ids before, after;
};

void PrintTo(const NewUnlocksCase& c, std::ostream* os)
{
    *os << c.label;
}

const NewUnlocksCase kNewUnlocks[] = {
    {"easy_row_list", 0, 0, 0, {9}, {10000, 3001}},
    {"hard_row_list", 2, 1, 0, {}, {30000, 10001}},
    {"empty_row", 1, 0, 1, {9}, {}},
    {"no_row_empty", 0, 2, 2, {9}, {}},
    {"hardcore_first_level", 3, 0, 0, {9}, {9, 36, 37, 38}},
    {"hardcore_elsewhere_unchanged", 3, 0, 2, {9}, {9}},
};

class NewUnlocksCases : public BalanceLevelTest, public testing::WithParamInterface<NewUnlocksCase>
{
};

TEST_P(NewUnlocksCases, Lists)
{
    WriteSamples();
    BuildLevel();
    GoTo(GetParam().episode, GetParam().level, GetParam().mode);
    Ids ids = GetParam().before;
    map->mUnlockTable->GetNewUnlocks(ids);
    EXPECT_EQ(ids, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, NewUnlocksCases, testing::ValuesIn(kNewUnlocks),
                         [](const testing::TestParamInfo<NewUnlocksCase>& info) {
                             return std::string(info.param.label);
                         });

// Which upgrades reach prototype 12 (cost 100, r 100) at episode 0, level 0,
// where the unlock table opens only 10 and 11.
struct ReachCase
{
    const char* label;
    const char* targets; // <target .../> elements
    int32_t mode;
    int32_t bought; // step index written to the profile; -2: no entry
    float cost;     // of the copy
    float bonusR;   // of a tower of that prototype
};

void PrintTo(const ReachCase& c, std::ostream* os)
{
    *os << c.label;
}

const ReachCase kReach[] = {
    {"locked_id_reached_through_minus_one", R"(<target id="12"/><target id="-1"/>)", 0, 0, 90, 10},
    {"unlocked_other_target_opens_it", R"(<target id="10"/><target id="12"/>)", 0, 0, 90, 10},
    {"global_reaches_no_prototype", R"(<target id="-1"/>)", 0, 0, 100, 0},
    {"no_unlocked_target", R"(<target id="12"/><target id="13"/>)", 0, 0, 100, 0},
    {"id_not_among_targets", R"(<target id="10"/><target id="11"/>)", 0, 0, 100, 0},
    {"hardcore_nothing", R"(<target id="10"/><target id="12"/>)", 3, 0, 100, 0},
    {"none_bought", R"(<target id="10"/><target id="12"/>)", 0, -1, 100, 0},
    {"no_entry", R"(<target id="10"/><target id="12"/>)", 0, -2, 100, 0},
    {"second_step", R"(<target id="10"/><target id="12"/>)", 0, 1, 80, 20},
    // A stored step past the last is held to the last on load.
    {"past_last_step", R"(<target id="10"/><target id="12"/>)", 0, 2, 80, 20},
};

class ReachCases : public BalanceLevelTest, public testing::WithParamInterface<ReachCase>
{
};

TEST_P(ReachCases, AppliesTheStepInForce)
{
    const ReachCase& c = GetParam();
    data->Write("nq/towers_sheet.csv", "id;parent;cost;r\n12;-1;100;100\n");
    data->Write("nq/unlocks.csv", "0;0;10,11\n");
    data->Write("nq/upgrades.xml", std::string("<upgrades><upgrade id=\"7\"><targets>") + c.targets +
                                       "</targets><steps>"
                                       "<step><attributes><param name=\"cost\" value=\"-10\"/>"
                                       "<param name=\"radius\" value=\"10\"/></attributes></step>"
                                       "<step><attributes><param name=\"cost\" value=\"-20\"/>"
                                       "<param name=\"radius\" value=\"20\"/></attributes></step>"
                                       "</steps></upgrade></upgrades>");
    const std::string entry =
        c.bought == -2 ? "<upgrades/>" : "<upgrades><upgrade id=\"7\" level=\"" + std::to_string(c.bought) + "\"/></upgrades>";
    LoadProfiles(gametest::ProfilesXml(c.mode, 0, entry));
    BuildLevel();
    GoTo(0, 0, c.mode);
    std::unique_ptr<NQUnitProto> copy(CreateUpgradedProto(12));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->cost, c.cost);

    // The tower bonus takes the same steps.
    NQUnitProto bonus;
    map->mUpgradeTable->ApplyToTower(*map->mUnitDatabase->FindProto(12), bonus);
    EXPECT_EQ(bonus.r, c.bonusR);
}

INSTANTIATE_TEST_SUITE_P(Table, ReachCases, testing::ValuesIn(kReach),
                         [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.label); });

TEST_F(BalanceLevelTest, UpgradesCompoundOnCopiesInTableOrder)
{
    BuildWithTwoUpgradesOf12("id;parent;cost;strength;goldIncome\n12;-1;100;15;5\n",
                             R"(<param name="cost" value="-10"/><param name="strength" value="10"/>)"
                             R"(<param name="goldIncome" value="33"/>)",
                             R"(<param name="cost" value="-10"/>)");
    std::unique_ptr<NQUnitProto> copy(CreateUpgradedProto(12));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->cost, 81.0f);
    EXPECT_EQ(copy->strength, 17.0f);
    EXPECT_EQ(copy->goldIncome, 6);
}

TEST_F(BalanceLevelTest, TowerBonusAddsWithoutCompoundingAndRepeats)
{
    BuildWithTwoUpgradesOf12("id;parent;r;strength;cooldown\n12;-1;100;15;2\n",
                             R"(<param name="radius" value="10"/><param name="strength" value="10"/>)"
                             R"(<param name="cooldown" value="25"/>)",
                             R"(<param name="radius" value="20"/><param name="strength" value="10"/>)");
    const NQUnitProto& current = *map->mUnitDatabase->FindProto(12);
    for (int frame = 0; frame < 3; ++frame)
    {
        NQUnitProto bonus; // cleared every frame
        map->mUpgradeTable->ApplyToTower(current, bonus);
        EXPECT_EQ(bonus.r, 30.0f);
        EXPECT_EQ(bonus.strength, 4.0f);
        EXPECT_EQ(bonus.cooldown, 0.5f);
    }
    EXPECT_EQ(current.r, 100.0f);
}

struct GlobalCase
{
    const char* label;
    std::string upgrades; // <upgrade> elements, ids 1 and 2, both bought at step 0
    int32_t lives;
    float killReward, startGold;
};

void PrintTo(const GlobalCase& c, std::ostream* os)
{
    *os << c.label;
}


const std::string kMinusOne = R"(<target id="-1"/>)";

const GlobalCase kGlobal[] = {
    {"later_upgrade_overwrites",
     UpgradeXml(1, kMinusOne, R"(<param name="maxHP" value="2"/>)") +
         UpgradeXml(2, kMinusOne, R"(<param name="maxHP" value="3"/>)"),
     3, 7, 8},
    {"factors_in_percent",
     UpgradeXml(1, kMinusOne, R"(<param name="enemyCost" value="20"/><param name="startBudget" value="150"/>)"),
     4, 0.2f, 1.5f},
    {"zero_and_below_leave_fields",
     UpgradeXml(1, kMinusOne, R"(<param name="maxHP" value="2"/><param name="enemyCost" value="30"/>)") +
         UpgradeXml(2, kMinusOne, R"(<param name="maxHP" value="0"/><param name="enemyCost" value="-5"/>)"),
     2, 0.3f, 8},
    {"minus_one_second_target_not_global",
     UpgradeXml(1, R"(<target id="10"/><target id="-1"/>)", R"(<param name="maxHP" value="2"/>)"), 4, 7, 8},
    {"no_targets_not_global", UpgradeXml(1, "", R"(<param name="maxHP" value="2"/>)"), 4, 7, 8},
    {"lives_saturate", UpgradeXml(1, kMinusOne, R"(<param name="maxHP" value="1e20"/>)"), 2147483647, 7, 8},
};

class GlobalCases : public BalanceLevelTest, public testing::WithParamInterface<GlobalCase>
{
};

TEST_P(GlobalCases, SetsTheLevelFields)
{
    data->Write("nq/upgrades.xml", std::string("<upgrades>") + GetParam().upgrades + "</upgrades>");
    LoadProfiles(gametest::ProfilesXml(0, 0, kBothBought));
    BuildLevel();
    map->mLivesBonus = 4;
    map->mKillRewardFactor = 7.0f;
    map->mStartGoldFactor = 8.0f;
    map->mUpgradeTable->ApplyGlobal(map);
    EXPECT_EQ(map->mLivesBonus, GetParam().lives);
    EXPECT_EQ(map->mKillRewardFactor, GetParam().killReward);
    EXPECT_EQ(map->mStartGoldFactor, GetParam().startGold);
}

INSTANTIATE_TEST_SUITE_P(Table, GlobalCases, testing::ValuesIn(kGlobal),
                         [](const testing::TestParamInfo<GlobalCase>& info) { return std::string(info.param.label); });

TEST_F(BalanceLevelTest, AvailabilityAtTheLevelOrByProgress)
{
    WriteSamples();
    LoadProfiles(gametest::ProfilesXml(0, 0, LevelsXml({{0, 0, 3}, {0, 1, 3}, {0, 2, 1}})));
    BuildLevel();
    data->Write("nq/upgrades.xml", R"(<upgrades>
<upgrade id="5"><targets><target id="20000"/></targets></upgrade>
<upgrade id="6"><targets><target id="30000"/><target id="-1"/></targets></upgrade>
<upgrade id="7"/>
</upgrades>)");
    NQUpgradeTable table(L"nq/upgrades.xml");
    ASSERT_EQ(table.mUpgrades.size(), 3u);
    GoTo(0, 0);
    EXPECT_FALSE(table.mUpgrades[0]->IsAvailable(false));
    EXPECT_TRUE(table.mUpgrades[0]->IsAvailable(true)); // the furthest level is (0, 2)
    EXPECT_TRUE(table.mUpgrades[1]->IsAvailable(false));
    EXPECT_FALSE(table.mUpgrades[2]->IsAvailable(true)); // no targets
    GoTo(0, 2);
    EXPECT_TRUE(table.mUpgrades[0]->IsAvailable(false));
}

TEST_F(BalanceLevelTest, UnknownIdGivesNullAndOneLogLine)
{
    WriteSamples();
    BuildLevel();
    hvtest::LogLines().clear();
    EXPECT_EQ(CreateUpgradedProto(3004), nullptr);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"3004"), 1);
}

TEST_F(BalanceLevelTest, ProgressAsksTheLevelForSetupAndUpgradeIds)
{
    WriteSamples();
    // Episode 1 open (20 stars in episode 0), with level 3 of episode 1 won.
    std::vector<std::array<int, 3>> records;
    for (int level = 0; level < 6; ++level)
        records.push_back({0, level, 3});
    records.push_back({0, 6, 2});
    records.push_back({1, 3, 1});
    LoadProfiles(gametest::ProfilesXml(0, 0, LevelsXml(records)));
    BuildLevel();
    int episode = -1;
    int level = -1;
    map->mProgress->GetFurthestLevel(episode, level);
    EXPECT_EQ(episode, 1);
    EXPECT_EQ(level, 3);

    // The first upgrade lookup writes every upgrade of the table, in table order, unbought.
    EXPECT_EQ(map->mProgress->GetUpgradeLevel(100), -1);
    const tinyxml2::XMLElement* upgrades = map->mProgress->GetProfileElement()->FirstChildElement("upgrades");
    ASSERT_NE(upgrades, nullptr);
    std::vector<std::pair<int, int>> entries;
    for (const tinyxml2::XMLElement* e = upgrades->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        entries.push_back({e->IntAttribute("id"), e->IntAttribute("level")});
    EXPECT_EQ(entries, (std::vector<std::pair<int, int>>{{1, -1}, {100, -1}}));
}
} // namespace

// The sheets the game cannot be played without: a refused or empty one is
// named (the first one) for the damaged-data message, and logged.
// Bytes that split into rows and cells but are not text: a few cells of
// them, like a file overwritten with noise.
const char kRandomBytesText[] = "\xd3\x1f;\x87\x9c\n\x02\xfe;9;\x00\x7f\n0;0;\x81\n";
const std::string kRandomBytes(kRandomBytesText, sizeof kRandomBytesText - 1);

TEST_F(BalanceLevelTest, ARequiredSheetThatIsEmptyOrRefusedIsNamed)
{
    struct Case
    {
        const char* what;
        const char* file;
        std::string bytes;
        const wchar_t* named; // empty: none
    };
    const std::vector<Case> cases = {
        {"sound sheets", "nq/ammo_sheet.csv", balancetest::kAmmoSheet, L""},
        {"empty towers", "nq/towers_sheet.csv", "", L"nq/towers_sheet.csv"},
        {"towers header only", "nq/towers_sheet.csv", "id;parent;type\n", L"nq/towers_sheet.csv"},
        {"empty units", "nq/units_sheet.csv", "  \n\n", L"nq/units_sheet.csv"},
        {"units too large", "nq/units_sheet.csv",
         std::string(balancetest::kUnitsSheet) + std::string(kMaxSheetBytes, ' '), L"nq/units_sheet.csv"},
        {"setup without episode", "nq/setup_sheet.csv", "0;1;2\n", L"nq/setup_sheet.csv"},
        // Every level is a plate of the level select, built whenever it opens.
        {"100,000 levels", "nq/setup_sheet.csv", "0;6;3;0;0\n1;100000;3;0;0\n", L"nq/setup_sheet.csv"},
        {"100,000 hardcore levels", "nq/setup_sheet.csv", "0;6;100000;0;0\n", L"nq/setup_sheet.csv"},
        {"negative levels", "nq/setup_sheet.csv", "0;-6;3;0;0\n", L"nq/setup_sheet.csv"},
        {"levels at the cap", "nq/setup_sheet.csv",
         "0;" + std::to_string(NQEpisodeSetup::kMaxLevels) + ";" + std::to_string(NQEpisodeSetup::kMaxLevels) +
             ";0;0\n",
         L""},
        // Ammo is needed as far as the towers name it: these towers' shots are lost.
        {"empty ammo", "nq/ammo_sheet.csv", "", L"nq/ammo_sheet.csv"},
        {"ammo header only", "nq/ammo_sheet.csv", "id;parent;type\n", L"nq/ammo_sheet.csv"},
        // Random bytes are the damaged sheet, not the unlocks that name its towers.
        {"towers of random bytes", "nq/towers_sheet.csv", kRandomBytes, L"nq/towers_sheet.csv"},
        {"units of random bytes", "nq/units_sheet.csv", kRandomBytes, L"nq/units_sheet.csv"},
        {"setup of random bytes", "nq/setup_sheet.csv", kRandomBytes, L"nq/setup_sheet.csv"},
        {"towers without an id column", "nq/towers_sheet.csv", "cost;r\n70;180\n", L"nq/towers_sheet.csv"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteSamples();
        data->Write(c.file, c.bytes);
        hvtest::LogLines().clear();
        BuildLevel();
        EXPECT_EQ(map->GetDamagedData(), c.named);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"is damaged"), *c.named ? 1 : 0);
        // A sound reading clears what an earlier one named.
        WriteSamples();
        map->LoadSheets();
        EXPECT_EQ(map->GetDamagedData(), L"");
    }
}

// Every table of play is read one way: a file above the cap of its kind, or
// one whose rows are found by an id that holds an id twice, is named for the
// damaged-data message with one log line, never played as an empty table or
// with one of the two rows lost. Bought upgrades stay in the profile.
TEST_F(BalanceLevelTest, EveryTableRefusesAFileOverItsCapAndAnIdTwiceTheSameWay)
{
    // Blanks every reader skips: only the cap can refuse it.
    const auto overCap = [](const std::string& sound) {
        return sound + std::string(file::DataCap(file::DataKind::Sheet) + 1 - sound.size(), ' ');
    };
    const std::string spells = "fire;2001;a;b;0;0\nice;3001;a;b;1;0\n";
    // A first upgrade 1 of one step: held to it, the second bought step would be lost.
    std::string upgradeTwice = balancetest::kUpgrades;
    upgradeTwice.insert(upgradeTwice.find("<upgrade "), R"(<upgrade id="1" section="0" icon="range">)"
                                                         R"(<targets><target id="10000"/></targets><steps>)"
                                                         R"(<step cost_g="0" cost_r="5"/></steps></upgrade>)");
    struct Table
    {
        const char* file;
        std::string sound;
        std::string idTwice;
        const wchar_t* twice; // in the log line
    };
    const std::vector<Table> tables = {
        {"nq/towers_sheet.csv", balancetest::kTowersSheet,
         std::string(balancetest::kTowersSheet) + "10002;-1;1;0;0;60;0;0;0;20;1;400;200;12;2001;0;1;0;;cannon_3;x\n",
         L"row 10002: its id twice"},
        {"nq/units_sheet.csv", balancetest::kUnitsSheet,
         std::string(balancetest::kUnitsSheet) + "50;-1;1;40;1;5;0;10;12;ffffffff;grunt\n", L"row 50: its id twice"},
        {"nq/ammo_sheet.csv", balancetest::kAmmoSheet,
         std::string(balancetest::kAmmoSheet) + "3001;-1;5;61;110;0;\n", L"row 3001: its id twice"},
        {"nq/setup_sheet.csv", balancetest::kSetupSheet,
         std::string(balancetest::kSetupSheet) + "1;3;5;0;0\n", L"episode 1 twice"},
        {"nq/spells_sheet.csv", spells, spells + "storm;2001;a;b;2;0\n",
         L"spell storm: id 2001 twice"},
        {"nq/unlocks.csv", balancetest::kUnlocks,
         std::string(balancetest::kUnlocks) + "0;2;10002\n", L"level 0;2 twice"},
        {"nq/upgrades.xml", balancetest::kUpgrades, upgradeTwice,
         L"upgrade 1: id 1 twice"},
    };
    for (const Table& table : tables)
    {
        const std::wstring file(table.file, table.file + std::char_traits<char>::length(table.file));
        const struct
        {
            const char* what;
            std::string bytes;
            std::wstring why; // empty: sound
        } cases[] = {
            {"sound", table.sound, L""},
            {"over its cap", overCap(table.sound),
             L" bytes, above the limit " + std::to_wstring(file::DataCap(file::DataKind::Sheet))},
            {"an id twice", table.idTwice, table.twice},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(table.file) + ", " + c.what);
            WriteSamples();
            data->Write("nq/spells_sheet.csv", spells);
            data->Write(table.file, c.bytes);
            // Upgrade 1 bought to its second step.
            LoadProfiles(gametest::ProfilesXml(0, 0, R"(<upgrades><upgrade id="1" level="1"/></upgrades>)"));
            hvtest::LogLines().clear();
            BuildLevel();
            EXPECT_EQ(map->GetDamagedData(), c.why.empty() ? L"" : file);
            EXPECT_EQ(hvtest::CountLogLinesWith(L"is damaged"), c.why.empty() ? 0 : 1);
            if (!c.why.empty())
            {
                EXPECT_EQ(hvtest::CountLogLinesWith(file + L" is damaged: "), 1);
                EXPECT_EQ(hvtest::CountLogLinesWith(c.why), 1);
            }
            EXPECT_EQ(map->mProgress->GetUpgradeLevel(1), 1);
        }
    }
}

// A number cell of a text table that is no whole number of its range ("nan"
// read leniently is 0; 2147483648 wraps round to a negative episode) is
// damage of its table, named for the damaged-data message with the cell's
// name, in every cell of every such table.
TEST_F(BalanceLevelTest, ATextTableCellThatIsNoWholeNumberIsDamageOfItsTable)
{
    // Each '@' a number cell, one damaged at a time.
    struct Table
    {
        const char* file;
        std::string sheet;
        std::vector<const wchar_t*> cells;
    };
    const std::vector<Table> tables = {
        {"nq/setup_sheet.csv", "0;10;5;0;0\n@;@;@;@;@\n",
         {L"episode", L"levels", L"hardcore levels", L"stars to open", L"unused"}},
        {"nq/unlocks.csv", "0;0;10000,3001\n@;@;20000,@\n", {L"episode", L"level", L"id"}},
        {"nq/spells_sheet.csv", "#;id;picture;picture_off;slot;n\nfire;@;a;b;@;@\n", {L"id", L"slot", L"n"}},
    };
    // A sane value of each table's every cell, beside the damaged one.
    const std::map<std::string, std::vector<const char*>> sane = {
        {"nq/setup_sheet.csv", {"1", "10", "5", "20", "0"}},
        {"nq/unlocks.csv", {"0", "1", "10001"}},
        {"nq/spells_sheet.csv", {"2001", "0", "0"}},
    };
    for (const char* value : {"nan", "inf", "-inf", "1e30", "2147483648", "-2147483649", "12abc", "0x10", "1.5"})
        for (const Table& table : tables)
            for (size_t damaged = 0; damaged < table.cells.size(); ++damaged)
            {
                std::string bytes = table.sheet;
                for (size_t cell = 0; cell < table.cells.size(); ++cell)
                    bytes.replace(bytes.find('@'), 1, cell == damaged ? value : sane.at(table.file)[cell]);
                SCOPED_TRACE(bytes);
                WriteSamples();
                data->Write("nq/spells_sheet.csv", "fire;2001;a;b;0;0\n");
                data->Write(table.file, bytes);
                hvtest::LogLines().clear();
                BuildLevel();
                const std::wstring file(table.file, table.file + std::char_traits<char>::length(table.file));
                EXPECT_EQ(map->GetDamagedData(), file);
                EXPECT_EQ(hvtest::CountLogLinesWith(file + L" is damaged: "), 1);
                EXPECT_EQ(hvtest::CountLogLinesWith(L": " + std::wstring(table.cells[damaged]) + L" "), 1);
            }
}

// A sheet cut short keeps its whole rows and plays on, but its last row,
// short of cells, is logged as damage naming the file.
TEST_F(BalanceLevelTest, ASheetCutShortPlaysOnAndNamesTheFile)
{
    struct Case
    {
        const char* what;
        const char* file;
        std::string bytes;
        const wchar_t* logged; // empty: nothing said
    };
    const std::vector<Case> cases = {
        {"units cut in a row", "nq/units_sheet.csv", std::string(balancetest::kUnitsSheet) + "60;-1;30;40",
         L"nq/units_sheet.csv is damaged: its last row has 4 of the header's 11 cells"},
        {"ammo cut in a row", "nq/ammo_sheet.csv", std::string(balancetest::kAmmoSheet) + "3002;-1",
         L"nq/ammo_sheet.csv is damaged: its last row has 2 of"},
        {"setup cut in a row", "nq/setup_sheet.csv", "0;10;5;0;0\n1;10",
         L"nq/setup_sheet.csv is damaged: row 2 has 2 cells, not 5"},
        {"units whole", "nq/units_sheet.csv", balancetest::kUnitsSheet, L""},
        {"setup whole", "nq/setup_sheet.csv", "0;10;5;0;0\n", L""},
        {"spells cut in a row", "nq/spells_sheet.csv", "#;id;picture;picture_off;slot;n\nfire;2001;a;b;0;0\nice;3001;a",
         L"nq/spells_sheet.csv is damaged: its last row has 3 of the header's 6 cells"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteSamples();
        data->Write(c.file, c.bytes);
        hvtest::LogLines().clear();
        BuildLevel();
        EXPECT_EQ(map->GetDamagedData(), L"");
        EXPECT_EQ(map->GetEpisodeCount() > 0, true);
        if (*c.logged)
            EXPECT_EQ(hvtest::CountLogLinesWith(c.logged), 1);
        else
            EXPECT_EQ(hvtest::CountLogLinesWith(L"is damaged"), 0);
    }
}

// Numbers that drive play are checked by their kind when the sheets are read,
// and every id the spells, unlocks and upgrades name must be a prototype: a
// damaged file is named for the damaged-data message, with its row and column
// in the log, and no prototype of a damaged balance sheet is made.
TEST_F(BalanceLevelTest, ANumberOutsideItsKindOrAnIdNoSheetHasIsNamed)
{
    const std::string towersHeader = "id;parent;type;cost;strength;cooldown;speed;r;ammoid\n";
    const auto tower = [&](const std::string& cells) { return towersHeader + "10000;-1;1;" + cells + "\n"; };
    const std::string unitsHeader = "id;parent;health;speed;strength;cost;dropChance\n";
    const auto unit = [&](const std::string& cells) { return unitsHeader + "50;-1;" + cells + "\n"; };
    const std::string ammoHeader = "id;parent;speed;strength;r\n";
    const auto upgrade = [](const std::string& target, const std::string& step) {
        return "<upgrades><upgrade id=\"7\" section=\"0\"><targets><target id=\"" + target +
               "\"/></targets><steps>" + step + "</steps></upgrade></upgrades>";
    };
    const std::string radius10 = "<attributes><param name=\"radius\" value=\"10\"/></attributes>";
    const auto unknownAttributes = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += " extra" + std::to_string(i) + "=\"0\"";
        return text;
    };
    struct Case
    {
        const char* what;
        const char* file;
        std::string bytes;
        const wchar_t* why; // in the log line; empty: sound
    };
    const std::vector<Case> cases = {
        {"nan hit points", "nq/units_sheet.csv", unit("nan;40;1;5;10"), L"row 50: health nan"},
        {"1e20 hit points", "nq/units_sheet.csv", unit("1e20;40;1;5;10"), L"row 50: health 1e+20, outside"},
        // Whole numbers written whole: one past the bound is not the bound.
        {"1,000,001 hit points", "nq/units_sheet.csv", unit("1000001;40;1;5;10"),
         L"row 50: health 1000001, outside 1..1000000"},
        {"half a hit point past the bound", "nq/units_sheet.csv", unit("1000000.5;40;1;5;10"),
         L"row 50: health 1000000.5, outside 1..1000000"},
        {"negative hit points", "nq/units_sheet.csv", unit("-30;40;1;5;10"), L"row 50: health -30"},
        {"no hit points", "nq/units_sheet.csv", unit(";40;1;5;10"), L"row 50: no health"},
        {"hit points in words", "nq/units_sheet.csv", unit("lots;40;1;5;10"), L"health \"lots\", not a number"},
        {"a walk of -0", "nq/units_sheet.csv", unit("30;-0;1;5;10"), L"row 50: speed -0"},
        {"a walk of 0", "nq/units_sheet.csv", unit("30;0;1;5;10"), L"row 50: speed 0"},
        {"an infinite walk", "nq/units_sheet.csv", unit("30;inf;1;5;10"), L"row 50: speed inf"},
        {"an elite tier with nan hit points", "nq/units_sheet.csv",
         unit("30;40;1;5;10") + "250;50;nan;40;1;5;10\n", L"row 250: health nan"},
        {"a leak of -inf lives", "nq/units_sheet.csv", unit("30;40;-inf;5;10"), L"row 50: strength -inf"},
        {"a chance of 150 %", "nq/units_sheet.csv", unit("30;40;1;5;150"), L"row 50: dropChance 150"},
        {"a negative kill reward", "nq/units_sheet.csv", unit("30;40;1;-5;10"), L"row 50: cost -5"},
        {"a tower at -70 gold", "nq/towers_sheet.csv", tower("-70;10;1;400;180;2001"), L"row 10000: cost -70"},
        {"a tower at infinite gold", "nq/towers_sheet.csv", tower("inf;10;1;400;180;2001"), L"cost inf"},
        {"a tower that fires every -1 s", "nq/towers_sheet.csv", tower("70;10;-1;400;180;2001"),
         L"row 10000: cooldown -1"},
        {"a tower of range 1e9", "nq/towers_sheet.csv", tower("70;10;1;400;1e9;2001"), L"row 10000: r 1000000000"},
        {"a tower of nan damage", "nq/towers_sheet.csv", tower("70;nan;1;400;180;2001"), L"row 10000: strength nan"},
        {"a tower whose ammo is missing", "nq/towers_sheet.csv", tower("70;10;1;400;180;2999"),
         L"tower 10000: ammo 2999, which the ammo sheet lacks"},
        // Found by id, the first of two rows would win silently: a hut for 0 gold beside the 70-gold one.
        {"a tower row twice", "nq/towers_sheet.csv", tower("70;10;1;400;180;2001") + "10000;-1;1;0;10;1;400;180;2001\n",
         L"row 10000: its id twice"},
        {"an elite tier of its parent's id", "nq/units_sheet.csv", unit("30;40;1;5;10") + "50;50;30;40;1;5;10\n",
         L"row 50: its id twice"},
        {"ammo rows without ids", "nq/ammo_sheet.csv", ammoHeader + ";-1;400;10;60\n;-1;400;12;60\n",
         L"row ?: its id twice"},
        {"an episode twice", "nq/setup_sheet.csv", "0;10;5;0;0\n1;10;5;12;0\n0;4;2;1;0\n", L"episode 0 twice"},
        // The episode select would lock it and every episode after it, saying nothing.
        {"an episode without levels", "nq/setup_sheet.csv", "0;10;5;0;0\n1;0;3;12;0\n",
         L"episode 1 has no levels"},
        {"a teleporting tower (speed -1)", "nq/towers_sheet.csv", tower("70;10;1;-1;180;2001"), L""},
        {"ammo of nan damage", "nq/ammo_sheet.csv", ammoHeader + "2001;-1;400;nan;60\n", L"row 2001: strength nan"},
        {"ammo of a blast 1e30 wide", "nq/ammo_sheet.csv", ammoHeader + "2001;-1;400;10;1e30\n", L"row 2001: r 1e+30"},
        // Read leniently, trailing text is dropped and hexadecimal read: a range of 4096 over the whole map.
        {"ammo of a blast 300abc wide", "nq/ammo_sheet.csv", ammoHeader + "2001;-1;400;10;300abc\n",
         L"row 2001: r \"300abc\", not a number"},
        {"a tower's range in hexadecimal", "nq/towers_sheet.csv", tower("70;10;1;700;0x1000;2001"),
         L"row 10000: r \"0x1000\", not a number"},
        {"an upgrade of 10 % written with its sign", "nq/upgrades.xml",
         upgrade("10000", "<step cost_g=\"0\" cost_r=\"2\"><attributes><param name=\"cooldown\" value=\"10%\"/>"
                          "</attributes></step>"),
         L"upgrade 7: value \"10%\", not a number"},
        {"a tower's range 1.5e2", "nq/towers_sheet.csv", tower("70;10;1;700;1.5e2;2001"), L""},
        {"a spell of a missing prototype", "nq/spells_sheet.csv", "fire;2999;a;b;0;0\n",
         L"a spell names 2999, which no sheet has"},
        {"a spell in slot 9", "nq/spells_sheet.csv", "fire;2001;a;b;9;0\n", L"spell fire: slot 9, outside"},
        {"a spell slot in words", "nq/spells_sheet.csv", "fire;2001;a;b;one;0\n", L"slot \"one\", not a whole number"},
        {"spells of random bytes", "nq/spells_sheet.csv", kRandomBytes, L"is not text"},
        // Found by id or by slot, the first of two spells would win silently.
        {"a spell id twice", "nq/spells_sheet.csv", "fire;2001;a;b;0;0\nice;2001;a;b;1;0\n",
         L"spell ice: id 2001 twice"},
        {"two spells in one slot", "nq/spells_sheet.csv", "fire;2001;a;b;0;0\nice;3001;a;b;00;0\n",
         L"spell ice: slot 0 twice"},
        {"a spell of a known prototype", "nq/spells_sheet.csv", "#;id;picture;picture_off;slot;n\nfire;2001;a;b;0;0\n",
         L""},
        {"an unlock of a missing tower", "nq/unlocks.csv", "0;0;10000\n0;1;77777\n",
         L"an unlock names 77777, which no sheet has"},
        {"an unlock in words", "nq/unlocks.csv", "0;0;10000,tower\n", L"id \"tower\", not a whole number"},
        {"an unlock of every id", "nq/unlocks.csv", "0;0;-1\n0;1;10001,2001\n", L""},
        // Found by level, the first of two rows would win silently.
        {"an unlock level twice", "nq/unlocks.csv", "0;0;10000\n0;1;10001\n 0 ; 0 ;2001\n", L"level 0;0 twice"},
        {"unlock rows in CR LF lines, one without ids", "nq/unlocks.csv", "0;0;10000\r\n0;1;\r\n0;2;10001\r\n", L""},
        {"an upgrade of a missing tower", "nq/upgrades.xml",
         upgrade("55555", "<step cost_g=\"0\" cost_r=\"2\">" + radius10 + "</step>"),
         L"upgrade 7 names 55555, which no sheet has"},
        {"an upgrade at -5 gems", "nq/upgrades.xml",
         upgrade("10000", "<step cost_g=\"0\" cost_r=\"-5\">" + radius10 + "</step>"), L"upgrade 7: cost_r -5"},
        {"an upgrade of nan %", "nq/upgrades.xml",
         upgrade("10000", "<step cost_g=\"0\" cost_r=\"2\"><attributes><param name=\"cooldown\" value=\"nan\"/>"
                          "</attributes></step>"),
         L"upgrade 7: value nan"},
        {"unlocks of random bytes", "nq/unlocks.csv", kRandomBytes, L"is not text"},
        {"upgrades of random bytes", "nq/upgrades.xml", kRandomBytes, L"not XML"},
        {"upgrades under another root", "nq/upgrades.xml", "<towers/>", L"its root is not"},
        {"an upgrade of 65 attributes", "nq/upgrades.xml",
         upgrade("10000", "<step cost_g=\"0\" cost_r=\"2\"" + unknownAttributes(63) + ">" + radius10 + "</step>"),
         L"has more than 64 attributes"},
        {"an upgrade of 500 % less cooldown", "nq/upgrades.xml",
         upgrade("10000", "<step cost_g=\"0\" cost_r=\"2\"><attributes><param name=\"cooldown\" value=\"500\"/>"
                          "</attributes></step>"),
         L"upgrade 7: value 500, outside"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteSamples();
        // Tables that name no id of their own, so only the case's damage is seen.
        data->Write("nq/unlocks.csv", "0;0;-1\n");
        data->Write("nq/upgrades.xml", upgrade("-1", "<step cost_g=\"0\" cost_r=\"2\">" + radius10 + "</step>"));
        data->Write(c.file, c.bytes);
        hvtest::LogLines().clear();
        BuildLevel();
        const std::wstring file(c.file, c.file + std::char_traits<char>::length(c.file));
        EXPECT_EQ(map->GetDamagedData(), *c.why ? file : L"");
        EXPECT_EQ(hvtest::CountLogLinesWith(c.why), 1);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"is damaged") > 0, *c.why != L'\0');
        // A refused number refuses its whole balance sheet.
        if (std::wstring(c.why).rfind(L"row ", 0) == 0)
        {
            // Not one prototype of the damaged sheet.
            const int32_t id = file == L"nq/units_sheet.csv" ? 50 : file == L"nq/towers_sheet.csv" ? 10000 : 2001;
            EXPECT_EQ(map->mUnitDatabase->FindProto(id), nullptr);
        }
    }
}
