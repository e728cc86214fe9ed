// A switch of the window mode moves the whole screen under the pointer, as a
// new window does: the second tap of a double tap on the options' "Window"
// or "Full screen" is read on the new mode's layout, where these cases put
// the options' "Done", and acts on nothing; the options stay, in the mode
// asked for. So after the window-mode key. A deliberate tap once the new
// layout has been drawn and has settled acts, and a key answers the options
// at once. The game on a 1600 x 900 display, driven through its window's
// messages, the settle on a held clock.
#include "MenuScreensFixture.h"
#include "SkinnedLayouts.h"
#include "WindowStackFixture.h"
#include "WindowTaps.h"

#include "Core/Input/InputListener.h"
#include "Framework/GameWindow.h"
#include "Framework/ScreenLayout.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDIngameMenu.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/PressSettle.h"
#include "Game/Hud/VessikButton.h"
#include "Game/Hud/VessikSwitchButton.h"
#include "Platform/Win32/Input.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Its own namespace: the unity build joins it to files with names of their own.
namespace gametest::modeswitch
{
namespace
{
// The display of the report; the game starts full screen on it.
constexpr int kDisplayWidth = 1600, kDisplayHeight = 900, kDisplayWorkHeight = 860;
// The main menu's "options" (MainMenuLayers).
constexpr float kMainOptionsX = 500.0f, kMainOptionsY = 430.0f;
// A place of the options with nothing on it.
constexpr float kBareX = 500.0f, kBareY = 120.0f;
// The centres of the options' switches and "Done" in the fixture's layout
// (OptionsLayers).
constexpr float kWindowSwitchX = 630.0f, kFullScreenSwitchX = 830.0f, kSwitchY = 215.0f;
constexpr float kDoneX = 630.0f, kDoneY = 665.0f;
// Units the pressed place must lie from "Done" in the layout it is pressed on.
constexpr float kApartFromDone = 40.0f;
// The fixture's frames, and a quick double tap's timing.
constexpr double kFrameSeconds = 0.016;
constexpr double kPressHeld = 0.05;
constexpr double kBetweenTaps = 0.1;
// Frames for the options' show.
constexpr int kShowFrames = 3;

enum class Menu
{
    kMain,
    kPause,
};
enum class Way
{
    kSwitch,  // the options' switch naming the other mode
    kModeKey, // Alt+Enter, after a tap on a bare place of the options
};
enum class Second
{
    kPress,
    kDoubleClick,
};

class WindowModeSwitchTest : public WindowStackTest
{
protected:
    void WriteMoreData(const DataRoot& data) override
    {
        GameRun::SupplyMonitor(kDisplayWidth, kDisplayHeight, kDisplayWorkHeight);
        data.WriteLayeredImage("nq/main_menu", WithNeededLayers("nq/main_menu", MainMenuLayers()));
    }

    HWND Handle() const { return run->game->mWindow->GetHandle(); }

    // The point of the display that shows the logical point now.
    POINT DisplayPointOf(float x, float y) const
    {
        const WindowPoint client = WindowPointOf(*run->game, x, y);
        POINT display{client.x, client.y};
        EXPECT_TRUE(ClientToScreen(Handle(), &display));
        return display;
    }
    WindowPoint WindowPointAt(POINT display) const
    {
        EXPECT_TRUE(ScreenToClient(Handle(), &display));
        return {int(display.x), int(display.y)};
    }
    // The logical point the point of the display shows now.
    input::Point LogicalPointAt(POINT display) const
    {
        const WindowPoint client = WindowPointAt(display);
        input::Point logical;
        run->game->ToLogical(logical, input::Point{float(client.x), float(client.y)});
        return logical;
    }

    void Step(double seconds)
    {
        clock->Pass(seconds);
        Frame();
    }

    void SetMode(bool windowed)
    {
        if (run->game->IsWindowed() != windowed)
        {
            ASSERT_EQ(run->game->SwitchScreenMode(), HV_OK);
        }
        ASSERT_EQ(run->game->IsWindowed(), windowed);
        Step(kFrameSeconds);
    }

    // Where the point of the display lands in the other mode's layout.
    input::Point LogicalPointInMode(POINT display, bool windowed)
    {
        const bool before = run->game->IsWindowed();
        SetMode(windowed);
        const input::Point logical = LogicalPointAt(display);
        SetMode(before);
        return logical;
    }

    // The options' layout with "Done" centred on the logical point.
    void WriteOptionsWithDoneAt(input::Point done) const
    {
        std::vector<FixtureLayer> layers = OptionsLayers();
        for (FixtureLayer& layer : layers)
        {
            if (layer.name.rfind("buttons/close/", 0) != 0)
                continue;
            layer.x += int(std::lround(done.x - kDoneX));
            layer.y += int(std::lround(done.y - kDoneY));
        }
        run->data->WriteLayeredImage("nq/options", layers);
    }

