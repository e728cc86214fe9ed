// A player's name wherever it is shown: the name input takes no more than its
// field shows, the profiles rows and the greeting cut a long name with an
// ellipsis on one line. The fixture's glyphs advance 10 px; the places here
// are narrow enough for a 16-letter name to overflow them.
#include "MenuScreensFixture.h"
#include "QuadRecorder.h"

#include "Core/Render/BMFont.h"
#include "Core/Render/DrawTextParam.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDButtonOver.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/HUDModalInput.h"
#include "Game/Hud/HUDProfiles.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace gametest
{
namespace
{
constexpr const char* kLongName = "WWWWWWWWWWWWWWWW";
constexpr float kAdvance = 10.0f;
// Places of the narrow layouts.
constexpr int kFieldX = 300, kFieldY = 200, kFieldWidth = 120, kFieldHeight = 60;
constexpr int kRowWidth = 100;
constexpr int kGreetWidth = 120;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

float WidthIn(render::Font* font, const std::wstring& text)
{
    float width = 0.0f;
    {
        auto record = font->Text(text);
        record->SetWidthOut(&width);
    }
    return width;
}

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class NameFitTest : public MenuScreensTest
{
protected:
    void SetUp() override
    {
        MenuScreensTest::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<FixtureLayer> modal = MenuModalLayers();
        for (FixtureLayer& layer : modal)
            if (layer.name == "input")
                layer = {"input", kFieldX, kFieldY, kFieldWidth, kFieldHeight, 0xFF505050u};
        WriteLayout("nq/data/mm", modal);
        std::vector<FixtureLayer> profiles = ProfilesLayers();
        for (FixtureLayer& layer : profiles)
            if (layer.name.rfind("text/profile", 0) == 0 || layer.name.rfind("button/b1_p", 0) == 0)
                layer.w = kRowWidth;
        WriteLayout("nq/data/profiles", profiles);
        std::vector<FixtureLayer> menu = MainMenuLayers();
        for (FixtureLayer& layer : menu)
            if (layer.name == "text/greet")
                layer.w = kGreetWidth;
        WriteLayout("nq/main_menu", menu);
    }

    render::Font* FontOf(int index) const { return Board()->GetFont(index).Get(); }

    HUDModalInput* OpenInput(NQScreenState state)
    {
        Map()->mScreenState = state;
        Hud()->ShowModalInput();
        Step();
        return TopAs<HUDModalInput>();
    }
};

TEST_F(NameFitTest, TheNameInputTakesNoMoreThanItsFieldShows)
{
    SetProfiles({"Anna"}, "Anna");
    HUDModalInput* input = OpenInput(screen::kNewProfileName);
    ASSERT_NE(input, nullptr);
    input->mName.clear();
    for (const char ch : std::string(kLongName))
        input->OnChar(ch);
    // The name and its caret within the field's 15-px indents: 120 - 30 = 90 px.
    const float room = float(kFieldWidth) - 2.0f * HUDModalInput::kTextIndent;
    const size_t fits = size_t(room / kAdvance) - 1;
    EXPECT_EQ(input->mName, std::wstring(fits, L'W'));
    EXPECT_EQ(Map()->mEditedName, input->mName);
    // Backspace makes room for one more again.
    input->OnKeyDown(HUDModalInput::kBackspaceKey);
    input->OnChar('W');
    EXPECT_EQ(input->mName.size(), fits);
    // A narrow letter still fits where a wide one did not.
    input->OnKeyDown(HUDModalInput::kBackspaceKey);
    input->OnKeyDown(HUDModalInput::kBackspaceKey);
    input->OnChar('i');
    EXPECT_EQ(input->mName.size(), fits - 1);
}

TEST_F(NameFitTest, ALongNameBeingRenamedShowsItsEndInsideTheField)
{
    SetProfiles({kLongName}, kLongName);
    HUDModalInput* input = OpenInput(screen::kRenameProfileName);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->mName, Wide(kLongName));
    const render::Texture* page = FontPage(GameWindow::kFontNormal);
    float left = 1e9f;
    float right = -1e9f;
    size_t glyphs = 0;
    for (const RecordedQuad& q : Record([&](render::Graphics* g) { input->Draw(g); }))
    {
        // The name's glyphs: the buttons' labels lie below the field.
        if (q.texture != page || q.CentreY() < float(kFieldY) || q.CentreY() > float(kFieldY + kFieldHeight))
            continue;
        ++glyphs;
        left = std::min({left, q.x[0], q.x[3]});
        right = std::max({right, q.x[1], q.x[2]});
    }
    ASSERT_GT(glyphs, 0u);
    // The caret is the last glyph; the letters before it are the name's end.
    EXPECT_LT(glyphs, std::string(kLongName).size() + 1);
    EXPECT_GE(left, float(kFieldX));
    EXPECT_LE(right, float(kFieldX + kFieldWidth));
}

TEST_F(NameFitTest, ProfileRowsCutALongNameAndTheCurrentRowStillShowsItsButton)
{
    SetProfiles({"Anna", kLongName}, kLongName);
    Hud()->ShowProfiles();
    Step();
    HUDProfiles* screen = TopAs<HUDProfiles>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextOf(*screen, L"profile1"), L"Anna");
    const std::wstring row = TextOf(*screen, L"profile2");
    EXPECT_TRUE(EndsWith(row, L"...")) << std::string(row.begin(), row.end());
    EXPECT_EQ(row.substr(0, row.size() - 3), std::wstring(row.size() - 3, L'W'));
    EXPECT_LE(WidthIn(FontOf(GameWindow::kFontMain32_2), row), float(kRowWidth));
    // As much of the name as fits: one letter more would not.
    EXPECT_GT(WidthIn(FontOf(GameWindow::kFontMain32_2), L"W" + row), float(kRowWidth));

    HUDButtonOver* current = screen->FindOverButton(L"p2");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->mVisible, 1);
    EXPECT_EQ(screen->FindOverButton(L"p1")->mVisible, 0);
    EXPECT_TRUE(EndsWith(current->mLabel, L"..."));
    // Cut to its place, the label is drawn at its full size.
    EXPECT_EQ(current->LabelFit(FontOf(GameWindow::kFontNormal)), 1.0f);
}

TEST_F(NameFitTest, TheGreetingCutsALongNameAndKeepsBothOfItsParts)
{
    struct Case
    {
        const char* name;
        bool cut;
    };
    for (const Case& c : {Case{"Anna", false}, Case{kLongName, true}})
    {
        SetProfiles({c.name}, c.name);
        Hud()->ShowMainMenu();
        Step();
        HUDMainMenu* menu = TopAs<HUDMainMenu>();
        ASSERT_NE(menu, nullptr);
        const std::wstring greeting = TextOf(*menu, L"greet");
        EXPECT_EQ(greeting.front(), L'<') << c.name;
        EXPECT_EQ(greeting.back(), L'>') << c.name;
        EXPECT_LE(WidthIn(FontOf(GameWindow::kFontNormal), greeting), float(kGreetWidth)) << c.name;
        if (c.cut)
            EXPECT_TRUE(EndsWith(greeting, L"...>")) << c.name;
        else
            EXPECT_EQ(greeting, L"<" + Wide(c.name) + L">");
        Hud()->CloseTopWindow();
    }
}
} // namespace
} // namespace gametest
