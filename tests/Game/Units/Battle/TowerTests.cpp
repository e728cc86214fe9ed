// Towers: building, selling and upgrading, targeting, turning and firing,
// the enemies' auras, income and in-place upgrades.
#include "TowerFixture.h"

#include "CallLog.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Units/Modifiers/FireSplashModifier.h"
#include "Game/Units/GameMath.h"
#include "Game/Units/NQBullet.h"
#include "Game/Units/NQBulletManager.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Units/NQParticle.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQTower.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/Modifiers/StunModifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using gametest::TowerTest;
namespace towers = gametest::towers;
namespace units = gametest::units;

constexpr float kDt = 0.0625f;

// The newest floating icon, or null when none has been shown.
NQFloatingIcon* LastIcon(NQMap* map)
{
    return map->mFloatingIcons->mIcons.empty() ? nullptr : map->mFloatingIcons->mIcons.back();
}

// --- building ---

TEST_F(TowerTest, ShortGoldOpensTheGemsQuestionAndAcceptingBuilds)
{
    // The magic tower costs 150, so 130 gold is 20 short; the 3 gems are enough for the question
    // to open.
    Economy().mGold = 130;
    Economy().mGems = 3;
    EXPECT_EQ(BuildOn(0, towers::kMagic), nullptr);
    EXPECT_EQ(map->mScreenState, screen::kGemsForGold);
    // The refused build is kept pending so that accepting can finish it without asking again.
    EXPECT_EQ(map->mPendingBuild.proto, Proto(towers::kMagic));
    EXPECT_EQ(map->mPendingBuild.spot, SpotFrame(0));
    EXPECT_EQ(map->mPendingBuild.price, 150.0f);
    EXPECT_EQ(map->mPendingUpgrade.tower, nullptr);
    ASSERT_EQ(gametest::CountCalls("HUD.ShowModalDialog gems|pay 3 gems for 150 gold|-1"), 1);
    EXPECT_TRUE(map->mTowers.empty());

    // Accepting pays with gems only: they drop from 3 to 0 while the 130 gold stays untouched.
    AcceptGemsQuestion();
    EXPECT_EQ(Economy().mGems, 0);
    EXPECT_EQ(Economy().mGold, 130);
    ASSERT_EQ(map->mTowers.size(), 1u);
    EXPECT_EQ(CountEvent(L"tower_built"), 1);
}

TEST_F(TowerTest, ShortGoldAndGemsDoNothing)
{
    Economy().mGold = 130;
    // One gem fewer than the passing case above, so the build fails silently with no dialog and no
    // pending build.
    Economy().mGems = 2;
    EXPECT_EQ(BuildOn(0, towers::kMagic), nullptr);
    EXPECT_EQ(map->mScreenState, screen::kPlaying);
    EXPECT_EQ(map->mPendingBuild.proto, nullptr);
    EXPECT_EQ(gametest::CountCalls("HUD.ShowModalDialog"), 0);
    EXPECT_EQ(Economy().mGold, 130);
}

TEST_F(TowerTest, ABrokenPriceIsTruncated)
{
    // A fractional price is cut down, not rounded: 100.7 charges 100, leaving 200 - 100 = 100, and
    // counts 100 as spent.
    Proto(towers::kCannon)->cost = 100.7f;
    Economy().mGold = 200;
    ASSERT_NE(BuildOn(0, towers::kCannon), nullptr);
    EXPECT_EQ(Economy().mGold, 100);
    EXPECT_EQ(Economy().mSpentGold, 100);
}

TEST_F(TowerTest, ABuildHidesTheSpotAndStandsAtItsCentre)
{
    // The cannon costs 100, which gives the 900 left at the end.
    NQTower* tower = BuildOn(0, towers::kCannon);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(SpotFrame(0)->mShown, 0);
    EXPECT_EQ(tower->mX, 400.0f);
    EXPECT_EQ(tower->mY, 330.0f);
    // A new tower starts paused and invisible, then fades in at 1.5 opacity per second.
    EXPECT_EQ(tower->mState, NQTower::kPause);
    EXPECT_EQ(tower->mOpacity, 0.0f);
    EXPECT_EQ(tower->mFadeRate, 1.5f);
    EXPECT_EQ(CountTag(L"buildTower"), 1);
    ASSERT_EQ(map->mLooseEmitters.size(), 1u);
    const auto at = map->mLooseEmitters[0]->GetPosition();
    EXPECT_EQ(at[0], 400.0f);
    EXPECT_EQ(at[1], 330.0f);
    EXPECT_EQ(Economy().mGold, 900);
}

