// Whatever becomes the top of the screen is new to the player, whether a
// window opened over it or the window over it went: the options closing over
// the pause menu uncover it, and the second tap of the double tap that closed
// them, or a tap made while they hide, acts on nothing of it. A tap once
// they are gone acts; a key answers the top window at once. Through the
// started game's own press and key entries, the settle on a held clock.
#include "DialogPop.h"
#include "WindowStackFixture.h"

#include "Core/Input/InputListener.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Game.h"
#include "Game/Hud/HUDIngameMenu.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace gametest
{
namespace
{
// The fixture's frames: each moves the held clock by as much.
constexpr double kFrameSeconds = 0.016;
// Past the options' pop: shown, or gone; in long frames, as a slow
// machine's. The taps and the gaps between them keep the short frames.
constexpr double kPastThePop = 0.5;
constexpr double kPopFrameSeconds = 0.1;
// The pause menu's "levels", under the options while they hide.
constexpr float kLevelsX = 512.0f, kLevelsY = 440.0f;

class UncoveredWindowTest : public WindowStackTest
{
protected:
    void SetUp() override
    {
        WindowStackTest::SetUp();
        ASSERT_TRUE(LoadDialogPop(*run->data, {OptionsDialog::kDialogName}));
    }

    // Frames for as long as that, the held clock running with them.
    void Wait(double seconds)
    {
        for (int frames = int(std::lround(seconds / kFrameSeconds)); frames > 0; --frames)
        {
            clock->Pass(kFrameSeconds);
            Frame();
        }
    }

    // Past the options' pop, the held clock running with the frames.
    void Settle()
    {
        for (int frames = int(std::lround(kPastThePop / kPopFrameSeconds)); frames > 0; --frames)
        {
            clock->Pass(kPopFrameSeconds);
            Frame(float(kPopFrameSeconds));
        }
    }

    // The pause menu with the options shown over it, for a fresh tap.
    void OpenOptions()
    {
        OpenPauseMenu();
        clock->Pass(kApart);
        Tap(kOptionsX, kOptionsY);
        ASSERT_NE(TopDialogAs<OptionsDialog>(), nullptr);
        Settle();
        clock->Pass(kApart);
    }
};

// The options' ok lies over the pause menu's "options"; the menu's "levels"
// asks "Leave this battle?".
TEST_F(UncoveredWindowTest, WhatTheOptionsUncoverTakesNoPressMadeBeforeTheyWent)
{
    struct Case
    {
        const char* name;
        std::function<void()> close;
        double after; // the next tap, after the close
        float x, y;
    };
    const auto tapOk = [this] { Tap(kOptionsOkX, kOptionsOkY); };
    const auto escape = [this] { Key(input::kKeyEscape); };
    const Case cases[] = {
        {"ok double-tapped 0.05 s apart", tapOk, 0.05, kOptionsOkX, kOptionsOkY},
        {"ok double-tapped 0.15 s apart", tapOk, 0.15, kOptionsOkX, kOptionsOkY},
        {"ok double-tapped 0.3 s apart, the options gone", tapOk, 0.3, kOptionsOkX, kOptionsOkY},
        {"ok double-tapped 0.45 s apart, the options gone", tapOk, 0.45, kOptionsOkX + 2.0f, kOptionsOkY - 2.0f},
        {"Escape, then a tap on the ok", escape, 0.08, kOptionsOkX, kOptionsOkY},
        {"Enter, then a tap on the ok",
         [this] { Key(input::kKeyReturn); }, 0.08, kOptionsOkX, kOptionsOkY},
        {"ok, then a tap over the menu's levels while they hide", tapOk, 0.1, kLevelsX, kLevelsY},
        {"Escape, then a tap over the menu's levels while they hide", escape, 0.1, kLevelsX, kLevelsY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpenOptions();
        c.close();
        ASSERT_FALSE(OptionsOpen()) << "the options go";
        Wait(c.after);
        Tap(c.x, c.y);
        Settle();
        EXPECT_FALSE(OptionsOpen()) << "the options opened again";
        EXPECT_EQ(TopDialogAs<TMessageBox>(), nullptr) << "the leave question opened";
        EXPECT_NE(dynamic_cast<HUDIngameMenu*>(TopWindow()), nullptr) << "the pause menu stays";
        EXPECT_EQ(Map().mScreenState, screen::kIngameMenu);

        // Once they are gone and the double tap is over, a tap acts.
        clock->Pass(kApart);
        Press(kResumeX, kResumeY);
        Release(kResumeX, kResumeY);
        EXPECT_EQ(Map().mScreenState, screen::kPlaying) << "a single tap on resume";
        CloseDialogs();
    }
}

// Keys stay the top window's at once: Escape closes the options and a quick
// second Escape the pause menu, while the options still hide.
TEST_F(UncoveredWindowTest, TwoQuickEscapesCloseTheOptionsThenThePauseMenu)
{
    OpenOptions();
    Key(input::kKeyEscape);
    ASSERT_FALSE(OptionsOpen());
    Wait(0.05);
    PressKey(input::kKeyEscape);
    EXPECT_EQ(Map().mScreenState, screen::kPlaying);
}
} // namespace
} // namespace gametest
