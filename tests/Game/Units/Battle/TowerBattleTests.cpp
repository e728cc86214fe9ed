// Whole battles with towers, spells and gems, and the lifetimes of what
// points at enemies, towers and effects.
#include "TowerFixture.h"
#include "WindowText.h"

#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Data/NQLevelRecord.h"
#include "Game/Data/NQProgress.h"
#include "Game/Hud/HUDLevelResultWindow.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQBullet.h"
#include "Game/Units/NQBulletManager.h"
#include "Game/Units/NQCrystallSpecial.h"
#include "Game/Units/NQParticle.h"
#include "Game/Units/NQTower.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using gametest::BattleTest;
using gametest::EntryXml;
using gametest::TowerTest;
using gametest::WaveXml;
namespace towers = gametest::towers;
namespace units = gametest::units;

// The fork with spots at the junction, on the goal link and between the branches.
std::string ForkSpots()
{
    using gametest::SpotXml;
    // All four spots share these parameters.
    const std::vector<std::pair<std::string, float>> plain = {
        {"radius_mult", 1}, {"damage_mult", 10}, {"income_mult", 1}};
    // The junction, the two ends of the goal link, and the spot between the branches.
    return SpotXml(400, 330, plain) + SpotXml(600, 330, plain) + SpotXml(600, 470, plain) +
           SpotXml(250, 400, plain);
}

// Two waves of grunts from both spawn points, a gem dropper in the second.
std::string ForkWaves(int grunts)
{
    std::string first;
    std::string second;
    for (int i = 0; i < grunts; ++i)
    {
        // Entries are spaced 60 apart in entry x. The second wave adds a dropper after its grunts,
        // so it holds grunts + 1 enemies.
        first += EntryXml(units::kGrunt, float(i) * 60.0f);
        second += EntryXml(units::kGrunt, float(i) * 60.0f);
    }
    second += EntryXml(units::kDropper, float(grunts) * 60.0f);
    return WaveXml("timeout=\"2\" spawn=\"1\"", first) + WaveXml("timeout=\"4\" spawn=\"2\"", second);
}

class TowerBattleTest : public BattleTest
{
protected:
    NQMap* StartFork(int grunts, uint32_t seed = kDefaultSeed, int mode = 1)
    {
        // Gold is set to 1000 after the start so build costs can be checked against a known sum.
        StartBattleOn(gametest::WithSpots(gametest::ForkLevelXml(ForkWaves(grunts)), ForkSpots()), mode, seed);
        Economy().mGold = 1000;
        return map;
    }

    void BuildAllFour()
    {
        // An ASSERT inside a void helper returns only from the helper. The calling test goes on
        // and must check HasFailure itself.
        ASSERT_NE(BuildOn(0, towers::kCannon), nullptr);
        ASSERT_NE(BuildOn(1, towers::kArrow), nullptr);
        ASSERT_NE(BuildOn(2, towers::kMagic), nullptr);
        ASSERT_NE(BuildOn(3, towers::kBank), nullptr);
    }

    // The scripted battle: builds, upgrades, sells and casts while the waves run.
    std::vector<uint64_t> ScriptedBattle(uint32_t seed)
    {
        StartFork(6, seed);
        std::vector<uint64_t> digests;
        NQTower* cannon = BuildOn(0, towers::kCannon);
        NQTower* bank = BuildOn(3, towers::kBank);
        int slot = 0;
        // Runs at most 2400 frames and stops as soon as the battle ends. The build, upgrade and
        // sell steps happen at fixed frame numbers, so two runs with one seed see the same script.
        for (int frame = 0; frame < 60 * 40 && map->mScreenState == screen::kPlaying; ++frame)
        {
            if (frame == 120)
                BuyInPlace(cannon);
            if (frame == 240)
                UpgradeBranch(cannon, 1, 150.0f);
            if (frame == 300)
                BuildOn(1, towers::kArrow);
            if (frame == 360)
                BuildOn(2, towers::kMagic);
            if (frame == 600)
                Sell(bank);
            // Spells go out at frames 400, 600, 800, 1000 and 1200, one slot each. That gives the
            // five checked below, but only if the battle is still running at frame 1200.
            if (frame >= 400 && frame % 200 == 0 && slot < 5)
            {
                const NQEnemy* any = Enemies().empty() ? nullptr : Enemies().front();
                CastSpell(slot++, any ? any->mX : 400.0f, any ? any->mY : 400.0f);
            }
            // Every 50 frames, each gem lying on the ground is picked up at its position.
            if (frame % 50 == 0)
                for (NQTowerSpecial* gem : *map->mDrops)
                    if (gem->mState == NQTowerSpecial::kLying)
                        CollectGemAt(int(gem->mX), int(gem->mY));
            StepFrames(1);
            // One digest per frame, so two runs can be compared frame by frame.
            digests.push_back(Digest());
        }
        EXPECT_EQ(slot, 5);
        return digests;
    }
};

