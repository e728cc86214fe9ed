// A level start clears what the last battle left on screen: the popups of
// its last kills, its build and upgrade effects and an open ring. Every way
// into a level checks it first, as the level select does.
#include "InputFixture.h"

#include "CallLog.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Level/NQWaveManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using gametest::InputTest;
namespace towers = gametest::towers;

constexpr float kKillX = 400.0f;
constexpr float kKillY = 300.0f;
// The level's update starts the chosen level first in this load state.
constexpr int32_t kLoadPending = 2;

class LevelStartTest : public InputTest
{
};

TEST_F(LevelStartTest, TheNextBattleStartsWithoutTheLastOnesPopupsEffectsOrRing)
{
    LoadRingPictures();
    // A tower built as the player builds one: its build effect plays.
    NQTower* tower = BuildOn(kOpenSpot, towers::kArrow);
    ASSERT_NE(tower, nullptr);
    ASSERT_FALSE(map->mLooseEmitters.empty()) << "no build effect to leave behind";
    // The last kill's gold.
    map->mFloatingIcons->Spawn(kKillX, kKillY, NQFloatingIcons::kCoin)->text = L"+10";
    // Its ring open over the tower.
    gametest::Tap(*map, int(tower->mX), int(tower->mY));
    ASSERT_NE(Ring(), nullptr);
    DrawFrame();

    map->StartLevel();
    EXPECT_TRUE(map->mFloatingIcons->mIcons.empty()) << "the last kill's popup";
    EXPECT_TRUE(map->mLooseEmitters.empty()) << "the build effect";
    EXPECT_EQ(Ring(), nullptr);
    // The first frame draws on what is left (under the sanitizers: nothing dangling).
    Step(kFrameTime);
    EXPECT_TRUE(map->mFloatingIcons->mIcons.empty());
}

// The data damaged under a running battle: every way into a level checks it
// as the level select does. Refused, the battle stays whole behind the level
// select with the "Damaged" message: no tower, wave or road of it lost,
// nothing won, nothing saved.
TEST_F(LevelStartTest, EveryWayIntoADamagedLevelLeavesTheBattleWholeBehindTheLevelSelect)
{
    const std::string levelFile = "nq/levels_normal/level_01_01.xml";
    const std::string nextLevelFile = "nq/levels_normal/level_01_02.xml";
    const std::string unitsFile = "nq/units_sheet.csv";
    const std::string towersFile = "nq/towers_sheet.csv";
    const std::string ammoFile = "nq/ammo_sheet.csv";
    const std::string level = data->Read(levelFile);
    const std::string units = data->Read(unitsFile);
    const std::string towersSheet = data->Read(towersFile);
    const std::string ammo = data->Read(ammoFile);
    // The towers the player builds named by the unlocks, as the shipped unlocks name them.
    Unlock(std::to_string(towers::kCannon) + "," + std::to_string(towers::kArrow) + "," +
           std::to_string(towers::kMagic) + "," + std::to_string(towers::kBank));
    const auto release = [this](const wchar_t* name) {
        Hud()->targets = {{name, -1, {0, 0, 100, 100}}};
        gametest::Tap(*map, 50, 50);
    };
    struct Way
    {
        const char* name;
        NQScreenState state;
        std::function<void()> take;
    };
    const Way ways[] = {
        {"the pause menu's Restart", screen::kIngameMenu, [this] { map->OnResultCommand(L"restart"); }},
        {"Restart on a won level's result", screen::kWon, [&] { release(L"restart"); }},
        {"Restart on a lost level's result", screen::kLost, [&] { release(L"restart"); }},
        {"the shop's way back to a lost level", screen::kShop,
         [&] {
             map->mPendingResult = 1;
             release(L"return_ac");
         }},
        {"the way on to the next level", screen::kShop, [this] { Hud()->HUD::NextLevel(); }},
        {"a pending start", screen::kPlaying,
         [this] {
             map->mLoadState = kLoadPending;
             map->Update(kFrameTime);
         }},
    };
    struct Damage
    {
        const char* name;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"the level file cut in half",
         [&] {
             for (const std::string& file : {levelFile, nextLevelFile})
                 data->Write(file, level.substr(0, level.size() / 2));
         }},
        {"the units sheet cut to 300 bytes", [&] { data->Write(unitsFile, units.substr(0, 300)); }},
        // Whole rows all: only the towers the unlocks name tell it.
        {"the towers sheet cut before its magic towers",
         [&] {
             data->Write(towersFile,
                         towersSheet.substr(0, towersSheet.find("\n" + std::to_string(towers::kMagic) + ";") + 1));
         }},
        {"the ammo sheet emptied", [&] { data->Write(ammoFile, ""); }},
        {"the ammo sheet cut to its header", [&] { data->Write(ammoFile, ammo.substr(0, ammo.find('\n') + 1)); }},
    };
    NQTower* tower = BuildOn(kOpenSpot, towers::kArrow);
    ASSERT_NE(tower, nullptr);
    hvtest::CaptureLog();
    for (const Damage& damage : damages)
        for (const Way& way : ways)
        {
            SCOPED_TRACE(std::string(damage.name) + ", " + way.name);
            data->Write(levelFile, level);
            data->Write(nextLevelFile, level);
            data->Write(unitsFile, units);
            data->Write(towersFile, towersSheet);
            data->Write(ammoFile, ammo);
            damage.apply();
            map->mScreenState = way.state;
            map->mLevel = 0;
            map->mPendingResult = -1;
            const std::wstring levelPath = map->mLevelPath;
            const size_t waves = map->mWaveManager->mWaves.size();
            const size_t points = map->mPoints->size();
            const int32_t gems = Economy().mGems;
            const std::string profilesBefore = profiles->FileText();
            gametest::CallLog().clear();
            hvtest::LogLines().clear();
            way.take();
            EXPECT_EQ(gametest::CountCalls("HUD.ShowLevelSelect"), 1);
            EXPECT_EQ(gametest::CountCalls("HUD.ShowModalMessage level_refused_caption|level_refused_message|6"), 1);
            EXPECT_EQ(map->mScreenState, screen::kModalMessage);
            EXPECT_EQ(map->mSpeed, 0.0f);
            EXPECT_EQ(hvtest::CountLogLinesWith(L"cannot be opened"), 1);
            // The battle as it stood, its file and its units.
            ASSERT_EQ(map->mTowers.size(), 1u);
            EXPECT_EQ(map->mTowers[0], tower);
            EXPECT_EQ(map->mLevelPath, levelPath);
            EXPECT_EQ(map->mWaveManager->mWaves.size(), waves);
            EXPECT_EQ(map->mPoints->size(), points);
            EXPECT_NE(map->mUnitDatabase->FindProto(gametest::units::kTank), nullptr);
            EXPECT_NE(map->mUnitDatabase->FindProto(towers::kMagic), nullptr);
            EXPECT_EQ(Economy().mGems, gems);
            EXPECT_EQ(profiles->FileText(), profilesBefore);
        }

    // The data whole again, the same ways start the level.
    data->Write(unitsFile, units);
    data->Write(towersFile, towersSheet);
    data->Write(ammoFile, ammo);
    for (const std::string& file : {levelFile, nextLevelFile})
        data->Write(file, level);
    map->mScreenState = screen::kIngameMenu;
    // Unlocked all at once again: the named ones would be announced first.
    Unlock("-1");
    map->OnResultCommand(L"restart");
    EXPECT_EQ(map->mScreenState, screen::kPlaying);
    EXPECT_TRUE(map->mTowers.empty());
}
} // namespace
