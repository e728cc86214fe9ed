/*
 * Builds HUDWindow objects from layouts that the fixture writes to disk, then checks the window
 * through its public fields, the quads each draw call records and the sounds each click plays. The
 * constructor does all the reading. Root pictures are sorted by layer index, buttons are gathered
 * under the last part of their path, and text slots under their name. Drawing, pointer handling,
 * text and visibility then work on those lists. A parameterised table damages the written data
 * before construction and expects one log line naming the file and a stopped game. A layout must
 * be on disk before its window is built.
 */
#include "FrontEndFixture.h"

#include "Core/Render/Graphics.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace gametest
{
namespace
{
// Root layers listed with the indices 3, 1, 2; buttons of one base name in
// two groups; text slots "t" (twice, the later one wins) and a nested one
// that is not a slot; a button without a picture file.
std::vector<FixtureLayer> WindowLayers()
{
    // Fields in order are name, x, y, width, height, colour, layer index and an optional flag.
    // Entries with false get no picture file, which is why the bare button's picture is null and
    // the text slots emit no quad of their own.
    return {
        {"r3", 0, 0, 10, 10, 0xFFFF0000u, 3},
        {"r1", 0, 0, 10, 10, 0xFF00FF00u, 1},
        {"r2", 0, 0, 10, 10, 0xFF0000FFu, 2},
        {"button/a/x", 100, 100, 40, 20, 0xFF808080u, 4},
        {"button/b/x", 200, 100, 40, 20, 0xFF404040u, 5},
        {"button/bare", 300, 100, 40, 20, 0xFF202020u, 6, false},
        {"text/t", 0, 300, 100, 20, 0xFFFFFFFFu, 7, false},
        {"text/sub/u", 0, 400, 100, 20, 0xFFFFFFFFu, 8, false},
        {"text/t.b", 0, 500, 200, 40, 0xFFFFFFFFu, 9, false},
    };
}

// Maps a frame's picture to the renderer texture, so recorded quads can be matched to the frame
// that drew them.
const render::Texture* Texture(const NQFrameEntry* frame) { return TextureOf(frame->mPicture); }

// Every test starts with the "ui/win" layout below on disk; tests that need another layout write
// it themselves before building their window.
class HudWindowTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        WriteLayout("ui/win", WindowLayers());
    }
};

TEST_F(HudWindowTest, LayoutGivesSortedPicturesButtonsByBaseNameAndTextSlots)
{
    HUDWindow window(L"ui/win");
    // A plain window keeps no layout container after construction, unlike the pause menu, whose
    // container stays for its life.
    EXPECT_EQ(window.mLayoutContainer, nullptr);
    // Listed as r3, r1, r2 with indices 3, 1, 2, the pictures come out sorted by index as r1, r2,
    // r3; button and text layers are not among them.
    ASSERT_EQ(window.mImages.size(), 3u);
    EXPECT_EQ(window.mImages[0]->mName, L"r1");
    EXPECT_EQ(window.mImages[1]->mName, L"r2");
    EXPECT_EQ(window.mImages[2]->mName, L"r3");

    // "button/a/x" and "button/b/x" both yield buttons named x; FindButton returns the first, the
    // one with the lower index 4.
    ASSERT_EQ(window.mButtons.size(), 3u);
    EXPECT_EQ(window.mButtons[0]->mName, L"x");
    EXPECT_EQ(window.mButtons[1]->mName, L"x");
    EXPECT_EQ(window.FindButton(L"x"), window.mButtons[0]);
    EXPECT_EQ(window.mButtons[2]->mName, L"bare");
    EXPECT_EQ(window.mButtons[2]->mPicture, nullptr);

    // "text/t" and "text/t.b" both give slot t and the later one (index 9) wins, so the slot's y
    // is 500 and its width 200 rather than 300 and 100; "text/sub/u" is nested and makes no slot.
    ASSERT_EQ(window.mTextSlots.size(), 1u);
    const NQFrameEntry* slot = window.mTextSlots.at(L"t");
    EXPECT_EQ(slot->mRect[1], 500.0f);
    EXPECT_EQ(slot->mRect[2], 200.0f);
    EXPECT_EQ(slot->mPicture, nullptr);
    // The font is the root board's window font.
    EXPECT_EQ(window.mFont.Get(), Board()->GetFont(GameWindow::kFontNormal).Get());
}