TEST_F(TowerBattleTest, TheForkIsWonWithTowersOfAllFourLines)
{
    StartFork(5);
    BuildAllFour();
    const int goldAfterBuilding = Economy().mGold;
    // Cannon 100, arrow 80, magic 150, bank 60: 610 gold left.
    EXPECT_EQ(goldAfterBuilding, 1000 - 100 - 80 - 150 - 60);
    const int frames = StepUntilEnd();
    EXPECT_EQ(map->mScreenState, screen::kWon);
    EXPECT_EQ(map->mLives, map->mMaxLives);
    // Eleven kills with their combos, the bank's income and the kill bonus.
    EXPECT_EQ(Economy().mKillScore, 112);
    EXPECT_EQ(Economy().mGold, 792);
    EXPECT_EQ(CountEvent(L"gem_dropped"), 1);
    // The last kill's gem was still in the air: the win banks it. The result
    // window adds 13 for a first clear with three stars.
    EXPECT_TRUE(map->mDrops->empty());
    EXPECT_EQ(Economy().mGemsGained, 1 + 13);
    // The drawing sets the rotating tower's direction, which its shots start from.
    EXPECT_EQ(frames, 2179);
    EXPECT_GT(CountTag(L"tower10000shot"), 0);
    EXPECT_GT(CountTag(L"tower20000shot"), 0);
    EXPECT_GT(CountTag(L"tower30000shot"), 0);
    EXPECT_GT(CountTag(L"tower40000shot"), 0);
}

// The result window's gems line is every gem the level brought, its star
// gems and the campaign bonus included: the change of the stored gem total.
TEST_F(TowerBattleTest, TheResultGemsLineIsTheChangeOfTheStoredGems)
{
    constexpr int kEasy = 0;
    constexpr int kNormal = 1;
    constexpr int kHard = 2;
    struct Case
    {
        const char* what;
        int mode;
        // Every normal-mode battle of the campaign already won once.
        bool campaignWon;
        // The star gems and the campaign bonus the window pays.
        int award;
    };
    const Case cases[] = {
        {"first three-star win", kNormal, false, 13},
        {"hard", kHard, false, 13},
        {"easy with the campaign bonus", kEasy, true, 13 + HUDLevelResultWindow::kEpisodeBonus},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartFork(5, kDefaultSeed, c.mode);
        BuildAllFour();
        if (c.campaignWon)
        {
            // A one-star normal-mode record for every level of the episode marks the campaign as
            // won.
            NQLevelRecord won;
            won.stars = 1;
            for (int level = 0; level < map->GetLevelCount(map->mEpisode); ++level)
                map->mProgress->StoreLevelResult(map->mEpisode, level, kNormal, won);
        }
        const int storedBefore = map->mProgress->GetGems();
        const int droppedBefore = CountEvent(L"gem_dropped");
        StepUntilEnd();
        ASSERT_EQ(map->mScreenState, screen::kWon);
        ASSERT_EQ(map->mLives, map->mMaxLives);
        const auto& pending = Hud()->mPendingWindows;
        auto* window = pending.empty() ? nullptr : dynamic_cast<HUDLevelResultWindow*>(pending.back());
        ASSERT_NE(window, nullptr);

        const int change = map->mProgress->GetGems() - storedBefore;
        // The dropped-gem event count keeps growing across cases, so only this battle's share is
        // added to the award.
        EXPECT_EQ(change, c.award + CountEvent(L"gem_dropped") - droppedBefore);
        const std::wstring line = gametest::TextOf(*window, L"gems");
        // The line's number follows its last ": ".
        const size_t colon = line.rfind(L": ");
        ASSERT_NE(colon, std::wstring::npos) << gametest::Narrow(line);
        EXPECT_EQ(line.substr(colon + 2), std::to_wstring(change));
    }
}

TEST_F(TowerBattleTest, TheForkIsLostWithTooFewTowers)
{
    // Fifteen grunts per wave against only a bank: nothing is killed and the battle is lost.
    StartFork(15);
    ASSERT_NE(BuildOn(3, towers::kBank), nullptr);
    StepUntilEnd();
    EXPECT_EQ(map->mScreenState, screen::kLost);
    EXPECT_EQ(Economy().mKillScore, 0);
}

TEST_F(TowerBattleTest, AScriptedBattleRunsTheSameTwice)
{
    const std::vector<uint64_t> first = ScriptedBattle(11);
    ASSERT_FALSE(HasFailure());
    // Destroying the level and clearing the effects lets the second run start as the first did.
    DestroyLevel();
    effects.clear();
    const std::vector<uint64_t> second = ScriptedBattle(11);
    EXPECT_EQ(first, second);
    EXPECT_GT(first.size(), 600u);
}

// --- lifetimes ---

using LifetimeTest = TowerTest;

TEST_F(LifetimeTest, SellingABeamTowerWhileItHolds)
{
    NQTower* tower = BuildOn(0, towers::kMagic);
    NQEnemy* enemy = EnemyAt(units::kTank, 400, 400);
    // Steps until the magic tower holds a beam, for at most 600 frames.
    for (int i = 0; i < 600 && !tower->mBeam; ++i)
        StepFrames(1);
    ASSERT_NE(tower->mBeam, nullptr);
    Sell(tower);
    // Four seconds after the sale, the held enemy walks again and no particle is left.
    StepSeconds(4.0f);
    EXPECT_EQ(enemy->mState, NQEnemy::kWalking);
    EXPECT_TRUE(map->mParticles.empty());
}

