// The main menu, the profiles screen, level progression, the profile-reset
// question, the tab strip and the scroll bar.
#include "MenuScreensFixture.h"
#include "PressSettleTime.h"
#include "QuadRecorder.h"

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/Profiles.h"
#include "Core/Render/ParticleSystem.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Data/NQProgress.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDButtonOver.h"
#include "Game/Hud/HUDConfirmProfileResetDialog.h"
#include "Game/Hud/HUDEpisodeSelectIOS.h"
#include "Game/Hud/HUDLevelSelect.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/HUDModalInput.h"
#include "Game/Hud/HUDModalMessage.h"
#include "Game/Hud/HUDProfiles.h"
#include "Game/Hud/HUDScrollBar.h"
#include "Game/Hud/HUDTab.h"
#include "Game/Hud/HUDTabStrip.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace gametest
{
namespace
{
// Returns the first image of the window whose mName matches, scanning mImages in order, or nullptr
// when none does.
const NQFrameEntry* ImageNamed(const HUDWindow& window, const std::wstring& name)
{
    for (const NQFrameEntry* image : window.mImages)
    {
        if (image->mName == name)
            return image;
    }
    return nullptr;
}

class MainMenuTest : public MenuScreensTest
{
protected:
    // Returns null when some other window ended up on top after the first Step.
    HUDMainMenu* OpenMainMenu()
    {
        Hud()->ShowMainMenu();
        Step();
        return TopAs<HUDMainMenu>();
    }
};

TEST_F(MainMenuTest, ShowingItSetsStateMenuNameEffectsAndLanguage)
{
    // "ru" shows the Russian image. The second opening shows that another language, such as "de",
    // shows "en".
    Map()->mLanguage = L"ru";
    HUDMainMenu* menu = OpenMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Map()->mScreenState, screen::kMainMenu);
    EXPECT_EQ(Map()->mCurrentMenu, L"mmenu");
    // Four particle effects and four over-buttons with the full effect library.
    EXPECT_EQ(menu->mEffects.size(), 4u);
    EXPECT_EQ(menu->mOverButtons.size(), 4u);
    EXPECT_EQ(ImageNamed(*menu, L"ru")->mShown, 1);
    EXPECT_EQ(ImageNamed(*menu, L"en")->mShown, 0);
    // The menu draws with the very font object the board keeps as its normal font.
    EXPECT_EQ(menu->mFont.Get(), Board()->GetFont(GameWindow::kFontNormal).Get());

    Hud()->CloseTopWindow();
    Map()->mLanguage = L"de";
    menu = OpenMainMenu();
    EXPECT_EQ(ImageNamed(*menu, L"ru")->mShown, 0);
    EXPECT_EQ(ImageNamed(*menu, L"en")->mShown, 1);
}

// The band answers only on the menu's picture: not below it (the bottom bar
// of a tall screen) nor beside it (the dark sides of a wide one).
TEST_F(MainMenuTest, TheProfileBandAnswersSilentlyAboveAnyButtonOnlyOnThePicture)
{
    HUDMainMenu* menu = OpenMainMenu();
    ASSERT_NE(menu, nullptr);
    struct Case
    {
        int x;
        int y;
        std::wstring name;
        int sounds;
    };
    // At x 500, y 721 to 767 answer "profile" silently, while 720 is still "cloze" and sounds.
    // Below 767 and beside the picture (x 1100 and −60), nothing answers. The play button sounds
    // as usual.
    for (const Case& c : {Case{500, 721, L"profile", 0}, Case{500, 767, L"profile", 0}, Case{500, 720, L"cloze", 1},
                          Case{500, 769, L"", 0}, Case{500, 1023, L"", 0}, Case{1100, 740, L"", 0},
                          Case{-60, 740, L"", 0}, Case{kPlayX, kPlayY, L"play", 1}})
    {
        // Clearing the sounds makes Heard count only this click's "simple" sound.
        ClearSounds();
        EXPECT_EQ(menu->Click(c.x, c.y), c.name) << c.x << "," << c.y;
        EXPECT_EQ(Heard(L"simple"), c.sounds) << c.x << "," << c.y;
    }
}

TEST_F(MainMenuTest, TheGreetingJoinsBothPartsAroundTheName)
{
    struct Case
    {
        std::vector<std::string> names;
        std::string current;
        std::wstring greeting;
    };
    // Without a current profile, the greeting uses "Stranger" between the same two parts.
    for (const Case& c : {Case{{"Anna"}, "Anna", L"<Anna>"}, Case{{}, "", L"<Stranger>"}})
    {
        SetProfiles(c.names, c.current);
        HUDMainMenu* menu = OpenMainMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(TextOf(*menu, L"greet"), c.greeting);
        Hud()->CloseTopWindow();
    }
}

// A damaged file lost the saved players; a link was only set aside, and
// the player is told so, not that anything was lost.
TEST_F(MainMenuTest, AProfilesFileThatCouldNotBeUsedIsToldOnceWithOneMessageBox)
{
    using Cause = file::Profiles::ResetCause;
    // Each reset cause is paired with the message key it must show.
    for (const auto& [cause, key] : {std::pair{Cause::Damaged, L"profile_corrupt"}, std::pair{Cause::Link, L"profile_link"}})
    {
        // SCOPED_TRACE takes a narrow string, so the key's wide characters are copied one by one.
        // The keys here are plain ASCII.
        SCOPED_TRACE(std::string(key, key + std::wcslen(key)));
        // Sets the static flags that a failed profiles load leaves behind.
        file::Profiles::sProfilesReset = true;
        file::Profiles::sResetCause = cause;
        OpenMainMenu();
        frames.Update(0.0f);
        ASSERT_EQ(frames.GetStack().size(), 1u);
        auto* box = dynamic_cast<TMessageBox*>(frames.GetStack().back().mFrame);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->mMessageKey, key);
        EXPECT_EQ(box->mAction, L"");
        // Showing the box clears the flag. That is why the second opening below shows no box.
        EXPECT_FALSE(file::Profiles::sProfilesReset);

        frames.CloseAll(true, true);
        Hud()->CloseTopWindow();
        OpenMainMenu();
        frames.Update(0.0f);
        EXPECT_TRUE(frames.GetStack().empty());
        Hud()->CloseTopWindow();
    }
}