TEST_F(TowerTest, ANewBoosterLeadsTheTowerList)
{
    NQTower* cannon = BuildOn(0, towers::kCannon);
    NQTower* magic = BuildOn(1, towers::kMagic);
    // The booster is built last, straight onto spot 2 without a price check, yet the expected list
    // puts it first.
    NQTower* booster = map->BuildTower(Proto(towers::kMagic + 1), SpotFrame(2));
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(map->mTowers, (std::vector<NQTower*>{booster, cannon, magic}));
    // An upgrade into a booster sorts the list again.
    UpgradeBranch(magic, 200, 0.0f);
    EXPECT_EQ(map->mTowers.size(), 3u);
    // After magic becomes a booster, the two boosters lead and the cannon, the only plain tower,
    // falls to the end.
    EXPECT_EQ(map->mTowers[2], cannon);
}

TEST_F(TowerTest, FindTowerAtAndFindSpotEntryAt)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    // The tower answers up to 449 on x but not at 450, 50 from its centre.
    EXPECT_EQ(map->FindTowerAt(449, 330), tower);
    EXPECT_EQ(map->FindTowerAt(450, 330), nullptr);
    // The built spot is hidden; the free one answers within 40, edge included.
    EXPECT_EQ(map->FindSpotEntryAt(400, 330), nullptr);
    // (250, 370) lies exactly 40 below spot 1, so the edge counts; 371 is past it.
    EXPECT_EQ(map->FindSpotEntryAt(250, 370), SpotFrame(1));
    EXPECT_EQ(map->FindSpotEntryAt(250, 371), nullptr);
    // A decoration picture near the point is no spot.
    auto* decoration = new NQFrameEntry;
    // The decoration sits in the decoration set, not among the spots, so a hit on its corner must
    // not be reported as a spot.
    decoration->mRect[0] = 600;
    decoration->mRect[1] = 100;
    map->mDecorationSet->mFrames.push_back(decoration);
    EXPECT_EQ(map->FindSpotEntryAt(600, 100), nullptr);
}

TEST_F(TowerTest, BuyingASpotSpendsBothPrices)
{
    // Spot 3 wants 30 gold and 5 gems; enough gems do not make up for 29 gold.
    Economy().mGold = 29;
    Economy().mGems = 5;
    EXPECT_FALSE(BuySpot(3));
    Economy().mGold = 30;
    ASSERT_TRUE(BuySpot(3));
    EXPECT_EQ(Economy().mGold, 0);
    EXPECT_EQ(Economy().mGems, 0);
    EXPECT_TRUE(SpotFrame(3)->mSpot->mOwned);
    EXPECT_EQ(CountTag(L"buySpot"), 1);
    EXPECT_EQ(CountEvent(L"buildspot_bought"), 1);
}

// --- selling ---

TEST_F(TowerTest, SellRefundsHalfTheValueWithAKnownParent)
{
    // The refund is half the tower's value, where the value adds the parent's price when the
    // parent can be found.
    struct Case
    {
        int level;
        int parent; // 0: as in the sheet
        int refund;
    };
    // Level 0 gives 100 / 2 = 50; level 1 adds its parent's 100 to its own 150 for 250 / 2 = 125;
    // with parent 99999, which is not found, only 150 / 2 = 75 is refunded.
    const Case cases[] = {{0, 0, 50}, {1, 0, 125}, {1, 99999, 75}};
    for (const Case& c : cases)
    {
        // The parent override stays in the sheet, so it comes in the last case, after the cases
        // that need the sheet's own parent.
        if (c.parent)
            Proto(towers::kCannon + 1)->parent = c.parent;
        Economy().mGold = 1000;
        NQTower* tower = BuildOn(0, towers::kCannon);
        ASSERT_NE(tower, nullptr);
        // The upgrade is bought for 0 gold, so the refund follows the sheet values and not what
        // was actually paid.
        if (c.level)
            UpgradeBranch(tower, c.level, 0.0f);
        // Zeroing gold makes the balance after the sale equal to the refund alone.
        Economy().mGold = 0;
        Sell(tower);
        EXPECT_EQ(Economy().mGold, c.refund) << c.level << " " << c.parent;
        EXPECT_TRUE(map->mTowers.empty());
    }
}

TEST_F(TowerTest, SellingTakesTheTowersBulletsAndSourcesAndShowsTheSpot)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    NQTower* other = BuildOn(1, towers::kCannon);
    NQEnemy* enemy = EnemyAt(units::kTank, 400, 400);
    // Bullets from both towers are queued so the sale can be shown to remove only the sold tower's
    // bullet.
    map->mBullets->Add(new NQBullet(tower, enemy));
    map->mBullets->Add(new NQBullet(other, enemy));
    // The stun keeps its place on the enemy; selling only clears its source pointer, and the map's
    // fire modifier is cleared the same way.
    enemy->mModifiers.push_back(new StunModifier("speed", 0.5f, 3.0f, tower));
    auto* fire = new FireSplashModifier("", 1.0f, 10.0f, tower, 400, 400, 64);
    PlaceMapModifier(fire);
    map->mTowers.front()->mDebuffed = false;

    Sell(tower);
    ASSERT_EQ(map->mBullets->mBullets.size(), 1u);
    EXPECT_EQ(map->mBullets->mBullets[0]->mTower, other);
    EXPECT_EQ(enemy->mModifiers.back()->mSource, nullptr);
    EXPECT_EQ(fire->mSource, nullptr);
    EXPECT_EQ(SpotFrame(0)->mShown, 1);
    EXPECT_EQ(CountTag(L"sellTower"), 1);
    EXPECT_EQ(map->mTowers, std::vector<NQTower*>{other});
}

