// Real mouse events, pushed to the offscreen window, reach the running level
// through the window stand-in and the root board: a tower is built, upgraded
// and sold, and a defeat stores the gems that were lying on the map.
#include "BattleData.h"
#include "WindowTaps.h"
#include "Core/Render/Graphics.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Level/DoubleTap.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/NQTower.h"
#include "Game/Units/NQTowerSpecial.h"
#include "GameFixture.h"
#include "InputFixture.h"
#include "PressSettleTime.h"
#include "RecordingWindow.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace towers = gametest::towers;
namespace units = gametest::units;

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        run = std::make_unique<gametest::GameRun>();
        gametest::WriteGameContent(*run->data);
        gametest::WriteBattleData(*run->data);
        gametest::WriteSpellButtons(*run->data);
        run->data->Write("nq/strings_en.csv", gametest::InputStrings());
        run->data->Write(gametest::LevelFilePath(0, 0, false),
                         gametest::WithSpots(gametest::StraightLevelXml(gametest::WaveXml(
                                                 "timeout=\"100000\" spawn=\"1\"", gametest::EntryXml(units::kTank, 0.0f))),
                                             gametest::InputSpots()));
        run->WriteProfiles(gametest::ProfilesXml(1, 0, "<fs v=\"false\"/>"));
        ASSERT_EQ(run->Start(), HV_OK);
        map = run->Map();
        ASSERT_NE(map, nullptr);
        map->mEpisode = 0;
        map->mLevel = 0;
        map->mMode = 1;
        map->StartLevel();
        ASSERT_EQ(run->Frame(), HV_OK);
        delete map->mUnlockTable;
        map->mUnlockTable = new NQUnlockTable;
        map->mUnlockTable->Build("0;0;-1\n");
        map->mScreenState = screen::kPlaying;
        map->mSpeed = 0.0f;
        map->mEconomy->mGold = 1000;
    }

    void TearDown() override { run.reset(); }

    HWND Handle() const { return run->game->mWindow->GetHandle(); }

    // Logical point to window point, by the game's own mapping turned round.
    void ToWindow(float x, float y, int& wx, int& wy) const
    {
        const gametest::WindowPoint at = gametest::WindowPointOf(*run->game, x, y);
        wx = at.x;
        wy = at.y;
    }

    void Click(bool down, float x, float y)
    {
        int wx = 0;
        int wy = 0;
        ToWindow(x, y, wx, wy);
        testwin::Push(testwin::Motion(Handle(), wx, wy));
        testwin::Push(testwin::Button(Handle(), down, SDL_BUTTON_LEFT, wx, wy));
        ASSERT_EQ(run->Pump(4), HV_OK);
    }

    // A press and its release at one point.
    void Tap(float x, float y)
    {
        Click(true, x, y);
        Click(false, x, y);
    }

    void OpenFully()
    {
        ASSERT_NE(map->mContextMenu, nullptr);
        map->mContextMenu->Update(0.25f);
        // The layout is the drawing's: lay the items out once.
        render::Graphics graphics(run->game->mRender);
        map->DrawContextMenu(&graphics);
    }

    void ItemPoint(int key, float& x, float& y) const
    {
        const NQContextMenu* ring = map->mContextMenu;
        for (const NQContextMenuItem* item : ring->mItems)
            if (item->mKey == key)
            {
                const float a = item->mAngle * NQContextMenu::kPi / 180.0f;
                x = ring->mCenterX + std::sin(a) * NQContextMenu::kRadius * ring->GetScale();
                y = ring->mCenterY + std::cos(a) * NQContextMenu::kRadius * ring->GetScale();
                return;
            }
        ADD_FAILURE() << "no item " << key;
    }

    std::unique_ptr<gametest::GameRun> run;
    NQMap* map = nullptr;
};