TEST_F(MainMenuTest, AFailedSaveIsToldOnceARunWithAModalMessage)
{
    OpenMainMenu();
    // The store's temporary file cannot be made while a folder has its name.
    std::filesystem::create_directory(profiles->TemporaryPath());
    // Changing the gems saves the profile. The save fails with the folder in the way, and the
    // following update and step show the message.
    Map()->mProgress->SetGems(3);
    Map()->Update(0.0f);
    Step();
    auto* message = TopAs<HUDModalMessage>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(TextOf(*message, L"message"), L"Not saved");
    EXPECT_EQ(Map()->mScreenState, screen::kModalMessage);

    // Its one button stands 120 right of the layout's "ok".
    Tap(620, 340);
    EXPECT_NE(TopAs<HUDMainMenu>(), nullptr);
    EXPECT_EQ(Map()->mScreenState, screen::kMainMenu);

    // A second failed save in the same run shows nothing more.
    Map()->mProgress->SetGems(4);
    Map()->Update(0.0f);
    Step();
    EXPECT_NE(TopAs<HUDMainMenu>(), nullptr);
    EXPECT_EQ(Map()->mScreenState, screen::kMainMenu);

    // Still tried at every save.
    std::filesystem::remove(profiles->TemporaryPath());
    Map()->mProgress->SetGems(5);
    EXPECT_NE(profiles->FileText().find("amount=\"5\""), std::string::npos);
}

TEST_F(MainMenuTest, AnEffectMissingFromTheLibraryIsLeftOut)
{
    // With the library loaded by LoadEffects("blik_2"), one of the four menu effects is not found
    // and is not kept.
    LoadEffects("blik_2");
    HUDMainMenu* menu = OpenMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->mEffects.size(), 3u);
    // Updating and drawing the remaining three is safe.
    Step(0.5f);
    Record([&](render::Graphics* g) { menu->Draw(g); });
}

