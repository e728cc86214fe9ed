// The press on the map: splash screens and intro video, the early wave call,
// enemy selection and the choices on the context ring; and the release that
// opens, closes or replaces the ring.
#include "InputFixture.h"

#include "CallLog.h"
#include "Game/Level/DoubleTap.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQProgress.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQTowerSpecial.h"
#include "PressSettleTime.h"
#include "TempProfileStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using gametest::CountCalls;
using gametest::InputTest;
namespace towers = gametest::towers;
namespace units = gametest::units;

class PressTest : public InputTest
{
protected:
    int Events(const std::wstring& name) const { return CountEvent(name); }

    // No ring, no tower, gold to spare: the open spot's build ring fully open.
    void BuildRingOnTheOpenSpot()
    {
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        while (!map->mTowers.empty())
            map->SellTower(map->mTowers.back());
        SpotFrame(kOpenSpot)->mShown = 1;
        Economy().mGold = 1000;
        TapSpot(kOpenSpot);
        OpenFully();
    }
};

TEST_F(PressTest, EarlyCallPaysForTheSkippedTimeUnlessTheTutorialHoldsTheWaves)
{
    ASSERT_NE(map->mWaveHints, nullptr);
    for (int block : {0, 1, 2, 3})
    {
        SCOPED_TRACE(block);
        Hud()->mBlockUI = block;
        Waves().mClock = 5.0f;
        AddWaveHint(10.4f);
        const float next = map->mWaveHints->mNextWaveTime;
        Economy().mGold = 100;
        map->mFloatingIcons->Clear();
        const int simple = CountTag(L"simple");
        const int forced = Events(L"wave_forced");
        const int presses = CountCalls("HUD.OnMouseDown");
        map->OnMouseDown(120, 115);
        const bool runs = block == 0 || block == 3;
        // The press is the marker's alone, called or held back: the HUD gets none.
        EXPECT_EQ(CountCalls("HUD.OnMouseDown"), presses);
        if (!runs)
        {
            EXPECT_EQ(Economy().mGold, 100);
            EXPECT_EQ(map->mWaveHints->mHints.size(), 1u);
            EXPECT_EQ(CountTag(L"simple"), simple);
            map->mWaveHints->Clear();
            continue;
        }
        EXPECT_EQ(Economy().mGold, 120);
        EXPECT_EQ(Waves().mClock, next);
        EXPECT_TRUE(map->mWaveHints->mHints.empty());
        EXPECT_EQ(CountTag(L"simple"), simple + 1);
        EXPECT_EQ(Events(L"wave_forced"), forced + 1);
        ASSERT_EQ(map->mFloatingIcons->mIcons.size(), 1u);
        const NQFloatingIcon* icon = map->mFloatingIcons->mIcons[0];
        EXPECT_EQ(icon->text, L"+ 20");
        EXPECT_EQ(icon->kind, NQFloatingIcons::kCoin);
        EXPECT_EQ(icon->x, 120.0f);
        EXPECT_EQ(icon->y, 115.0f);
    }
}

TEST_F(PressTest, TheWaveMarkerGoingTellsTheTutorialCalledOrNot)
{
    // A hint at the marker has nothing to point at once the wave starts, either way.
    Waves().mClock = 5.0f;
    AddWaveHint(10.0f);
    const int started = Events(L"wave_started");
    map->OnMouseDown(120, 115);
    EXPECT_EQ(Events(L"wave_started"), started + 1);

    // The next wave runs: no other marker comes while the called one's time passes.
    Waves().Update(0.0f);
    map->mWaveHints->Clear();
    AddWaveHint(0.5f);
    Waves().Update(0.25f);
    EXPECT_EQ(map->mWaveHints->mHints.size(), 1u);
    EXPECT_EQ(Events(L"wave_started"), started + 1);
    Waves().Update(0.5f);
    EXPECT_TRUE(map->mWaveHints->mHints.empty());
    EXPECT_EQ(Events(L"wave_started"), started + 2);
    // Gone is gone: no second event for the same marker.
    Waves().Update(0.5f);
    EXPECT_EQ(Events(L"wave_started"), started + 2);
}

