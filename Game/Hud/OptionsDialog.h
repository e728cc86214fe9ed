#pragma once

// The options dialog: volumes, window or full screen, developer keys.
#include "Framework/ScreenModeListener.h"
#include "Framework/Widget/ButtonListener.h"
#include "Framework/Widget/SliderListener.h"
#include "Game/Hud/VessikDialog.h"

#include <vector>

class VessikButton;
class VessikSlider;
class VessikSwitchButton;

class OptionsDialog : public VessikDialog,
                      public widget::ButtonListener,
                      public widget::SliderListener,
                      public framework::ScreenModeListener
{
public:
    static constexpr const char* kDialogName = "Options";
    static constexpr const wchar_t* kLayout = L"nq/options";
    // The layers this screen's code draws or answers by name; the start
    // refuses a layout without one.
    static constexpr const wchar_t* kNeededLayers[] = {
        L"buttons/menu/menu_in",
        L"buttons/menu/menu_ac",
        L"buttons/menu/menu_sh",
        L"buttons/close/ok_in",
        L"buttons/close/ok_ac"
    };
    // A step button moves a volume by this much.
    static constexpr float kVolumeStep = 0.25f;

    // Follows the screen mode for as long as it exists, however the mode changes.
    OptionsDialog();
    // Deletes its controls: a widget's destructor leaves its children alone.
    ~OptionsDialog() override;

    HVResultEnum Load() override;
    HVResultEnum OnShown() override;
    HVResultEnum OnButtonClick(widget::Button* button) override;
    HVResultEnum OnSliderChanged(widget::Slider* slider, float value) override;

    void OnScreenModeChanged(const bool& windowed) override;

    // The switches follow the window's mode.
    void SelectModeSwitch();
    // The mode the pressed switch names: a switch to it when another is in
    // force, nothing when it already is.
    void AskForMode(bool windowed);

protected:
    widget::Button* KeyButton(bool confirm) override;

public:
    VessikButton* mMenuButton = nullptr;
    VessikButton* mOkButton = nullptr;
    VessikButton* mDeveloperButton = nullptr;
    VessikSlider* mSoundSlider = nullptr;
    VessikSlider* mMusicSlider = nullptr;
    VessikButton* mMusicDecButton = nullptr;
    VessikButton* mMusicIncButton = nullptr;
    VessikButton* mSoundDecButton = nullptr;
    VessikButton* mSoundIncButton = nullptr;
    VessikSwitchButton* mWindowSwitch = nullptr;
    VessikSwitchButton* mFullscreenSwitch = nullptr;
};