TEST_F(MainMenuTest, TheEffectsAreDrawnAfterTheButtons)
{
    HUDMainMenu* menu = OpenMainMenu();
    ASSERT_NE(menu, nullptr);
    Step(0.5f);
    // The first particle atlas and the last over-button's normal picture are the textures that
    // mark each kind of quad.
    const render::Texture* atlas = TextureOf(render::ParticleSystem::Instance()->mAtlases.at(0));
    const render::Texture* button = TextureOf(menu->mOverButtons.back()->mNormal->mPicture);
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { menu->Draw(g); });
    // lastButton ends at the last button quad and firstParticle at the first atlas quad. Every
    // button quad must come before any particle quad.
    int lastButton = -1;
    int firstParticle = -1;
    for (size_t i = 0; i < quads.size(); ++i)
    {
        if (quads[i].texture == button)
            lastButton = int(i);
        if (quads[i].texture == atlas && firstParticle < 0)
            firstParticle = int(i);
    }
    ASSERT_GE(lastButton, 0);
    ASSERT_GE(firstParticle, 0);
    EXPECT_GT(firstParticle, lastButton);
}

TEST_F(MainMenuTest, ThePlayReleaseWithANameOpensTheEpisodeSelect)
{
    SetProfiles({"Anna"}, "Anna");
    OpenMainMenu();
    Tap(kPlayX, kPlayY);
    EXPECT_EQ(Map()->mScreenState, screen::kEpisodeSelect);
    EXPECT_NE(TopAs<HUDEpisodeSelectIOS>(), nullptr);
    // The episode select replaces the menu rather than opening above it.
    EXPECT_EQ(Hud()->mWindows.size(), 1u);
}

// The second tap of a double tap lands on the screen the first one opened,
// before the player has seen it: it does nothing there. Once the screen has
// shown for the settle, the same tap acts.
TEST_F(MainMenuTest, TheSecondTapOfADoubleTapDoesNothingOnTheScreenTheFirstOpened)
{
    // The first tap comes 0.5 s after the screen opened, which meets the 500 ms settle. The second
    // comes 0.4 s after the first, so its screen has shown only 0.4 s and the tap does nothing.
    // The third, 0.1 s later, reaches 0.5 s and acts.
    constexpr uint32_t kSettleMs = 500;
    constexpr double kDoubleTapGap = 0.4;
    constexpr double kRestOfSettle = 0.1;
    struct Case
    {
        const char* name;
        void (HUD::*show)();
        int x;
        int y;
        NQScreenState opened;  // by the first tap
        NQScreenState settled; // by the same tap once the screen settled
    };
    const Case cases[] = {
        {"play, then a chapter plate", &HUD::ShowMainMenu, kPlayX, kPlayY, screen::kEpisodeSelect,
         screen::kLevelSelect},
        {"the levels' back, then the episodes' back", &HUD::ShowLevelSelect, 70, 720, screen::kEpisodeSelect,
         screen::kMainMenu},
    };
    SetProfiles({"Anna"}, "Anna");
    const PressSettleTime settle(kSettleMs);
    HeldCounter clock;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty HUD.
        Hud()->CloseAllWindows();
        (Hud()->*c.show)();
        Step();
        clock.Pass(kDoubleTapGap + kRestOfSettle);
        Tap(c.x, c.y);
        ASSERT_EQ(Map()->mScreenState, c.opened);
        clock.Pass(kDoubleTapGap);
        Tap(c.x, c.y);
        EXPECT_EQ(Map()->mScreenState, c.opened);
        clock.Pass(kRestOfSettle);
        Tap(c.x, c.y);
        EXPECT_EQ(Map()->mScreenState, c.settled);
    }
}