TEST_F(LifetimeTest, AnEnemyWithoutDeathFramesKilledByABeam)
{
    NQTower* tower = BuildOn(0, towers::kMagic);
    NQEnemy* enemy = EnemyAt(units::kNoDeath, 400, 400);
    // One health point, so the beam's first damage kills it. It leaves play without death frames
    // while the tower still targets it.
    enemy->mHealth = 1.0f;
    for (int i = 0; i < 600 && !Enemies().empty(); ++i)
        StepFrames(1);
    EXPECT_TRUE(Enemies().empty());
    StepSeconds(1.0f);
    EXPECT_EQ(tower->mTarget, nullptr);
    EXPECT_TRUE(map->mParticles.empty());
}

TEST_F(LifetimeTest, ALevelResetWithEverythingAlive)
{
    NQTower* magic = BuildOn(0, towers::kMagic);
    BuildOn(1, towers::kArrow);
    EnemyAt(units::kTank, 400, 400);
    EnemyAt(units::kTank, 260, 400);
    CastSpell(3, 300, 400);
    for (int i = 0; i < 600 && !magic->mBeam; ++i)
        StepFrames(1);
    ASSERT_NE(magic->mBeam, nullptr);
    NQEnemy* dropper = SpawnNow(units::kGrunt);
    // A gem pushed straight into the drops, next to towers, enemies, a spell and a beam. The
    // assert makes sure bullets or particles exist when the level restarts.
    map->mDrops->push_back(new NQCrystallSpecial(dropper));
    ASSERT_FALSE(map->mBullets->mBullets.empty() && map->mParticles.empty());
    map->StartLevel();
    EXPECT_TRUE(map->mTowers.empty());
    EXPECT_TRUE(map->mParticles.empty());
    EXPECT_TRUE(map->mDrops->empty());
    // A second of frames then runs on the reset level.
    StepSeconds(1.0f);
}

TEST_F(LifetimeTest, ASplashSpellKillsWhatTowersTarget)
{
    NQTower* cannon = BuildOn(0, towers::kCannon);
    NQTower* arrow = BuildOn(1, towers::kArrow);
    std::vector<NQEnemy*> victims;
    for (int i = 0; i < 4; ++i)
    {
        // Four no-death enemies 10 apart, from x 300 to 330, with 5 health each.
        victims.push_back(EnemyAt(units::kNoDeath, 300 + float(i) * 10.0f, 400));
        victims.back()->mHealth = 5.0f;
    }
    StepFrames(30);
    EXPECT_TRUE(cannon->mTarget || arrow->mTarget);
    CastSpell(1, victims[1]->mX, victims[1]->mY);
    StepSeconds(2.0f);
    EXPECT_TRUE(Enemies().empty());
    // The splash spell kills them all while towers aim at them. Both towers' targets then end up
    // null.
    EXPECT_EQ(cannon->mTarget, nullptr);
    EXPECT_EQ(arrow->mTarget, nullptr);
}

// A particle library without the tower effects: every use of them goes quiet.
class LeanLibraryTest : public TowerTest
{
protected:
    void SetUp() override
    {
        TowerTest::SetUp();
        render::ParticleSystem* particles = render::ParticleSystem::Instance();
        // Deletes each named emitter and then erases it from the system's map. Names the library
        // lacks are skipped.
        for (const char* name : {"t_line", "build", "upgrade", "trail", "hammer", "portal_1"})
        {
            const auto it = particles->mEmitters.find(name);
            if (it == particles->mEmitters.end())
                continue;
            delete it->second;
            particles->mEmitters.erase(it);
        }
    }
};

TEST_F(LeanLibraryTest, BeamsBuildsUpgradesShotsPortalsAndHammersWithoutTheirEffects)
{
    NQTower* magic = BuildOn(0, towers::kMagic);
    NQTower* arrow = BuildOn(1, towers::kArrow);
    ASSERT_TRUE(magic && arrow);
    // Neither building nor upgrading leaves a loose emitter when its effect is missing.
    EXPECT_TRUE(map->mLooseEmitters.empty());
    UpgradeBranch(arrow, 2, 0.0f);
    EXPECT_TRUE(map->mLooseEmitters.empty());
    EnemyAt(units::kTank, 400, 400);
    EnemyAt(units::kTank, 250, 420);
    CastSpell(3, 300, 400);
    for (int i = 0; i < 60 * 6; ++i)
    {
        StepFrames(1);
        // Every frame, every bullet must be without an emitter.
        for (const NQBullet* bullet : map->mBullets->mBullets)
            EXPECT_EQ(bullet->mEmitter, nullptr);
    }
    EXPECT_EQ(magic->mBeam, nullptr);
    StepSeconds(5.0f);
    // Selling both towers and stepping a second must also run without the effects.
    Sell(magic);
    Sell(arrow);
    StepSeconds(1.0f);
}
} // namespace
