/*
 * Tests the helpers that load an over-button layout into a HUDWindow and route pointer, update and
 * draw calls to the loaded buttons. The fixture writes the "ui/menu" layout from MenuLayers and a
 * string table with the button labels; each test loads that layout into an OverWindow, whose own
 * vector receives the buttons. The tests cover what loading yields, including the in-game form and
 * the report of a frame marked as a marker. They also check which button a click hits, which
 * buttons each event reaches, the draw order, and how a label too wide for its button is shrunk.
 */
#include "FrontEndFixture.h"

#include "Core/Math/Transform2D.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDButtonOver.h"
#include "Game/Hud/HUDWindow.h"
#include "Game/Hud/OverButtons.h"
#include "support/LogCapture.h"

#include "Core/Base/DeleteAll.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gametest
{
namespace
{
// Entries whose final flag is false are markers (places and labels rather than pictures); the
// others are drawn pictures.
std::vector<FixtureLayer> MenuLayers()
{
    return {
        {"bg", 0, 0, 100, 100, 0xFF101010u, 2},
        {"main_menu_ico", 0, 0, 50, 50, 0xFF202020u, 1},
        {"text/title", 0, 0, 300, 40, 0, 3, false},
        {"button/b2_play/pos", 400, 100, 200, 60, 0, 4, false},
        {"button/b2_play/label", 400, 100, 200, 60, 0, 5, false},
        {"button/b1_ok/pos", 100, 300, 100, 40, 0, 6, false},
        {"button/b1_ok/label", 100, 300, 100, 40, 0, 7, false},
        // Overlaps "ok" on its right half.
        {"button/b1_cancel/pos", 150, 300, 100, 40, 0, 8, false},
        {"button/b1_cancel/label", 150, 300, 100, 40, 0, 9, false},
        {"button/b1_normal", 0, 0, 100, 40, 0xFF00FF00u, 10},
        {"button/b1_over", 0, 0, 100, 40, 0xFFFF0000u, 11},
        {"button/b2_normal", 0, 0, 200, 60, 0xFF0000FFu, 12},
        {"button/b2_over", 0, 0, 200, 60, 0xFF00FFFFu, 13},
    };
}

// A window that keeps over buttons, as the menus and modal windows do.
class OverWindow : public HUDWindow
{
public:
    // The loader puts the buttons in this vector rather than in mButtons, so the window hands them
    // to base::DeleteAll itself.
    ~OverWindow() override { base::DeleteAll(buttons); }
    std::vector<HUDButtonOver*> buttons;
};

class OverButtonTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        // Labels keyed by each button folder's bare name; the tests expect "OK", "Cancel" and
        // "Play" from them.
        extraStrings = "b1_ok;OK\nb1_cancel;Cancel\nb2_play;Play\n";
        FrontEndTest::SetUp();
        // Written after the base SetUp; MarkedOverLayerTest rewrites the same path with one layer
        // changed.
        WriteLayout("ui/menu", MenuLayers());
    }
};

TEST_F(OverButtonTest, TheLoaderListsTheFoldersWithBareNamesLabelsAndFonts)
{
    OverWindow window;
    overbuttons::LoadOverLayout(window, window.buttons, L"ui/menu");
    EXPECT_NE(window.mLayoutContainer, nullptr);
    // Over buttons go only to the caller's list, never to the window's own buttons.
    EXPECT_TRUE(window.mButtons.empty());
    // Only "bg" and "main_menu_ico" become images: markers, button frames and button places do
    // not, and "text/title" becomes the text slot "title" instead.
    ASSERT_EQ(window.mImages.size(), 2u);
    EXPECT_EQ(window.mImages[0]->mName, L"main_menu_ico");
    EXPECT_EQ(window.mImages[0]->mShown, 1);
    EXPECT_TRUE(window.mTextSlots.count(L"title"));

    // The list is ordered cancel, ok, play, not in layer order, where play comes first.
    ASSERT_EQ(window.buttons.size(), 3u);
    const wchar_t* names[] = {L"cancel", L"ok", L"play"};
    const wchar_t* labels[] = {L"Cancel", L"OK", L"Play"};
    const int fonts[] = {GameWindow::kFontNormal, GameWindow::kFontNormal, GameWindow::kFontLarge};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(window.buttons[i]->mName, names[i]);
        EXPECT_EQ(window.buttons[i]->mLabel, labels[i]);
        EXPECT_EQ(window.buttons[i]->mFont.Get(), Board()->GetFont(fonts[i]).Get()) << i;
    }
}

