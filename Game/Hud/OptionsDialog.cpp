/*
 * Builds and runs the options dialog: two volume sliders with step buttons, a pair of window and
 * full-screen switches, two closing buttons and a developer-keys button. Load creates the controls
 * in a fixed order and stops at the first failure, marking the dialog failed with the name of the
 * missing part. Discard deletes a control that failed to load, and each loaded control becomes a
 * child. The step buttons move a slider through SetValueChanged. OnSliderChanged applies a
 * slider's value to the sound system and to the progress record. The switch pair is set again from
 * the application's actual mode after Load, on show, on each mode change and after each request.
 */
#include "Game/Hud/OptionsDialog.h"

#include "Core/Sound/SoundSystem.h"
#include "Core/Sound/SoundTags.h"
#include "Framework/GameApplication.h"
#include "Framework/Layer/TextLayer.h"
#include "Framework/ScreenModeListeners.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/GameSounds.h"
#include "Game/GameWindow.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Hud/VessikButton.h"
#include "Game/Hud/VessikSlider.h"
#include "Game/Hud/VessikSwitchButton.h"
#include "Game/Level/NQMap.h"
#include "Game/TextLayout.h"

#include <algorithm>

namespace
{
// Shared by the ok, developer and four step buttons. The menu button names the same path itself.
const wchar_t* const kSharedShadow = L"buttons/menu/menu_sh";
constexpr int kAlignTop = 0;
// The window switch's second line is drawn at this fraction of its font size, smaller than the
// caption.
constexpr float kWindowAddScale = 0.6f;
// Taken off the font's line advance when the caption is lifted. With an advance of 30, the caption
// sits at y = -(30 - 2) / 2 = -14.
constexpr float kCaptionLineGap = 2.0f;

// One section heading: the layout layer it fills, the string key of its text and the board font
// index.
struct TextEntry
{
    const wchar_t* layer;
    const wchar_t* key;
    int font;
};
// Loaded in this order. The first heading that fails names its layer in the failure.
constexpr TextEntry kSectionTexts[] = {
    {L"main_options/options_title", L"options_OptionsTitle", GameWindow::kFontLarge},
    {L"main_options/sounds_and_music", L"options_OptionsSounds", GameWindow::kFontMain42_2},
    {L"main_options/game_type", L"options_OptionsGameType", GameWindow::kFontMain42_2},
    {L"main_options/window_type", L"options_OptionsWindowType", GameWindow::kFontMain42_2},
};
} // namespace

OptionsDialog::OptionsDialog()
{
    mName = kDialogName;
    // Alt+Enter switches the mode under the open dialog too.
    framework::ScreenModeListeners::Instance()->Register(this);
}

OptionsDialog::~OptionsDialog()
{
    // Unregistering first stops mode changes from reaching a dialog whose controls are being
    // cleared.
    framework::ScreenModeListeners::Instance()->Unregister(this);
    Clear(true, false, 0);
}

namespace
{
// A control that failed to load never became a child: it goes at once.
template <class Control>
HVResultEnum Discard(Control*& control, HVResultEnum result)
{
    // The result is returned unchanged, so a failure path can delete and report in one expression.
    // The nulled member then matches nothing in OnButtonClick.
    delete control;
    control = nullptr;
    return result;
}
} // namespace