TEST_F(TowerTest, SellingABeamTowerFreesAHeldTargetButNotADyingOne)
{
    // A teleport-held target goes back to walking when its beam tower is sold, while a dying one
    // keeps dying; either way the beam's modifiers are removed.
    for (const int state : {NQEnemy::kTeleportHeld, NQEnemy::kDying})
    {
        NQTower* tower = BuildOn(0, towers::kMagic);
        NQEnemy* enemy = EnemyAt(units::kTank, 400, 400);
        tower->mTarget = enemy;
        // Launching at an assigned target creates the beam and puts its modifier on the enemy,
        // which the asserts below depend on.
        tower->Launch();
        ASSERT_NE(tower->mBeam, nullptr);
        NQBeamParticle* beam = tower->mBeam;
        ASSERT_FALSE(enemy->mModifiers.empty());
        enemy->mState = state;
        Sell(tower);
        EXPECT_EQ(enemy->mState, state == NQEnemy::kTeleportHeld ? NQEnemy::kWalking : NQEnemy::kDying);
        EXPECT_TRUE(enemy->mModifiers.empty());
        EXPECT_FALSE(beam->IsPlaying());
        // The stopped beam stays in the particle list until the next particle update removes it.
        UpdateParticles(kDt);
        EXPECT_TRUE(map->mParticles.empty());
    }
}

TEST_F(TowerTest, SellingRemovesTheAuraSprites)
{
    Proto(units::kGrunt)->blocktower = true;
    // A grunt 50 below the tower is inside the blocking reach of r 100, so one update disables the
    // tower and adds one aura sprite, which the sale must take away.
    Proto(units::kGrunt)->r = 100.0f;
    NQTower* tower = BuildOn(0, towers::kCannon);
    EnemyAt(units::kGrunt, 400, 380);
    const size_t before = map->mSprites->size();
    tower->Update(kDt);
    EXPECT_TRUE(tower->mDisabled);
    EXPECT_EQ(map->mSprites->size(), before + 1);
    Sell(tower);
    EXPECT_EQ(map->mSprites->size(), before);
}

// --- upgrading ---

TEST_F(TowerTest, UpgradeTextHasALineForEachChangedValue)
{
    // Each upgrade line shows the change in percent; a value that does not change, or a base it
    // cannot be measured against, leaves out its line.
    struct Case
    {
        int line;
        int level;
        float oldStrength;
        float newCooldown;
        const char* text;
    };
    // With an old strength of 0 there is no damage line. A new cooldown of 1.0 adds no rate line
    // but 0.5 adds rate 100. The bank's old strength of -1 leaves only its income line.
    const Case cases[] = {
        {towers::kCannon, 1, 10.0f, 1.0f, "range 6\ndamage 50"},
        {towers::kCannon, 1, 0.0f, 1.0f, "range 6"},
        {towers::kCannon, 1, 10.0f, 0.5f, "range 6\ndamage 50\nrate 100"},
        {towers::kBank, 1, -1.0f, 5.0f, "income 100"},
    };
    for (const Case& c : cases)
    {
        // The base proto's strength and the upgrade proto's cooldown are set for each case, and
        // the upgrade proto's id is the line id plus the level.
        Proto(c.line)->strength = c.oldStrength;
        Proto(c.line + c.level)->cooldown = c.newCooldown;
        NQTower* tower = BuildOn(0, c.line);
        UpgradeBranch(tower, c.level, 10.0f);
        NQFloatingIcon* icon = LastIcon(map);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(gametest::Narrow(icon->text), c.text) << c.line;
        // The text icon appears 30 above the tower's centre and lasts 2.5 s.
        EXPECT_EQ(icon->kind, 5);
        EXPECT_EQ(icon->x, 400.0f);
        EXPECT_EQ(icon->y, 300.0f);
        EXPECT_EQ(icon->life, 2.5f);
        // Selling frees spot 0 for the next case's build.
        Sell(tower);
    }
}

TEST_F(TowerTest, AnIncomeOfZeroGivesNoIncomeLine)
{
    Proto(towers::kBank)->goldIncome = 0;
    NQTower* tower = BuildOn(0, towers::kBank);
    UpgradeBranch(tower, 1, 10.0f);
    // With zero income even the income line is dropped, but the icon is still shown, only empty.
    EXPECT_EQ(gametest::Narrow(LastIcon(map)->text), "");
}