TEST_F(OverButtonTest, TheInGameFormHidesTheMenuIconAndEnlargesEveryLabel)
{
    OverWindow window;
    // The in-game form hides the menu icon (mShown 0) and gives every button the large font, even
    // the b1_ ones.
    overbuttons::LoadOverLayout(window, window.buttons, L"ui/menu", overbuttons::kIngameMenuForm);
    ASSERT_EQ(window.mImages.size(), 2u);
    EXPECT_EQ(window.mImages[0]->mShown, 0);
    EXPECT_EQ(window.mImages[1]->mShown, 1);
    ASSERT_EQ(window.buttons.size(), 3u);
    for (const HUDButtonOver* button : window.buttons)
        EXPECT_EQ(button->mFont.Get(), Board()->GetFont(GameWindow::kFontLarge).Get());
}

TEST_F(OverButtonTest, AnUnopenableLayoutGivesNoButtons)
{
    OverWindow window;
    // A layout that cannot be opened leaves both lists empty.
    overbuttons::LoadOverLayout(window, window.buttons, L"ui/none");
    EXPECT_TRUE(window.buttons.empty());
    EXPECT_TRUE(window.mImages.empty());
}

// A button's frame is drawn as a picture: marked a marker in its list, it is
// told as a missing picture is, the list named, and the game stops; the
// button's place and label are markers by design and tell nothing.
struct MarkedLayerCase
{
    // An empty string leaves the layout as MenuLayers gives it; no layer matches it.
    const char* layer; // marked a marker; empty: the layout as it is
    bool damaged;
};

class MarkedOverLayerTest : public OverButtonTest, public testing::WithParamInterface<MarkedLayerCase>
{
};

TEST_P(MarkedOverLayerTest, AFrameMarkedIsToldAsDamage)
{
    const std::string marked = GetParam().layer;
    std::vector<FixtureLayer> layers = MenuLayers();
    // Clearing the picture flag turns that one layer into a marker.
    for (FixtureLayer& layer : layers)
        if (layer.name == marked)
            layer.picture = false;
    WriteLayout("ui/menu", layers);
    hvtest::CaptureLog();
    OverWindow window;
    overbuttons::LoadOverLayout(window, window.buttons, L"ui/menu");
    // A stop is requested only when a button frame is marked.
    EXPECT_EQ(GetGame()->mStopRequested, GetParam().damaged);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"The game's data are damaged or incomplete: ui/menu/layers.xml."),
              GetParam().damaged ? 1 : 0);
    // Logged by each button drawn with it; told once.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"layer " + std::wstring(marked.begin(), marked.end()) + L" is a marker") > 0,
              GetParam().damaged);
}

