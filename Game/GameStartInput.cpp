// What the player's buttons do: every screen and dialog answers the left one
// alone. While the start loads the logos answer taps and a close ends the
// game at once; nothing else of the game is there yet.
#include "Core/Base/LogMessage.h"
#include "Core/Input/InputListener.h"
#include "Core/Render/Render.h"
#include "Framework/GameWindow.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/NQSplashScreens.h"
#include "Game/Hud/PressSettle.h"
#include "Game/Hud/VessikDialog.h"

namespace
{
// Enough for a burst of taps and moves between two loading steps; a flood
// waits for the next step rather than holding the load.
constexpr size_t kMessagesPerStep = 64;
} // namespace

void Game::AnswerWindowDuringStart()
{
    if (!mWindow || mStartAbandoned)
        return;
    mWindow->PumpWaitingMessages(kMessagesPerStep);
    if (!mWindow->mCloseRequested)
        return;
    mStartAbandoned = true;
    HV_LOG(L"The window was closed while the game started: the rest is not loaded, and the game ends\n");
    // Every picture still to come fails at once; the load runs out in moments.
    mRender->AbandonLoad();
}

HVResultEnum Game::OnMouseDown(const input::Point& position, int button)
{
    // Every screen and dialog of the game answers the left button alone.
    if (button != input::kLeftButton)
        return HV_OK;
    if (!IsStarting())
    {
        const presssettle::TapInHand press(presssettle::TapInHand::kPress);
        return TakePress(position) ? GameApplication::OnMouseDown(position, button) : HV_OK;
    }
    // The logos take a press anywhere on the shown screen, not in the bars,
    // as they do once the game runs.
    const Rect shown = GetLogicalScreenRect();
    const bool onScreen = position.x >= shown.x && position.x < shown.x + shown.width && position.y >= shown.y &&
                          position.y < shown.y + shown.height;
    if (onScreen && mStartupSplash && !mStartupSplash->IsPastLastLogo())
        mStartupSplash->Click(int(position.x), int(position.y));
    return HV_OK;
}

HVResultEnum Game::OnMouseUp(const input::Point& position, int button)
{
    if (button != input::kLeftButton || IsStarting())
        return HV_OK; // the press acted, if anything did
    const presssettle::TapInHand release(presssettle::TapInHand::kRelease);
    const HVResultEnum result = GameApplication::OnMouseUp(position, button);
    // What the release replaced is new from when it was made, though the
    // next press be read in the same frame.
    if (mGameWindow)
        mGameWindow->WatchChoices();
    return result;
}

HVResultEnum Game::OnDoubleClick(const input::Point& position, int button)
{
    // A quick second tap comes as a double click: on the logos, one more press.
    if (button != input::kLeftButton)
        return HV_OK;
    if (IsStarting())
        return OnMouseDown(position, button);
    const presssettle::TapInHand press(presssettle::TapInHand::kPress);
    return TakePress(position) ? GameApplication::OnDoubleClick(position, button) : HV_OK;
}

bool Game::TakePress(const input::Point& position)
{
    presssettle::Presses::Instance()->OnPress(position.x, position.y);
    if (!mGameWindow)
        return true; // no board: nothing of the game lies under the pointer
    // A top that changed since the frame was drawn is new to this press.
    const GameWindow::TopOfScreen top = mGameWindow->NoteScreenTop();
    // Until a going window is gone from the screen, it answers nothing and
    // nothing under it is in sight: the press reaches nothing.
    if (top.going)
        return false;
    // A dialog over the board takes every press: on it still coming in, or
    // as the second tap of the double tap that opened it, nothing acts.
    auto* dialog = dynamic_cast<VessikDialog*>(top.dialog);
    return !dialog || dialog->TakesPress();
}
