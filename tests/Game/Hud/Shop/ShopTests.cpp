// The shop: plates, scrolling, buying, the buy hit area and the input rules.
#include "ShopFixture.h"

#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQProgress.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDScrollBar.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Hud/HUDTab.h"
#include "Game/Hud/HUDTabStrip.h"
#include "Game/Hud/HUDUpgradePlate.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace gametest
{
namespace
{
// Fixture geometry: plates from (120, 200), 99 apart; the buy picture 80 x 50
// at (700, 220) on the first plate.
constexpr int kBuyCentreX = 740;
// The buy picture's centre: 220 + 50 / 2 = 245 on the first plate, then 99 further down for each
// plate, so plate 2 is at 443.
inline int BuyCentreY(int plate) { return 245 + 99 * plate; }
// Inside the down arrow at the foot of the scroll column; the up arrow shares its x near the top.
constexpr int kDownX = 885, kDownY = 645;
constexpr int kUpX = 885, kUpY = 165;
constexpr int kTabY = 150;
// Tab centres are 290 apart: 216, 506 and 796 for the three tabs.
inline int TabX(int i) { return 216 + 290 * i; }
// Strictly inside the slider at its top place.
constexpr int kSliderX = 885, kSliderY = 290;
constexpr float kPlateHeight = 95.0f;
constexpr float kHeaderBottom = 170.0f;
constexpr float kFooterTop = 620.0f;
// The bottom of the fifth plate less the footer's top: 200 + 396 + 95 - 620 = 71, the whole
// distance the list can move.
constexpr float kFullScroll = 200.0f + 4.0f * 99.0f + kPlateHeight - kFooterTop;

class ShopWindowTest : public ShopTest
{
protected:
    // Each test starts from the fixture's upgrades and 1000 gems, unless a test sets its own count
    // before it builds the shop.
    void SetUp() override
    {
        ShopTest::SetUp();
        LoadUpgrades(FixtureUpgradesXml());
        SetGems(1000);
    }

    static bool Shown(const HUDWindow& window, const wchar_t* name)
    {
        // A button missing from the layout counts as hidden, so tests on absent buttons fail as
        // "not shown" instead of crashing.
        const NQButtonFrame* button = window.FindButton(name);
        return button && button->mShown;
    }

    // A press and release at one point, through the same mouse handlers a player's click goes
    // through.
    static void Press(HUDShopWindow& shop, int x, int y)
    {
        shop.OnMouseDown(x, y);
        shop.OnMouseUp(x, y);
    }

    // The tests read -1 as nothing bought, 0 after the first step, and so on.
    int Level(int id) const { return Map()->mProgress->GetUpgradeLevel(id); }

    // Counts only pips that exist and are visible; Pips below counts every pip that exists, lit or
    // not.
    static int ShownPips(const HUDUpgradePlate& plate)
    {
        return int(std::count_if(std::begin(plate.mPips), std::end(plate.mPips),
                                 [](const layer::ImageLayer* pip) { return pip && pip->mVisible; }));
    }

    static int Pips(const HUDUpgradePlate& plate)
    {
        return int(std::count_if(std::begin(plate.mPips), std::end(plate.mPips),
                                 [](const layer::ImageLayer* pip) { return pip != nullptr; }));
    }
};

TEST_F(ShopWindowTest, DownStepsAQuarterAndAFullScrollBringsTheLastPlatesBottomToTheFooter)
{
    HUDShopWindow shop(false);
    ASSERT_EQ(shop.mPlates.size(), 5u);
    EXPECT_TRUE(shop.mScrollBar->mRoot->mVisible);
    EXPECT_TRUE(Shown(shop, L"down_in"));
    EXPECT_TRUE(Shown(shop, L"up_in"));
    // Five plates from 200, 99 apart and 95 high: the last ends at 691, the
    // footer starts at 620, so the list moves 71 at most.
    EXPECT_FLOAT_EQ(shop.ScrollRange(), kFullScroll);
    // Each down click adds a quarter; the last two clicks find the bar already at 1 and leave it
    // there.
    const float positions[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(shop.Click(kDownX, kDownY), L"");
        EXPECT_FLOAT_EQ(shop.mScrollBar->mPosition, positions[i]) << i;
        // The list moves by the range times the position, so at 0.5 it sits at -35.5.
        EXPECT_FLOAT_EQ(shop.mList->mPosition.y, -kFullScroll * positions[i]) << i;
        // The slider travels 234 from its top place at 262, so a quarter puts it at 320.5 and the
        // end at 496.
        EXPECT_FLOAT_EQ(shop.mScrollBar->mSlider->mPosition.y, 262.0f + 234.0f * positions[i]) << i;
    }
    const HUDUpgradePlate& last = *shop.mPlates.back();
    // At full scroll the last plate's top is 596 - 71 = 525, and adding its 95 lands exactly on
    // 620.
    EXPECT_FLOAT_EQ(last.mPlate->mPosition.y + shop.mList->mPosition.y + kPlateHeight, kFooterTop);
    // Five clicks up from the end, one more than needed, to show that the position stops at 0.
    for (int i = 0; i < 5; ++i)
        shop.Click(kUpX, kUpY);
    EXPECT_FLOAT_EQ(shop.mScrollBar->mPosition, 0.0f);
    EXPECT_FLOAT_EQ(shop.mList->mPosition.y, 0.0f);

    // One notch towards the top from the middle.
    shop.mScrollBar->mPosition = 0.5f;
    shop.OnMouseWheel(120);
    // A notch of 120 moves 120 / 1024 of the range, so 0.5 becomes about 0.383.
    EXPECT_FLOAT_EQ(shop.mScrollBar->mPosition, 0.5f - 120.0f / 1024.0f);
    EXPECT_FLOAT_EQ(shop.mList->mPosition.y, -kFullScroll * (0.5f - 120.0f / 1024.0f));
    // Ten more notches would reach well below zero; the position stops at 0.
    for (int i = 0; i < 10; ++i)
        shop.OnMouseWheel(120);
    EXPECT_FLOAT_EQ(shop.mScrollBar->mPosition, 0.0f);
}

TEST_F(ShopWindowTest, FourPlatesHideTheScrollBarAndTheHiddenSliderMovesNothingThatFits)
{
    HUDShopWindow shop(false);
    // The second tab's centre, which must switch the list to that section's four plates.
    Press(shop, TabX(1), kTabY);
    EXPECT_EQ(shop.mCurrentTab, 1);
    ASSERT_EQ(shop.mPlates.size(), 4u);
    // The tab switch plays the click sound once.
    EXPECT_EQ(Heard(L"simple"), 1);
    EXPECT_FALSE(shop.mScrollBar->mRoot->mVisible);
    EXPECT_FALSE(Shown(shop, L"down_in"));
    EXPECT_FALSE(Shown(shop, L"up_in"));
    // The arrow is hidden, so its place answers no button name.
    EXPECT_EQ(shop.Click(kDownX, kDownY), L"");
    shop.OnMouseWheel(-120);
    EXPECT_FLOAT_EQ(shop.mScrollBar->mPosition, 0.0f);
    EXPECT_FLOAT_EQ(shop.mList->mPosition.y, 0.0f);

    // The four plates end above the footer: dragging the hidden slider keeps them in place.
    EXPECT_FLOAT_EQ(shop.ScrollRange(), 0.0f);
    // The slider still takes a grab while the bar is hidden.
    shop.OnMouseDown(kSliderX, kSliderY);
    EXPECT_EQ(shop.mScrollBar->mGrab, HUDScrollBar::kHeld);
    // Dragging far below the track pins the position at 1, but with a range of 0 the list stays at
    // 0.
    shop.OnMouseMove(kSliderX, 700);
    EXPECT_FLOAT_EQ(shop.mScrollBar->mPosition, 1.0f);
    EXPECT_FLOAT_EQ(shop.mList->mPosition.y, 0.0f);
    shop.OnMouseUp(kSliderX, 700);
    EXPECT_EQ(shop.mScrollBar->mGrab, HUDScrollBar::kReleased);
    // The release ends both the slider's grab and the window's drag state.
    EXPECT_EQ(shop.mDragState, HUDShopWindow::kNoDrag);
}

TEST_F(ShopWindowTest, PlatesAreDrawnOnlyInsideTheListBetweenHeaderAndFooter)
{
    HUDShopWindow shop(false);
    // Scrolled to the end, so the outer plates reach past the header and the footer and need
    // clipping.
    for (int i = 0; i < 6; ++i)
        shop.Click(kDownX, kDownY);
    std::set<const render::Texture*> plates;
    for (const HUDUpgradePlate* plate : shop.mPlates)
        plates.insert(TextureOf(plate->mPlate->GetImage()));
    const render::Texture* header = TextureOf(shop.mHeader->GetImage());
    size_t clippedPlates = 0;
    for (const RecordedQuad& q : Record([&](render::Graphics* g) { shop.Draw(g); }))
    {
        // Only plate quads are clipped; the header is drawn whole.
        if (q.texture == header)
        {
            EXPECT_FALSE(q.clipped) << "the header";
        }
        if (!plates.count(q.texture))
            continue;
        ++clippedPlates;
        ASSERT_TRUE(q.clipped);
        // The header's width, from its bottom to the footer's top.
        EXPECT_FLOAT_EQ(q.clip[0], 100.0f);
        EXPECT_FLOAT_EQ(q.clip[1], kHeaderBottom);
        EXPECT_FLOAT_EQ(q.clip[2], 800.0f);
        EXPECT_FLOAT_EQ(q.clip[3], kFooterTop - kHeaderBottom);
    }
    EXPECT_EQ(clippedPlates, shop.mPlates.size());
}

TEST_F(ShopWindowTest, TheGemCountShrinksToItsPlaceInTheHeader)
{
    // A place for three of the fixture's 10-px digits.
    std::vector<FixtureLayer> layers = ShopLayers();
    // Narrows the gem text's place in the layout before the shop is built from it.
    for (FixtureLayer& layer : layers)
        if (layer.name == "text/gems")
            layer.w = 30;
    WriteLayout("nq/shop", layers);
    struct Case
    {
        int gems;
        float scale;
    };
    // With 10 px digits, 202 fills the 30 px exactly; 99999 needs 50 px and shrinks to 30 / 50 =
    // 0.6; a single 7 keeps its scale of 1 and is not enlarged.
    for (const Case& c : {Case{202, 1.0f}, Case{99999, 0.6f}, Case{7, 1.0f}})
    {
        SetGems(c.gems);
        HUDShopWindow shop(false);
        shop.Update(0.0f);
        EXPECT_EQ(shop.mGems->GetText(), std::to_wstring(c.gems));
        EXPECT_FLOAT_EQ(shop.mGems->mScale.x, c.scale) << c.gems;
        const render::Texture* page = FontPage(GameWindow::kFontLarge);
        for (const RecordedQuad& q : Record([&](render::Graphics* g) { shop.mGems->Render(g); }))
        {
            if (q.texture != page)
                continue;
            // Each glyph of the large font must stay within the 30 px place, which the test
            // expects to span 700 to 730, with a small tolerance for rounding.
            EXPECT_GE(std::min(q.x[0], q.x[3]), 700.0f - 0.01f) << c.gems;
            EXPECT_LE(std::max(q.x[1], q.x[2]), 730.0f + 0.01f) << c.gems;
        }
    }
}

TEST_F(ShopWindowTest, BuyingStepsUntilThePlateIsComplete)
{
    SetGems(100);
    HUDShopWindow shop(false);
    HUDUpgradePlate& plate = *shop.mPlates[0];
    // Step text is "S", the upgrade id, "k", then the next step; the price is that step's cost.
    EXPECT_EQ(plate.mStepText->GetText(), L"S1k0");
    EXPECT_EQ(plate.mPrice->GetText(), L"10");
    EXPECT_EQ(ShownPips(plate), 0);
    int gems = 100;
    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE(step);
        Press(shop, kBuyCentreX, BuyCentreY(0));
        // StepCost gives each step's price, so the count follows the purchases one by one.
        gems -= StepCost(step);
        EXPECT_EQ(Level(1), step);
        EXPECT_EQ(Map()->mEconomy->mGems, gems);
        // The purchase reaches both the running economy and the stored gem count.
        EXPECT_EQ(StoredGems(), gems);
        EXPECT_EQ(ShownPips(plate), step + 1);
    }
    EXPECT_EQ(Heard(L"simple"), 3);
    // Three steps complete this fixture upgrade; after that the price, gem and both buy pictures
    // are hidden.
    EXPECT_EQ(plate.mComplete, 1);
    EXPECT_FALSE(plate.mPrice->mVisible);
    EXPECT_FALSE(plate.mGem->mVisible);
    EXPECT_FALSE(plate.mBuyActive->mVisible);
    EXPECT_FALSE(plate.mBuyInactive->mVisible);
    EXPECT_EQ(plate.mStepText->GetText(), L"Done1");
    // A complete plate buys nothing more and hovering shows no buy picture.
    Press(shop, kBuyCentreX, BuyCentreY(0));
    shop.OnMouseMove(kBuyCentreX, BuyCentreY(0));
    EXPECT_FALSE(plate.mBuyActive->mVisible);
    EXPECT_EQ(Map()->mEconomy->mGems, gems);
    // Every plate refreshed with the new gem count: 40 left, the 10-gem first
    // steps stay affordable.
    EXPECT_EQ(shop.mPlates[3]->mPrice->mColor.y, 1.0f);
}

TEST_F(ShopWindowTest, AOneStepUpgradeLightsItsOnePipOnceBought)
{
    HUDShopWindow shop(false);
    HUDUpgradePlate& plate = *shop.mPlates[1];
    // A one-step upgrade has a single pip, unlit until bought.
    EXPECT_EQ(Pips(plate), 1);
    EXPECT_EQ(ShownPips(plate), 0);
    Press(shop, kBuyCentreX, BuyCentreY(1));
    EXPECT_EQ(Level(2), 0);
    EXPECT_EQ(ShownPips(plate), 1);
    EXPECT_EQ(plate.mComplete, 1);
}

TEST_F(ShopWindowTest, AnEightStepUpgradeShowsSixPipsAndBuysEveryStep)
{
    // Levels 0 to 5 bought means six steps taken, so the next one shown is step 6.
    Map()->mProgress->SetUpgradeLevel(3, 5);
    HUDShopWindow shop(false);
    HUDUpgradePlate& plate = *shop.mPlates[2];
    // Eight steps but only six pips exist, so all six are lit already and stay lit to the end.
    EXPECT_EQ(Pips(plate), 6);
    EXPECT_EQ(ShownPips(plate), 6);
    EXPECT_EQ(plate.mStepText->GetText(), L"S3k6");
    Press(shop, kBuyCentreX, BuyCentreY(2));
    EXPECT_EQ(Level(3), 6);
    // Only step 6's cost is taken from the 1000 gems.
    EXPECT_EQ(Map()->mEconomy->mGems, 1000 - StepCost(6));
    EXPECT_EQ(plate.mStepText->GetText(), L"S3k7");
    Press(shop, kBuyCentreX, BuyCentreY(2));
    EXPECT_EQ(Level(3), 7);
    EXPECT_EQ(plate.mComplete, 1);
    EXPECT_EQ(ShownPips(plate), 6);
}

TEST_F(ShopWindowTest, TooFewGemsBuyNothingAndThePriceIsDrawnRed)
{
    SetGems(5);
    HUDShopWindow shop(false);
    HUDUpgradePlate& plate = *shop.mPlates[0];
    Press(shop, kBuyCentreX, BuyCentreY(0));
    // Five gems are less than the first step's 10, so the level stays at -1.
    EXPECT_EQ(Level(1), -1);
    EXPECT_EQ(Map()->mEconomy->mGems, 5);
    EXPECT_FALSE(plate.mBuyActive->mVisible);

    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { plate.mPlate->Render(g); });
    // The price glyphs are matched by their red colour with a tolerance, because byte colours do
    // not hold 0.94 or 0.44 exactly.
    const auto red = std::count_if(quads.begin(), quads.end(), [&](const RecordedQuad& q) {
        // Vertex colours are bytes.
        return q.texture == FontPage(GameWindow::kFontNormal) && std::abs(q.color[0] - 0.94f) < 0.01f &&
               std::abs(q.color[1] - 0.44f) < 0.01f && std::abs(q.color[2] - 0.44f) < 0.01f;
    });
    EXPECT_EQ(red, 2); // "10"

    // Gems arrive: the next refresh turns the price white again.
    SetGems(50);
    // The colour is chosen when the plate refreshes, not while it is drawn, so it takes this call
    // to change.
    shop.Refresh();
    EXPECT_EQ(plate.mPrice->mColor.x, 1.0f);
}

