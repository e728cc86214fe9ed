/*
 * Checks the icons that float up from the battle: how long one lives across Update steps, how it
 * rises and fades as read from the recorded quads, the spawn order kept while some expire, drawing
 * with and without the "ui" picture set, and keeping the text inside the play area. PreloadUiParts
 * has to run before an NQFloatingIcons is built, since the test reads its kind pictures straight
 * after construction.
 */
#include "FrontEndFixture.h"

#include "Core/Render/Graphics.h"
#include "Game/Data/NQResources.h"
#include "Game/GameWindow.h"
#include "Game/Level/NQContextMenuLayout.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Level/NQMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace gametest
{
namespace
{
class FloatingIconTest : public FrontEndTest
{
protected:
    // The level's interface parts: group "ui" becomes the set "nq/ui".
    void PreloadUiParts()
    {
        // Two parts, 20 x 20 and 16 x 16; the coin's picture later draws 16 wide, so "ui/money" is
        // the one that answers kCoin.
        WriteLayout("nq/data/ui_parts",
                    {{"ui/immune", 0, 0, 20, 20, 0xFFFF0000u}, {"ui/money", 0, 0, 16, 16, 0xFFFFFF00u}});
        NQResources::Instance()->PreloadSpriteSets(L"nq/data/ui_parts");
    }
    std::vector<RecordedQuad> Draw(NQFloatingIcons& icons)
    {
        // White first, so a quad's alpha comes from the icon's fade alone.
        return Record([&](render::Graphics* g) {
            g->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
            icons.Draw(g, ringlayout::Box{});
        });
    }
};

// After 0.5 s the icon is still there; after 0.75 s it is gone, so its life ends between the two.
TEST_F(FloatingIconTest, AnIconLivesThreeQuarterFramesOfAQuarterSecond)
{
    NQFloatingIcons icons;
    icons.Spawn(100.0f, 100.0f, 5);
    icons.Update(0.25f);
    EXPECT_EQ(icons.mIcons.size(), 1u);
    icons.Update(0.25f);
    EXPECT_EQ(icons.mIcons.size(), 1u);
    icons.Update(0.25f);
    EXPECT_TRUE(icons.mIcons.empty());
}

TEST_F(FloatingIconTest, ItRisesFifteenUnitsASecondAndFadesOverItsLastQuarterSecond)
{
    NQFloatingIcons icons;
    NQFloatingIcon* icon = icons.Spawn(100.0f, 200.0f, 5);
    icon->text = L"a";
    // At 15 units a second, 0.2 s moves it 3 units up, from y = 200 to 197, with x unchanged.
    icons.Update(0.2f);
    EXPECT_FLOAT_EQ(icon->y, 197.0f);
    EXPECT_FLOAT_EQ(icon->x, 100.0f);

    struct Case
    {
        float age;
        float alpha;
    };
    // Alpha falls from 1 at age 0.5 to 0 at 0.75: at 0.6 it is 1 - 0.1 × 4 = 0.6, at 0.7 it is 1 -
    // 0.2 × 4 = 0.2.
    for (const Case& c : {Case{0.5f, 1.0f}, Case{0.6f, 0.6f}, Case{0.7f, 0.2f}})
    {
        icon->age = c.age;
        const std::vector<RecordedQuad> quads = Draw(icons);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].Alpha(), c.alpha, 0.01f) << c.age;
    }
    // The colour goes back to white afterwards.
    const std::vector<RecordedQuad> after = Record([&](render::Graphics* g) {
        icons.Draw(g, ringlayout::Box{});
        g->DrawText(L"b");
    });
    // The icon still draws at alpha 0.2, yet the text after it comes out at 1, so Draw restores
    // the colour it was given.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after[1].Alpha(), 1.0f, 0.01f);
}

TEST_F(FloatingIconTest, ManyIconsKeepTheirOrderAndGoIndependently)
{
    NQFloatingIcons icons;
    // Twenty icons spawned at x = 0 to 19, texts "0" to "19".
    for (int i = 0; i < 20; ++i)
    {
        NQFloatingIcon* icon = icons.Spawn(float(i), 0.0f, 5);
        icon->text = std::to_wstring(i);
        // Odd ones are near their end.
        if (i % 2)
            icon->age = 0.7f;
    }
    // The odd ones go from 0.7 to 0.8, past their 0.75 s, and drop out; the even ones stay in
    // spawn order, texts "0", "2" up to "18".
    icons.Update(0.1f);
    ASSERT_EQ(icons.mIcons.size(), 10u);
    for (size_t i = 0; i < icons.mIcons.size(); ++i)
        EXPECT_EQ(icons.mIcons[i]->text, std::to_wstring(2 * i));
}