TEST_F(EndToEndTest, TowerBuiltUpgradedAndSoldThroughMouseEvents)
{
    Tap(500, 384);
    ASSERT_NE(map->mContextMenu, nullptr);
    EXPECT_EQ(map->mContextMenu->mKind, NQContextMenu::kBuildRing);
    OpenFully();
    float x = 0;
    float y = 0;
    ItemPoint(towers::kCannon, x, y);
    Click(true, x, y);
    ASSERT_EQ(map->mTowers.size(), 1u);
    EXPECT_EQ(map->mEconomy->mGold, 900);
    Click(false, x, y);
    delete map->mContextMenu;
    map->mContextMenu = nullptr;

    NQTower* tower = map->mTowers[0];
    Tap(tower->mX, tower->mY);
    ASSERT_NE(map->mContextMenu, nullptr);
    EXPECT_EQ(map->mContextMenu->mKind, NQContextMenu::kTierRing);
    OpenFully();
    ItemPoint(1, x, y);
    Click(true, x, y);
    EXPECT_EQ(tower->mTierCount, 1);
    EXPECT_EQ(map->mEconomy->mGold, 860);
    Click(false, x, y);
    delete map->mContextMenu;
    map->mContextMenu = nullptr;

    Tap(tower->mX, tower->mY);
    OpenFully();
    ItemPoint(0, x, y);
    Click(true, x, y);
    EXPECT_TRUE(map->mTowers.empty());
    EXPECT_EQ(map->mEconomy->mGold, 910);
}

// Through the window: the second press of a double click on a spot comes
// as a double-click message and leaves the ring the first tap opened; a
// press where an item of the growing ring will stand, over another spot,
// opens nothing there; a tap on the spot while its ring fades opens it again.
TEST_F(EndToEndTest, ARingOwnsItsSpotAndItsItemsPlacesThroughMouseEvents)
{
    const gametest::PressSettleTime doubleClick(500);
    gametest::HeldCounter clock;
    // The double click: the frames between the taps open the ring.
    Tap(500, 384);
    NQContextMenu* ring = map->mContextMenu;
    ASSERT_NE(ring, nullptr);
    clock.Pass(0.12);
    Tap(500, 384);
    ASSERT_EQ(map->mContextMenu, ring);
    EXPECT_NE(ring->mState, NQContextMenu::kClosing);

    // A new ring, and at once a tap where its first item grows to, over the
    // priced spot.
    delete map->mContextMenu;
    map->mContextMenu = nullptr;
    clock.Pass(1.0);
    Tap(500, 384);
    ring = map->mContextMenu;
    ASSERT_NE(ring, nullptr);
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    ring->PlaceItem(0, 1.0f, x, y, angle);
    NQFrameEntry* covered = map->mDecorationSet->mSpotFrames.at(1);
    covered->mRect[0] = x - covered->mRect[2] * 0.5f;
    covered->mRect[1] = y - covered->mRect[3] * 0.5f;
    clock.Pass(1.0);
    Tap(x, y);
    ASSERT_EQ(map->mContextMenu, ring);
    EXPECT_EQ(ring->mState, NQContextMenu::kOpening);
    EXPECT_EQ(ring->mSpotFrame, map->mDecorationSet->mSpotFrames.at(0));

    // A tap beside closes it; one on its spot while it fades opens it again.
    OpenFully();
    clock.Pass(1.0);
    Tap(900, 150);
    ASSERT_EQ(map->mContextMenu, ring);
    ASSERT_EQ(ring->mState, NQContextMenu::kClosing);
    clock.Pass(1.0);
    Tap(500, 384);
    ASSERT_NE(map->mContextMenu, nullptr);
    EXPECT_EQ(map->mContextMenu->mState, NQContextMenu::kOpening);
    EXPECT_EQ(map->mContextMenu->mSpotFrame, map->mDecorationSet->mSpotFrames.at(0));
    EXPECT_TRUE(map->mTowers.empty());
}