    // Nothing open, then the menu and the options opened from it, shown, for a fresh tap.
    void OpenOptions(Menu menu)
    {
        CloseDialogs();
        Hud().CloseAllWindows();
        if (menu == Menu::kPause)
        {
            OpenPauseMenu();
            clock->Pass(kApart);
            Tap(kOptionsX, kOptionsY);
        }
        else
        {
            Hud().ShowMainMenu();
            Frame();
            clock->Pass(kApart);
            Tap(kMainOptionsX, kMainOptionsY);
        }
        ASSERT_NE(TopDialogAs<OptionsDialog>(), nullptr) << "the menu opens the options";
        for (int i = 0; i < kShowFrames; ++i)
            Step(kFrameSeconds);
        clock->Pass(kApart);
    }

    bool MenuOnTop(Menu menu) const
    {
        return menu == Menu::kPause ? dynamic_cast<HUDIngameMenu*>(TopWindow()) != nullptr
                                    : dynamic_cast<HUDMainMenu*>(TopWindow()) != nullptr;
    }

    // A tap at the point of the display, made on the window now; a frame
    // after each of its messages.
    void TapOnDisplay(POINT at)
    {
        HandleWaitingMessages(*run->game);
        MakeWindowTap(*run->game, WindowPointAt(at));
        HandleOneMessage(*run->game); // the move
        Step(kFrameSeconds);
        HandleOneMessage(*run->game); // the press
        Step(kPressHeld);
        HandleOneMessage(*run->game); // the release
        Step(kFrameSeconds);
    }

    // A quick second press there as the system sends it, a double click,
    // then its release.
    void DoubleClickOnDisplay(POINT at)
    {
        const WindowPoint client = WindowPointAt(at);
        HandleWaitingMessages(*run->game);
        testwin::Push(testwin::Motion(Handle(), client.x, client.y));
        HandleOneMessage(*run->game);
        Step(kFrameSeconds);
        HandleDoubleClick(*run->game, client);
        Step(kPressHeld);
        testwin::Push(testwin::Button(Handle(), false, SDL_BUTTON_LEFT, client.x, client.y));
        HandleOneMessage(*run->game);
        Step(kFrameSeconds);
    }

    void SecondTapOnDisplay(POINT at, Second second)
    {
        if (second == Second::kDoubleClick)
            DoubleClickOnDisplay(at);
        else
            TapOnDisplay(at);
    }

    // Alt+Enter on the window, handled.
    void ModeKey()
    {
        testwin::PushAltEnter(Handle());
        constexpr int kUpdates = 12; // the four key messages and the switch, with room
        ASSERT_EQ(run->Pump(kUpdates), HV_OK);
    }

    // The options in the mode over the menu, "Done" laid where the place
    // the first tap presses lands in the other mode; that place, on the display.
    POINT PrepareDoubleTap(Menu menu, bool fromWindowed, Way way)
    {
        SetMode(fromWindowed);
        const input::Point pressed = way == Way::kModeKey ? input::Point{kBareX, kBareY}
                                     : fromWindowed       ? input::Point{kFullScreenSwitchX, kSwitchY}
                                                          : input::Point{kWindowSwitchX, kSwitchY};
        const POINT display = DisplayPointOf(pressed.x, pressed.y);
        const input::Point done = LogicalPointInMode(display, !fromWindowed);
        EXPECT_GT(std::hypot(done.x - pressed.x, done.y - pressed.y), kApartFromDone)
            << "the first tap lands beside Done";
        WriteOptionsWithDoneAt(done);
        OpenOptions(menu);
        if (const OptionsDialog* dialog = TopDialogAs<OptionsDialog>())
        {
            EXPECT_NEAR(dialog->mOkButton->mPosition.x, done.x, 1.0f) << "Done where the layout puts it";
            EXPECT_NEAR(dialog->mOkButton->mPosition.y, done.y, 1.0f);
        }
        return display;
    }