TEST_F(MainMenuTest, ANameTypedAfterPlayContinuesToTheEpisodeSelect)
{
    // The fixture's "ok" lies over the episode select's plate area: a release
    // read as the episode select's would open the first episode.
    SetProfiles({}, "");
    OpenMainMenu();
    Tap(kPlayX, kPlayY);
    ASSERT_EQ(Map()->mScreenState, screen::kNewProfileName);
    ASSERT_NE(TopAs<HUDModalInput>(), nullptr);
    EXPECT_EQ(Map()->mCurrentMenu, L"mmenu");
    // One typed letter gives the name box a name to accept.
    Hud()->OnChar('Z');
    Step();

    // After a single step, the taps at the same point must not reach the episode select's plate.
    Tap(500, 340);
    EXPECT_EQ(Map()->mScreenState, screen::kEpisodeSelect);
    EXPECT_NE(TopAs<HUDEpisodeSelectIOS>(), nullptr);
    EXPECT_EQ(Hud()->mWindows.size(), 1u);
    EXPECT_FALSE(Map()->mProgress->GetCurrentName().empty());
    Step();
    // A further step still opens no level select, so the release was not passed on.
    EXPECT_EQ(TopAs<HUDLevelSelect>(), nullptr);
    EXPECT_EQ(Hud()->mWindows.size(), 1u);
}

// Return answers the name box as its OK button would, Escape as its Cancel
// would; a key for a button that is not shown does nothing.
TEST_F(MainMenuTest, ReturnAndEscapeAnswerTheNameBoxAsItsButtonsWould)
{
    constexpr int kReturn = HUDModalInput::kReturnKey;
    constexpr int kEscape = HUDModalInput::kEscapeKey;
    constexpr int kBackspace = HUDModalInput::kBackspaceKey;
    struct Case
    {
        const char* what;
        bool rename; // from the profiles screen on "Anna", else from Play without a player
        std::vector<int> keys;
        NQScreenState state;
        std::wstring current; // the current profile's name after
        bool boxOpen;
    };
    const std::wstring typed = L"Anna"; // the rename's field starts with the name
    // The default name gone: OK hides.
    std::vector<int> emptied(HUDModalInput::kMaxNameLength + 1, kBackspace);
    emptied.push_back(kReturn);
    // "*" stands for any non-empty name. Return on "Anna" while renaming Anna leaves the box open,
    // because the name is taken.
    const std::vector<Case> cases = {
        {"Return on a new name", false, {kReturn}, screen::kEpisodeSelect, L"*", false},
        {"the keypad's Enter on a new name", false, {HUDModalInput::kKeypadEnterKey}, screen::kEpisodeSelect, L"*",
         false},
        {"Escape on a new name", false, {kEscape}, screen::kMainMenu, L"", false},
        {"Return on an emptied name", false, emptied, screen::kNewProfileName, L"", true},
        {"Return on a taken name", true, {kReturn}, screen::kRenameProfileName, typed, true},
        {"Return on a renamed profile", true, {'B', kReturn}, screen::kProfiles, typed + L"B", false},
        {"Escape on a rename", true, {'B', kEscape}, screen::kProfiles, typed, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.rename)
        {
            SetProfiles({"Anna"}, "Anna");
            Hud()->ShowProfiles();
            Step();
            // The menu and state are set by hand as the rename button would set them, and then the
            // box is shown.
            Map()->mCurrentMenu = L"profiles";
            Map()->mScreenState = screen::kRenameProfileName;
            Hud()->ShowModalInput();
        }
        else
        {
            SetProfiles({}, "");
            OpenMainMenu();
            Tap(kPlayX, kPlayY);
        }
        Step();
        ASSERT_NE(TopAs<HUDModalInput>(), nullptr);
        for (const int key : c.keys)
        {
            // 'B' is typed as a character, while every other key goes through OnKeyDown.
            if (key == 'B')
                Hud()->OnChar(key);
            else
                Hud()->OnKeyDown(key);
            Step();
        }
        EXPECT_EQ(Map()->mScreenState, c.state);
        EXPECT_EQ(TopAs<HUDModalInput>() != nullptr, c.boxOpen);
        const std::wstring current = Map()->mProgress->GetCurrentName();
        if (c.current == L"*")
        {
            EXPECT_FALSE(current.empty());
        }
        else
        {
            EXPECT_EQ(current, c.current);
        }
        // Every window is closed before the next case.
        while (Hud()->GetTopWindow())
            Hud()->CloseTopWindow();
        Step();
    }
}