HVResultEnum OptionsDialog::Load()
{
    // Each failure names what was missing, so that the dialog closes itself once shown.
    const auto fail = [this](const std::wstring& what, HVResultEnum result) {
        MarkLoadFailed(what);
        return result;
    };
    // Everything after this loads from the layout. A failure here stops before any control exists.
    if (const HVResultEnum result = Init(kLayout, this, static_cast<widget::WidgetHitTestListener*>(this), mLayer,
                                         true);
        result != HV_OK)
        return fail(kLayout, result);
    if (const HVResultEnum result = CreateImageLayer(L"title", kModeNoHit, nullptr, nullptr); result != HV_OK)
        return fail(L"title", result);
    for (const TextEntry& entry : kSectionTexts)
    {
        if (const int result = AddText(entry.layer, entry.key, Game::GetBoardFont(entry.font), nullptr);
            result != HV_OK)
            return fail(entry.layer, HVResultEnum(result));
    }

    // A failed load deletes the button and nulls its member. Otherwise the listener is set before
    // AddChild, and AddChild's result is returned, so a refused child also fails Load.
    const auto makeButton = [this](VessikButton*& out, const wchar_t* normal, const wchar_t* active,
                                   const wchar_t* shadow) {
        out = new VessikButton;
        if (const HVResultEnum result = out->Load(mContainer, normal, active, shadow); result != HV_OK)
            return Discard(out, result);
        out->mButtonListener = this;
        return AddChild(out, nullptr);
    };
    struct ButtonEntry
    {
        // A reference to the member, so the loop's makeButton call fills mMenuButton, mOkButton
        // and the rest directly.
        VessikButton*& button;
        const wchar_t* normal;
        const wchar_t* active;
        const wchar_t* shadow;
    };
    const ButtonEntry mainButtons[] = {
        {mMenuButton, L"buttons/menu/menu_in", L"buttons/menu/menu_ac", L"buttons/menu/menu_sh"},
        {mOkButton, L"buttons/close/ok_in", L"buttons/close/ok_ac", kSharedShadow},
        {mDeveloperButton, L"buttons/cheat/cheat_in", L"buttons/cheat/cheat_ac", kSharedShadow},
    };
    // The menu, ok and developer buttons are made in order. The first failure stops Load, and the
    // buttons after it stay null.
    for (const ButtonEntry& entry : mainButtons)
    {
        if (const HVResultEnum result = makeButton(entry.button, entry.normal, entry.active, entry.shadow);
            result != HV_OK)
            return fail(entry.normal, result);
    }
    // The ok button's caption text comes after the buttons in the layout order.
    if (const int result =
            AddText(L"buttons/close/close_caption", L"options_OptionsOk", Game::GetBoardFont(GameWindow::kFontLarge),
                    nullptr);
        result != HV_OK)
        return fail(L"buttons/close/close_caption", HVResultEnum(result));

    struct SliderEntry
    {
        VessikSlider*& slider;
        const wchar_t* bar;
        const wchar_t* thumb;
        const wchar_t* back;
    };
    const SliderEntry sliders[] = {
        {mSoundSlider, L"main_options/sound/sound_bar", L"main_options/sound/sound_begunok",
         L"main_options/sound/sound_back"},
        {mMusicSlider, L"main_options/music/music_bar", L"main_options/music/music_begunok",
         L"main_options/music/music_back"},
    };
    for (const SliderEntry& entry : sliders)
    {
        // Each slider is deleted on either failure below, since it becomes a child only at the end
        // of its turn.
        entry.slider = new VessikSlider;
        if (const HVResultEnum result = entry.slider->Load(mContainer, entry.bar, entry.thumb); result != HV_OK)
            return fail(entry.bar, Discard(entry.slider, result));
        // Under the slider's pictures, swallowing its own presses.
        if (const HVResultEnum result = entry.slider->CreateImageLayerBack(entry.back, kModeTrap, nullptr, nullptr);
            result != HV_OK)
            return fail(entry.back, Discard(entry.slider, result));
        // The listener is set before the slider is added, so OnSliderChanged hears its reports.
        entry.slider->mSliderListener = this;
        AddChild(entry.slider, nullptr);
    }

    const ButtonEntry stepButtons[] = {
        {mMusicDecButton, L"buttons/music_dec/b_in", L"buttons/music_dec/b_ac", kSharedShadow},
        {mMusicIncButton, L"buttons/music_inc/b_in", L"buttons/music_inc/b_ac", kSharedShadow},
        {mSoundDecButton, L"buttons/sound_dec/b_in", L"buttons/sound_dec/b_ac", kSharedShadow},
        {mSoundIncButton, L"buttons/sound_inc/b_in", L"buttons/sound_inc/b_ac", kSharedShadow},
    };
    for (const ButtonEntry& entry : stepButtons)
    {
        if (const HVResultEnum result = makeButton(entry.button, entry.normal, entry.active, entry.shadow);
            result != HV_OK)
            return fail(entry.normal, result);
    }

    const resource::ResourceHandle<render::BMFont> switchFont = Game::GetBoardFont(GameWindow::kFontNormal);
    // The window switch is loaded with non-selected, active, idle and shadow pictures, in that
    // order.
    mWindowSwitch = new VessikSwitchButton;
    if (const HVResultEnum result = mWindowSwitch->Load(mContainer, L"main_options/window/window_nonselected",
                                                        L"main_options/window/window_ac",
                                                        L"main_options/window/window_in",
                                                        L"main_options/window/window_sh");
        result != HV_OK)
        return fail(L"main_options/window/window_nonselected", Discard(mWindowSwitch, result));
    mWindowSwitch->mButtonListener = this;
    AddChild(mWindowSwitch, nullptr);
    {
        // Without a font the advance is 0, and the caption sits at -(0 - 2) / 2 = +1.
        const float advance = switchFont ? switchFont->GetLineAdvance() : 0.0f;
        auto* caption = new layer::TextLayer(switchFont, LocalStrings::Instance()->Get(L"options_caption"));
        auto* addition = new layer::TextLayer(switchFont, LocalStrings::Instance()->Get(L"options_window_add"));
        // Both texts are centred and top-aligned and take kTextLayoutOption. Only the addition
        // gets extra letter spacing. Both are added with kModeNoHit, so presses go to the switch.
        for (layer::TextLayer* text : {caption, addition})
        {
            text->SetAlignment(textlayout::kAlignCentre, kAlignTop);
            render::TextLayout layout = text->GetLayout();
            layout.alignment = kTextLayoutOption;
            layout.letterSpacing = text == caption ? 0.0f : kTextLetterSpacing;
            text->SetLayout(layout);
            mWindowSwitch->AddLayer(text, kModeNoHit, nullptr);
        }
        // The caption is lifted by half of the advance minus the gap. The addition stays at the
        // origin, scaled to 0.6.
        caption->SetPosition(0.0f, -(advance - kCaptionLineGap) / 2.0f, 0.0f);
        addition->SetScale(kWindowAddScale, kWindowAddScale, 1.0f);
        addition->SetPosition(0.0f, 0.0f, 0.0f);
        // Snapped after position and scale are final, so both land on whole pixels.
        caption->SnapToPixels();
        addition->SnapToPixels();
    }

    // The full-screen switch takes its idle and shadow pictures from the "main_menu" names in its
    // own folder.
    mFullscreenSwitch = new VessikSwitchButton;
    if (const HVResultEnum result =
            mFullscreenSwitch->Load(mContainer, L"main_options/fullscreen/fullscreen_nonselected",
                                    L"main_options/fullscreen/fullscreen_ac", L"main_options/fullscreen/main_menu_in",
                                    L"main_options/fullscreen/main_menu_sh");
        result != HV_OK)
        return fail(L"main_options/fullscreen/fullscreen_nonselected", Discard(mFullscreenSwitch, result));
    mFullscreenSwitch->mButtonListener = this;
    {
        layer::TextLayer* text = nullptr;
        // A failed text deletes the switch, which has not yet been added as a child.
        if (const HVResultEnum result = mFullscreenSwitch->CreateTextLayer(
                switchFont, LocalStrings::Instance()->Get(L"options_fs"), kModeNoHit, nullptr, &text);
            result != HV_OK)
            return fail(L"options_fs", Discard(mFullscreenSwitch, result));
        render::TextLayout layout = text->GetLayout();
        layout.letterSpacing = kTextLetterSpacing;
        text->SetLayout(layout);
        text->SnapToPixels();
    }
    // The switch is added only once its text is in place.
    AddChild(mFullscreenSwitch, nullptr);

    // The stored volumes are applied again; the thumbs follow without a report.
    SoundSystem* sound = SoundSystem::Instance();
    // Without a progress record, the sound system keeps its current volumes.
    if (NQProgress* progress = Game::GetProgress())
    {
        sound->SetMusicVolume(progress->GetMusicVolume());
        sound->SetSoundVolume(progress->GetSoundVolume());
    }
    mSoundSlider->SetValueSilent(sound->GetSoundVolume(), true);
    mMusicSlider->SetValueSilent(sound->GetMusicVolume(), true);

    // This comes after both switches exist, so both show the current mode.
    SelectModeSwitch();
    return HV_OK;
}