TEST_F(HudWindowTest, PicturesDrawInIndexOrderBelowButtonsAndTexts)
{
    HUDWindow window(L"ui/win");
    // Setting two characters on slot t adds two glyphs, drawn from the window's normal font page
    // after all pictures and buttons.
    window.SetText(L"t", L"ab");
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { window.Draw(g); });
    // Three pictures, two buttons with pictures, two glyphs.
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_EQ(quads[0].texture, Texture(window.mImages[0]));
    EXPECT_EQ(quads[1].texture, Texture(window.mImages[1]));
    EXPECT_EQ(quads[2].texture, Texture(window.mImages[2]));
    EXPECT_EQ(Texture(window.mImages[0]), Texture(window.mImages[0]));
    // Button quads follow the pictures in button order; the bare button adds none.
    EXPECT_EQ(quads[3].texture, Texture(window.mButtons[0]));
    EXPECT_EQ(quads[4].texture, Texture(window.mButtons[1]));
    EXPECT_EQ(quads[5].texture, FontPage(GameWindow::kFontNormal));
    EXPECT_EQ(quads[6].texture, FontPage(GameWindow::kFontNormal));
}

TEST_F(HudWindowTest, AButtonWithoutPictureStillAnswersHitTestAndClick)
{
    HUDWindow window(L"ui/win");
    // The bare button spans x 300–340 and y 100–120, so (320, 110) hits button index 2, and a
    // click returns its name with one "simple" sound.
    EXPECT_EQ(window.HitTest(320, 110), 2);
    EXPECT_EQ(window.Click(320, 110), L"bare");
    EXPECT_EQ(Heard(L"simple"), 1);
    // Only the two buttons that have pictures emit quads.
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { window.DrawButtons(g); });
    EXPECT_EQ(quads.size(), 2u);
}

TEST_F(HudWindowTest, AnUnopenableLayoutGivesAnEmptyWindow)
{
    // With no layout file every list stays empty, HitTest answers -1, Click returns an empty
    // string and SetText on an absent slot draws nothing.
    HUDWindow window(L"ui/missing");
    EXPECT_TRUE(window.mImages.empty());
    EXPECT_TRUE(window.mButtons.empty());
    EXPECT_TRUE(window.mTextSlots.empty());
    EXPECT_EQ(window.HitTest(0, 0), -1);
    EXPECT_EQ(window.Click(0, 0), L"");
    window.SetText(L"t", L"a");
    EXPECT_TRUE(Record([&](render::Graphics* g) { window.Draw(g); }).empty());
}

// A window that cannot be drawn (its layout missing or listing nothing, a
// picture whose file is there but does not decode) is no black screen: the
// game names the file to the player and stops.
struct DamagedWindowCase
{
    // label names the instantiated test, damage changes the data that SetUp wrote, and named is
    // the path the message must carry.
    const char* label;
    std::function<void(const DataRoot&)> damage;
    const wchar_t* named;
};

class DamagedWindowTest : public HudWindowTest, public testing::WithParamInterface<DamagedWindowCase>
{
};

TEST_P(DamagedWindowTest, IsNamedToThePlayerAndStopsTheGame)
{
    // The damage lands after SetUp wrote a good layout and before the window reads it.
    GetParam().damage(*data);
    // Capture starts before construction, since the report comes while the window is being built.
    hvtest::CaptureLog();
    HUDWindow window(L"ui/win");
    EXPECT_EQ(GetGame()->mExitCode, 1);
    EXPECT_TRUE(GetGame()->mStopRequested);
    // The message is the fixed prefix, the data path and a full stop, such as the prefix followed
    // by "ui/win/r2.png."; exactly one such line must appear.
    EXPECT_EQ(hvtest::CountLogLinesWith(std::wstring(L"The game's data are damaged or incomplete: ") +
                                        GetParam().named + L"."),
              1);
    // Another window finding the same damage tells nothing more.
    HUDWindow again(L"ui/win");
    // Counting by the prefix alone shows that no line for any path was added.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"The game's data are damaged or incomplete: "), 1);
}

