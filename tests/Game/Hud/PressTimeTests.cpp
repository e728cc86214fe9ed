// A press counts from when the player made it, not from when the game got to
// it: the window's messages carry their time, and a press made before a
// window joined the screen, or as the second tap of the double tap that
// opened it, acts on nothing there however long the frame between was.
#include "WindowStackFixture.h"
#include "WindowTaps.h"

#include "Core/Sound/SoundSystem.h"
#include "Framework/GameApplication.h"
#include "Game/Game.h"
#include "Game/Hud/OptionsDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gametest
{
namespace
{
// Frames enough for any window's show effect to have played: long ones,
// as a slow machine's.
constexpr int kFramesToSettle = 6;
constexpr float kLongFrameSeconds = 0.16f;

class PressTimeTest : public WindowStackTest
{
protected:
    // The player's move, press and release at the logical point, read off
    // the system now and queued for the game, one message a frame.
    void MakeTap(float x, float y) { MakeWindowTap(*run->game, WindowPointOf(*run->game, x, y)); }

    void HandleOne() { HandleOneMessage(*run->game); }

    // Move, press and release handled, a frame after each but the last.
    void HandleTap()
    {
        for (int i = 0; i < 2; ++i)
        {
            HandleOne();
            Frame();
        }
        HandleOne();
    }
};

// The pause menu's options button opens the options; the options' ok lies
// under it. The first tap is made and handled; the second is made a moment
// later while the game is busy; the options join the screen at the end of
// that long frame; only then does the game handle the second tap.
TEST_F(PressTimeTest, APressMadeBeforeAWindowJoinedActsOnNothingThere)
{
    struct Case
    {
        const char* name;
        float x, y;        // the second tap
        double madeAfter;  // the second tap, after the first
        double joinsAfter; // the options, after the first tap
        bool closes;       // the options' ok acted
        bool volumeDown;   // the music step down acted
    };
    const Case cases[] = {
        {"the second tap of the double tap, handled after a long frame", kOptionsOkX, kOptionsOkY, 0.4, 1.4,
         false, false},
        {"the second tap, the options joining in time", kOptionsOkX, kOptionsOkY, 0.3, 0.1, false, false},
        {"a press elsewhere made while they loaded", kMusicDownX, kMusicDownY, 0.3, 1.0, false, false},
        {"a tap on the ok made once they were there", kOptionsOkX, kOptionsOkY, 0.7, 0.5, true, false},
        {"a tap elsewhere made once they were there", kMusicDownX, kMusicDownY, 0.7, 0.5, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clock->Pass(kApart);
        OpenPauseMenu();
        clock->Pass(kApart);
        const float volume = SoundSystem::Instance()->GetMusicVolume();
        ASSERT_GT(volume, 0.0f);

        MakeTap(kOptionsX, kOptionsY);
        HandleTap();
        const auto join = [this] {
            Frame();
            ASSERT_NE(TopDialogAs<OptionsDialog>(), nullptr);
            for (int i = 0; i < kFramesToSettle; ++i)
                Frame(kLongFrameSeconds);
        };
        if (c.madeAfter < c.joinsAfter)
        {
            clock->Pass(c.madeAfter);
            MakeTap(c.x, c.y);
            clock->Pass(c.joinsAfter - c.madeAfter);
            join();
        }
        else
        {
            clock->Pass(c.joinsAfter);
            join();
            clock->Pass(c.madeAfter - c.joinsAfter);
            MakeTap(c.x, c.y);
        }
        HandleTap();
        Frame();

        EXPECT_EQ(TopDialog() == nullptr, c.closes);
        const float expected = c.volumeDown ? std::max(0.0f, volume - OptionsDialog::kVolumeStep) : volume;
        EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetMusicVolume(), expected);
        CloseDialogs();
    }
}
} // namespace
} // namespace gametest