HVResultEnum OptionsDialog::OnShown()
{
    // The mode may have changed while the dialog was coming in.
    SelectModeSwitch();
    return VessikDialog::OnShown();
}

void OptionsDialog::OnScreenModeChanged(const bool&)
{
    SelectModeSwitch();
}

void OptionsDialog::SelectModeSwitch()
{
    framework::GameApplication* application = framework::GameApplication::Current();
    // With no application, the switches show windowed.
    const bool windowed = !application || application->IsWindowed();
    if (mWindowSwitch)
        mWindowSwitch->SetSelected(windowed);
    if (mFullscreenSwitch)
        mFullscreenSwitch->SetSelected(!windowed);
}

HVResultEnum OptionsDialog::OnButtonClick(widget::Button* button)
{
    // The click sound plays for every press, a null button included.
    k2::SoundTags::Instance()->Play(sounds::kClick);
    if (!button)
        return HV_OK;
    SoundSystem* sound = SoundSystem::Instance();
    // A null member never matches, so a control that was not made is skipped.
    const auto is = [button](widget::Button* control) { return control && control == button; };

    if (is(mMenuButton) || is(mOkButton))
    {
        // The menu and ok buttons both hide the dialog.
        Hide(true);
    }
    else if (is(mWindowSwitch) || is(mFullscreenSwitch))
    {
        // The window switch asks for windowed, the full-screen switch for full screen.
        AskForMode(is(mWindowSwitch));
    }
    else if (is(mDeveloperButton))
    {
        // Only the current map gets the flag. With no map the press does nothing but the sound.
        if (NQMap* map = Game::GetMap())
            map->mDeveloperKeys = true;
    }
    else if (is(mMusicDecButton) || is(mMusicIncButton))
    {
        // The new volume is clamped to 0..1. For example, 0.9 + 0.25 = 1.15 becomes 1.0, and 0.1 -
        // 0.25 becomes 0.0.
        const float step = is(mMusicIncButton) ? kVolumeStep : -kVolumeStep;
        if (mMusicSlider)
            mMusicSlider->SetValueChanged(std::clamp(sound->GetMusicVolume() + step, 0.0f, 1.0f), true);
    }
    else if (is(mSoundDecButton) || is(mSoundIncButton))
    {
        const float step = is(mSoundIncButton) ? kVolumeStep : -kVolumeStep;
        if (mSoundSlider)
            mSoundSlider->SetValueChanged(std::clamp(sound->GetSoundVolume() + step, 0.0f, 1.0f), true);
    }
    return HV_OK;
}