TEST_F(TowerTest, AnUpgradeSetsTheLevelAndStartsItsEffect)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    // One in-place tier is bought first to show that an upgrade resets the tier count to 0.
    BuyInPlace(tower);
    ASSERT_EQ(tower->mTierCount, 1);
    const int gold = Economy().mGold;
    UpgradeBranch(tower, 1, 150.5f);
    // 150.5 is cut to 150, just as build prices are.
    EXPECT_EQ(Economy().mGold, gold - 150);
    EXPECT_EQ(tower->mLevel, 1);
    EXPECT_EQ(tower->GetProto(-1), Proto(towers::kCannon + 1));
    EXPECT_EQ(tower->mTierCount, 0);
    EXPECT_EQ(tower->mState, NQTower::kIdle);
    // The upgrade effect sits 15 below the tower's centre, at (400, 345).
    const auto at = map->mLooseEmitters.back()->GetPosition();
    EXPECT_EQ(at[0], 400.0f);
    EXPECT_EQ(at[1], 345.0f);
    EXPECT_EQ(CountTag(L"upgradeTower"), 1);
    EXPECT_EQ(CountEvent(L"tower_upgraded"), 1);
}

TEST_F(TowerTest, AnUpgradeShortOfGoldAsksForGems)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    Economy().mGold = 100;
    Economy().mGems = 3;
    // 100 gold is short of 150; the upgrade key is kept pending while the level stays at 0 until
    // the gems are accepted.
    UpgradeBranch(tower, 1, 150.0f);
    EXPECT_EQ(map->mScreenState, screen::kGemsForGold);
    EXPECT_EQ(map->mPendingUpgrade.tower, tower);
    EXPECT_EQ(map->mPendingUpgrade.key, 1);
    EXPECT_EQ(map->mPendingBuild.proto, nullptr);
    EXPECT_EQ(tower->mLevel, 0);
    // As with builds, accepting pays in gems and leaves the gold alone.
    AcceptGemsQuestion();
    EXPECT_EQ(tower->mLevel, 1);
    EXPECT_EQ(Economy().mGold, 100);
    EXPECT_EQ(Economy().mGems, 0);
}

TEST_F(TowerTest, AnUnknownLevelDoesNothing)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    const int gold = Economy().mGold;
    // Key 7 has no upgrade in the sheet, so nothing is charged and nothing changes.
    UpgradeBranch(tower, 7, 10.0f);
    EXPECT_EQ(tower->mLevel, 0);
    EXPECT_EQ(Economy().mGold, gold);
}

// --- in-place upgrades and income ---

TEST_F(TowerTest, InPlaceUpgradesChargeCountAndLast)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    Economy().mGold = 100;
    // An in-place tier costs 40 (100 down to 60) and raises the bonus to range 150 and strength 15
    // for as long as it is held.
    BuyInPlace(tower);
    EXPECT_EQ(Economy().mGold, 60);
    EXPECT_EQ(tower->mTierCount, 1);
    for (int frame = 0; frame < 3; ++frame)
    {
        StepFrames(1);
        EXPECT_EQ(tower->mBonus->r, 150.0f) << frame;
        EXPECT_EQ(tower->mBonus->strength, 15.0f) << frame;
    }
    // One gold short of 40: the purchase is refused and no gold is taken.
    Economy().mGold = 39;
    BuyInPlace(tower);
    EXPECT_EQ(tower->mTierCount, 1);
    EXPECT_EQ(Economy().mGold, 39);
    Economy().mGold = 100;
    BuyInPlace(tower);
    EXPECT_EQ(tower->mTierCount, 2);
    // Two tiers is the cap; a third purchase neither adds a tier nor charges, so the gold stays at
    // 60.
    BuyInPlace(tower);
    EXPECT_EQ(tower->mTierCount, 2);
    EXPECT_EQ(Economy().mGold, 60);
}

TEST_F(TowerTest, IncomeUsesTheUpgradedIncomeAndTheSpotsMultiplier)
{
    NQTower* rich = BuildOn(0, towers::kBank);
    // Spot 2 has no income multiplier, so this bank is built there directly to show that it pays
    // nothing.
    NQTower* poor = map->BuildTower(Proto(towers::kBank), SpotFrame(2));
    ASSERT_NE(poor, nullptr);
    Economy().mGold = 0;
    // Spot 0's income multiplier of 1.5 gives the 15 paid here, shown as "+15". Paying also puts
    // the tower into its firing state.
    rich->PayIncome();
    EXPECT_EQ(Economy().mGold, 15);
    EXPECT_EQ(gametest::Narrow(LastIcon(map)->text), "+15");
    EXPECT_EQ(rich->mState, NQTower::kFiring);
    poor->PayIncome();
    EXPECT_EQ(Economy().mGold, 15);
    // Both banks play their shot tag, even the one that paid 0.
    EXPECT_EQ(CountTag(L"tower40000shot"), 2);
}