class ProfilesTest : public MenuScreensTest
{
protected:
    HUDProfiles* OpenProfiles()
    {
        Hud()->ShowProfiles();
        Step();
        return TopAs<HUDProfiles>();
    }
    // Rows start at y 100 and are 60 apart, and RowY gives a row's middle: RowY(1) = 185 and
    // RowY(2) = 245.
    static int RowY(int k) { return 100 + 60 * k + 25; }
};

TEST_F(ProfilesTest, RefreshShowsTheRowsTheCurrentRowButtonAndConfirm)
{
    struct Case
    {
        std::vector<std::string> names;
        std::string current;
        int visibleRow; // 0: none
    };
    // visibleRow is the 1-based row of the current profile, whose row button alone is shown.
    const Case cases[] = {
        {{}, "", 0},
        {{"Anna", "Ben"}, "Ben", 2},
        {{"A", "B", "C", "D", "E"}, "A", 1},
    };
    for (const Case& c : cases)
    {
        SetProfiles(c.names, c.current);
        HUDProfiles* screen = OpenProfiles();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Map()->mScreenState, screen::kProfiles);
        EXPECT_EQ(Map()->mCurrentMenu, L"");
        for (int k = 1; k <= 5; ++k)
        {
            // Rows past the last profile read "-". The names are widened byte by byte.
            const std::wstring expected =
                k <= int(c.names.size()) ? std::wstring(c.names[k - 1].begin(), c.names[k - 1].end()) : L"-";
            EXPECT_EQ(TextOf(*screen, L"profile" + std::to_wstring(k)), expected) << k;
            HUDButtonOver* row = screen->FindOverButton(L"p" + std::to_wstring(k));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->mLabel, expected);
            EXPECT_EQ(row->mVisible, k == c.visibleRow ? 1 : 0) << c.names.size() << " row " << k;
        }
        // Confirm is hidden while there is no profile.
        EXPECT_EQ(screen->FindOverButton(L"confirm")->mVisible, c.names.empty() ? 0 : 1);
        EXPECT_EQ(TextOf(*screen, L"caption"), L"Players");
        EXPECT_EQ(TextOf(*screen, L"select"), L"Pick one");
        Hud()->CloseTopWindow();
    }
}

TEST_F(ProfilesTest, APressStrictlyInsideARowSelectsItsProfile)
{
    SetProfiles({"Anna", "Ben", "Cleo"}, "Anna");
    HUDProfiles* screen = OpenProfiles();
    ASSERT_NE(screen, nullptr);
    // The press alone selects the profile, with no release. The map's progress and the profiles
    // store both agree on it.
    Press(500, RowY(2));
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Ben");
    EXPECT_EQ(file::Profiles::Instance()->GetCurrentProfileName(), L"Ben");
    EXPECT_EQ(screen->FindOverButton(L"p2")->mVisible, 1);
    EXPECT_EQ(screen->FindOverButton(L"p1")->mVisible, 0);
}

TEST_F(ProfilesTest, BordersAndEmptyRowsSelectNothing)
{
    SetProfiles({"Anna", "Ben"}, "Ben");
    OpenProfiles();
    // Row 1's top edge, its left edge, and row 4 (empty).
    for (auto [x, y] : {std::pair{500, 160}, std::pair{300, RowY(1)}, std::pair{500, RowY(4)}})
    {
        Press(x, y);
        Release(x, y);
        EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Ben") << x << "," << y;
    }
}

TEST_F(ProfilesTest, APressOnTheCurrentRowSavesAgain)
{
    SetProfiles({"Anna"}, "Anna");
    OpenProfiles();
    // The file is overwritten with an empty document, so finding Anna after the reload shows that
    // the press saved again.
    profiles->WriteFile("<Profiles/>");
    Press(500, RowY(1));
    // The store wrote its document over the file again.
    file::Profiles::Instance()->Load();
    EXPECT_EQ(file::Profiles::Instance()->GetCurrentProfileName(), L"Anna");
}