// Each case breaks one file: the layout removed, an empty Layers list, the layout cut to its first
// 60 bytes, a picture holding plain text, a picture path turned into a folder, or a zero-byte
// button picture. Picture paths join the window folder, the layer name and .png.
const DamagedWindowCase kDamagedWindows[] = {
    {"layout_missing", [](const DataRoot& d) { std::filesystem::remove(d.Folder().File("ui/win/layers.xml")); },
     L"ui/win/layers.xml"},
    {"layout_without_layers", [](const DataRoot& d) { d.Write("ui/win/layers.xml", "<Layers></Layers>"); },
     L"ui/win/layers.xml"},
    {"layout_cut_short",
     [](const DataRoot& d) { d.Write("ui/win/layers.xml", d.Read("ui/win/layers.xml").substr(0, 60)); },
     L"ui/win/layers.xml"},
    {"picture_not_decodable", [](const DataRoot& d) { d.Write("ui/win/r2.png", "not a picture"); }, L"ui/win/r2.png"},
    {"picture_a_folder",
     [](const DataRoot& d) {
         std::filesystem::remove(d.Folder().File("ui/win/r2.png"));
         std::filesystem::create_directories(d.Folder().File("ui/win/r2.png/inside"));
     },
     L"ui/win/r2.png"},
    {"button_picture_empty", [](const DataRoot& d) { d.Write("ui/win/button/b/x.png", ""); }, L"ui/win/button/b/x.png"},
};

// Each instance's name ends with its case label.
INSTANTIATE_TEST_SUITE_P(Table, DamagedWindowTest, testing::ValuesIn(kDamagedWindows),
                         [](const testing::TestParamInfo<DamagedWindowCase>& info) { return info.param.label; });

// A sound layout, a button without a picture file of its own among its layers: nothing to tell.
TEST_F(HudWindowTest, ASoundLayoutTellsNothing)
{
    // The unchanged layout, bare button included, leaves exit code 0, no stop request and no log
    // line containing "damaged".
    hvtest::CaptureLog();
    HUDWindow window(L"ui/win");
    EXPECT_EQ(GetGame()->mExitCode, 0);
    EXPECT_FALSE(GetGame()->mStopRequested);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"damaged"), 0);
}

