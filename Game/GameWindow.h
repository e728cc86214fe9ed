#pragma once

#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceHandle.h"
#include "Framework/Widget/BaseBoard.h"
#include "Game/Hud/LevelHud.h"

#include <cstdint>
#include <string>

class HUDWindow;
class NQMap;

// The game's root board (not the engine's OS window of the same short name):
// owns the running level, the six fonts and two overlay windows, and passes
// the engine's events to the overlays or the level.
class GameWindow : public widget::BaseBoard
{
public:
    static constexpr int kFontCount = 6;
    enum FontIndex
    {
        kFontMain32_1 = 0,
        kFontMain32_2 = 1,
        kFontMain42_1 = 2,
        kFontMain42_2 = 3,
        kFontLarge = 4,  // "nq/data/fonts/main_80"
        kFontNormal = 5, // "nq/data/fonts/main_42_3", the windows' font
    };
    static const wchar_t* const kFontNames[kFontCount];

    // Modal confirmations; takes the pointer while it holds a window.
    static constexpr int kConfirmSlot = 0;
    // The level-name banner; takes no input. The level draws it with the battle.
    static constexpr int kBannerSlot = 1;
    static constexpr int kOverlayCount = 2;

    // The level's HUD is made by `makeHud`, its tutorial given by `makeTutorial` (none without).
    explicit GameWindow(LevelHudFactory makeHud, LevelTutorialFactory makeTutorial = {});
    ~GameWindow() override;

    HVResultEnum Load() override;

    HVResultEnum Update(float dt) override;
    HVResultEnum PreDraw(render::Graphics* graphics, layer::Layer* layer) override;
    HVResultEnum PostDraw(render::Graphics* graphics, layer::Layer* layer) override;
    HVResultEnum OnKeyDown(int key) override;
    HVResultEnum OnChar(wchar_t character) override;

    HVResultEnum OnWidgetMouseDown(const math::Vector3& point, int button) override;
    HVResultEnum OnWidgetMouseUp(const math::Vector3& point, int button) override;
    HVResultEnum OnWidgetMouseMove(const math::Vector3& point) override;
    HVResultEnum OnWidgetMouseDrag(const math::Vector3& point) override;
    HVResultEnum OnWidgetMouseWheel(const math::Vector3& point, int delta) override;
    HVResultEnum OnPressCancelled() override;

    NQMap* GetLevel() const { return mLevel; }
    const resource::ResourceHandle<render::BMFont>& GetFont(int index) const { return mFonts[index]; }
    // An empty handle for a name that is not one of the six.
    resource::ResourceHandle<render::BMFont> GetFont(const std::wstring& name) const;
    // The tutorial, the level select and the shop attach their layers here.
    layer::Layer* GetRootLayer() const { return mLayer; }
    int GetPointerX() const { return mPointerX; }
    int GetPointerY() const { return mPointerY; }

    HUDWindow* GetOverlay(int slot) const { return mOverlays[slot]; }
    // Deletes the window the slot held (unless it is the same one).
    void SetOverlay(int slot, HUDWindow* window);
    void SetConfirmOverlay(HUDWindow* window) { SetOverlay(kConfirmSlot, window); }
    void SetBannerOverlay(HUDWindow* window) { SetOverlay(kBannerSlot, window); }

    // What is on top of the screen: the one answer for the battle's clock,
    // the presses and the press settle. The framework's top dialog (one
    // hiding still counts: it is drawn), else the confirmation, else the
    // level's top window, else the battle in play, else nothing between two
    // screens.
    struct TopOfScreen
    {
        const void* top = nullptr;
        // Its arrival's serial, none for a dialog without one.
        uint64_t serial = 0;
        // Asked to close and still drawn: what it covers is not in sight yet.
        bool going = false;
        // The framework's dialog, when one is the top.
        widget::Frame* dialog = nullptr;
        // A dialog or the confirmation: it covers the board, the battle waits.
        bool overBoard = false;
    };
    TopOfScreen TopNow() const;
    // A window over the board takes every tap, going or not: the
    // confirmation, or a dialog of the frame manager (a notice, a question,
    // the options).
    bool WindowTakesTaps() const { return TopNow().overBoard; }
    // Tells the press settle the top at a press, before the press is judged,
    // with where the screen lies on the display, and answers it.
    TopOfScreen NoteScreenTop() const;
    // The frame drawn last is on the screen: the top it shows joins now.
    void OnFrameShown() const;

    // Every window's choices looked at: what the release in hand replaced is
    // new from when it was made, before the next press is judged.
    void WatchChoices();

private:
    // The slot's window advances by dt, or goes once it has closed itself.
    void UpdateOverlay(int slot, float dt);
    void RunDeveloperKey(int key);
    // The overlay and the level end the press without acting.
    void LetGoOfPress();
    // What a press at the point lands on: the confirmation when one is open,
    // else the level's receiver there.
    PressReceiver ReceiverAt(int x, int y) const;

    NQMap* mLevel = nullptr;
    LevelHudFactory mMakeHud;
    LevelTutorialFactory mMakeTutorial;
    resource::ResourceHandle<render::BMFont> mFonts[kFontCount];
    HUDWindow* mOverlays[kOverlayCount] = {nullptr, nullptr};
    int mPointerX = 0;
    int mPointerY = 0;
    // The receiver of the left press whose release is awaited.
    PressReceiver mPress;
};