TEST_F(ProfilesTest, AThirdSlotBeforeTheRowsShiftsTheSelection)
{
    // "aaa" sorts before "profile1" besides caption and header: row k
    // selects profile k + 1, and the last filled row selects nothing.
    std::vector<FixtureLayer> layers = ProfilesLayers();
    layers.push_back({"text/aaa", 0, 0, 10, 10, 0, -1, false});
    WriteLayout("nq/data/profiles", layers);
    SetProfiles({"Anna", "Ben", "Cleo"}, "Anna");
    OpenProfiles();
    // RowY(3) now maps to profile 4, which does not exist, so Anna stays.
    Press(500, RowY(3));
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Anna");
    Press(500, RowY(2));
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Cleo");
}

TEST_F(ProfilesTest, DeleteAsksForTheConfirmationOnlyWithAName)
{
    SetProfiles({"Anna"}, "Anna");
    HUDProfiles* screen = OpenProfiles();
    ASSERT_NE(screen, nullptr);
    // The click answers "delete" either way. Only with a name does it raise the confirm question.
    EXPECT_EQ(screen->Click(800, 300), L"delete");
    EXPECT_NE(Board()->GetOverlay(GameWindow::kConfirmSlot), nullptr);
    // The question is cleared before the screen is reopened without profiles.
    Board()->SetConfirmOverlay(nullptr);

    SetProfiles({}, "");
    screen = OpenProfiles();
    EXPECT_EQ(screen->Click(800, 300), L"delete");
    EXPECT_EQ(Board()->GetOverlay(GameWindow::kConfirmSlot), nullptr);
}

using ProgressionTest = MenuScreensTest;

TEST_F(ProgressionTest, NextLevelStartsTheNextOrReturnsToTheEpisodes)
{
    struct Case
    {
        int mode;
        int level;
        bool starts;
        int modeAfter;
    };
    // Episode 0: 7 normal levels and 2 hardcore ones; the profile's mode is 1.
    const Case cases[] = {
        {1, 6, false, 1},
        {1, 2, true, 1},
        {3, 0, true, 3},
        {3, 1, false, 1},
    };
    for (const Case& c : cases)
    {
        // mLevel always advances by one. Mode 1 level 6 is the last normal level, so play goes
        // back to the episodes. Mode 3 level 1 is the last hardcore level, which also returns the
        // mode to the profile's 1.
        Map()->mEpisode = 0;
        Map()->mLevel = c.level;
        Map()->mMode = c.mode;
        tutorial->events.clear();
        while (Hud()->HasWindows())
            Hud()->CloseTopWindow();
        // NextLevel is called from the won state, as after a won level.
        Map()->mScreenState = screen::kWon;
        Hud()->NextLevel();
        Step();
        EXPECT_EQ(Map()->mLevel, c.level + 1);
        EXPECT_EQ(Map()->mMode, c.modeAfter) << c.mode << " " << c.level;
        // The start event numbers levels from one, so the level after level L is L + 2.
        const std::wstring started = L"level_1_" + std::to_wstring(c.level + 2) + L"_start";
        const bool didStart = std::find(tutorial->events.begin(), tutorial->events.end(), started) !=
                              tutorial->events.end();
        EXPECT_EQ(didStart, c.starts) << c.mode << " " << c.level;
        EXPECT_EQ(TopAs<HUDEpisodeSelectIOS>() != nullptr, !c.starts) << c.mode << " " << c.level;
        if (!c.starts)
        {
            EXPECT_EQ(Map()->mScreenState, screen::kEpisodeSelect);
        }
    }
}