    // A double tap on the options over the menu, either way, its second
    // press a press or a double click: the options stay, in the mode asked
    // for; once the new layout is drawn and still, a tap there is on Done.
    void CheckDoubleTaps(Menu menu)
    {
        struct Case
        {
            const char* name;
            bool fromWindowed;
            Way way;
            Second second;
        };
        const Case cases[] = {
            {"Window double-tapped", false, Way::kSwitch, Second::kPress},
            {"Window double-clicked", false, Way::kSwitch, Second::kDoubleClick},
            {"Full screen double-tapped", true, Way::kSwitch, Second::kPress},
            {"Full screen double-clicked", true, Way::kSwitch, Second::kDoubleClick},
            // A tap on a bare place, Alt+Enter, and a second tap there.
            {"Alt+Enter between two taps, to a window", false, Way::kModeKey, Second::kPress},
            {"Alt+Enter between two taps, to full screen", true, Way::kModeKey, Second::kDoubleClick},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const POINT place = PrepareDoubleTap(menu, c.fromWindowed, c.way);
            ASSERT_TRUE(OptionsOpen());

            TapOnDisplay(place);
            if (c.way == Way::kModeKey)
            {
                ASSERT_TRUE(OptionsOpen()) << "the first tap is on nothing";
                ModeKey();
            }
            ASSERT_EQ(run->game->IsWindowed(), !c.fromWindowed) << "the mode switched";
            clock->Pass(kBetweenTaps);
            SecondTapOnDisplay(place, c.second);
            EXPECT_TRUE(OptionsOpen()) << "the second tap closed the options";
            EXPECT_EQ(run->game->IsWindowed(), !c.fromWindowed);
            if (const OptionsDialog* dialog = TopDialogAs<OptionsDialog>())
            {
                EXPECT_EQ(dialog->mWindowSwitch->IsSelected(), !c.fromWindowed) << "the options mark the mode";
            }

            // The new layout drawn and still: a deliberate tap there is on Done.
            Step(kFrameSeconds);
            clock->Pass(kApart);
            TapOnDisplay(place);
            EXPECT_FALSE(OptionsOpen()) << "a tap on Done after the settle";
            EXPECT_EQ(run->game->IsWindowed(), !c.fromWindowed);
            EXPECT_TRUE(MenuOnTop(menu)) << "the menu under the options stays";
        }
    }
};

TEST_F(WindowModeSwitchTest, OverTheMainMenuTheSecondTapAfterTheSwitchActsOnNothing)
{
    CheckDoubleTaps(Menu::kMain);
}

TEST_F(WindowModeSwitchTest, OverThePauseMenuTheSecondTapAfterTheSwitchActsOnNothing)
{
    CheckDoubleTaps(Menu::kPause);
}

// A key answers the top window at once: Escape right after the switch closes
// the options, as it would at any time.
TEST_F(WindowModeSwitchTest, AKeyRightAfterTheSwitchAnswersTheOptions)
{
    for (const bool fromWindowed : {false, true})
    {
        SCOPED_TRACE(fromWindowed ? "to full screen" : "to a window");
        const POINT place = PrepareDoubleTap(Menu::kMain, fromWindowed, Way::kSwitch);
        TapOnDisplay(place);
        ASSERT_EQ(run->game->IsWindowed(), !fromWindowed);
        clock->Pass(kBetweenTaps);
        Key(input::kKeyEscape);
        EXPECT_FALSE(OptionsOpen());
    }
}

// The rule on its own: the screen's layout moved between the two taps of a
// double tap (its window's place on the display, or the mapping of its
// points), once a frame showed it.
TEST(ScreenLayoutRuleTest, AMoveOfTheScreenUnderThePointerIsANewScreen)
{
    const PressSettleTime settle(500);
    HeldCounter clock;
    constexpr double kLongAfter = 1.0;
    const framework::ScreenLayout fullScreen{0, 0, 1600, 900, 0.853125f, 0.853333f, -199.85f, 0.0f};
    framework::ScreenLayout moved = fullScreen;
    moved.clientX = 117;
    framework::ScreenLayout remapped = fullScreen;
    remapped.scaleX = 1.0f;
    remapped.offsetX = -171.0f;
    struct Case
    {
        const char* name;
        framework::ScreenLayout after;
        double second; // after the first tap
        bool key;
        bool takes;
    };
    const Case cases[] = {
        {"the same layout: the window there before", fullScreen, 0.2, false, true},
        {"the window moved on the display", moved, 0.2, false, false},
        {"its points mapped anew", remapped, 0.2, false, false},
        {"a tap once the double-click time is up", remapped, 0.6, false, true},
        {"a key", remapped, 0.2, true, true},
    };
    presssettle::ScreenTop& top = *presssettle::ScreenTop::Instance();
    presssettle::Presses& presses = *presssettle::Presses::Instance();
    const int window = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        top.Forget();
        presssettle::Arrival arrival;
        arrival.MarkShown();
        top.Note(&window, false, arrival.Serial(), fullScreen);
        clock.Pass(kLongAfter);
        presses.OnPress(400.0f, 300.0f);
        clock.Pass(kPressHeld);
        // The release switched: the next frame draws the new layout.
        top.NoteDrawn(&window, false, arrival.Serial(), c.after);
        clock.Pass(kFrameSeconds);
        top.Shown();
        clock.Pass(c.second - kPressHeld - kFrameSeconds);
        presses.OnPress(400.0f, 300.0f);
        top.Note(&window, false, arrival.Serial(), c.after);
        if (c.key)
        {
            const presssettle::KeyTap key;
            EXPECT_EQ(arrival.Takes(false), c.takes);
        }
        else
        {
            EXPECT_EQ(arrival.Takes(false), c.takes);
        }
    }
}
} // namespace
} // namespace gametest::modeswitch