// From its first frames a growing ring owns where its items are drawn, on
// their way out: a press there leaves it growing, on the spot it stands
// around as on the ground beside.
TEST_F(EndToEndTest, APressWhereAGrowingRingDrawsAnItemLeavesItGrowing)
{
    const gametest::PressSettleTime doubleClick(500);
    gametest::HeldCounter clock;
    Tap(500, 384);
    ASSERT_NE(map->mContextMenu, nullptr);
    const size_t items = map->mContextMenu->mItems.size();
    ASSERT_GT(items, 0u);
    for (size_t i = 0; i < items; ++i)
    {
        SCOPED_TRACE("item " + std::to_string(i));
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        clock.Pass(1.0);
        Tap(500, 384);
        NQContextMenu* ring = map->mContextMenu;
        ASSERT_NE(ring, nullptr);
        ASSERT_EQ(ring->mState, NQContextMenu::kOpening);
        float x = 0.0f;
        float y = 0.0f;
        float angle = 0.0f;
        ring->PlaceItem(i, ring->GetFadeFactor(), x, y, angle);
        clock.Pass(1.0);
        Tap(x, y);
        EXPECT_EQ(map->mContextMenu, ring);
        EXPECT_NE(ring->mState, NQContextMenu::kClosing) << "pressed at " << x << ", " << y;
    }
}

// A window over the battle, or the screen a battle starts from, goes with
// the first tap of a double tap; the second lands on the spot it covered.
// The battle is what the player sees next: that second tap opens no ring,
// however soon within the double-click time and however far within a hand's
// drift, where a deliberate tap later does. The level's own windows and a question over the board alike.
TEST_F(EndToEndTest, TheSecondTapOfADoubleTapThatUncoveredTheBattleReachesNothingOfIt)
{
    const gametest::PressSettleTime doubleClick(500);
    gametest::HeldCounter clock;
    // A window of the level's whose button over the open spot takes the tap.
    const auto levelWindow = [this](NQScreenState state, const wchar_t* button, int plate) {
        return [this, state, button, plate] {
            map->mScreenState = state;
            run->Hud()->targets = {{button, plate, {450, 350, 100, 70}}};
        };
    };
    struct Case
    {
        const char* name;
        std::function<void()> open;
        // After the first tap: what its answer leaves gone.
        std::function<void()> gone;
    };
    gametest::RecordingWindow* question = nullptr;
    const Case cases[] = {
        {"Resume on the pause menu", levelWindow(screen::kIngameMenu, L"resume", -1), {}},
        {"the new arms' ok", levelWindow(screen::kUnlockMessage, L"ok", -1), {}},
        {"the gold question's cancel", levelWindow(screen::kGemsForGold, L"cancel", -1), {}},
        {"a level plate", levelWindow(screen::kLevelSelect, L"", 0), {}},
        {"Restart on the result", levelWindow(screen::kLost, L"restart", -1), {}},
        {"a question over the board",
         [&] {
             question = new gametest::RecordingWindow("question");
             run->Board()->SetConfirmOverlay(question);
         },
         [&] { question->SetAlive(false); }},
    };
    // The second tap drifts as a hand does, up to the drift a double tap allows.
    const int drifts[] = {0, 4, doubletap::kDrift};
    for (const Case& c : cases)
        for (const double gap : {0.15, 0.3})
            for (const int drift : drifts)
            {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(gap) + " s apart, drifted "
                             + std::to_string(drift));
                delete map->mContextMenu;
                map->mContextMenu = nullptr;
                c.open();
                clock.Pass(1.0);
                Tap(500, 384);
                ASSERT_EQ(map->mScreenState, screen::kPlaying) << "the button acted";
                ASSERT_EQ(map->mContextMenu, nullptr);
                run->Hud()->targets.clear();
                if (c.gone)
                    c.gone();
                clock.Pass(gap);
                Tap(float(500 + drift), float(384 - drift));
                EXPECT_EQ(map->mContextMenu, nullptr) << "the second tap opened the spot's ring";
                clock.Pass(1.0);
                Tap(500, 384);
                EXPECT_NE(map->mContextMenu, nullptr) << "a deliberate tap opens it";
            }
}