TEST_F(TowerTest, AnIncomeTowerPaysEveryCooldown)
{
    BuildOn(0, towers::kBank);
    Economy().mGold = 0;
    // 5.1 s covers the first 5 s cooldown plus a little slack; each further 5 s adds another 15.
    StepSeconds(5.1f);
    EXPECT_EQ(Economy().mGold, 15);
    StepSeconds(5.0f);
    EXPECT_EQ(Economy().mGold, 30);
}

// --- targeting ---

TEST_F(TowerTest, ReachIsStrictAndTheMarginKeepsTracking)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    // The cannon stands at (400, 330), so this enemy is exactly 150 away. The strict test leaves
    // it out of reach, and the 100 margin takes it in.
    NQEnemy* enemy = EnemyAt(units::kTank, 400, 480);
    std::vector<NQEnemy*> near;
    tower->GetEnemiesInRange(near, 0);
    EXPECT_TRUE(near.empty());
    std::vector<NQEnemy*> wide;
    tower->GetEnemiesInRange(wide, 100);
    EXPECT_EQ(wide.size(), 1u);
    // From idle, the wider tracking reach is enough to pick the target and begin tracking.
    tower->mState = NQTower::kIdle;
    tower->Update(kDt);
    EXPECT_EQ(tower->mTarget, enemy);
    EXPECT_EQ(tower->mState, NQTower::kTracking);
    // At 149.5 the enemy is just inside the strict reach.
    Place(enemy, 400, 479.5f);
    near.clear();
    tower->GetEnemiesInRange(near, 0);
    EXPECT_EQ(near.size(), 1u);
}

TEST_F(TowerTest, WhoIsInRange)
{
    struct Case
    {
        int unit;
        int state;
        float invisible;
        int towerLevel;
        bool in;
    };
    // Hidden (positive invisibility timer), dying and fading enemies are out of range, while
    // teleport-held ones count. The wyvern is seen only by the level-1 arrow tower.
    const Case cases[] = {
        {units::kTank, NQEnemy::kWalking, 0.0f, 0, true},   {units::kTank, NQEnemy::kWalking, 0.5f, 0, false},
        {units::kTank, NQEnemy::kDying, 0.0f, 0, false},    {units::kTank, NQEnemy::kFading, 0.0f, 0, false},
        {units::kTank, NQEnemy::kTeleportHeld, 0.0f, 0, true}, {units::kWyvern, NQEnemy::kWalking, 0.0f, 0, false},
        {units::kWyvern, NQEnemy::kWalking, 0.0f, 1, true}, {units::kTank, NQEnemy::kWalking, 0.0f, 1, true},
    };
    for (const Case& c : cases)
    {
        NQTower* tower = BuildOn(0, towers::kArrow);
        if (c.towerLevel)
            UpgradeBranch(tower, c.towerLevel, 0.0f);
        NQEnemy* enemy = EnemyAt(c.unit, 400, 400);
        enemy->mState = c.state;
        enemy->mInvisibleTimer = c.invisible;
        std::vector<NQEnemy*> list;
        tower->GetEnemiesInRange(list, 0);
        EXPECT_EQ(!list.empty(), c.in) << c.unit << " " << c.state << " " << c.towerLevel;
        // The tower is sold and the enemy moved far away so that neither one counts in the next
        // case.
        Sell(tower);
        Place(enemy, -5000, -5000);
    }
}

TEST_F(TowerTest, ANonShootingTowerNeverTargets)
{
    // A bank has no shot, so no enemy is ever taken as its target, however long it updates.
    NQTower* tower = BuildOn(0, towers::kBank);
    EnemyAt(units::kTank, 400, 400);
    for (int i = 0; i < 10; ++i)
        tower->Update(kDt);
    EXPECT_EQ(tower->mTarget, nullptr);
}

TEST_F(TowerTest, ChoosingPrefersFlyersThenLowHealthThenNearness)
{
    NQTower* tower = BuildOn(0, towers::kArrow);
    // Distances from the tower are 50, 100, 90 and 90. The two grunts at 90 tie, and the one
    // listed first wins.
    NQEnemy* strong = EnemyAt(units::kTank, 400, 380);
    NQEnemy* weakFar = EnemyAt(units::kGrunt, 400, 430);
    NQEnemy* weakNear = EnemyAt(units::kGrunt, 400, 420);
    NQEnemy* twin = EnemyAt(units::kGrunt, 400, 420);
    std::vector<NQEnemy*> list = {strong, weakFar, weakNear, twin};
    EXPECT_EQ(tower->ChooseTarget(list, nullptr, true), weakNear);
    // A current target in the list stays.
    EXPECT_EQ(tower->ChooseTarget(list, strong, true), strong);
    // Without preference: the nearest.
    EXPECT_EQ(tower->ChooseTarget(list, nullptr, false), strong);
    // The flyer wins while preference is on, even though it is the farthest of all.
    NQEnemy* flyer = EnemyAt(units::kWyvern, 400, 470);
    list.push_back(flyer);
    EXPECT_EQ(tower->ChooseTarget(list, nullptr, true), flyer);
    // A selected enemy in the list beats even the current target.
    map->mSelectedEnemy = weakFar;
    EXPECT_EQ(tower->ChooseTarget(list, strong, true), weakFar);
}

