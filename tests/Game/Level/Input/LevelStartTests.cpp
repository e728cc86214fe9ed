// A level start clears what the last battle left on screen: the popups of
// its last kills, its build and upgrade effects and an open ring.
#include "InputFixture.h"

#include "Game/Level/NQFloatingIcons.h"

#include <gtest/gtest.h>

namespace
{
using gametest::InputTest;
namespace towers = gametest::towers;

constexpr float kKillX = 400.0f;
constexpr float kKillY = 300.0f;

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
} // namespace