TEST_F(ShopWindowTest, BuyHitAreaTable)
{
    struct Case
    {
        const char* what;
        float shiftX;
        float listY;
        int plate;
        int x, y;
        bool buys;
    };
    // The buy picture spans x 700 to 780 and y 220 to 270; a point 4 px inside an edge misses and
    // one 6 px inside hits, so the buy area sits slightly inside the picture and moves with the
    // plate.
    const Case cases[] = {
        {"centre", 0, 0, 0, kBuyCentreX, BuyCentreY(0), true},
        {"centre, shifted plate", 37, 0, 0, kBuyCentreX + 37, BuyCentreY(0), true},
        {"4 inside the left edge", 0, 0, 0, 704, BuyCentreY(0), false},
        {"4 inside the left edge, shifted", 37, 0, 0, 704 + 37, BuyCentreY(0), false},
        {"6 inside the left edge", 0, 0, 0, 706, BuyCentreY(0), true},
        {"4 inside the right edge", 0, 0, 0, 776, BuyCentreY(0), false},
        {"4 inside the top edge", 0, 0, 0, kBuyCentreX, 224, false},
        {"6 inside the bottom edge", 0, 0, 0, kBuyCentreX, 264, true},
        {"above the band", 0, -60, 0, kBuyCentreX, 169, false},
        {"top of the band", 0, -60, 0, kBuyCentreX, 170, true},
        {"below the band", 0, 70, 3, kBuyCentreX, 611, false},
        {"bottom of the band", 0, 70, 3, kBuyCentreX, 610, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh shop, and a case that buys raises these two upgrades, so both
        // are set back to nothing bought.
        Map()->mProgress->SetUpgradeLevel(1, -1);
        Map()->mProgress->SetUpgradeLevel(4, -1);
        HUDShopWindow shop(false);
        HUDUpgradePlate& plate = *shop.mPlates[size_t(c.plate)];
        plate.mPlate->SetPosition(plate.mPlate->mPosition.x + c.shiftX, plate.mPlate->mPosition.y, 0.0f);
        shop.mList->SetPosition(0.0f, c.listY, 0.0f);
        EXPECT_EQ(plate.HitTestBuy(c.x, c.y), c.buys);
        // A release alone is enough to buy, with no press before it in this window.
        shop.OnMouseUp(c.x, c.y);
        EXPECT_EQ(Level(plate.mUpgradeId), c.buys ? 0 : -1);
    }
}

TEST_F(ShopWindowTest, HoverShowsTheActiveBuyPictureAndGrowsTheButton)
{
    HUDShopWindow shop(false);
    HUDUpgradePlate& plate = *shop.mPlates[0];
    shop.OnMouseMove(kBuyCentreX, BuyCentreY(0));
    EXPECT_TRUE(plate.mBuyActive->mVisible);
    for (int i = 0; i < 5; ++i)
        shop.Update(0.1f);
    // Half a second of hover brings the button to its full 1.1 scale.
    EXPECT_FLOAT_EQ(plate.mButtonScale, 1.1f);
    EXPECT_FLOAT_EQ(plate.mBuyButton->mScale.x, 1.1f);
    shop.OnMouseMove(0, 0);
    EXPECT_FALSE(plate.mBuyActive->mVisible);
    shop.Update(0.05f);
    // Leaving, the scale falls 0.05 in 0.05 s, then stops at 1 instead of going below.
    EXPECT_FLOAT_EQ(plate.mButtonScale, 1.05f);
    shop.Update(0.1f);
    EXPECT_FLOAT_EQ(plate.mButtonScale, 1.0f);
}

TEST_F(ShopWindowTest, AReleaseEndingADragFromTheScrollColumnBuysNothing)
{
    HUDShopWindow shop(false);
    // A press in the scroll column, outside the slider, starts a possible drag.
    shop.OnMouseDown(880, 500);
    EXPECT_EQ(shop.mDragState, HUDShopWindow::kPressedInScrollColumn);
    // Moving away from the column turns the press into a drag.
    shop.OnMouseMove(kBuyCentreX, BuyCentreY(0));
    EXPECT_EQ(shop.mDragState, HUDShopWindow::kDragging);
    // The release ends the drag over the buy picture yet buys nothing.
    shop.OnMouseUp(kBuyCentreX, BuyCentreY(0));
    EXPECT_EQ(Level(1), -1);
    EXPECT_EQ(shop.mDragState, HUDShopWindow::kNoDrag);
    // The next release is an ordinary one.
    Press(shop, kBuyCentreX, BuyCentreY(0));
    EXPECT_EQ(Level(1), 0);
}

TEST_F(ShopWindowTest, ABlockedShopAnswersNoButtonIgnoresTabsAndScrollingButStillBuys)
{
    HUDShopWindow shop(true);
    HUD::Of(Map())->mBlockShop = 1;
    for (const NQButtonFrame* button : shop.mButtons)
    {
        // Every button is tried at the centre of its rectangle, given as x, y, width and height.
        const int x = int(button->mRect[0] + button->mRect[2] / 2);
        const int y = int(button->mRect[1] + button->mRect[3] / 2);
        EXPECT_EQ(shop.Click(x, y), L"");
    }
    EXPECT_EQ(Heard(L"simple"), 0);
    // A blocked shop keeps its tab and its five plates.
    Press(shop, TabX(1), kTabY);
    EXPECT_EQ(shop.mCurrentTab, 0);
    EXPECT_EQ(shop.mPlates.size(), 5u);
    // Nor can the slider be grabbed.
    shop.OnMouseDown(kSliderX, kSliderY);
    EXPECT_EQ(shop.mScrollBar->mGrab, HUDScrollBar::kReleased);
    shop.OnMouseUp(kSliderX, kSliderY);
    // Buying is not blocked.
    Press(shop, kBuyCentreX, BuyCentreY(0));
    EXPECT_EQ(Level(1), 0);
}

TEST_F(ShopWindowTest, TheEmptySectionsTabIsDisabled)
{
    HUDShopWindow shop(false);
    ASSERT_EQ(shop.mTabStrip->mTabs.size(), 3u);
    EXPECT_EQ(shop.mTabStrip->mTabs[0]->mEnabled, 1);
    EXPECT_EQ(shop.mTabStrip->mTabs[1]->mEnabled, 1);
    // The third section has no upgrades to sell, so its tab is disabled.
    EXPECT_EQ(shop.mTabStrip->mTabs[2]->mEnabled, 0);
    // Pressing the disabled tab neither switches the list nor plays a sound.
    Press(shop, TabX(2), kTabY);
    EXPECT_EQ(shop.mCurrentTab, 0);
    EXPECT_EQ(shop.mPlates.size(), 5u);
    EXPECT_EQ(Heard(L"simple"), 0);
    // The current tab answered again rebuilds it, scrolled to the top.
    shop.Click(kDownX, kDownY);
    Press(shop, TabX(0), kTabY);
    // The sound count is 2 after the down click and the tab press.
    EXPECT_EQ(Heard(L"simple"), 2);
    EXPECT_FLOAT_EQ(shop.mList->mPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(shop.mScrollBar->mPosition, 0.0f);
}

TEST_F(ShopWindowTest, TheLeavingButtonFitsWhereTheShopWasOpenedFrom)
{
    for (bool fromLevel : {false, true})
    {
        HUDShopWindow shop(fromLevel);
        // A shop opened from a level shows the return button; otherwise it shows the back button.
        EXPECT_EQ(Shown(shop, L"back_ac"), !fromLevel);
        EXPECT_EQ(Shown(shop, L"return_ac"), fromLevel);
        EXPECT_FALSE(Shown(shop, L"gem_shop"));
        EXPECT_EQ(Map()->mScreenState, screen::kShop);
        EXPECT_EQ(TextOf(shop, L"caption"), L"Shop");
        EXPECT_EQ(shop.mCaption->GetText(), L"Shop");
        EXPECT_EQ(shop.mGems->GetText(), L"1000");
        // The hidden gem shop button still answers by the shop's form when shown.
        shop.FindButton(L"gem_shop")->mShown = 1;
        // The answer ends in 1 or 0 after the form the shop was built with.
        EXPECT_EQ(shop.Click(410, 670), fromLevel ? L"gem_shop1" : L"gem_shop0");
    }
}

TEST_F(ShopWindowTest, TheGemTextFollowsTheEconomyAtEveryUpdate)
{
    HUDShopWindow shop(false);
    // The gem count changes behind the shop's back; the next update picks it up.
    Map()->mEconomy->AddGems(25);
    shop.Update(0.016f);
    EXPECT_EQ(shop.mGems->GetText(), L"1025");
}

TEST_F(ShopWindowTest, TheFooterHookDrawsTheShownButtonsAfterTheFooterPicture)
{
    HUDShopWindow shop(false);
    const render::Texture* footer = TextureOf(shop.mFooter->GetImage());
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { shop.Draw(g); });
    const auto at = std::find_if(quads.begin(), quads.end(), [&](const RecordedQuad& q) { return q.texture == footer; });
    ASSERT_NE(at, quads.end());
    std::vector<const render::Texture*> after;
    // The four quads right after the footer picture, compared in order with the shown buttons'
    // pictures.
    for (auto q = at + 1; q != quads.end() && after.size() < 4; ++q)
        after.push_back(q->texture);
    std::vector<const render::Texture*> shown;
    for (const NQButtonFrame* button : shop.mButtons)
        if (button->mShown)
            shown.push_back(TextureOf(button->mPicture));
    ASSERT_EQ(shown.size(), 4u); // back, reset, up, down
    EXPECT_EQ(after, shown);
}

TEST_F(ShopWindowTest, ClosingTheShopLeavesNoTextOnTheRootLayer)
{
    layer::Layer* root = Board()->GetRootLayer();
    const size_t before = root->GetChildren().size();
    {
        HUDShopWindow shop(false);
        // A live shop adds two children to the root layer; destroying it must take both away
        // again.
        EXPECT_EQ(root->GetChildren().size(), before + 2);
    }
    EXPECT_EQ(root->GetChildren().size(), before);
}

TEST_F(ShopWindowTest, ResetAsksThenEveryPlateShowsStepZero)
{
    HUD* hud = HUD::Of(Map());
    hud->ShowShop(false);
    // The HUD is updated once so that the shop it was asked to show is its top window.
    hud->Update(0.0f);
    auto* shop = dynamic_cast<HUDShopWindow*>(hud->GetTopWindow());
    ASSERT_NE(shop, nullptr);
    Press(*shop, kBuyCentreX, BuyCentreY(0));
    Press(*shop, kBuyCentreX, BuyCentreY(0));
    // Two purchases leave step 2 as the next to buy.
    EXPECT_EQ(shop->mPlates[0]->mStepText->GetText(), L"S1k2");

    // The reset button only asks first: it changes the screen state, and the reset itself is the
    // map's call below.
    EXPECT_EQ(shop->Click(530, 670), L"reset_premium_points");
    EXPECT_EQ(Map()->mScreenState, screen::kResetUpgrades);
    Map()->ResetUpgrades();
    // The open shop does not update by itself; the refresh makes each plate read the reset
    // progress.
    hud->RefreshTopWindow();
    for (const HUDUpgradePlate* plate : shop->mPlates)
        EXPECT_EQ(plate->mStepText->GetText(), L"S" + std::to_wstring(plate->mUpgradeId) + L"k0");
    // The two steps bought are refunded, bringing the gems back to the starting 1000.
    EXPECT_EQ(Map()->mEconomy->mGems, 1000);
}

TEST_F(ShopWindowTest, CountAvailableUpgradesCountsEachSection)
{
    // These match the plates of the first two tabs and the disabled, empty third tab.
    EXPECT_EQ(CountAvailableUpgrades(0), 5);
    EXPECT_EQ(CountAvailableUpgrades(1), 4);
    EXPECT_EQ(CountAvailableUpgrades(2), 0);
}
} // namespace
} // namespace gametest
