// One press settle for every window: a press does not act on a window still
// in its opening, nor as the second tap of a double tap whose first tap came
// before the window joined the screen; every other press acts at once.
#include "WindowStackFixture.h"

#include "Core/Sound/SoundSystem.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDIngameMenu.h"
#include "Game/Hud/HUDUnlockMessage.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/PressSettle.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace gametest
{
namespace
{
TEST(PressSettleRuleTest, ASecondTapIsWithinTheDoubleClickTimeAndDrift)
{
    const PressSettleTime settle(500);
    struct Case
    {
        const char* name;
        double gap;
        float dx, dy;
        bool second;
    };
    const Case cases[] = {
        {"same place at once", 0.0, 0, 0, true},
        {"same place, just inside the time", 0.499, 0, 0, true},
        {"same place, the time up", 0.5, 0, 0, false},
        {"two units right and up", 0.1, 2, -2, true},
        {"the drift right and up", 0.1, float(doubletap::kDrift), -float(doubletap::kDrift), true},
        {"past the drift right", 0.1, float(doubletap::kDrift + 1), 0, false},
        {"past the drift down", 0.1, 0, float(doubletap::kDrift + 1), false},
        {"before the first", -0.1, 0, 0, false},
    };
    const presssettle::Tap first{10.0, 400.0f, 300.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const presssettle::Tap second{first.at + c.gap, first.x + c.dx, first.y + c.dy};
        EXPECT_EQ(presssettle::IsSecondTap(first, second), c.second);
    }
    const PressSettleTime off(0);
    EXPECT_FALSE(presssettle::IsSecondTap(first, first)) << "no double taps without a double-click time";
}

// The rule on its own: a first tap, a window joining the screen, a second
// press; whether the window takes the second press.
TEST(PressSettleRuleTest, AWindowTakesEveryPressButTheSecondTapOfTheDoubleTapThatOpenedIt)
{
    const PressSettleTime settle(500);
    HeldCounter clock;
    constexpr double kLongAfter = 1.0;
    struct Case
    {
        const char* name;
        double shownAfterFirst; // negative: the window was there before the first tap
        double secondAfterFirst;
        float drift;
        bool opening;
        bool key;
        bool takes;
    };
    const Case cases[] = {
        {"the second tap on what the first opened", 0.0, 0.2, 0, false, false, false},
        {"the second tap, the window shown between the taps", 0.1, 0.2, 0, false, false, false},
        {"a second tap on a window there before the first", -1.0, 0.2, 0, false, false, true},
        {"a tap once the double-click time is up", 0.0, 0.5, 0, false, false, true},
        {"a tap beside the first", 0.0, 0.2, 10, false, false, true},
        {"a deliberate tap on a window still opening", -1.0, 0.2, 10, true, false, false},
        {"a key on what a double tap opened", 0.0, 0.2, 0, false, true, true},
        {"a key on a window still opening", 0.0, 0.2, 0, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        presssettle::Arrival window;
        clock.Pass(kLongAfter);
        if (c.shownAfterFirst < 0.0)
            window.MarkShown();
        clock.Pass(kLongAfter);
        presssettle::Presses::Instance()->OnPress(400.0f, 300.0f);
        if (c.shownAfterFirst >= 0.0)
        {
            clock.Pass(c.shownAfterFirst);
            window.MarkShown();
            clock.Pass(c.secondAfterFirst - c.shownAfterFirst);
        }
        else
        {
            clock.Pass(c.secondAfterFirst);
        }
        presssettle::Presses::Instance()->OnPress(400.0f + c.drift, 300.0f);
        if (c.key)
        {
            const presssettle::KeyTap key;
            EXPECT_EQ(window.Takes(c.opening), c.takes);
        }
        else
        {
            EXPECT_EQ(window.Takes(c.opening), c.takes);
        }
    }
}

// A press made before the window joined, however late the game handles it,
// acts on nothing there; what the window shows replaced under the pointer
// holds only the second tap of a double tap begun before it, and a press
// made before the change still acts (a counter ticking over a button).
TEST(PressSettleRuleTest, AJoinHoldsEveryPressMadeBeforeAChangeOnlyTheSecondTap)
{
    const PressSettleTime settle(500);
    HeldCounter clock;
    constexpr double kLongAfter = 1.0;
    enum class Mark
    {
        kJoinedAgain,
        kChanged,
    };
    struct Case
    {
        const char* name;
        Mark mark;
        bool secondTap; // else a single press, made just before the mark
        bool takes;
    };
    const Case cases[] = {
        {"a press made before it joined again", Mark::kJoinedAgain, false, false},
        {"a press made before it changed", Mark::kChanged, false, true},
        {"the second tap after it joined again", Mark::kJoinedAgain, true, false},
        {"the second tap after it changed", Mark::kChanged, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        presssettle::Arrival window;
        window.MarkShown();
        clock.Pass(kLongAfter);
        presssettle::Presses::Instance()->OnPress(100.0f, 100.0f);
        if (c.secondTap)
        {
            clock.Pass(0.1);
            c.mark == Mark::kChanged ? window.MarkChanged() : window.MarkShownAgain();
            clock.Pass(0.1);
            presssettle::Presses::Instance()->OnPress(100.0f, 100.0f);
        }
        else
        {
            clock.Pass(0.1);
            c.mark == Mark::kChanged ? window.MarkChanged() : window.MarkShownAgain();
            clock.Pass(0.1); // handled later
        }
        EXPECT_EQ(window.Takes(false), c.takes);
        clock.Pass(kLongAfter);
        presssettle::Presses::Instance()->OnPress(400.0f, 400.0f); // far from the next case's
    }
}

// The screen's top, one for every receiver: a window long on the screen
// under another joins it again when the one over it goes, takes no press
// while that one still goes, and takes a fresh press once it has gone.
TEST(PressSettleRuleTest, WhateverBecomesTheTopOfTheScreenJoinsItAgain)
{
    const PressSettleTime settle(500);
    HeldCounter clock;
    constexpr double kLongAfter = 1.0;
    const int under = 1;
    const int over = 2;
    struct Case
    {
        const char* name;
        bool gone;      // else still going at the second press
        double second;  // the second press, after the first
        bool key;
        bool takes;
    };
    const Case cases[] = {
        {"the second tap of the tap that closed the window over it", true, 0.3, false, false},
        {"a press while the window over it goes", false, 1.5, false, false},
        {"a key while the window over it goes", false, 0.1, true, true},
        {"a fresh press once the window over it has gone", true, 1.5, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        presssettle::ScreenTop& top = *presssettle::ScreenTop::Instance();
        top.Forget();
        presssettle::Arrival window;
        window.MarkShown();
        top.Note(&under, false);
        clock.Pass(kLongAfter);
        top.Note(&over, false);
        clock.Pass(kLongAfter);
        presssettle::Presses::Instance()->OnPress(300.0f, 300.0f); // closes the one over it
        top.Note(&over, true);
        clock.Pass(0.1);
        if (c.gone)
            top.Note(&under, false);
        clock.Pass(c.second - 0.1);
        presssettle::Presses::Instance()->OnPress(300.0f, 300.0f);
        if (c.key)
        {
            const presssettle::KeyTap key;
            EXPECT_EQ(window.Takes(false), c.takes);
        }
        else
        {
            EXPECT_EQ(window.Takes(false), c.takes);
        }
        clock.Pass(kLongAfter);
        presssettle::Presses::Instance()->OnPress(600.0f, 600.0f); // far from the next case's
        top.Forget();
    }
}

// A deliberate tap on another button of the pause menu acts however soon
// after the menu appeared.
TEST_F(WindowStackTest, ATapOnThePauseMenuActsSoonAfterItAppeared)
{
    struct Case
    {
        const char* name;
        float x, y;
        NQScreenState state;
        bool question; // the leave question opened over the menu
    };
    const Case cases[] = {
        {"resume", kResumeX, kResumeY, screen::kPlaying, false},
        {"restart", kRestartX, kRestartY, screen::kIngameMenu, true},
    };
    for (const double after : {0.05, 0.3})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(after));
            clock->Pass(kApart);
            OpenPauseMenu();
            clock->Pass(after);
            Press(c.x, c.y);
            Release(c.x, c.y);
            EXPECT_EQ(Map().mScreenState, c.state);
            Frame();
            EXPECT_EQ(TopDialogAs<TMessageBox>() != nullptr, c.question);
            CloseDialogs();
        }
    }
}

// The second tap of the double tap on the pause menu's "options" lands on
// the options' ok, which the player has not seen: it does nothing, at any
// gap within the double-click time and any drift within its distance.
TEST_F(WindowStackTest, TheSecondTapOfADoubleTapDoesNotActOnTheOptionsTheFirstOpened)
{
    struct Case
    {
        double gap;
        float drift;
        bool closes;
    };
    const Case cases[] = {
        {0.05, 0, false}, {0.2, 0, false}, {0.4, 2, false}, {0.2, 8, false}, {0.2, 9, true}, {0.5, 0, true},
        {0.8, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " drift " << c.drift);
        clock->Pass(kApart);
        OpenPauseMenu();
        clock->Pass(kApart);
        Tap(kOptionsX, kOptionsY);
        ASSERT_NE(TopDialogAs<OptionsDialog>(), nullptr);
        clock->Pass(c.gap);
        Tap(kOptionsOkX + c.drift, kOptionsOkY);
        EXPECT_EQ(TopDialog() == nullptr, c.closes);
        CloseDialogs();
    }
}

// Right after the held-back second tap, a tap on another of the options'
// buttons acts: the options are drawn and still.
TEST_F(WindowStackTest, ATapElsewhereOnTheOptionsRightAfterTheyAppearActs)
{
    OpenPauseMenu();
    clock->Pass(kApart);
    Tap(kOptionsX, kOptionsY);
    ASSERT_NE(TopDialogAs<OptionsDialog>(), nullptr);
    const float before = SoundSystem::Instance()->GetMusicVolume();
    ASSERT_GT(before, 0.0f);
    clock->Pass(0.1);
    Tap(kOptionsOkX, kOptionsOkY);
    ASSERT_NE(TopDialogAs<OptionsDialog>(), nullptr) << "the second tap is held back";
    clock->Pass(0.2);
    Tap(kMusicDownX, kMusicDownY);
    EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetMusicVolume(), std::max(0.0f, before - OptionsDialog::kVolumeStep));
    clock->Pass(0.1);
    Tap(kOptionsOkX, kOptionsOkY);
    EXPECT_EQ(TopDialog(), nullptr) << "a tap after another elsewhere is no second tap";
}

// Two "New arms!" messages one after another: the second tap of a double tap
// on the first one's "ok" leaves the second standing; a tap later closes it.
TEST_F(WindowStackTest, TheSecondUnlockMessageIsNotClosedByTheSecondTapOnTheFirst)
{
    Hud().CloseAllWindows();
    Hud().ShowUnlockMessage({1, 2});
    Frame();
    auto* message = dynamic_cast<HUDUnlockMessage*>(TopWindow());
    ASSERT_NE(message, nullptr);
    clock->Pass(kApart);
    Tap(kUnlockOkX, kUnlockOkY);
    ASSERT_EQ(message->mCurrent, 1);
    clock->Pass(0.015);
    Tap(kUnlockOkX, kUnlockOkY);
    EXPECT_EQ(TopWindow(), message) << "the second message stands";
    EXPECT_EQ(message->mCurrent, 1);
    EXPECT_EQ(Map().mScreenState, screen::kUnlockMessage);
    clock->Pass(0.6);
    Press(kUnlockOkX, kUnlockOkY);
    Release(kUnlockOkX, kUnlockOkY);
    EXPECT_EQ(TopWindow(), nullptr);
    EXPECT_EQ(Map().mScreenState, screen::kPlaying);
}
} // namespace
} // namespace gametest