TEST_F(ProgressionTest, AcceptingTheProfileResetStartsThePlayerOver)
{
    SetProfiles({"Anna", "Ben"}, "Anna");
    SetStars(0, 0, 1, 3);
    Map()->mProgress->Save();
    // Gems set on the economy must be zeroed by the reset too.
    Map()->mEconomy->mGems = 40;
    Map()->mEconomy->mGemsGained = 5;
    Hud()->ShowProfiles();
    Step();
    Hud()->ConfirmProfileReset();
    auto* dialog = dynamic_cast<HUDConfirmProfileResetDialog*>(Board()->GetOverlay(GameWindow::kConfirmSlot));
    ASSERT_NE(dialog, nullptr);
    // The dialog's accept is called directly instead of pressing its button.
    dialog->OnAccept();
    Step();
    EXPECT_EQ(dialog->mAlive, 0);
    // The stars are gone, while the current name and both profiles stay.
    EXPECT_EQ(Map()->mProgress->GetStars(-1), 0);
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Anna");
    EXPECT_EQ(Map()->mProgress->GetProfileNames().size(), 2u);
    EXPECT_EQ(Map()->mScreenState, screen::kMainMenu);
    EXPECT_NE(TopAs<HUDMainMenu>(), nullptr);
    EXPECT_EQ(Hud()->mWindows.size(), 1u);
    EXPECT_EQ(Map()->mEconomy->mGems, 0);
    EXPECT_EQ(Map()->mEconomy->mGemsGained, 0);
}

class TabStripTest : public MenuScreensTest
{
protected:
    void SetUp() override
    {
        MenuScreensTest::SetUp();
        // The level select's layout is opened afresh for each test and released before the
        // fixture's own teardown.
        layout.reset(file::FileManager::Instance()->OpenImageContainer(L"nq/level_select"));
        ASSERT_NE(layout, nullptr);
    }
    void TearDown() override
    {
        layout.reset();
        MenuScreensTest::TearDown();
    }
    std::unique_ptr<file::ImageContainer> layout;
    const std::vector<std::wstring> names{L"level_tab_0", L"level_tab_1", L"level_tab_2"};
};

TEST_F(TabStripTest, TabsAdvanceOnlyPastEnabledTabs)
{
    struct Case
    {
        std::vector<bool> enabled;
        float x[3];
    };
    // With all three tabs enabled, they stand 290 apart at x 216, 506 and 796. A disabled tab
    // takes no place, so the third moves to 506.
    for (const Case& c : {Case{{true, true, true}, {216, 506, 796}}, Case{{true, false, true}, {216, 506, 506}}})
    {
        HUDTabStrip strip(layout.get(), names, c.enabled);
        ASSERT_EQ(strip.mTabs.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(strip.mTabs[i]->mRoot->mPosition.x, c.x[i]);
            // The bottom edge of "tabs/up_button_ac".
            EXPECT_EQ(strip.mTabs[i]->mRoot->mPosition.y, 700.0f);
        }
        EXPECT_EQ(strip.mTabs[0]->mSelected, 1);
        EXPECT_EQ(strip.mTabs[0]->mLabel->GetText(), L"Easy");
    }
    HUDTabStrip strip(layout.get(), names, {true, false, true});
    // The third covers the disabled second: it answers there.
    EXPECT_EQ(strip.HitTest(506, 680), 2);
    EXPECT_EQ(strip.mTabs[2]->mSelected, 1);
    EXPECT_EQ(strip.mTabs[0]->mSelected, 0);
}

TEST_F(TabStripTest, HitTestIsStrictAndSelectMovesTheTabOnTop)
{
    HUDTabStrip strip(layout.get(), names, {true, true, true});
    // Tab 1 spans x 406..606, y 640..700 around its root (506, 700).
    EXPECT_EQ(strip.HitTest(406, 670), -1);
    EXPECT_EQ(strip.HitTest(506, 700), -1);
    EXPECT_EQ(strip.HitTest(407, 641), 1);
    // The selected tab's root moves to the end of the strip's children and takes the selected
    // scale.
    EXPECT_EQ(strip.mRoot->GetChildren().back(), strip.mTabs[1]->mRoot);
    EXPECT_EQ(strip.mTabs[1]->mScale, HUDTab::kSelectedScale);
    // Already selected: answered again.
    EXPECT_EQ(strip.HitTest(506, 670), 1);
    // An index past the tabs leaves tab 1 selected.
    strip.Select(7);
    EXPECT_EQ(strip.mTabs[1]->mSelected, 1);
}