TEST_F(TowerTest, TheSelectionWinsOnlyInsideTheReach)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    // The inside tank is 70 away and the outside one 170, beyond the cannon's reach of 150.
    NQEnemy* inside = EnemyAt(units::kTank, 400, 400);
    NQEnemy* outside = EnemyAt(units::kTank, 400, 500);
    map->mSelectedEnemy = outside;
    tower->Update(kDt);
    EXPECT_EQ(tower->mTarget, inside);
    // At 80 away the selected enemy is now in reach and takes over from the nearer one.
    Place(outside, 400, 410);
    tower->Update(kDt);
    EXPECT_EQ(tower->mTarget, outside);
}

// --- turning and firing ---

TEST_F(TowerTest, SnapAngleChangesOnlyOnASectorChange)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    // 101.25 is a whole number of 11.25-degree sectors; an input in the same sector keeps the
    // stored target.
    tower->mTargetAngle = 101.25f;
    tower->SnapAngle(200.0f);
    EXPECT_EQ(tower->mTargetAngle, 101.25f);
    // When the sector changes the target is set anew; in these cases it comes out 90 below the
    // input, wrapped into 0 to 360 (205 gives 115, 45 gives 315).
    tower->SnapAngle(205.0f);
    EXPECT_EQ(tower->mTargetAngle, 115.0f);
    tower->SnapAngle(45.0f);
    EXPECT_EQ(tower->mTargetAngle, 315.0f);
}

TEST_F(TowerTest, TurningGoesTheShortWayThroughNorth)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    tower->mPauseTimer = 1000.0f;
    tower->mAngle = 350.0f;
    tower->mTargetAngle = 10.0f;
    bool wrapped = false;
    // The loop stops once the angle rounds into sector 1, 5.625 to 16.875 degrees, with a bound of
    // 200 steps.
    for (int i = 0; i < 200 && int(tower->mAngle / 11.25f + 0.5f) != 1; ++i)
    {
        const float before = tower->mAngle;
        tower->Update(0.001f);
        // A drop in the angle shows it wrapped past 360 toward 10 rather than turning back the
        // long way.
        wrapped = wrapped || tower->mAngle < before;
    }
    EXPECT_TRUE(wrapped);
    // At 360 degrees per second each 0.001 s step turns 0.36 degrees, so the first angle in sector
    // 1 lies within 0.4 of 5.625.
    EXPECT_NEAR(tower->mAngle, 5.625f, 0.4f);
}

TEST_F(TowerTest, TurningIs360DegreesPerSecondAndStopsOnTheTarget)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    tower->mPauseTimer = 1000.0f;
    tower->mAngle = 0.0f;
    tower->mTargetAngle = 90.0f;
    tower->Update(0.1f);
    EXPECT_NEAR(tower->mAngle, 36.0f, 1e-4f);
    tower->mAngle = 80.0f;
    // 80 plus 36 would pass 90, so the turn stops on the target.
    tower->Update(0.1f);
    EXPECT_EQ(tower->mAngle, 90.0f);
}

TEST_F(TowerTest, ADebuffedTowerReloadsHalfAgainSlower)
{
    Proto(towers::kCannon)->cooldown = 2.0f;
    Proto(units::kGrunt)->debufftower = true;
    Proto(units::kGrunt)->r = 200.0f;
    NQTower* tower = BuildOn(0, towers::kCannon);
    NQEnemy* enemy = EnemyAt(units::kGrunt, 400, 400);
    tower->mTarget = enemy;
    tower->mState = NQTower::kFiring;
    // The loop steps until the shot sets the reload timer, at most 10 times.
    for (int i = 0; i < 10 && tower->mReloadTimer == 0.0f; ++i)
        tower->Update(kDt);
    EXPECT_TRUE(tower->mDebuffed);
    // A cooldown of 2 is stretched by half to 3 under the debuff.
    EXPECT_EQ(tower->mReloadTimer, 3.0f);
}

TEST_F(TowerTest, ARotatingTowerFiresFourFramesAfterItStarts)
{
    NQTower* tower = BuildOn(0, towers::kArrow);
    NQEnemy* enemy = EnemyAt(units::kTank, 400, 400);
    tower->mTarget = enemy;
    tower->mState = NQTower::kFiring;
    tower->mAnimTime = 0.0f;
    // Three steps of 0.0625 s are not enough; the shot goes out on the fourth, 0.25 s into the
    // animation.
    for (int i = 0; i < 3; ++i)
        tower->Update(kDt);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    tower->Update(kDt);
    EXPECT_EQ(map->mBullets->mBullets.size(), 1u);
    // The reload timer is set to the arrow tower's cooldown of 0.5.
    EXPECT_EQ(tower->mReloadTimer, 0.5f);
    EXPECT_EQ(CountTag(L"tower20000shot"), 1);
}