TEST_F(FloatingIconTest, WithoutTheUiSetTheTextStillDraws)
{
    NQFloatingIcons icons;
    NQFloatingIcon* icon = icons.Spawn(100.0f, 100.0f, NQFloatingIcons::kCoin);
    EXPECT_EQ(icon->picture, nullptr);
    icon->text = L"+ 25";
    const std::vector<RecordedQuad> quads = Draw(icons);
    // The space in "+ 25" draws no quad.
    ASSERT_EQ(quads.size(), 3u); // "+", "2", "5"
    EXPECT_EQ(quads[0].texture, FontPage(GameWindow::kFontNormal));
}

TEST_F(FloatingIconTest, PicturesOfTheUiSetDrawCentredWithTheTextBeside)
{
    PreloadUiParts();
    NQFloatingIcons icons;
    EXPECT_NE(icons.mKindPictures[NQFloatingIcons::kImmune], nullptr);
    EXPECT_NE(icons.mKindPictures[NQFloatingIcons::kCoin], nullptr);
    NQFloatingIcon* coin = icons.Spawn(100.0f, 100.0f, NQFloatingIcons::kCoin);
    coin->text = L"1";
    NQFloatingIcon* immune = icons.Spawn(300.0f, 100.0f, NQFloatingIcons::kImmune);
    // Kind 1 has no picture in the set, and with no text this icon draws nothing; the three quads
    // are the coin's picture, its glyph "1" and the immune picture.
    NQFloatingIcon* bare = icons.Spawn(300.0f, 100.0f, 1);
    EXPECT_EQ(bare->picture, nullptr);
    const std::vector<RecordedQuad> quads = Draw(icons);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].texture, TextureOf(coin->picture));
    EXPECT_FLOAT_EQ(quads[0].CentreX(), 100.0f);
    EXPECT_FLOAT_EQ(quads[0].CentreY(), 100.0f);
    EXPECT_FLOAT_EQ(quads[0].Width(), 16.0f);
    // The glyph: left-aligned at x + 14, scaled by 0.75.
    EXPECT_EQ(quads[1].texture, FontPage(GameWindow::kFontNormal));
    EXPECT_NEAR(quads[1].x[0], 114.0f, 1.0f);
    EXPECT_NEAR(quads[1].Width(), 6.0f, 0.01f);
    EXPECT_NEAR(quads[1].CentreY(), 100.0f, 3.0f);
    EXPECT_EQ(quads[2].texture, TextureOf(immune->picture));
}
// An upgrade's lines or a coin's gold by a tower at any edge of the play
// area lie whole on it, moved no more than it takes; in the middle they
// stand where they always did.
TEST_F(FloatingIconTest, TheTextLiesWholeOnThePlayAreaAtEveryEdge)
{
    const ringlayout::Box area = Map()->PlayArea();
    ASSERT_FALSE(area.IsEmpty());
    struct Case
    {
        const char* where;
        float x, y;
        std::wstring text;
    };
    // Three lines, so the text is both wide and tall and pushes past an edge from either side.
    const std::wstring upgrade = L"Range +25%\nDamage +10%\nSpeed +5%";
    const Case cases[] = {
        {"right edge", 1000.0f, 400.0f, upgrade},
        {"right edge, coin", 1010.0f, 400.0f, L"+125"},
        {"left edge", -40.0f, 400.0f, upgrade},
        {"under the top panel", 500.0f, 40.0f, upgrade},
        {"over the spell bar", 500.0f, 740.0f, upgrade},
        {"top right corner", 1020.0f, 30.0f, upgrade},
        {"middle", 500.0f, 400.0f, upgrade},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        NQFloatingIcons icons;
        // No UI set is preloaded here, so only the text's quads are measured.
        icons.Spawn(c.x, c.y, NQFloatingIcons::kCoin)->text = c.text;
        const std::vector<RecordedQuad> quads =
            Record([&](render::Graphics* g) { icons.Draw(g, area); });
        ASSERT_FALSE(quads.empty());
        // The corners run 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; the box covers
        // every quad drawn.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const RecordedQuad& q : quads)
        {
            left = std::min({left, q.x[0], q.x[3]});
            right = std::max({right, q.x[1], q.x[2]});
            top = std::min({top, q.y[0], q.y[1]});
            bottom = std::max({bottom, q.y[2], q.y[3]});
        }
        EXPECT_GE(left, area.left);
        EXPECT_LE(right, area.right);
        EXPECT_GE(top, area.top);
        EXPECT_LE(bottom, area.bottom);
        // Nowhere near an edge, the text starts at the usual offset from x, unmoved.
        if (std::string(c.where) == "middle")
        {
            EXPECT_NEAR(left, c.x + NQFloatingIcon::kTextOffsetX, 1.0f);
        }
    }
}
} // namespace
} // namespace gametest