TEST_F(PressTest, SplashAndIntroFinishOnlyOnDone)
{
    struct Case
    {
        NQScreenState state;
        const wchar_t* name;
        const char* opened;
    };
    const Case cases[] = {
        {screen::kSplashScreens, L"done", "HUD.ShowVideoIntro"},
        {screen::kIntroVideo, L"done", "HUD.ShowMainMenu"},
        {screen::kSplashScreens, L"skip", nullptr},
        {screen::kIntroVideo, L"", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(gametest::Narrow(c.name));
        Hud()->targets = {{c.name, -1, {0, 0, 100, 100}}};
        map->mScreenState = c.state;
        gametest::CallLog().clear();
        map->OnMouseDown(50, 50);
        EXPECT_EQ(CountCalls("HUD.CloseTopWindow"), c.opened ? 1 : 0);
        if (c.opened)
        {
            EXPECT_EQ(CountCalls(c.opened), 1);
        }
        EXPECT_EQ(CountCalls("HUD.OnMouseDown"), 1);
        const auto calls = gametest::CallLog();
        // The HUD's press comes last.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().call, "HUD.OnMouseDown 50,50");
    }
}

TEST_F(PressTest, PressOnNothingKeepsTheSelectedEnemy)
{
    NQEnemy* enemy = SpawnNow(units::kTank);
    ASSERT_NE(enemy, nullptr);
    map->mSelectedEnemy = enemy;
    map->OnMouseDown(1000, 20);
    EXPECT_EQ(map->mSelectedEnemy, enemy);
}

TEST_F(PressTest, UnaffordableBuildKeepsTheRingOpenUntilAPressOutside)
{
    Economy().mGold = 10;
    Economy().mGems = 0;
    TapSpot(kOpenSpot);
    ASSERT_NE(Ring(), nullptr);
    OpenFully();
    PressItem(towers::kCannon);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kOpen);
    EXPECT_TRUE(map->mTowers.empty());
    const int presses = CountCalls("HUD.OnMouseDown");
    map->OnMouseDown(10, 10);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);
    // A press on the ring never reaches the HUD.
    EXPECT_EQ(CountCalls("HUD.OnMouseDown"), presses);
}

// One tap, one action: whatever lies under a ring item, the tap on the item
// builds and does nothing else, neither on the press nor on its release.
TEST_F(PressTest, ATapOnAnItemActsOnTheItemAloneWhateverLiesUnderIt)
{
    enum Under
    {
        kMarker,
        kDrop,
    };
    for (const Under under : {kMarker, kDrop})
    {
        SCOPED_TRACE(int(under));
        Economy().mGems = 0;
        Waves().mClock = 5.0f;
        BuildRingOnTheOpenSpot();
        int x = 0;
        int y = 0;
        ItemPoint(towers::kArrow, x, y);
        map->mSelectedEnemy = nullptr;
        NQTowerSpecial* gem = nullptr;
        if (under == kMarker)
        {
            AddWaveHint(10.0f);
            map->mWaveHints->mHints.back()->mRect[0] = float(x) - 20.0f;
            map->mWaveHints->mHints.back()->mRect[1] = float(y) - 15.0f;
        }
        else if (under == kDrop)
        {
            gem = new NQTowerSpecial;
            gem->mState = NQTowerSpecial::kLying;
            gem->mX = float(x);
            gem->mY = float(y);
            map->mDrops->push_back(gem);
        }
        gametest::Tap(*map, x, y);

        ASSERT_EQ(map->mTowers.size(), 1u);
        EXPECT_EQ(Economy().mGold, 920);
        EXPECT_EQ(Economy().mGems, 0);
        EXPECT_EQ(map->mWaveHints->mHints.size(), under == kMarker ? 1u : 0u);
        EXPECT_EQ(Waves().mClock, 5.0f);
        if (gem)
        {
            EXPECT_EQ(gem->mState, NQTowerSpecial::kLying);
        }
        map->mWaveHints->Clear();
    }
}

TEST_F(PressTest, BuildChoiceBuildsAndCloses)
{
    Economy().mGold = 1000;
    TapSpot(kOpenSpot);
    OpenFully();
    PressItem(towers::kArrow);
    ASSERT_EQ(map->mTowers.size(), 1u);
    EXPECT_EQ(Economy().mGold, 920);
    EXPECT_EQ(Events(L"tower_built"), 1);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);
}