INSTANTIATE_TEST_SUITE_P(Table, MarkedOverLayerTest,
                         testing::Values(MarkedLayerCase{"", false}, MarkedLayerCase{"button/b2_normal", true},
                                         MarkedLayerCase{"button/b1_over", true}),
                         [](const testing::TestParamInfo<MarkedLayerCase>& info) {
                             // The case with nothing marked is named "none", and slashes become
                             // underscores so that gtest accepts the name.
                             std::string name = *info.param.layer ? info.param.layer : "none";
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

TEST_F(OverButtonTest, ClickTakesTheFirstButtonInListOrderWithOneSound)
{
    OverWindow window;
    overbuttons::LoadOverLayout(window, window.buttons, L"ui/menu");
    struct Case
    {
        int x, y;
        std::wstring name;
    };
    // "cancel" comes first in the list, so it wins where the two overlap.
    for (const Case& c : {Case{175, 320, L"cancel"}, Case{120, 320, L"ok"}, Case{500, 130, L"play"}, Case{5, 5, L""}})
    {
        ClearSounds();
        EXPECT_EQ(overbuttons::Click(window.buttons, c.x, c.y), c.name);
        // Exactly one "simple" sound per hit, even where two buttons overlap.
        EXPECT_EQ(Heard(L"simple"), c.name.empty() ? 0 : 1);
    }
}

TEST_F(OverButtonTest, PointerPressReleaseAndUpdateReachEveryButton)
{
    OverWindow window;
    overbuttons::LoadOverLayout(window, window.buttons, L"ui/menu");
    // Unlike Click, a move reaches every button, so both overlapping buttons become hovered.
    overbuttons::MouseMove(window.buttons, 175, 320);
    EXPECT_EQ(window.buttons[0]->mHovered, 1);
    EXPECT_EQ(window.buttons[1]->mHovered, 1);
    EXPECT_EQ(window.buttons[2]->mHovered, 0);
    EXPECT_EQ(window.mPointerX, 0.0f); // the plain move leaves the window alone

    // The modal variant also records the pointer in the window and re-evaluates hover, so play
    // becomes hovered and cancel stops being hovered.
    overbuttons::ModalMouseMove(window, window.buttons, 500, 130);
    EXPECT_EQ(window.mPointerX, 500.0f);
    EXPECT_EQ(window.buttons[2]->mHovered, 1);
    EXPECT_EQ(window.buttons[0]->mHovered, 0);

    overbuttons::MouseDown(window.buttons, 175, 320);
    EXPECT_EQ(window.buttons[0]->mPressed, 1);
    EXPECT_EQ(window.buttons[1]->mPressed, 1);
    // Release reaches every button whatever the point, clearing the press made at (175,320).
    overbuttons::MouseUp(window.buttons, 0, 0);
    EXPECT_EQ(window.buttons[0]->mPressed, 0);

    // Set to a value that ModalUpdate must overwrite with the board's pointer.
    window.mPointerX = 77.0f;
    overbuttons::ModalUpdate(window, window.buttons, 0.1f);
    EXPECT_FLOAT_EQ(window.mTime, 0.1f);
    EXPECT_EQ(window.mPointerX, float(Board()->GetPointerX()));
    // Play is still hovered from the modal move, so its scale and timer advance by the update's
    // 0.1.
    EXPECT_FLOAT_EQ(window.buttons[2]->mScale, 1.05f);
    EXPECT_FLOAT_EQ(window.buttons[2]->mTimer, 0.1f);
}

TEST_F(OverButtonTest, DrawIsTheWindowThenEveryButtonInOrder)
{
    OverWindow window;
    overbuttons::LoadOverLayout(window, window.buttons, L"ui/menu");
    // Hiding the icon leaves "bg" as the first quad.
    window.SetImageVisible(L"main_menu_ico", false);
    const std::vector<RecordedQuad> quads =
        Record([&](render::Graphics* g) { overbuttons::Draw(window, window.buttons, g); });
    // "bg", then per button its picture and its label's glyphs.
    ASSERT_GE(quads.size(), 4u);
    EXPECT_EQ(quads[0].texture, TextureOf(window.mImages[1]->mPicture));
    EXPECT_EQ(quads[1].texture, TextureOf(window.buttons[0]->mNormal->mPicture));
    // The quads are bg at 0, cancel's picture at 1 and the six glyphs of "Cancel" at 2 to 7, so
    // ok's picture is at 8.
    const size_t cancelGlyphs = 6;
    EXPECT_EQ(quads[2 + cancelGlyphs].texture, TextureOf(window.buttons[1]->mNormal->mPicture));
    // The last quad is a glyph of play's label, which uses the large font.
    EXPECT_EQ(quads.back().texture, FontPage(GameWindow::kFontLarge));
}

// The glyph quads of one font, in draw order.
std::vector<RecordedQuad> GlyphsOf(const std::vector<RecordedQuad>& quads, const render::Texture* page)
{
    std::vector<RecordedQuad> glyphs;
    std::copy_if(quads.begin(), quads.end(), std::back_inserter(glyphs),
                 [&](const RecordedQuad& quad) { return quad.texture == page; });
    return glyphs;
}

// Requires a non-empty list; the bound is seeded from the first quad and widened over all four
// corners of every glyph.
float LeftOf(const std::vector<RecordedQuad>& glyphs)
{
    float left = glyphs.front().x[0];
    for (const RecordedQuad& quad : glyphs)
        left = std::min({left, quad.x[0], quad.x[1], quad.x[2], quad.x[3]});
    return left;
}

float RightOf(const std::vector<RecordedQuad>& glyphs)
{
    float right = glyphs.front().x[0];
    for (const RecordedQuad& quad : glyphs)
        right = std::max({right, quad.x[0], quad.x[1], quad.x[2], quad.x[3]});
    return right;
}

TEST_F(OverButtonTest, ALabelTooWideIsShrunkIntoItsButtonAndOneThatFitsIsDrawnAsItIs)
{
    struct Case
    {
        std::wstring label;
        bool fits;
    };
    // "ok" is 100 px wide; the fixture's glyphs advance 10 px.
    const Case cases[] = {
        {L"OK", true},
        {L"Abcdefg", true},
        {L"WWWWWWWWWWWWWWWW", false},
        {L"Cancel the whole long thing", false},
    };
    OverWindow window;
    overbuttons::LoadOverLayout(window, window.buttons, L"ui/menu");
    HUDButtonOver* ok = window.buttons[1];
    ASSERT_EQ(ok->mName, L"ok");
    // Pins the font, so the glyphs can be picked out by the normal font's page.
    ok->mFont = Board()->GetFont(GameWindow::kFontNormal);
    const render::Texture* page = FontPage(GameWindow::kFontNormal);
    // mLabelRect holds left, top, width and height; the centre is the point the label is centred
    // on and scaled about.
    const float left = ok->mLabelRect[0];
    const float right = left + ok->mLabelRect[2];
    const float centreX = left + ok->mLabelRect[2] / 2.0f;
    const float centreY = ok->mLabelRect[1] + ok->mLabelRect[3] / 2.0f;
    for (const Case& c : cases)
    {
        ok->mLabel = c.label;
        const std::vector<RecordedQuad> drawn = GlyphsOf(Record([&](render::Graphics* g) { ok->Draw(g); }), page);
        // The label as drawn with no fitting: centred on its place at its own size.
        const std::vector<RecordedQuad> natural = GlyphsOf(Record([&](render::Graphics* g) {
                                                               g->mFont = ok->mFont.Get();
                                                               math::Transform2D at;
                                                               at.Translate(centreX, centreY);
                                                               auto record = g->DrawText(c.label).Transform(at);
                                                               record->SetAlign(2, 2);
                                                           }),
                                                           page);
        ASSERT_FALSE(natural.empty());
        ASSERT_EQ(drawn.size(), natural.size());
        // This is the ratio of ink widths: a label 160 wide drawn 80 wide gives a scale of 0.5.
        const float scale = (RightOf(drawn) - LeftOf(drawn)) / (RightOf(natural) - LeftOf(natural));
        if (c.fits)
        {
            EXPECT_EQ(scale, 1.0f);
            EXPECT_GT(RightOf(natural) - LeftOf(natural), 0.0f);
        }
        else
        {
            EXPECT_GT(RightOf(natural), right) << "the case must overflow";
            EXPECT_LT(scale, 1.0f);
            // A half-unit tolerance on the margins absorbs rounding of the glyph corners.
            EXPECT_GE(LeftOf(drawn), left + HUDButtonOver::kLabelMargin - 0.5f);
            EXPECT_LE(RightOf(drawn), right - HUDButtonOver::kLabelMargin + 0.5f);
        }
        // Uniformly scaled about the place's centre: every corner of every glyph.
        for (size_t i = 0; i < drawn.size(); ++i)
            for (int k = 0; k < 4; ++k)
            {
                // Each drawn corner is the natural corner pulled toward the centre by the scale:
                // with centreX 150, x 70 and scale 0.5, the drawn x is 110.
                EXPECT_NEAR(drawn[i].x[k], centreX + (natural[i].x[k] - centreX) * scale, 0.01f);
                EXPECT_NEAR(drawn[i].y[k], centreY + (natural[i].y[k] - centreY) * scale, 0.01f);
            }
    }
}
} // namespace
} // namespace gametest