TEST_F(TowerTest, ALobbedShotHoldsItsTowerUntilItIsDeleted)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    // Level 2 of the cannon line fires the lobbed shot that this test follows.
    UpgradeBranch(tower, 2, 0.0f);
    EnemyAt(units::kTank, 400, 400);
    // The step loops are bounded (240 frames here, 2000 in total below) so a stuck state fails the
    // test instead of hanging it.
    for (int i = 0; i < 240 && tower->mState != NQTower::kLobbedWait; ++i)
        StepFrames(1);
    ASSERT_EQ(tower->mState, NQTower::kLobbedWait);
    // While the shell is in flight the tower drops its target and waits, and only the shell's
    // removal frees it.
    EXPECT_EQ(tower->mTarget, nullptr);
    ASSERT_EQ(map->mBullets->mBullets.size(), 1u);
    while (!map->mBullets->mBullets.empty() && framesStepped < 2000)
    {
        EXPECT_EQ(tower->mState, NQTower::kLobbedWait);
        StepFrames(1);
    }
    EXPECT_NE(tower->mState, NQTower::kLobbedWait);
}

TEST_F(TowerTest, TheIdlePauseRunsAtTwiceItsSpeed)
{
    NQTower* tower = BuildOn(0, towers::kCannon);
    tower->mState = NQTower::kTurning;
    // Reaching its target angle while turning sends the tower into a 3 s pause.
    tower->mAngle = tower->mTargetAngle = 90.0f;
    tower->Update(kDt);
    ASSERT_EQ(tower->mState, NQTower::kPause);
    EXPECT_EQ(tower->mPauseTimer, 3.0f);
    // The pause counts twice the real time. 23 steps are 1.4375 s, counted as 2.875, still paused;
    // the 24th makes 1.5 s, counted as 3, and the tower goes idle.
    for (int i = 0; i < 23; ++i)
        tower->Update(kDt);
    EXPECT_EQ(tower->mState, NQTower::kPause);
    tower->Update(kDt);
    EXPECT_EQ(tower->mState, NQTower::kIdle);
}

TEST_F(TowerTest, ATeleportShotHoldsItsTargetWithOneBeam)
{
    NQTower* tower = BuildOn(0, towers::kMagic);
    NQEnemy* enemy = EnemyAt(units::kTank, 400, 400);
    // The magic tower fires by itself during normal frames; the loop waits, at most 600 frames,
    // until its shot holds the tank.
    for (int i = 0; i < 600 && enemy->mState != NQEnemy::kTeleportHeld; ++i)
        StepFrames(1);
    ASSERT_EQ(enemy->mState, NQEnemy::kTeleportHeld);
    EXPECT_EQ(map->mParticles.size(), 1u);
    EXPECT_EQ(tower->mState, NQTower::kHolding);
    ASSERT_NE(tower->mBeam, nullptr);
    // The beam lasts about a quarter second, and the tower stays holding after it is gone.
    StepSeconds(0.25f);
    EXPECT_EQ(tower->mBeam, nullptr);
    EXPECT_EQ(map->mParticles.size(), 0u);
    EXPECT_EQ(tower->mState, NQTower::kHolding);
    // The hold ends with the teleport, which frees the tower.
    StepSeconds(3.0f);
    EXPECT_NE(tower->mState, NQTower::kHolding);
    EXPECT_EQ(CountTag(L"teleportEnemy"), 1);
}

// --- auras ---

TEST_F(TowerTest, BlockingReachesItsEdgeFromTheEnemysPosition)
{
    Proto(units::kGrunt)->blocktower = true;
    Proto(units::kGrunt)->r = 100.0f;
    NQTower* tower = BuildOn(0, towers::kCannon);
    NQEnemy* enemy = EnemyAt(units::kGrunt, 400, 380);
    // Only the enemy's logic position counts for the aura; its draw position is moved far away to
    // show it is ignored.
    enemy->mDrawY = 500.0f;
    const size_t sprites = map->mSprites->size();
    tower->Update(kDt);
    EXPECT_TRUE(tower->mDisabled);
    // The aura sprite is counted after a second update, and the blocked tower picks no target.
    tower->Update(kDt);
    EXPECT_EQ(map->mSprites->size(), sprites + 1);
    EXPECT_EQ(tower->mTarget, nullptr);
    // 380.01 is just past 50, half of r 100, so a block reaches half its r, edge included, and the
    // sprite goes away as the block ends.
    Place(enemy, 400, 380.01f);
    tower->Update(kDt);
    EXPECT_FALSE(tower->mDisabled);
    EXPECT_EQ(map->mSprites->size(), sprites);
}