// The same button serves both confirm and cancel.
widget::Button* OptionsDialog::KeyButton(bool)
{
    // Either key closes it, as its ok does.
    return mOkButton;
}

void OptionsDialog::AskForMode(bool windowed)
{
    framework::GameApplication* application = framework::GameApplication::Current();
    if (!application)
        return; // no window to switch
    // A windowed request is refused when the window would not fit the work area. A message box
    // says so, and the mode stays as it is.
    if (windowed && application->WindowDoesNotFitWorkArea())
    {
        auto* box = new TMessageBox(TMessageBox::kWindowTooLarge, L"");
        box->Load();
        if (widget::FrameManager* manager = GetFrameManager())
            manager->PushDialog(box, true);
        else
            delete box;
        return;
    }
    // The switch was shown stale: the mode it names is in force already.
    if (application->IsWindowed() != windowed)
        application->SwitchScreenMode();
    // This runs after every request, so both switches show the mode actually in force.
    SelectModeSwitch();
}

HVResultEnum OptionsDialog::OnSliderChanged(widget::Slider* slider, float value)
{
    SoundSystem* sound = SoundSystem::Instance();
    NQProgress* progress = Game::GetProgress();
    // Each slider's value goes both to the sound system, for now, and to the progress record, when
    // there is one.
    if (slider && slider == static_cast<widget::Slider*>(mMusicSlider))
    {
        sound->SetMusicVolume(value);
        if (progress)
            progress->SetMusicVolume(value);
    }
    else if (slider && slider == static_cast<widget::Slider*>(mSoundSlider))
    {
        sound->SetSoundVolume(value);
        if (progress)
            progress->SetSoundVolume(value);
    }
    // A slider that is neither volume slider is ignored.
    return HV_OK;
}