// A choice closes the ring, and its items fade where the player saw them: a
// second press there, before or after the first one's release, reaches
// nothing they covered (here another spot), and builds nothing more.
TEST_F(PressTest, APressOnWhatAClosingRingCoveredDoesNothing)
{
    struct Case
    {
        const char* name;
        bool releaseFirst;
    };
    const Case cases[] = {
        {"two taps in one frame", true},
        {"a press, another press, one release", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildRingOnTheOpenSpot();
        int ax = 0, ay = 0, bx = 0, by = 0;
        ItemPoint(towers::kArrow, ax, ay);
        ItemPoint(towers::kCannon, bx, by);
        // The priced spot lies under the second item.
        NQFrameEntry* covered = SpotFrame(kPricedSpot);
        covered->mRect[0] = float(bx) - covered->mRect[2] * 0.5f;
        covered->mRect[1] = float(by) - covered->mRect[3] * 0.5f;
        const NQContextMenu* ring = Ring();

        map->OnMouseDown(ax, ay);
        if (c.releaseFirst)
            map->OnMouseUp(ax, ay);
        map->OnMouseDown(bx, by);
        map->OnMouseUp(bx, by);

        EXPECT_EQ(map->mTowers.size(), 1u);
        EXPECT_EQ(Economy().mGold, 920);
        ASSERT_EQ(Ring(), ring);
        EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);
        EXPECT_EQ(Ring()->mSpotFrame, SpotFrame(kOpenSpot));
    }
}

TEST_F(PressTest, BuySpotNeedsBothPrices)
{
    LoadOwnedSpotPicture();
    NQFrameEntry* frame = SpotFrame(kPricedSpot);
    Economy().mGold = 30;
    Economy().mGems = 4;
    TapSpot(kPricedSpot);
    ASSERT_EQ(Ring()->mKind, NQContextMenu::kBuySpotRing);
    OpenFully();
    PressItem(1);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);
    EXPECT_FALSE(frame->mSpot->mOwned);
    EXPECT_EQ(Economy().mGold, 30);
    EXPECT_EQ(Economy().mGems, 4);
    EXPECT_EQ(CountTag(L"buySpot"), 0);
}

TEST_F(PressTest, BuySpotSpendsBothShowsTheOwnedPictureAndIsStored)
{
    LoadOwnedSpotPicture();
    NQFrameEntry* frame = SpotFrame(kPricedSpot);
    int cx = 0;
    int cy = 0;
    Centre(frame, cx, cy);
    Economy().mGold = 30;
    Economy().mGems = 5;
    TapSpot(kPricedSpot);
    OpenFully();
    PressItem(1);
    EXPECT_EQ(Economy().mGold, 0);
    EXPECT_EQ(Economy().mGems, 0);
    EXPECT_TRUE(frame->mSpot->mOwned);
    EXPECT_EQ(frame->mPicture, ownedSpot->mPicture);
    EXPECT_EQ(frame->mRect[2], 60.0f);
    EXPECT_EQ(frame->mRect[3], 40.0f);
    EXPECT_EQ(frame->mRect[0], float(cx - 30));
    EXPECT_EQ(frame->mRect[1], float(cy - 20));
    EXPECT_EQ(CountTag(L"buySpot"), 1);
    EXPECT_EQ(Events(L"buildspot_bought"), 1);
    EXPECT_TRUE(map->mProgress->IsSpotOwned(L"#1", map->mEpisode, map->mLevel));
    EXPECT_NE(profiles->FileText().find("<spot name=\"#1\""), std::string::npos);

    // The next release there opens a build ring.
    delete map->mContextMenu;
    map->mContextMenu = nullptr;
    TapSpot(kPricedSpot);
    ASSERT_NE(Ring(), nullptr);
    EXPECT_EQ(Ring()->mKind, NQContextMenu::kBuildRing);
}

