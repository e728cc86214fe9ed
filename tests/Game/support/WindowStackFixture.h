#pragma once

// A started game with the real HUD over a level at play, driven through the
// application's own press and key entries (Game::OnMouseDown, OnKeyDown...)
// with a frame after each event, as the main loop runs them. The pause menu
// ("nq/data/ingame"), the options dialog, the message box and the unlock
// message come from the fixture's layouts. The press settle runs: a
// double-click time of 500 ms on a held clock that only Pass moves.
#include "GameFixture.h"
#include "PressSettleTime.h"

#include <memory>

class HUD;
class HUDWindow;
class NQMap;
namespace widget
{
class Frame;
}

namespace gametest
{
class WindowStackTest : public GameAppTest
{
protected:
    static constexpr uint32_t kDoubleClickMs = 500;
    // Past any double tap: the next press is a fresh one.
    static constexpr double kApart = 1.0;
    // The pause menu's buttons; "options" lies under the options dialog's ok.
    static constexpr float kResumeX = 512.0f, kResumeY = 320.0f;
    static constexpr float kRestartX = 512.0f, kRestartY = 380.0f;
    static constexpr float kOptionsX = 630.0f, kOptionsY = 665.0f;
    // The options dialog's music step down, and its ok.
    static constexpr float kMusicDownX = 430.0f, kMusicDownY = 415.0f;
    static constexpr float kOptionsOkX = 630.0f, kOptionsOkY = 665.0f;
    // The message box's cancel.
    static constexpr float kCancelX = 642.0f, kCancelY = 535.0f;
    // The unlock message's "ok"; it announces ids 1 and 2.
    static constexpr float kUnlockOkX = 512.0f, kUnlockOkY = 520.0f;

    void SetUp() override;
    void TearDown() override;
    // Writes what a test adds to the fixture's data, before the game starts.
    virtual void WriteMoreData(const DataRoot&) {}

    HUD& Hud() const;
    NQMap& Map() const;
    HUDWindow* TopWindow() const;
    // The frame manager's dialog on top, or null.
    widget::Frame* TopDialog() const;
    template <class T>
    T* TopDialogAs() const
    {
        return dynamic_cast<T*>(TopDialog());
    }

    // An options dialog on the frame manager's stack, not going.
    bool OptionsOpen() const;
    // Every dialog of the frame manager closed and deleted, then a frame.
    void CloseDialogs();
    // The HUD's stack emptied, the level at play, then the pause menu shown.
    void OpenPauseMenu();
    // A move to the point and its press, then a frame.
    void Press(float x, float y);
    // The release: what it does is done, no frame has run after it (the
    // fixture's level has no waves: a battle left to run is won at once).
    void Release(float x, float y);
    // Press, Release, a frame.
    void Tap(float x, float y);
    // A key's press alone: what it does is done, no frame has run after it.
    void PressKey(int key);
    // A key's press and release, each followed by a frame.
    void Key(int key);
    void Frame();
    // A frame as long as that: a slow machine's. The held clock stays.
    void Frame(float dt);

    std::unique_ptr<PressSettleTime> settle;
    std::unique_ptr<HeldCounter> clock;
};
} // namespace gametest
