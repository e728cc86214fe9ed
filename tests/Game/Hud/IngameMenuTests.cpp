// The pause menu: its buttons from "nq/data/ingame", press and release, the
// icon above the buttons and the hover growth.
#include "FrontEndFixture.h"
#include "MenuScreensFixture.h"

#include "Core/Render/Graphics.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDButtonOver.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDIngameMenu.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace gametest
{
namespace
{
// Adds one menu button as two layers under "button/<folder>": a 200×40 "pos" rectangle and a
// "label" inset by 10 and 5. Both have colour 0 and no picture file, and index advances by two.
void AddButton(std::vector<FixtureLayer>& layers, const std::string& folder, int x, int y, int& index)
{
    layers.push_back({"button/" + folder + "/pos", x, y, 200, 40, 0, index++, false});
    layers.push_back({"button/" + folder + "/label", x + 10, y + 5, 180, 30, 0, index++, false});
}

// Five buttons in a column; "levels" and "mmenu" overlap between y 130 and 140.
std::vector<FixtureLayer> IngameLayers()
{
    // The icon has the lowest index, 0, and bg has 20; the shared normal and over pictures and the
    // caption come last, at 30 to 32.
    std::vector<FixtureLayer> layers = {
        {"main_menu_ico", 300, 20, 60, 60, 0xFF303030u, 0},
        {"bg", 0, 0, 400, 400, 0xFF101010u, 20},
    };
    // The five buttons take indices 1 to 10.
    int index = 1;
    AddButton(layers, "b1_levels", 100, 100, index);
    AddButton(layers, "b1_mmenu", 100, 130, index);
    AddButton(layers, "b1_options", 100, 200, index);
    AddButton(layers, "b1_restart", 100, 250, index);
    AddButton(layers, "b1_resume", 100, 300, index);
    layers.push_back({"button/b1_normal", 0, 0, 200, 40, 0xFF00FF00u, 30});
    layers.push_back({"button/b1_over", 0, 0, 200, 40, 0xFFFF0000u, 31});
    layers.push_back({"text/caption", 50, 10, 300, 50, 0, 32, false});
    return layers;
}

class IngameMenuTest : public FrontEndTest
{
protected:
    IngameMenuTest()
    {
        // Maps string keys to text, one key;text pair per line. It is set in the constructor, so
        // it is in place before SetUp runs.
        extraStrings = "ingame_caption;Paused\nb1_resume;Resume\nb1_restart;Restart\nb1_mmenu;Menu\n"
                       "b1_levels;Levels\nb1_options;Options\n";
    }
    void SetUp() override
    {
        FrontEndTest::SetUp();
        WriteLayout("nq/data/ingame", IngameLayers());
        // Built after its layout is written, since the menu's fields come from "nq/data/ingame".
        menu = std::make_unique<HUDIngameMenu>();
    }
    void TearDown() override
    {
        // The menu is destroyed before the base TearDown runs.
        menu.reset();
        FrontEndTest::TearDown();
    }

    // Searches the over buttons linearly by name and returns nullptr if none matches.
    HUDButtonOver* Button(const std::wstring& name)
    {
        for (HUDButtonOver* button : menu->mOverButtons)
            if (button->mName == name)
                return button;
        return nullptr;
    }

    std::unique_ptr<HUDIngameMenu> menu;
};

TEST_F(IngameMenuTest, TheLayoutGivesTheFiveNamesLabelsAndFonts)
{
    std::set<std::wstring> names;
    for (const HUDButtonOver* button : menu->mOverButtons)
    {
        // Button names drop the b1_ prefix of their folder, and every button uses the large font.
        names.insert(button->mName);
        EXPECT_EQ(button->mFont.Get(), Board()->GetFont(GameWindow::kFontLarge).Get());
    }
    EXPECT_EQ(names, (std::set<std::wstring>{L"resume", L"restart", L"mmenu", L"levels", L"options"}));
    // Labels come from the string table, so b1_resume gives Resume.
    EXPECT_EQ(Button(L"resume")->mLabel, L"Resume");
    EXPECT_NE(menu->mLayoutContainer, nullptr) << "kept for the menu's life";
    EXPECT_EQ(menu->mFont.Get(), Board()->GetFont(GameWindow::kFontLarge).Get());
    // The caption slot is already filled from ingame_caption.
    ASSERT_EQ(menu->mTexts.size(), 1u);
    EXPECT_EQ(menu->mTexts[0].second, L"Paused");
    // The icon starts hidden, the images sorted by layer index.
    ASSERT_EQ(menu->mImages.size(), 2u);
    EXPECT_EQ(menu->mImages[0]->mName, L"main_menu_ico");
    EXPECT_EQ(menu->mImages[0]->mShown, 0);
}

TEST_F(IngameMenuTest, OverlappingButtonsAnswerTheEarlierWithOneSound)
{
    ClearSounds();
    // (150, 135) lies in both levels (y 100–140) and mmenu (y 130–170); the earlier button answers
    // and only one sound plays.
    EXPECT_EQ(menu->Click(150, 135), L"levels");
    EXPECT_EQ(Heard(L"simple"), 1);
    EXPECT_EQ(menu->Click(150, 160), L"mmenu");
    // A miss returns an empty string and plays nothing, so there are two sounds in all.
    EXPECT_EQ(menu->Click(10, 10), L"");
    EXPECT_EQ(Heard(L"simple"), 2);
}

TEST_F(IngameMenuTest, APressOnOneButtonAndAReleaseOnAnotherAnswersTheSecond)
{
    HUDButtonOver* resume = Button(L"resume");
    // Press on resume (y 300–340), move to restart (y 250–290) and release there. Resume's pressed
    // flag is cleared, and a click at the release point answers restart.
    menu->OnMouseDown(150, 310);
    EXPECT_EQ(resume->mPressed, 1);
    menu->OnMouseMove(150, 260);
    menu->OnMouseUp(150, 260);
    EXPECT_EQ(resume->mPressed, 0);
    EXPECT_EQ(menu->Click(150, 260), L"restart");
    EXPECT_EQ(menu->mPointerX, 150.0f) << "the move reaches the window too";
}

TEST_F(IngameMenuTest, TheIconIsDrawnAboveEveryButton)
{
    const render::Texture* icon = nullptr;
    for (const NQFrameEntry* image : menu->mImages)
        if (image->mName == L"main_menu_ico")
            icon = TextureOf(image->mPicture);
    const render::Texture* normal = TextureOf(Button(L"resume")->mNormal->mPicture);
    // Quads are told apart by texture: the icon's picture, and the normal picture that every
    // button draws.
    ASSERT_NE(icon, nullptr);
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { menu->Draw(g); });
    int lastButton = -1;
    int iconAt = -1;
    int icons = 0;
    for (size_t i = 0; i < quads.size(); ++i)
    {
        if (quads[i].texture == normal)
            lastButton = int(i);
        if (quads[i].texture == icon)
        {
            iconAt = int(i);
            ++icons;
        }
    }
    // Though the icon image starts hidden, it is drawn exactly once, after the last button quad. A
    // lastButton above 0 shows that buttons were drawn at all.
    EXPECT_EQ(icons, 1);
    EXPECT_GT(lastButton, 0);
    EXPECT_GT(iconAt, lastButton);
}

TEST_F(IngameMenuTest, HoverGrowsToItsLimitAndShrinksBack)
{
    HUDButtonOver* options = Button(L"options");
    // (150, 210) is on options (y 200–240). Four 0.05 s updates bring its scale to the 1.1 limit,
    // and two more after the pointer leaves bring it back to 1.0.
    menu->OnMouseMove(150, 210);
    for (int i = 0; i < 4; ++i)
        menu->Update(0.05f);
    EXPECT_NEAR(options->mScale, 1.1f, 1e-5f);
    menu->OnMouseMove(5, 5);
    for (int i = 0; i < 2; ++i)
        menu->Update(0.05f);
    EXPECT_NEAR(options->mScale, 1.0f, 1e-5f);
}

TEST_F(IngameMenuTest, HitTestFindsNothing)
{
    // HitTest gives -1 on a button, on the overlap, on the icon and at the corner alike; the menu
    // answers through Click instead.
    for (const auto& [x, y] : {std::pair{150, 310}, std::pair{150, 135}, std::pair{310, 30}, std::pair{0, 0}})
        EXPECT_EQ(menu->HitTest(x, y), -1) << x << "," << y;
}
// Escape answers the window on top as its way out: the pause menu as its
// Resume, a question as its Cancel; the window under a question is not
// answered as well.
class EscapeTest : public FrontEndTest
{
protected:
    EscapeTest()
    {
        extraStrings = "ingame_caption;Paused\nb1_resume;Resume\nb1_restart;Restart\nb1_mmenu;Menu\n"
                       "b1_levels;Levels\nb1_options;Options\nb1_ok;OK\nb1_cancel;Cancel\n";
    }
    void SetUp() override
    {
        FrontEndTest::SetUp();
        WriteLayout("nq/data/ingame", IngameLayers());
        WriteLayout("nq/data/mm", MenuModalLayers());
    }
    // The HUD tied to the current map, dereferenced without a check.
    HUD& Hud() const { return *HUD::Of(Map()); }
    // Adopts what was pushed.
    void Show() { Hud().Update(0.0f); }
};

TEST_F(EscapeTest, EscapeAnswersTheTopWindowAsItsWayOut)
{
    struct Case
    {
        const char* name;
        std::function<void(NQMap&, HUD&)> open;
        NQScreenState after;
        size_t windowsAfter;
    };
    // Opens the pause menu from the playing state.
    const auto pause = [](NQMap& map, HUD&) {
        map.mScreenState = screen::kPlaying;
        map.OpenIngameMenu();
    };
    // Shows the question, then sets the screen state it belongs to.
    const auto refund = [](NQMap& map, HUD& hud) {
        hud.ShowModalDialog(L"Refund", L"Sure?", -1);
        map.mScreenState = screen::kResetUpgrades;
    };
    // Escape on the pause menu closes it and returns to playing, and on the refund question it
    // leads to the shop. With the question over the pause menu, only the question closes, leaving
    // one window.
    const Case cases[] = {
        {"the pause menu resumes", pause, screen::kPlaying, 0},
        {"the refund question is refused", refund, screen::kShop, 0},
        {"a question over the pause menu is refused alone",
         [&](NQMap& map, HUD& hud) {
             pause(map, hud);
             // Adopts the pause menu before the question is pushed on top of it.
             hud.Update(0.0f);
             refund(map, hud);
         },
         screen::kShop, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts with no windows.
        Hud().CloseAllWindows();
        c.open(*Map(), Hud());
        Show();
        // Escape goes through the board; the HUD update that follows applies the answer before the
        // checks.
        EXPECT_EQ(Board()->OnKeyDown(HUDWindow::kEscapeKey), HV_OK);
        Hud().Update(0.0f);
        EXPECT_EQ(Map()->mScreenState, c.after);
        EXPECT_EQ(Hud().mWindows.size(), c.windowsAfter);
    }
}
} // namespace
} // namespace gametest