TEST_F(PressTest, SellPaysHalfBackAndShowsTheSpotAgain)
{
    NQTower* tower = BuildOn(kOpenSpot, towers::kCannon);
    ASSERT_NE(tower, nullptr);
    Economy().mGold = 0;
    gametest::Tap(*map, int(tower->mX), int(tower->mY));
    ASSERT_NE(Ring(), nullptr);
    OpenFully();
    PressItem(0);
    EXPECT_TRUE(map->mTowers.empty());
    EXPECT_EQ(Economy().mGold, 50);
    EXPECT_EQ(SpotFrame(kOpenSpot)->mShown, 1);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);
    // The closing ring no longer names the deleted tower.
    EXPECT_EQ(Ring()->mTower, nullptr);
}

TEST_F(PressTest, InPlaceUpgradeWhileTheCountIsBelowItsLimit)
{
    NQTower* tower = BuildOn(kOpenSpot, towers::kCannon);
    Economy().mGold = 100;
    gametest::Tap(*map, int(tower->mX), int(tower->mY));
    ASSERT_EQ(Ring()->mKind, NQContextMenu::kTierRing);
    OpenFully();
    PressItem(1);
    EXPECT_EQ(tower->mTierCount, 1);
    EXPECT_EQ(Economy().mGold, 60);
}

TEST_F(PressTest, BranchUpgradeThatCannotBePaidKeepsTheInPlaceCount)
{
    NQTower* tower = BuildOn(kOpenSpot, towers::kCannon);
    tower->mTierCount = 2;
    Economy().mGold = 10;
    Economy().mGems = 0;
    gametest::Tap(*map, int(tower->mX), int(tower->mY));
    ASSERT_EQ(Ring()->mKind, NQContextMenu::kTowerRing);
    OpenFully();
    PressItem(1);
    EXPECT_EQ(tower->mTierCount, 2);
    EXPECT_EQ(tower->mLevel, 0);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);

    // Paid, the upgrade resets the count.
    delete map->mContextMenu;
    map->mContextMenu = nullptr;
    Economy().mGold = 1000;
    gametest::Tap(*map, int(tower->mX), int(tower->mY));
    OpenFully();
    PressItem(1);
    EXPECT_EQ(tower->mLevel, 1);
    EXPECT_EQ(tower->mTierCount, 0);
    EXPECT_EQ(Economy().mGold, 850);
}

// While the ring grows nothing on it can be chosen: a press beside its
// items closes it; one where an item is growing to is held by that item.
TEST_F(PressTest, PressDuringTheOpeningFadeClosesTheRingOnlyBesideItsItems)
{
    TapSpot(kOpenSpot);
    int x = 0;
    int y = 0;
    Centre(SpotFrame(kOpenSpot), x, y);
    // The magic tower's place is right below the spot.
    map->OnMouseDown(x, y + 80);
    map->OnMouseUp(x, y + 80);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kOpening);
    map->OnMouseDown(x + 130, y);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);
    EXPECT_TRUE(map->mTowers.empty());
}