TEST_F(HudWindowTest, PointerTableOnOneButton)
{
    // One button spanning x 10 to 110 and y 20 to 70.
    WriteLayout("ui/one", {{"button/b", 10, 20, 100, 50, 0xFF808080u}});
    struct Case
    {
        int x, y;
        int hit;
        bool hovered;
    };
    // Edges count as hits but not as hover: HitTest takes the border while the hover test takes
    // only the inside, and one pixel past the right or bottom edge misses.
    const Case cases[] = {
        {10, 40, 0, false},  // left edge
        {110, 40, 0, false}, // right edge
        {50, 70, 0, false},  // bottom edge
        {50, 40, 0, true},   // inside
        {111, 40, -1, false}, // outside
        {50, 71, -1, false},
    };
    HUDWindow window(L"ui/one");
    for (const Case& c : cases)
    {
        // Cleared on each pass so that Heard counts only this click's sound.
        ClearSounds();
        EXPECT_EQ(window.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(window.Click(c.x, c.y), c.hit == 0 ? L"b" : L"") << c.x << "," << c.y;
        EXPECT_EQ(Heard(L"simple"), c.hit == 0 ? 1 : 0) << c.x << "," << c.y;
        // OnMouseMove stores the pointer as floats and sets the button's hover flag.
        window.OnMouseMove(c.x, c.y);
        EXPECT_EQ(window.mButtons[0]->mHovered, c.hovered ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(window.mPointerX, float(c.x));
        EXPECT_EQ(window.mPointerY, float(c.y));
    }

    // Hidden: still hit, never clicked, still hover-tested, not drawn.
    window.mButtons[0]->mShown = 0;
    // With mShown at 0 the button still answers HitTest and hover, but Click returns nothing and
    // plays no sound. Draw emits no quad because the button is the layout's only frame.
    ClearSounds();
    EXPECT_EQ(window.HitTest(50, 40), 0);
    EXPECT_EQ(window.Click(50, 40), L"");
    EXPECT_EQ(Heard(L"simple"), 0);
    window.OnMouseMove(50, 40);
    EXPECT_EQ(window.mButtons[0]->mHovered, 1);
    EXPECT_TRUE(Record([&](render::Graphics* g) { window.Draw(g); }).empty());
}

TEST_F(HudWindowTest, UpdateAdvancesTimeAndButtonHover)
{
    HUDWindow window(L"ui/win");
    // (120, 110) lies in the first x button (x 100–140, y 100–120), not in the second (x 200–240).
    window.OnMouseMove(120, 110);
    // One 0.1 s update adds to mTime and takes the hovered button's scale to 1.05, while the other
    // button stays at 1.0.
    window.Update(0.1f);
    EXPECT_FLOAT_EQ(window.mTime, 0.1f);
    EXPECT_FLOAT_EQ(window.mButtons[0]->mHoverScale, 1.05f);
    EXPECT_FLOAT_EQ(window.mButtons[1]->mHoverScale, 1.0f);
}

TEST_F(HudWindowTest, TextsKeepFirstSetOrderAndTheLatestText)
{
    WriteLayout("ui/texts", {{"text/a", 0, 0, 200, 20, 0xFFFFFFFFu, 0, false},
                             {"text/b", 0, 100, 200, 20, 0xFFFFFFFFu, 1, false}});
    HUDWindow window(L"ui/texts");
    // Slot a is set, then b, then a again, then a missing slot. mTexts keeps first-set order,
    // replaces a's text in place and still records the missing name, giving three entries.
    window.SetText(L"a", L"xxx");
    window.SetText(L"b", L"y");
    window.SetText(L"a", L"zz");
    window.SetText(L"missing", L"never");
    ASSERT_EQ(window.mTexts.size(), 3u);
    EXPECT_EQ(window.mTexts[0].second, L"zz");
    // Only the two real slots draw: "zz" gives two glyphs and "y" gives one.
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { window.DrawTexts(g); });
    // "zz" on slot a (centre y 10), then "y" on slot b (centre y 110); nothing for "missing".
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_NEAR(quads[0].CentreY(), 10.0f, 6.0f);
    EXPECT_NEAR(quads[1].CentreY(), 10.0f, 6.0f);
    EXPECT_NEAR(quads[2].CentreY(), 110.0f, 6.0f);
    // Centred on the slot: two glyphs about x = 100.
    EXPECT_NEAR((quads[0].CentreX() + quads[1].CentreX()) / 2.0f, 100.0f, 1.5f);
}

TEST_F(HudWindowTest, CaptionSlotsTakeTheLargeFontOthersTheWindowFont)
{
    // "caption" and "levelResult" take the large font, while "Caption" differs only in case and
    // gets the normal one, so the name match is case-sensitive.
    WriteLayout("ui/caption", {{"text/caption", 0, 0, 200, 40, 0xFFFFFFFFu, 0, false},
                               {"text/levelResult", 0, 100, 200, 40, 0xFFFFFFFFu, 1, false},
                               {"text/Caption", 0, 200, 200, 40, 0xFFFFFFFFu, 2, false}});
    HUDWindow window(L"ui/caption");
    window.SetText(L"caption", L"a");
    window.SetText(L"levelResult", L"b");
    window.SetText(L"Caption", L"c");
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { window.DrawTexts(g); });
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].texture, FontPage(GameWindow::kFontLarge));
    EXPECT_EQ(quads[1].texture, FontPage(GameWindow::kFontLarge));
    EXPECT_EQ(quads[2].texture, FontPage(GameWindow::kFontNormal));
    // If both pages were one texture, the checks above would pass whichever font was chosen.
    EXPECT_NE(FontPage(GameWindow::kFontLarge), FontPage(GameWindow::kFontNormal));
}