// A double tap on a build item builds once; its second tap, once the ring
// has faded, opens nothing under the item: not the ring of the spot there.
TEST_F(EndToEndTest, TheSecondTapOfADoubleTapOnARingItemReachesNothingUnderIt)
{
    const gametest::PressSettleTime doubleClick(500);
    gametest::HeldCounter clock;
    // Frames past the ring's fade.
    constexpr int kFaded = 20;
    for (const double gap : {0.3, 0.4})
    {
        SCOPED_TRACE(std::to_string(gap) + " s apart");
        for (NQTower* tower : std::vector<NQTower*>(map->mTowers))
            map->SellTower(tower);
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        map->mEconomy->mGold = 1000;
        clock.Pass(1.0);
        Tap(500, 384);
        OpenFully();
        float x = 0.0f;
        float y = 0.0f;
        ItemPoint(towers::kCannon, x, y);
        // The priced spot lies under the item.
        NQFrameEntry* covered = map->mDecorationSet->mSpotFrames.at(1);
        covered->mRect[0] = x - covered->mRect[2] * 0.5f;
        covered->mRect[1] = y - covered->mRect[3] * 0.5f;
        clock.Pass(1.0);
        Tap(x, y);
        ASSERT_EQ(map->mTowers.size(), 1u) << "the first tap built";
        ASSERT_EQ(run->Pump(kFaded), HV_OK);
        clock.Pass(gap);
        Tap(x, y);
        EXPECT_TRUE(map->mContextMenu == nullptr || !map->mContextMenu->mActive)
            << "the second tap opened the ring under the item";
        EXPECT_EQ(map->mTowers.size(), 1u);
    }
}

TEST_F(EndToEndTest, WheelReachesTheHudAndAnOverlayTakesThePointerButTheDrag)
{
    int wx = 0;
    int wy = 0;
    ToWindow(500, 384, wx, wy);
    testwin::Push(testwin::Motion(Handle(), wx, wy));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(Handle()->sdlWindow);
    wheel.wheel.y = -1;
    gametest::CallLog().clear();
    testwin::Push(wheel);
    ASSERT_EQ(run->Pump(4), HV_OK);
    EXPECT_EQ(gametest::CountCalls("HUD.OnMouseWheel -120"), 1);

    // The ring opens before the overlay comes.
    gametest::Tap(*map, 500, 384);
    OpenFully();
    float x = 0;
    float y = 0;
    ItemPoint(towers::kCannon, x, y);
    run->Board()->SetConfirmOverlay(new gametest::RecordingWindow("overlay"));
    // On the screen before the press: a press made before it joined takes nothing of it.
    ASSERT_EQ(run->Pump(1), HV_OK);
    gametest::CallLog().clear();
    Click(true, x, y);
    Click(false, x, y);
    EXPECT_TRUE(map->mTowers.empty());
    EXPECT_EQ(map->mContextMenu->mState, NQContextMenu::kOpen);
    EXPECT_EQ(gametest::CountCalls("HUD.OnMouseDown"), 0);
    EXPECT_EQ(gametest::CountCalls("HUD.OnMouseUp"), 0);
    EXPECT_GE(gametest::CountCalls("Window.overlay.OnMouseDown"), 1);

    // A drag still reaches the level: the ring's hover follows it.
    Click(true, 10, 10);
    int ix = 0;
    int iy = 0;
    ToWindow(x, y, ix, iy);
    SDL_Event drag = testwin::Motion(Handle(), ix, iy);
    drag.motion.state = SDL_BUTTON_LMASK;
    testwin::Push(drag);
    ASSERT_EQ(run->Pump(4), HV_OK);
    EXPECT_EQ(map->mContextMenu->mHoveredKey, towers::kCannon);
    Click(false, 10, 10);
    run->Board()->SetConfirmOverlay(nullptr);
}

TEST_F(EndToEndTest, ClozeStopsTheApplication)
{
    map->mScreenState = screen::kMainMenu;
    run->Hud()->targets = {{L"cloze", -1, {0, 0, 100, 100}}};
    gametest::Tap(*map, 50, 50);
    EXPECT_TRUE(run->game->mStopRequested);
}

TEST_F(EndToEndTest, DefeatStoresTheLyingGems)
{
    for (int i = 0; i < 2; ++i)
    {
        auto* drop = new NQTowerSpecial;
        drop->mState = NQTowerSpecial::kLying;
        map->mDrops->push_back(drop);
    }
    map->mEconomy->mGems = 3;
    // A defeat has no lives left, so the result window pays no stars.
    map->mLives = 0.0f;
    map->Lose();
    ASSERT_EQ(run->Frame(), HV_OK);
    EXPECT_EQ(map->mScreenState, screen::kLost);
    EXPECT_NE(run->ProfilesText().find("amount=\"5\""), std::string::npos) << run->ProfilesText();
}
} // namespace