// The press on an item's place while the ring grows reaches nothing that
// lies beneath it, at any moment of the growth, and leaves the ring growing.
TEST_F(PressTest, TheItemsOfAGrowingRingOwnTheirPlaces)
{
    enum Under
    {
        kAnotherSpot,
        kMarker,
        kEnemy,
    };
    struct Case
    {
        const char* name;
        Under under;
        float grown; // seconds of the 0.2 s growth behind it
    };
    const Case cases[] = {
        {"another spot, at once", kAnotherSpot, 0.0f},
        {"another spot, nearly grown", kAnotherSpot, 0.19f},
        {"a wave marker", kMarker, 0.1f},
        {"an enemy", kEnemy, 0.1f},
    };
    NQEnemy* enemy = SpawnNow(units::kTank);
    ASSERT_NE(enemy, nullptr);
    enemy->mLastDrawnFrame = enemy->GetProto()->spriteSet->GetFrames("walk")[0];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        map->mWaveHints->Clear();
        map->mSelectedEnemy = nullptr;
        Waves().mClock = 5.0f;
        TapSpot(kOpenSpot);
        NQContextMenu* ring = Ring();
        ASSERT_NE(ring, nullptr);
        ring->Update(c.grown);
        ASSERT_EQ(ring->mState, NQContextMenu::kOpening);
        for (size_t i = 0; i < ring->mItems.size(); ++i)
        {
            SCOPED_TRACE("item " + std::to_string(i));
            float fx = 0.0f;
            float fy = 0.0f;
            float angle = 0.0f;
            ring->PlaceItem(i, 1.0f, fx, fy, angle);
            const int x = int(fx);
            const int y = int(fy);
            if (c.under == kAnotherSpot)
            {
                NQFrameEntry* spot = SpotFrame(kPricedSpot);
                spot->mRect[0] = float(x) - spot->mRect[2] * 0.5f;
                spot->mRect[1] = float(y) - spot->mRect[3] * 0.5f;
            }
            if (c.under == kMarker)
            {
                map->mWaveHints->Clear();
                AddWaveHint(10.0f);
                map->mWaveHints->mHints.back()->mRect[0] = float(x) - 20.0f;
                map->mWaveHints->mHints.back()->mRect[1] = float(y) - 15.0f;
            }
            if (c.under == kEnemy)
            {
                NQEnemy::Bounds bounds;
                ASSERT_TRUE(enemy->GetBounds(bounds));
                enemy->mDrawX += float(x) - bounds.x;
                enemy->mDrawY += float(y) - bounds.y;
                ASSERT_EQ(map->mWaveManager->EnemyAt(float(x), float(y)), enemy);
            }
            const int hudPresses = CountCalls("HUD.OnMouseDown");
            const int hudReleases = CountCalls("HUD.OnMouseUp");
            gametest::Tap(*map, x, y);

            ASSERT_EQ(Ring(), ring);
            EXPECT_EQ(ring->mState, NQContextMenu::kOpening);
            EXPECT_EQ(ring->mSpotFrame, SpotFrame(kOpenSpot));
            EXPECT_TRUE(map->mTowers.empty());
            EXPECT_EQ(Waves().mClock, 5.0f);
            EXPECT_EQ(map->mWaveHints->mHints.size(), c.under == kMarker ? 1u : 0u);
            EXPECT_EQ(map->mSelectedEnemy, nullptr);
            EXPECT_EQ(CountCalls("HUD.OnMouseDown"), hudPresses);
            EXPECT_EQ(CountCalls("HUD.OnMouseUp"), hudReleases);
        }
    }
}