TEST_F(TabStripTest, HoverGrowsOnlyUnselectedTabs)
{
    HUDTabStrip strip(layout.get(), names, {true, true, true});
    // Pointing at the unselected third tab for 0.1 s grows it to 1.05 and shows its active
    // picture.
    strip.OnMouseMove(796, 670);
    strip.Update(0.1f);
    EXPECT_EQ(strip.mTabs[2]->mHovered, 1);
    EXPECT_NEAR(strip.mTabs[2]->mScale, 1.05f, 1e-5f);
    EXPECT_TRUE(strip.mTabs[2]->mActive->mVisible);
    // Off it for 0.02 s, it is back down to 1.03. The selected first tab is not marked hovered and
    // keeps its selected scale.
    strip.OnMouseMove(216, 670);
    strip.Update(0.02f);
    EXPECT_EQ(strip.mTabs[0]->mHovered, 0);
    EXPECT_EQ(strip.mTabs[2]->mHovered, 0);
    EXPECT_NEAR(strip.mTabs[2]->mScale, 1.03f, 1e-5f);
    EXPECT_EQ(strip.mTabs[0]->mScale, HUDTab::kSelectedScale);
}

TEST_F(TabStripTest, WithoutNamesNothingAnswers)
{
    // With no names the strip has no tabs, and hit test, select, update and draw all still run.
    HUDTabStrip strip(layout.get(), {}, {});
    EXPECT_TRUE(strip.mTabs.empty());
    EXPECT_EQ(strip.HitTest(216, 670), -1);
    strip.Select(0);
    strip.Update(0.1f);
    Record([&](render::Graphics* g) { strip.Draw(g); });
}

TEST_F(TabStripTest, TheSliderFollowsThePointerWithinTheTrack)
{
    // A 320-tall track from y 250 and a 60-tall slider. The slider is placed at y 262 on the
    // track, not at the layer's 300.
    std::vector<FixtureLayer> layers = {{"scroll/bar", 870, 250, 30, 320, 0xFF808080u},
                                        {"scroll/slider_in", 870, 300, 40, 60, 0xFFFFFFFFu}};
    WriteLayout("ui/scroll", layers);
    std::unique_ptr<file::ImageContainer> scroll(file::FileManager::Instance()->OpenImageContainer(L"ui/scroll"));
    struct Case
    {
        int y;
        float position;
        float sliderY;
    };
    // Dragging past either end clamps the position, to 0 at the top or 1 at the bottom. The slider
    // runs from y 262 at 0 to 496 at 1, so halfway puts it at 379.
    for (const Case& c : {Case{100, 0.0f, 262.0f}, Case{700, 1.0f, 496.0f}, Case{409, 0.5f, 379.0f}})
    {
        HUDScrollBar bar(scroll.get());
        EXPECT_EQ(bar.mSlider->mPosition.y, 262.0f);
        EXPECT_EQ(bar.mSlider->mPosition.x, 870.0f);
        // Hidden by its owner, the slider still takes the press.
        bar.mRoot->mVisible = false;
        bar.OnMouseDown(880, 270);
        EXPECT_EQ(bar.mGrab, HUDScrollBar::kHeld);
        bar.OnMouseMove(880, c.y);
        EXPECT_FLOAT_EQ(bar.mPosition, c.position) << c.y;
        EXPECT_FLOAT_EQ(bar.mSlider->mPosition.y, c.sliderY) << c.y;
        // After the release, a move no longer changes the position. SyncSlider places the slider
        // from the position again.
        bar.OnMouseUp(880, c.y);
        bar.OnMouseMove(880, 292);
        EXPECT_FLOAT_EQ(bar.mPosition, c.position);
        bar.SyncSlider();
        EXPECT_FLOAT_EQ(bar.mSlider->mPosition.y, c.sliderY);
        // Reset returns both the position and the slider to the top.
        bar.Reset();
        EXPECT_EQ(bar.mPosition, 0.0f);
        EXPECT_EQ(bar.mSlider->mPosition.y, 262.0f);
    }
    HUDScrollBar bar(scroll.get());
    // The slider's edge (x 870) does not grab.
    bar.OnMouseDown(870, 270);
    EXPECT_EQ(bar.mGrab, HUDScrollBar::kReleased);
}
} // namespace
} // namespace gametest
