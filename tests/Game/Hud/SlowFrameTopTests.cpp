// What a slow frame shows on top is in sight only once that frame is on the
// screen: until then the player sees the frame before, and a tap made
// meanwhile was made on that. The options fading over the pause menu stay in
// sight until the first frame without them has been drawn, so a tap made
// while it is drawn acts on nothing of the menu; the pause menu opening over
// the battle takes no tap made while its first frame is drawn. Through the
// started game's window messages, on a held clock that moves while each
// frame is drawn.
#include "DialogPop.h"
#include "WindowStackFixture.h"
#include "WindowTaps.h"

#include "Core/Input/InputListener.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Game.h"
#include "Game/Hud/HUDIngameMenu.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/PressSettle.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Platform/D3D9/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace gametest
{
namespace
{
// The pause menu's "levels", under the options' full-screen switch.
constexpr float kMenuLevelsX = 512.0f, kMenuLevelsY = 440.0f;
// Enough frames for the options' hide on any of the cases' frames.
constexpr int kMostFrames = 20;

class SlowFrameTopTest : public WindowStackTest
{
protected:
    void SetUp() override
    {
        WindowStackTest::SetUp();
        ASSERT_TRUE(LoadDialogPop(*run->data, {OptionsDialog::kDialogName}));
        // Drawing takes the held clock's time: half before the tap a case
        // makes while the frame is drawn, half after.
        d3d9test::SetPresentObserver([this](IDirect3DDevice9*) {
            clock->Pass(mDrawing / 2.0);
            if (mTapWhileDrawn && mTapWhileDrawn->due())
            {
                MakeWindowTap(*run->game, WindowPointOf(*run->game, mTapWhileDrawn->x, mTapWhileDrawn->y));
                mTapWhileDrawn.reset();
            }
            clock->Pass(mDrawing / 2.0);
        });
    }

    void TearDown() override
    {
        d3d9test::SetPresentObserver(nullptr);
        WindowStackTest::TearDown();
    }

    // A frame on a busy machine: its events and update take `before`, its
    // drawing `drawing`; its step is the time since the frame before.
    void SlowFrame(double before, double drawing)
    {
        clock->Pass(before);
        mDrawing = drawing;
        ASSERT_EQ(run->game->Frame(float(before + drawing)), HV_OK);
        mDrawing = 0.0;
    }

    // The options, shown over the pause menu.
    void OpenOptions()
    {
        OpenPauseMenu();
        clock->Pass(kApart);
        Tap(kOptionsX, kOptionsY);
        ASSERT_NE(TopDialogAs<OptionsDialog>(), nullptr);
        for (int i = 0; i < kMostFrames; ++i)
        {
            clock->Pass(kPopSeconds / 4.0);
            Frame();
        }
        clock->Pass(kApart);
    }

    bool OptionsOnStack() const
    {
        for (const widget::FrameManager::StackEntry& entry : run->game->mFrameManager->GetStack())
            if (dynamic_cast<OptionsDialog*>(entry.mFrame))
                return true;
        return false;
    }

    // The tap's move, press and release handled, a frame after each.
    void HandleTap()
    {
        for (int i = 0; i < 3; ++i)
        {
            HandleOneMessage(*run->game);
            Frame();
        }
    }

    // Whether a pause menu's button acted: resume closes the menu, levels
    // asks whether to leave the battle.
    bool MenuActed() const
    {
        return Map().mScreenState != screen::kIngameMenu || TopDialogAs<TMessageBox>() != nullptr;
    }

    struct DueTap
    {
        std::function<bool()> due;
        float x, y;
    };
    double mDrawing = 0.0;
    std::optional<DueTap> mTapWhileDrawn;
};

// The rule on its own: a top a frame draws joins once that frame is shown,
// and a window made at the address another left is another top.
TEST(ScreenTopRuleTest, ATopJoinsWhenItsFrameIsShownAndIsToldApartFromTheOneBefore)
{
    const PressSettleTime settle(500);
    HeldCounter clock;
    constexpr double kLongAfter = 1.0;
    constexpr double kHalfDraw = 0.05;
    const int slot = 0;
    struct Case
    {
        const char* name;
        bool another; // else the window there before
        bool whileDrawn; // the press, else once the frame is shown
        bool takes;
    };
    const Case cases[] = {
        {"another window at the address, pressed while its first frame is drawn", true, true, false},
        {"another window at the address, pressed once that frame is shown", true, false, true},
        {"the window there before, pressed while a frame is drawn", false, true, true},
    };
    presssettle::ScreenTop& top = *presssettle::ScreenTop::Instance();
    presssettle::Presses& presses = *presssettle::Presses::Instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        top.Forget();
        const presssettle::Arrival before;
        top.Note(&slot, false, before.Serial());
        clock.Pass(kLongAfter);
        const presssettle::Arrival another;
        const presssettle::Arrival& shown = c.another ? another : before;
        top.NoteDrawn(&slot, false, shown.Serial());
        clock.Pass(kHalfDraw);
        if (c.whileDrawn)
            presses.OnPress(300.0f, 300.0f);
        clock.Pass(kHalfDraw);
        top.Shown();
        clock.Pass(kHalfDraw);
        if (!c.whileDrawn)
            presses.OnPress(300.0f, 300.0f);
        EXPECT_EQ(shown.Takes(false), c.takes);
        clock.Pass(kLongAfter);
        presses.OnPress(600.0f, 600.0f); // far from the next case's
    }
    top.Forget();
}

// Escape closes the options; slow frames play their hide. A tap on the menu
// under them, made while the first frame without them is drawn, acts on
// nothing; one made once that frame is on the screen acts.
TEST_F(SlowFrameTopTest, WhatAGoingWindowUncoversTakesNoTapUntilTheFrameWithoutItIsOnTheScreen)
{
    struct Case
    {
        const char* name;
        double before, drawing; // each slow frame's
        float x, y;
        bool whileDrawn; // else made once the frame is on the screen
        bool acts;
    };
    const Case cases[] = {
        {"0.1 s frames, levels tapped while the first frame without them is drawn", 0.03, 0.07, kMenuLevelsX, kMenuLevelsY,
         true, false},
        {"0.1 s frames, resume tapped while it is drawn", 0.03, 0.07, kResumeX, kResumeY, true, false},
        {"a frame longer than the whole hide, resume tapped while it is drawn", 0.05, 0.5, kResumeX, kResumeY, true,
         false},
        {"0.1 s frames, resume tapped once that frame is on the screen", 0.03, 0.07, kResumeX, kResumeY, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpenOptions();
        PressKey(input::kKeyEscape);
        if (c.whileDrawn)
            mTapWhileDrawn = DueTap{[this] { return !OptionsOnStack(); }, c.x, c.y};
        int frames = 0;
        for (; OptionsOnStack() && frames < kMostFrames; ++frames)
            SlowFrame(c.before, c.drawing);
        ASSERT_FALSE(OptionsOnStack()) << "the options did not go";
        ASSERT_FALSE(mTapWhileDrawn) << "no tap made while the frame without them was drawn";
        if (!c.whileDrawn)
        {
            clock->Pass(c.before / 2.0);
            MakeWindowTap(*run->game, WindowPointOf(*run->game, c.x, c.y));
        }
        HandleTap();
        EXPECT_EQ(MenuActed(), c.acts);
        CloseDialogs();
    }
}

// The pause menu opens over the battle in a slow frame: a tap made while that
// frame is drawn was made on the battle and acts on nothing of the menu.
TEST_F(SlowFrameTopTest, AWindowOpenedInASlowFrameTakesNoTapMadeWhileThatFrameIsDrawn)
{
    for (const bool whileDrawn : {true, false})
    {
        SCOPED_TRACE(whileDrawn ? "resume tapped while the first frame with the menu is drawn"
                                : "resume tapped once that frame is on the screen");
        Hud().CloseAllWindows();
        Map().mScreenState = screen::kPlaying;
        Map().mSpeed = 1.0f;
        clock->Pass(kApart);
        Map().OpenIngameMenu();
        if (whileDrawn)
            mTapWhileDrawn = DueTap{[] { return true; }, kResumeX, kResumeY};
        SlowFrame(0.03, 0.07);
        ASSERT_NE(dynamic_cast<HUDIngameMenu*>(TopWindow()), nullptr);
        if (!whileDrawn)
        {
            clock->Pass(0.01);
            MakeWindowTap(*run->game, WindowPointOf(*run->game, kResumeX, kResumeY));
        }
        HandleTap();
        EXPECT_EQ(MenuActed(), !whileDrawn);
    }
}
// Escape handled at the start of a slow frame: that frame's step passed
// before the options began to hide, so they still hide after it, and a tap
// made while they do acts on nothing under them.
TEST_F(SlowFrameTopTest, AHideBegunAtASlowFramesStartPlaysWhole)
{
    constexpr float kSlowStep = 0.5f;
    constexpr double kTapAfter = 0.15;
    OpenOptions();
    PressKey(input::kKeyEscape);
    ASSERT_EQ(run->game->Frame(kSlowStep), HV_OK);
    EXPECT_TRUE(OptionsOnStack()) << "the step before the key cut their hide";
    clock->Pass(kTapAfter);
    MakeWindowTap(*run->game, WindowPointOf(*run->game, kResumeX, kResumeY));
    HandleTap();
    EXPECT_FALSE(MenuActed());
}
} // namespace
} // namespace gametest