// A double tap on a spot or tower leaves the ring its first tap opened:
// the second tap, within the double-click time and drift of the first
// press, neither closes it nor chooses on it, whether the ring still grows
// or has opened by then. A tap later or further off is a tap of its own.
TEST_F(PressTest, ADoubleTapLeavesTheRingItsFirstTapOpened)
{
    const gametest::PressSettleTime doubleClick(500);
    gametest::HeldCounter clock;
    NQTower* tower = BuildOn(kTutorialSpot, towers::kCannon);
    ASSERT_NE(tower, nullptr);
    enum On
    {
        kOpenSpotRing,
        kPricedSpotRing,
        kTowerRing,
    };
    struct Case
    {
        const char* name;
        On on;
        double gap;  // seconds from the first press to the second
        int drift;   // units the second press lies off the first, each way
        bool stays;
    };
    const Case cases[] = {
        {"build ring, quick", kOpenSpotRing, 0.08, 0, true},
        {"build ring, drifted as a hand does", kOpenSpotRing, 0.2, doubletap::kDrift, true},
        {"build ring, opened by then", kOpenSpotRing, 0.45, 0, true},
        {"buy ring", kPricedSpotRing, 0.15, 1, true},
        {"tower ring", kTowerRing, 0.15, 2, true},
        {"build ring, a tap after the double-click time", kOpenSpotRing, 0.5, 0, false},
        {"build ring, a tap further off", kOpenSpotRing, 0.1, doubletap::kDrift + 1, false},
        {"tower ring, a tap after the double-click time", kTowerRing, 0.6, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        clock.Pass(1.0);
        int x = int(tower->mX);
        int y = int(tower->mY);
        if (c.on != kTowerRing)
            Centre(SpotFrame(c.on == kOpenSpotRing ? kOpenSpot : kPricedSpot), x, y);
        map->OnMouseDown(x, y);
        clock.Pass(c.gap / 2.0);
        map->OnMouseUp(x, y);
        NQContextMenu* ring = Ring();
        ASSERT_NE(ring, nullptr);
        // The frames between the taps grow the ring.
        ring->Update(float(c.gap));
        const int opened = ring->mState;
        const int hudPresses = CountCalls("HUD.OnMouseDown");
        clock.Pass(c.gap / 2.0);
        gametest::Tap(*map, x + c.drift, y - c.drift);

        ASSERT_EQ(Ring(), ring);
        EXPECT_EQ(ring->mState, c.stays ? opened : int(NQContextMenu::kClosing));
        EXPECT_EQ(map->mTowers.size(), 1u);
        EXPECT_EQ(tower->mLevel, 0);
        EXPECT_EQ(CountCalls("HUD.OnMouseDown"), hudPresses);
        if (!c.stays)
            continue;
        // A third tap right after is a tap of its own: it closes the ring.
        clock.Pass(0.05);
        gametest::Tap(*map, x, y);
        EXPECT_EQ(ring->mState, NQContextMenu::kClosing);
    }
}

// A tap beside a ring closes it; a tap on its spot or tower while it fades
// opens that ring again, at once or late in the fade, and also where one of
// its fading items covers the spot (a ring moved off a border).
TEST_F(PressTest, ATapOnASpotOrTowerWhoseRingFadesOpensItAgain)
{
    NQTower* tower = BuildOn(kTutorialSpot, towers::kCannon);
    ASSERT_NE(tower, nullptr);
    struct Case
    {
        const char* name;
        bool onTower;
        float faded; // seconds of the 0.2 s fade behind it
        bool itemOverIt;
    };
    const Case cases[] = {
        {"spot, at once", false, 0.0f, false},
        {"spot, late in the fade", false, 0.19f, false},
        {"spot under an item", false, 0.1f, true},
        {"tower", true, 0.1f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        int x = int(tower->mX);
        int y = int(tower->mY);
        if (!c.onTower)
            Centre(SpotFrame(kOpenSpot), x, y);
        gametest::Tap(*map, x, y);
        ASSERT_NE(Ring(), nullptr);
        OpenFully();
        if (c.itemOverIt)
        {
            float ix = 0.0f;
            float iy = 0.0f;
            float angle = 0.0f;
            Ring()->PlaceItem(0, 1.0f, ix, iy, angle);
            Ring()->mCenterX += float(x) - ix;
            Ring()->mCenterY += float(y) - iy;
            ASSERT_EQ(Ring()->ItemIndexAt(x, y), 0);
        }
        // Beside the ring, on the open ground.
        gametest::Tap(*map, 150, 150);
        ASSERT_NE(Ring(), nullptr);
        ASSERT_EQ(Ring()->mState, NQContextMenu::kClosing);
        Ring()->Update(c.faded);
        ASSERT_TRUE(Ring()->mActive);
        const int opened = CountTag(L"context_in");

        gametest::Tap(*map, x, y);

        ASSERT_NE(Ring(), nullptr);
        EXPECT_EQ(Ring()->mState, NQContextMenu::kOpening);
        EXPECT_EQ(CountTag(L"context_in"), opened + 1);
        if (c.onTower)
            EXPECT_EQ(Ring()->mTower, tower);
        else
            EXPECT_EQ(Ring()->mSpotFrame, SpotFrame(kOpenSpot));
    }
}

// An open ring closes on a press beside its items, and the press still
// reaches the enemy there.
TEST_F(PressTest, APressBesideAnOpenRingClosesItAndStillSelectsTheEnemy)
{
    NQEnemy* enemy = SpawnNow(units::kTank);
    ASSERT_NE(enemy, nullptr);
    enemy->mLastDrawnFrame = enemy->GetProto()->spriteSet->GetFrames("walk")[0];
    NQEnemy::Bounds bounds;
    ASSERT_TRUE(enemy->GetBounds(bounds));
    TapSpot(kOpenSpot);
    OpenFully();
    map->OnMouseDown(int(bounds.x), int(bounds.y));
    EXPECT_EQ(map->mSelectedEnemy, enemy);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);
}

// Beside an open ring, a press on another spot or tower gives it that one's
// ring; on the ring's own spot it only closes it.
TEST_F(PressTest, APressOnAnotherSpotBesideAnOpenRingOpensThatSpotsRing)
{
    TapSpot(kOpenSpot);
    OpenFully();
    TapSpot(kPricedSpot);
    ASSERT_NE(Ring(), nullptr);
    EXPECT_EQ(Ring()->mSpotFrame, SpotFrame(kPricedSpot));
    EXPECT_EQ(Ring()->mKind, NQContextMenu::kBuySpotRing);
    OpenFully();
    TapSpot(kPricedSpot);
    ASSERT_NE(Ring(), nullptr);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);
}

