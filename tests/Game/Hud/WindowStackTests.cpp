// One stack of windows for presses and keys: the framework's dialogs over
// the game's windows, the game's windows over the battle. A key answers the
// window on top alone, at once.
#include "DialogPop.h"
#include "WindowStackFixture.h"

#include "Core/Input/InputListener.h"
#include "Core/Sound/SoundSystem.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDIngameMenu.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <gtest/gtest.h>

#include <functional>

namespace gametest
{
namespace
{
// Past any double tap: the next press is a fresh one.
// Escape and Enter on a dialog over the pause menu close the dialog alone:
// the menu stays, the battle stays paused.
TEST_F(WindowStackTest, AKeyOnADialogOverThePauseMenuAnswersTheDialogAlone)
{
    struct Case
    {
        const char* name;
        float openX, openY; // the pause menu's button that opens the dialog
        int key;
    };
    const Case cases[] = {
        {"Escape on the options", kOptionsX, kOptionsY, input::kKeyEscape},
        {"Enter on the options", kOptionsX, kOptionsY, input::kKeyKeypadEnter},
        {"Escape on the leave question", kRestartX, kRestartY, input::kKeyEscape},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpenPauseMenu();
        clock->Pass(kApart);
        Tap(c.openX, c.openY);
        ASSERT_NE(TopDialog(), nullptr) << "the dialog opened";
        clock->Pass(kApart);
        Key(c.key);
        EXPECT_EQ(TopDialog(), nullptr) << "the dialog closed";
        EXPECT_NE(dynamic_cast<HUDIngameMenu*>(TopWindow()), nullptr) << "the pause menu stays";
        EXPECT_EQ(Map().mScreenState, screen::kIngameMenu);
        EXPECT_EQ(Map().mSpeed, 0.0f) << "the battle stays paused";
        CloseDialogs();
    }
}

// The keys answer the top window however soon after it appeared, and
// whatever the presses before them were.
TEST_F(WindowStackTest, EscapeOnThePauseMenuResumesAtOnce)
{
    struct Case
    {
        const char* name;
        double after; // seconds after the menu appeared
        bool doubleTapFirst; // a double tap on the menu's place just before
    };
    const Case cases[] = {
        {"at once", 0.0, false},
        {"0.3 s after", 0.3, false},
        {"right after a double tap", 0.1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clock->Pass(kApart);
        if (c.doubleTapFirst)
            Tap(100.0f, 100.0f);
        OpenPauseMenu();
        if (c.doubleTapFirst)
            Tap(100.0f, 100.0f);
        clock->Pass(c.after);
        // Read before a frame: the fixture's battle has no waves and is won once it runs.
        PressKey(input::kKeyEscape);
        EXPECT_EQ(Map().mScreenState, screen::kPlaying);
        EXPECT_EQ(dynamic_cast<HUDIngameMenu*>(TopWindow()), nullptr);
    }
}

// The options' keys reach it even while a press would still be held back.
TEST_F(WindowStackTest, EscapeClosesTheOptionsOpenedByADoubleTap)
{
    OpenPauseMenu();
    clock->Pass(kApart);
    Tap(kOptionsX, kOptionsY);
    ASSERT_NE(TopDialogAs<OptionsDialog>(), nullptr);
    clock->Pass(0.1);
    Tap(kOptionsX, kOptionsY);
    ASSERT_NE(TopDialogAs<OptionsDialog>(), nullptr) << "the second tap is held back";
    Key(input::kKeyEscape);
    EXPECT_EQ(TopDialog(), nullptr);
    EXPECT_EQ(Map().mScreenState, screen::kIngameMenu);
}
// A window asked to close is out of the stack for presses and keys, the
// framework's dialogs as any: Escape on the options while they still pop
// in; while they hide, still drawn, a tap on their music step down changes
// nothing and a key answers the pause menu under them.
TEST_F(WindowStackTest, TheOptionsAskedToCloseWhileTheyPopInTakeNoPressNorKey)
{
    ASSERT_TRUE(LoadDialogPop(*run->data, {OptionsDialog::kDialogName}));
    // Past the show, into the hide: the key's frames and these.
    constexpr int kIntoTheHide = 15;
    struct Case
    {
        const char* name;
        std::function<void()> act;
        NQScreenState state; // the pause menu's answer
    };
    const Case cases[] = {
        {"a tap on the music step down", [this] { Tap(kMusicDownX, kMusicDownY); }, screen::kIngameMenu},
        // Read before a frame: the fixture's battle has no waves and is won once it runs.
        {"Escape again", [this] { PressKey(input::kKeyEscape); }, screen::kPlaying},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpenPauseMenu();
        clock->Pass(kApart);
        Tap(kOptionsX, kOptionsY);
        auto* options = TopDialogAs<OptionsDialog>();
        ASSERT_NE(options, nullptr);
        ASSERT_NE(options->mEffects, nullptr) << "the options pop in";
        const float volume = SoundSystem::Instance()->GetMusicVolume();
        Key(input::kKeyEscape);
        for (int i = 0; i < kIntoTheHide; ++i)
            Frame();
        const widget::FrameManager& frames = *run->game->mFrameManager;
        ASSERT_GE(frames.FindFrame(options), 0) << "still drawn as it hides";
        EXPECT_EQ(TopDialog(), nullptr) << "out of the stack";
        clock->Pass(kApart);
        c.act();
        EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetMusicVolume(), volume);
        EXPECT_EQ(Map().mScreenState, c.state);
        for (int i = 0; i < kIntoTheHide; ++i)
            Frame();
        EXPECT_LT(frames.FindFrame(options), 0) << "gone once hidden";
    }
}
} // namespace
} // namespace gametest
