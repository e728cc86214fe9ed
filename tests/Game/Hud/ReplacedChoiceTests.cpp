// What a button offers, replaced under the pointer, is new: the second tap of
// a double tap on a button whose price, label or action changed under it (a
// shop row's next step, a spell button that now disarms) does nothing; a tap
// once the double tap is over acts on what it shows now. Through the started
// game's own press entries, the settle on a held clock.
#include "BattleData.h"
#include "FrontEndFixture.h"
#include "Shop/ShopFixture.h"
#include "WindowStackFixture.h"
#include "WindowTaps.h"

#include "Game/Data/NQProgress.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Hud/HUDScrollBar.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace gametest
{
namespace
{
// The first plate's buy button; plates lie 99 apart.
constexpr float kBuyX = 740.0f;
constexpr float kBuyY = 245.0f;
constexpr float kPlateSpacing = 99.0f;
constexpr int kGems = 100;

constexpr int kSpellSlot = 0;

class ReplacedChoiceTest : public WindowStackTest
{
protected:
    void WriteMoreData(const DataRoot& data) override
    {
        data.WriteLayeredImage("nq/shop", WithNeededLayers("nq/shop", ShopLayers()));
        // A battle with a spell bar whose one wave is far off.
        WriteBattleData(data);
        WriteSpellButtons(data);
        data.WriteLayeredImage("nq/ui", WithNeededLayers("nq/ui", PanelLayers()));
        data.Write(LevelFilePath(0, 0, false),
                   StraightLevelXml(WaveXml("timeout=\"100000\" spawn=\"1\"", EntryXml(units::kTank, 0.0f))));
    }

    void SetUp() override
    {
        WindowStackTest::SetUp();
        LoadUpgradeTable(Map(), FixtureUpgradesXml());
    }

    // The battle at play with the first spell on its bar.
    void StartBattle()
    {
        Map().mEpisode = 0;
        Map().mLevel = 0;
        Map().StartLevel();
        Map().mScreenState = screen::kPlaying;
        Map().mSpeed = 1.0f;
        delete Map().mUnlockTable;
        Map().mUnlockTable = new NQUnlockTable;
        Map().mUnlockTable->Build("0;0;-1\n");
        Hud().RemoveSpellButtons();
        Hud().AddSpellButton(kSpellSlot);
        ASSERT_EQ(Hud().mSpellButtons.size(), 1u);
        Frame();
    }

    void OpenShop()
    {
        Hud().CloseAllWindows();
        Map().mEconomy->mGems = kGems;
        Map().mProgress->SetGems(kGems);
        Hud().ShowShop(false);
        Frame();
        ASSERT_NE(dynamic_cast<HUDShopWindow*>(TopWindow()), nullptr);
    }

    int Gems() const { return Map().mEconomy->mGems; }

    // Two taps made `gap` apart on the window at the logical point, both
    // read in one frame that came `late` after the second.
    void TwoTapsReadInOneFrame(float x, float y, double gap, double late)
    {
        const WindowPoint at = WindowPointOf(*run->game, x, y);
        MakeWindowTap(*run->game, at);
        clock->Pass(gap);
        MakeWindowTap(*run->game, at);
        clock->Pass(late);
        // Each tap: the move, the press and the release.
        for (int i = 0; i < 6; ++i)
            HandleOneMessage(*run->game);
        Frame();
    }
};

// Upgrades 1 and 4 (plates 0 and 3) have three steps of 10, 20 and 30 gems.
TEST_F(ReplacedChoiceTest, ADoubleTapOnAShopRowBuysOneStepAtThePriceItShowed)
{
    struct Case
    {
        const char* name;
        int firstPlate;
        int secondPlate;
        double gap;
        int gemsSpent;
        int32_t firstUpgradeLevel; // the bought step of the first plate's upgrade
    };
    const Case cases[] = {
        {"a double tap 0.15 s apart", 0, 0, 0.15, StepCost(0), 0},
        {"a double tap 0.3 s apart", 3, 3, 0.3, StepCost(0), 0},
        {"a double tap just inside the double-click time", 0, 0, 0.45, StepCost(0), 0},
        {"a tap, then a tap a second later", 0, 0, 1.0, StepCost(0) + StepCost(1), 1},
        {"a tap, then one on another row at once", 3, 0, 0.15, 2 * StepCost(0), 0},
    };
    const int upgradeOfPlate[] = {1, 2, 3, 4};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const int id : upgradeOfPlate)
            Map().mProgress->SetUpgradeLevel(id, -1);
        OpenShop();
        clock->Pass(kApart);
        Tap(kBuyX, kBuyY + kPlateSpacing * float(c.firstPlate));
        ASSERT_EQ(Gems(), kGems - StepCost(0)) << "the first tap buys the first step";
        clock->Pass(c.gap);
        Tap(kBuyX, kBuyY + kPlateSpacing * float(c.secondPlate));
        EXPECT_EQ(Gems(), kGems - c.gemsSpent);
        EXPECT_EQ(Map().mProgress->GetStoredUpgradeLevel(upgradeOfPlate[c.firstPlate]), c.firstUpgradeLevel);
    }
}