// The release's ring opening: (ring before, release on) -> (ring after, sound, HUD step).
TEST_F(PressTest, ReleaseOpensClosesOrReplacesTheRing)
{
    NQTower* tower = BuildOn(kTutorialSpot, towers::kCannon);
    ASSERT_NE(tower, nullptr);
    // The tower's spot is hidden: a release there finds the tower.
    const int tx = int(tower->mX);
    const int ty = int(tower->mY);

    TapSpot(kOpenSpot);
    ASSERT_NE(Ring(), nullptr);
    EXPECT_EQ(Ring()->mKind, NQContextMenu::kBuildRing);
    EXPECT_EQ(CountTag(L"context_in"), 1);
    EXPECT_EQ(CountCalls("HUD.OnMouseUp"), 0);

    // The same spot closes it.
    TapSpot(kOpenSpot);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);
    EXPECT_EQ(CountTag(L"context_out"), 1);

    // Another spot removes it silently and opens nothing. A tap's press
    // leaves no ring for its release to find, so the opening is asked alone.
    int px = 0;
    int py = 0;
    Centre(SpotFrame(kPricedSpot), px, py);
    EXPECT_EQ(map->OpenContextMenuAt(px, py), NQMap::RingOpening::kSpotHandled);
    EXPECT_EQ(Ring(), nullptr);
    EXPECT_EQ(CountTag(L"context_out"), 1);

    TapSpot(kPricedSpot);
    ASSERT_NE(Ring(), nullptr);
    EXPECT_EQ(Ring()->mKind, NQContextMenu::kBuySpotRing);
    // A tower removes another ring and opens nothing.
    EXPECT_EQ(map->OpenContextMenuAt(tx, ty), NQMap::RingOpening::kRingLeft);
    EXPECT_EQ(Ring(), nullptr);

    // A tower opens its ring, the HUD step follows.
    gametest::Tap(*map, tx, ty);
    ASSERT_NE(Ring(), nullptr);
    EXPECT_EQ(Ring()->mTower, tower);
    EXPECT_EQ(Events(L"tower_select_3"), 1);
    EXPECT_EQ(CountCalls("HUD.OnMouseUp"), 1);
    EXPECT_EQ(Ring()->mCenterX, 896.0f);
    EXPECT_EQ(Ring()->mCenterY, 563.0f);
    gametest::Tap(*map, tx, ty);
    EXPECT_EQ(Ring()->mState, NQContextMenu::kClosing);

    // The tutorial lets only its own spot open.
    delete map->mContextMenu;
    map->mContextMenu = nullptr;
    map->mTutorialSpotFilter = 2;
    TapSpot(kPricedSpot);
    EXPECT_EQ(Ring(), nullptr);
    map->mTutorialSpotFilter = 0;
    TapSpot(kOpenSpot);
    EXPECT_NE(Ring(), nullptr);
}

TEST_F(PressTest, MoveSetsTheHoveredKeyAndWheelReachesTheHud)
{
    TapSpot(kOpenSpot);
    int x = 0;
    int y = 0;
    map->OnMouseMove(500, 384 + 80);
    EXPECT_EQ(Ring()->mHoveredKey, -1);
    OpenFully();
    ItemPoint(towers::kMagic, x, y);
    gametest::CallLog().clear();
    map->OnMouseMove(x, y);
    EXPECT_EQ(Ring()->mHoveredKey, towers::kMagic);
    EXPECT_EQ(CountCalls("HUD.OnMouseMove " + std::to_string(x) + "," + std::to_string(y)), 1);
    map->OnMouseWheel(-120);
    EXPECT_EQ(CountCalls("HUD.OnMouseWheel -120"), 1);
}
} // namespace