TEST_F(TowerTest, DebuffReachesTheFullRadius)
{
    Proto(units::kGrunt)->debufftower = true;
    // The debuff reaches all of r: exactly 70 away counts and 70.01 does not.
    Proto(units::kGrunt)->r = 70.0f;
    NQTower* tower = BuildOn(0, towers::kCannon);
    NQEnemy* enemy = EnemyAt(units::kGrunt, 400, 400);
    EXPECT_TRUE(map->IsTowerDebuffed(tower));
    Place(enemy, 400, 400.01f);
    EXPECT_FALSE(map->IsTowerDebuffed(tower));
}

TEST_F(TowerTest, AHeldAuraEnemyOrAHammerMarkStopsTheAura)
{
    Proto(units::kGrunt)->blocktower = true;
    Proto(units::kGrunt)->r = 100.0f;
    NQTower* tower = BuildOn(0, towers::kCannon);
    NQEnemy* enemy = EnemyAt(units::kGrunt, 400, 380);
    EXPECT_TRUE(map->IsTowerBlocked(tower));
    // Setting mSlow to the grunt's full speed stops its aura, and a hammer mark on the tower stops
    // it too.
    enemy->mSlow = Proto(units::kGrunt)->speed;
    EXPECT_FALSE(map->IsTowerBlocked(tower));
    enemy->mSlow = 0.0f;
    tower->mHammerMark = 1;
    EXPECT_FALSE(map->IsTowerBlocked(tower));
}
} // namespace

namespace
{
// While the wave manager's tower queries are built, a tower finds what the
// walk over the whole list finds, in the same order.
TEST_F(TowerTest, TheTowerQueriesAnswerAsTheWalkOverEveryEnemy)
{
    Proto(units::kGrunt)->blocktower = true;
    Proto(units::kGrunt)->r = 100.0f;
    Proto(units::kHealer)->debufftower = true;
    Proto(units::kHealer)->r = 90.0f;
    const int kinds[] = {units::kTank, units::kGrunt, units::kWyvern, units::kHealer, units::kTank};
    // The 150 enemies are spread over x 100 to 799 and y 250 to 549; every 7th is hidden and every
    // 11th is dying, so the filters are tested as well.
    for (int i = 0; i < 150; ++i)
    {
        NQEnemy* enemy = EnemyAt(kinds[i % 5], 100.0f + float(i * 37 % 700), 250.0f + float(i * 53 % 300));
        if (i % 7 == 0)
            enemy->mInvisibleTimer = 1.0f;
        if (i % 11 == 0)
            enemy->mState = NQEnemy::kDying;
    }
    std::vector<NQTower*> built = {BuildOn(0, towers::kCannon), BuildOn(1, towers::kArrow), BuildOn(2, towers::kMagic)};
    // The arrow tower is upgraded so that it sees flyers too.
    UpgradeBranch(built[1], 1, 0.0f);

    struct Answer
    {
        std::vector<NQEnemy*> near;
        std::vector<NQEnemy*> wide;
        bool blocked = false;
        bool debuffed = false;
    };
    // Each answer collects both reaches and both aura checks; one call gives the plain walk, and
    // the same call with the grid built gives the indexed result.
    auto ask = [this](const NQTower* tower) {
        Answer a;
        tower->GetEnemiesInRange(a.near, 0);
        tower->GetEnemiesInRange(a.wide, NQTower::kTrackingMargin);
        a.blocked = map->IsTowerBlocked(tower);
        a.debuffed = map->IsTowerDebuffed(tower);
        return a;
    };
    bool anyBlocked = false;
    bool anyDebuffed = false;
    for (const NQTower* tower : built)
    {
        const Answer walked = ask(tower);
        Waves().BuildTowerQueries();
        ASSERT_NE(Waves().GetGrid(), nullptr);
        const Answer indexed = ask(tower);
        // The queries are dropped after each tower so the next tower's walk runs without the grid
        // again.
        Waves().DropTowerQueries();
        EXPECT_EQ(indexed.near, walked.near);
        EXPECT_EQ(indexed.wide, walked.wide);
        EXPECT_EQ(indexed.blocked, walked.blocked);
        EXPECT_EQ(indexed.debuffed, walked.debuffed);
        // Every tower must see something in both reaches, and the wide one strictly more, so the
        // comparison is not trivially true.
        EXPECT_FALSE(walked.near.empty());
        EXPECT_GT(walked.wide.size(), walked.near.size());
        anyBlocked = anyBlocked || walked.blocked;
        anyDebuffed = anyDebuffed || walked.debuffed;
    }
    // The blocking and debuffing grunts and healers must reach at least one tower, so the aura
    // results are actually compared.
    EXPECT_TRUE(anyBlocked);
    EXPECT_TRUE(anyDebuffed);
}
} // namespace