TEST_F(HudWindowTest, HalfScaleMovesPicturesTowardTheViewCentre)
{
    WriteLayout("ui/scaled", {{"p", 0, 0, 100, 100, 0xFFFF0000u}});
    HUDWindow window(L"ui/scaled");
    // mScale is set directly after construction, and DrawImages reads it.
    window.mScale = 0.5f;
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { window.DrawImages(g); });
    ASSERT_EQ(quads.size(), 1u);
    // The numbers fit scaling about (512, 384): 512 + 0.5 × (0 − 512) = 256 and 384 + 0.5 × (0 −
    // 384) = 192, with 100 × 0.5 = 50 for each side.
    EXPECT_FLOAT_EQ(quads[0].x[0], 256.0f);
    EXPECT_FLOAT_EQ(quads[0].y[0], 192.0f);
    EXPECT_FLOAT_EQ(quads[0].Width(), 50.0f);
    EXPECT_FLOAT_EQ(quads[0].Height(), 50.0f);
}

TEST_F(HudWindowTest, AtScaleOneEverythingSitsOnItsRectangleInAWideView)
{
    // A view starting at x −171 and 1366 wide; at scale one this offset moves no frame.
    SetView(-171.0f, 0.0f, 1366.0f, 768.0f);
    WriteLayout("ui/wide", {{"p", 30, 40, 100, 60, 0xFFFF0000u},
                            {"button/b", 300, 200, 80, 40, 0xFF00FF00u},
                            {"text/t", 500, 500, 200, 40, 0xFFFFFFFFu, 2, false}});
    HUDWindow window(L"ui/wide");
    window.SetText(L"t", L"a");
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { window.Draw(g); });
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].x[0], 30.0f);
    EXPECT_FLOAT_EQ(quads[0].y[0], 40.0f);
    EXPECT_FLOAT_EQ(quads[0].Width(), 100.0f);
    EXPECT_FLOAT_EQ(quads[1].x[0], 300.0f);
    EXPECT_FLOAT_EQ(quads[1].y[0], 200.0f);
    EXPECT_FLOAT_EQ(quads[1].Width(), 80.0f);
    // The glyph centres on slot t: x 500 + 200/2 = 600 and y 500 + 40/2 = 520.
    EXPECT_NEAR(quads[2].CentreX(), 600.0f, 1.0f);
    EXPECT_NEAR(quads[2].CentreY(), 520.0f, 2.0f);
}

TEST_F(HudWindowTest, SetImageVisibleHidesEveryFrameOfTheName)
{
    WriteLayout("ui/twins", {{"p", 0, 0, 10, 10, 0xFFFF0000u, 0}, {"q", 0, 0, 10, 10, 0xFF00FF00u, 1}});
    HUDWindow window(L"ui/twins");
    // Renaming the second picture leaves two frames named p; SetImageVisible hides both, so
    // DrawImages emits nothing.
    window.mImages[1]->mName = L"p";
    window.SetImageVisible(L"p", false);
    EXPECT_EQ(window.mImages[0]->mShown, 0);
    EXPECT_EQ(window.mImages[1]->mShown, 0);
    EXPECT_TRUE(Record([&](render::Graphics* g) { window.DrawImages(g); }).empty());
    // An unknown name changes nothing, and picture 0 stays hidden.
    window.SetImageVisible(L"nobody", true);
    EXPECT_EQ(window.mImages[0]->mShown, 0);
}
} // namespace
} // namespace gametest