// A frame long enough to read both taps of a double tap at once: the step
// the first tap bought is new from when that tap was made, not from when the
// game looked, so the second buys nothing; taps made far enough apart to be
// two both buy, however late they are read.
TEST_F(ReplacedChoiceTest, TwoTapsReadInOneLongFrameBuyAsTheyWereMade)
{
    struct Case
    {
        const char* name;
        double gap;  // the second tap, after the first
        double late; // the frame that reads both, after the second
        int gemsSpent;
    };
    const Case cases[] = {
        {"a double tap 0.15 s apart, read 0.3 s late", 0.15, 0.3, StepCost(0)},
        {"a double tap 0.4 s apart, read 0.1 s late", 0.4, 0.1, StepCost(0)},
        {"two taps 0.7 s apart, read 0.3 s late", 0.7, 0.3, StepCost(0) + StepCost(1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Map().mProgress->SetUpgradeLevel(1, -1);
        OpenShop();
        clock->Pass(kApart);
        Frame(); // the shop drawn a while before the taps
        TwoTapsReadInOneFrame(kBuyX, kBuyY, c.gap, c.late);
        EXPECT_EQ(Gems(), kGems - c.gemsSpent);
    }
}

// The same on the battle's spell bar: the first tap arms the spell, and the
// second tap of the double tap, read with it in one long frame, finds the
// button's action replaced and leaves it armed; a tap 0.7 s later disarms.
TEST_F(ReplacedChoiceTest, TwoTapsOnASpellButtonReadInOneLongFrameActAsTheyWereMade)
{
    StartBattle();
    HUDSpellButton* button = Hud().mSpellButtons.at(kSpellSlot);
    const struct
    {
        double gap;
        bool armed;
    } cases[] = {{0.15, true}, {0.4, true}, {0.7, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "taps " << c.gap << " s apart");
        Map().mArmedSpell = nullptr;
        Frame();
        clock->Pass(kApart);
        Frame();
        TwoTapsReadInOneFrame(SpellSlotX(kSpellSlot), kSpellSlotY, c.gap, 0.3);
        EXPECT_EQ(Map().mArmedSpell == button, c.armed);
    }
}

// A double tap whose first tap changed nothing under the pointer still acts
// twice where each tap acts: the shop's scroll steps down twice.
TEST_F(ReplacedChoiceTest, ADoubleTapOnAButtonThatShowsTheSameStillStepsTwice)
{
    OpenShop();
    auto* shop = dynamic_cast<HUDShopWindow*>(TopWindow());
    ASSERT_NE(shop, nullptr);
    constexpr float kDownX = 885.0f;
    constexpr float kDownY = 645.0f;
    clock->Pass(kApart);
    Tap(kDownX, kDownY);
    clock->Pass(0.15);
    Tap(kDownX, kDownY);
    EXPECT_FLOAT_EQ(shop->mScrollBar->mPosition, 2.0f * HUDShopWindow::kScrollStep);
}
// A change holds only the second taps made after it: the second tap on the
// scroll arrow, made when nothing had changed, still steps when a row's offer
// or a text of the window changes while it is held down.
TEST_F(ReplacedChoiceTest, AChangeWhileTheSecondTapIsHeldLetsItAct)
{
    constexpr float kDownX = 885.0f;
    constexpr float kDownY = 645.0f;
    // Frames the second press is held for.
    constexpr int kHeldFrames = 5;
    struct Case
    {
        const char* name;
        std::function<void(HUDShopWindow&, int)> change; // once a frame while held
    };
    const Case cases[] = {
        {"another row's offer refreshed",
         [this](HUDShopWindow& shop, int) {
             Map().mProgress->SetUpgradeLevel(4, 0);
             shop.Refresh();
         }},
        {"a text rewritten every frame",
         [](HUDShopWindow& shop, int frame) { shop.SetText(L"counter", std::to_wstring(frame)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Map().mProgress->SetUpgradeLevel(4, -1);
        OpenShop();
        auto* shop = dynamic_cast<HUDShopWindow*>(TopWindow());
        ASSERT_NE(shop, nullptr);
        clock->Pass(kApart);
        Tap(kDownX, kDownY);
        ASSERT_FLOAT_EQ(shop->mScrollBar->mPosition, HUDShopWindow::kScrollStep);
        clock->Pass(0.3);
        Press(kDownX, kDownY);
        for (int frame = 0; frame < kHeldFrames; ++frame)
        {
            clock->Pass(0.016);
            c.change(*shop, frame);
            Frame();
        }
        Release(kDownX, kDownY);
        EXPECT_FLOAT_EQ(shop->mScrollBar->mPosition, 2.0f * HUDShopWindow::kScrollStep);
    }
}

// A tap on a spell button arms its spell and a tap on the armed one disarms
// it: the second tap of a double tap finds the button's action changed under
// it, and the spell stays armed. A tap once the double tap is over disarms.
TEST_F(ReplacedChoiceTest, ADoubleTapOnASpellButtonLeavesItsSpellArmed)
{
    StartBattle();
    const float x = SpellSlotX(kSpellSlot);
    const float y = kSpellSlotY;
    HUDSpellButton* button = Hud().mSpellButtons.at(kSpellSlot);
    for (const double gap : {0.15, 0.3})
    {
        SCOPED_TRACE(testing::Message() << "gap " << gap);
        Map().mArmedSpell = nullptr;
        Frame();
        clock->Pass(kApart);
        Tap(x, y);
        ASSERT_EQ(Map().mArmedSpell, button) << "the first tap arms it";
        clock->Pass(gap);
        Tap(x, y);
        EXPECT_EQ(Map().mArmedSpell, button);
    }
    clock->Pass(kApart);
    Tap(x, y);
    EXPECT_EQ(Map().mArmedSpell, nullptr);
}
} // namespace
} // namespace gametest
