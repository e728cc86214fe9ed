/*
 * Tests of the options dialog and the message box, each run under a local frame manager on top of
 * the front-end fixture. The fixture writes both layouts and opens a dialog by loading it, pushing
 * it and running one update. Volume changes are checked three ways: the sound system's value, the
 * value stored in the progress, and the number of profile-save steps reported through the static
 * hook, which each test installs just before the action and removes just after. Parameter tables
 * then damage the data or a control's picture and expect the damaged-data message to name the
 * right file.
 */
#include "CallLog.h"
#include "FrontEndFixture.h"
#include "RecordingRender.h"
#include "RecordingWindow.h"
#include "SkinnedLayouts.h"

#include "Core/Base/TextEncoding.h"
#include "support/LogCapture.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/Sound/SoundSystem.h"
#include "Framework/Gui/PackBuilder.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Hud/VessikButton.h"
#include "Game/Hud/VessikSlider.h"
#include "Game/Hud/VessikSwitchButton.h"
#include "Game/Level/NQMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace gametest
{
namespace
{
// The profile store reports each file-system step of a save; a plain save
// of the store gives the number of steps one save takes.
int sSaveSteps = 0;
// The save hook: each reported file-system step adds one to the counter.
void CountSaveStep() { ++sSaveSteps; }
// The hook is removed again before returning, so later saves outside a measured stretch add
// nothing; tests compare an action's count with this one to show that the action saved exactly
// once.
int StepsOfOneSave()
{
    sSaveSteps = 0;
    file::Profiles::sAfterSaveStep = CountSaveStep;
    file::Profiles::Instance()->Save();
    file::Profiles::sAfterSaveStep = nullptr;
    return sSaveSteps;
}

// Owns its own frame manager, so each test's dialogs are pushed, clicked and closed here rather
// than through the game's windows.
class OptionsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        // Set before the base set-up so it holds for everything the fixture loads; it is static,
        // so TearDown clears it for the tests that follow.
        rendertest::FakeTexture::sOpaque = true;
        // Strings the dialogs look up: the two button labels, the warning for a window that does
        // not fit, and the confirmation text; they must be in place before the base set-up runs.
        extraStrings = "b1_ok;OK\nb1_cancel;Cancel\nIllegalResolutionMessage;Too big\nprogress_confirm_text;Sure?\n";
        FrontEndTest::SetUp();
        WriteLayout("nq/options", OptionsLayers());
        WriteLayout("nq/data/mm", MessageBoxLayers());
    }
    void TearDown() override
    {
        rendertest::FakeTexture::sOpaque = false;
        // Closing only takes effect at the next update, so the update is needed before the base
        // teardown.
        frames.CloseAll(true, false);
        frames.Update(0.0f);
        FrontEndTest::TearDown();
    }
    template <class D>
    D* Push(D* dialog)
    {
        // Loaded before it is pushed; the update then makes the push take effect, so Top() returns
        // the dialog as soon as this returns.
        dialog->Load();
        frames.PushDialog(dialog, true);
        frames.Update(0.0f);
        return dialog;
    }
    widget::Frame* Top() const
    {
        // nullptr when no dialog is open.
        const auto& stack = frames.GetStack();
        return stack.empty() ? nullptr : stack.back().mFrame;
    }
    void Click(float x, float y)
    {
        // Moves to the point first, then presses and releases button 1 there, so press and release
        // land where the pointer is.
        frames.OnMouseMove({x, y});
        frames.OnMouseDown({x, y}, 1);
        frames.OnMouseUp({x, y}, 1);
    }
    widget::FrameManager frames;
};

TEST_F(OptionsTest, OpeningAppliesTheStoredVolumesAndPlacesTheThumbsSilently)
{
    Map()->mProgress->SetMusicVolume(0.5f);
    Map()->mProgress->SetSoundVolume(0.25f);
    // Set away from the stored 0.5 so the value seen afterwards can only come from opening the
    // dialog.
    SoundSystem::Instance()->SetMusicVolume(1.0f);
    auto* dialog = Push(new OptionsDialog);
    EXPECT_FALSE(dialog->mLoadFailed);
    EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(dialog->mMusicSlider->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(dialog->mSoundSlider->GetValue(), 0.25f);
    // The thumb is placed for the stored value when the dialog opens, not at the first drag.
    EXPECT_FLOAT_EQ(dialog->mMusicSlider->mThumbHolder->mPosition.x, dialog->mMusicSlider->XForValue(0.5f));
    // Windowed before any window exists.
    EXPECT_TRUE(dialog->mWindowSwitch->IsSelected());
    EXPECT_FALSE(dialog->mFullscreenSwitch->IsSelected());
    EXPECT_EQ(Top(), dialog);
}

TEST_F(OptionsTest, StepButtonsMoveByAQuarterWithinTheRange)
{
    struct Step
    {
        float from;
        bool up;
        bool music;
        float to;
    };
    // Steps of 0.25 clamped to 0..1: 0.9 + 0.25 = 1.15 gives 1.0, 0.1 - 0.25 gives 0.0, 0.5 + 0.25
    // gives 0.75, and 0.2 - 0.25 gives 0.0.
    const Step steps[] = {{0.9f, true, true, 1.0f},
                          {0.1f, false, true, 0.0f},
                          {0.5f, true, false, 0.75f},
                          {0.2f, false, false, 0.0f}};
    auto* dialog = Push(new OptionsDialog);
    for (const Step& step : steps)
    {
        SoundSystem* sound = SoundSystem::Instance();
        if (step.music)
            sound->SetMusicVolume(step.from);
        else
            sound->SetSoundVolume(step.from);
        VessikButton* button = step.music ? (step.up ? dialog->mMusicIncButton : dialog->mMusicDecButton)
                                          : (step.up ? dialog->mSoundIncButton : dialog->mSoundDecButton);
        // Cleared so that Heard counts only the click's sound.
        ClearSounds();
        const int oneSave = StepsOfOneSave();
        ASSERT_GT(oneSave, 0);
        // Counter reset and hook set again after the measuring save, so only the click's saves are
        // counted.
        sSaveSteps = 0;
        file::Profiles::sAfterSaveStep = CountSaveStep;
        dialog->OnButtonClick(button);
        file::Profiles::sAfterSaveStep = nullptr;
        EXPECT_EQ(Heard(L"simple"), 1);
        EXPECT_EQ(sSaveSteps, oneSave) << step.from;
        const float applied = step.music ? sound->GetMusicVolume() : sound->GetSoundVolume();
        EXPECT_FLOAT_EQ(applied, step.to) << step.from;
        // The progress must store the same clamped value the sound system was given.
        const float stored =
            step.music ? Map()->mProgress->GetMusicVolume() : Map()->mProgress->GetSoundVolume();
        EXPECT_FLOAT_EQ(stored, step.to) << step.from;
    }
}

TEST_F(OptionsTest, ThumbDragsApplyOnlyAtTheRelease)
{
    auto* dialog = Push(new OptionsDialog);
    SoundSystem::Instance()->SetMusicVolume(1.0f);
    VessikSlider* music = dialog->mMusicSlider;
    const float holder = music->mThumbHolder->mPosition.x;
    // The slider's own control position; the thumb holder's x is relative to it, so screen points
    // are the control's x plus the holder's.
    const float cx = music->gui::GameControl::mPosition.x;
    const float cy = music->gui::GameControl::mPosition.y;
    frames.OnMouseMove({cx + holder + 2.0f, cy});
    // Pressed 2 px inside the thumb, at holder + 2.
    frames.OnMouseDown({cx + holder + 2.0f, cy}, 1);
    const int oneSave = StepsOfOneSave();
    ASSERT_GT(oneSave, 0);
    sSaveSteps = 0;
    file::Profiles::sAfterSaveStep = CountSaveStep;
    // Pointer moves from holder + 2 to holder - 60, 62 px to the left.
    frames.OnMouseDrag({cx + holder - 60.0f, cy});
    frames.Update(0.0f);
    EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetMusicVolume(), 1.0f);
    // Nothing applied and nothing saved while the thumb moves.
    EXPECT_EQ(sSaveSteps, 0);
    frames.OnMouseUp({cx + holder - 60.0f, cy}, 1);
    file::Profiles::sAfterSaveStep = nullptr;
    EXPECT_EQ(sSaveSteps, oneSave);
    // The thumb keeps the 2 px grab offset, so its new x is holder - 62, and the volume is the
    // slider's value there.
    const float expected = music->ValueAt(holder - 62.0f);
    EXPECT_NEAR(SoundSystem::Instance()->GetMusicVolume(), expected, 1e-5f);
    EXPECT_NEAR(Map()->mProgress->GetMusicVolume(), expected, 1e-5f);
}

TEST_F(OptionsTest, AWindowThatDoesNotFitTheWorkAreaOpensTheWarningInsteadOfSwitching)
{
    auto* dialog = Push(new OptionsDialog);
    Game* game = GetGame();
    // A 1024 by 768 game against an 800 by 600 work area on the only monitor: the window cannot
    // fit.
    game->mMaxLogicalWidth = 1024;
    game->mLogicalHeight = 768;
    app::MonitorInfo small;
    small.mWidth = small.mWorkWidth = 800;
    small.mHeight = small.mWorkHeight = 600;
    small.mPrimary = true;
    game->mMonitors.mMonitors = {small};
    // Kept to show the click left the window mode as it was.
    const bool windowed = game->IsWindowed();
    dialog->OnButtonClick(dialog->mWindowSwitch);
    frames.Update(0.0f);
    auto* box = dynamic_cast<TMessageBox*>(Top());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mMessageKey, L"IllegalResolutionMessage");
    // An empty action: the box only informs, it confirms nothing.
    EXPECT_TRUE(box->mAction.empty());
    EXPECT_EQ(game->IsWindowed(), windowed);
}

TEST_F(OptionsTest, TheDeveloperButtonTurnsTheKeysOnForGood)
{
    auto* dialog = Push(new OptionsDialog);
    Map()->mDeveloperKeys = false;
    dialog->OnButtonClick(dialog->mDeveloperButton);
    // A second click leaves the keys on: the button does not toggle.
    dialog->OnButtonClick(dialog->mDeveloperButton);
    EXPECT_TRUE(Map()->mDeveloperKeys);
}

TEST_F(OptionsTest, OkHidesAndDeletesTheDialog)
{
    Push(new OptionsDialog);
    Click(630.0f, 665.0f);
    // The OK click takes effect at the update, which removes the dialog.
    frames.Update(0.0f);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(Heard(L"simple"), 1);
}

TEST_F(OptionsTest, ADialogWithoutItsOkButtonClosesItselfAndTheGameTakesClicksAgain)
{
    // A layout written without its OK button, replacing the fixture's whole one.
    WriteLayout("nq/options", OptionsLayers(false));
    auto* dialog = Push(new OptionsDialog);
    EXPECT_TRUE(dialog->mLoadFailed);
    // Load failed, yet the dialog stays on top until the next update removes it.
    EXPECT_EQ(Top(), dialog);
    frames.Update(0.0f);
    EXPECT_EQ(Top(), nullptr);
}

// A dialog's layout or picture that is no longer whole when the dialog opens
// (the pack cut while the game runs, a file changed) is told as at the start:
// the damaged-data message naming the file, never a dialog that closes as it
// opens and leaves its button dead.
struct DamagedDialogCase
{
    // Names the test instance.
    const char* label;
    // Alters the data root before the box opens.
    std::function<void(const DataRoot&)> damage;
    // The file the one damaged-data line must name.
    const wchar_t* named;
};

class DamagedDialogTest : public OptionsTest, public testing::WithParamInterface<DamagedDialogCase>
{
};

TEST_P(DamagedDialogTest, IsToldAsAtTheStart)
{
    // The damage comes first: the box reads nq/data/mm only as it is pushed.
    GetParam().damage(*data);
    hvtest::CaptureLog();
    Map()->mScreenState = screen::kIngameMenu;
    Push(new TMessageBox(L"progress_confirm_text", L"levels"));
    // Exit code 1 and a stop request, with exactly one damaged-data line naming the file.
    EXPECT_EQ(GetGame()->mExitCode, 1);
    EXPECT_TRUE(GetGame()->mStopRequested);
    EXPECT_EQ(hvtest::CountLogLinesWith(std::wstring(L"The game's data are damaged or incomplete: ") +
                                        GetParam().named + L"."),
              1);
}

// The whole content in data.dat, mounted and read as at the start; then the
// pack loses its end from the middle of the entry.
void CutPackIn(const std::wstring& entry)
{
    // Builds data.dat from everything under nq/ and mounts it, so the box reads from the pack.
    std::wstring failure;
    ASSERT_EQ(gui::BuildPack(L"nq/", L"data.dat", &failure), HV_OK) << base::WideToUtf8(failure);
    file::FileManager* files = file::FileManager::Instance();
    files->mountTable[L"nq/"] = L"data.dat";
    std::wstring rest;
    const file::Archiver* pack = files->ResolveMount(L"nq/" + entry, rest);
    ASSERT_NE(pack, nullptr);
    const auto found = pack->GetDirectory().entries.find(entry);
    ASSERT_NE(found, pack->GetDirectory().entries.end());
    // Cut from the middle of the entry: an entry at offset 1000 with size 400 leaves a file of
    // 1200 bytes.
    std::filesystem::resize_file("data.dat", found->second.offset + found->second.size / 2);
}

// When the pack is cut, the message names the pack and, in brackets, the entry.
const DamagedDialogCase kDamagedDialogs[] = {
    {"pack_cut_in_the_layer_list", [](const DataRoot&) { CutPackIn(L"data/mm/layers.xml"); },
     L"data.dat (nq/data/mm/layers.xml)"},
    {"layer_list_cut_short",
     [](const DataRoot& d) {
         // Keeps the first half of the list, 400 bytes of an 800-byte file.
         const std::string list = d.Read("nq/data/mm/layers.xml");
         d.Write("nq/data/mm/layers.xml", list.substr(0, list.size() / 2));
     },
     L"nq/data/mm/layers.xml"},
    {"layer_list_gone", [](const DataRoot& d) { std::filesystem::remove(d.Folder().File("nq/data/mm/layers.xml")); },
     L"nq/data/mm/layers.xml"},
    {"picture_not_decodable", [](const DataRoot& d) { d.Write("nq/data/mm/back.png", "not a picture"); },
     L"nq/data/mm/back.png"},
};

INSTANTIATE_TEST_SUITE_P(Table, DamagedDialogTest, testing::ValuesIn(kDamagedDialogs),
                         [](const testing::TestParamInfo<DamagedDialogCase>& info) { return info.param.label; });

// A picture of a control's state or part (a switch, a button, a slider) that
// does not load is told naming its own file, or the list that marks its layer
// a marker; never the file of the control's first picture, which is whole.
struct ControlPictureCase
{
    const char* label;
    const char* layout;
    // Returns a fresh layer list the test can change.
    std::vector<FixtureLayer> (*layers)();
    const char* layer;
    // A marked layer has no picture; an unmarked one keeps its picture flag but its PNG is
    // overwritten with text.
    bool marked;        // marked a marker; else its picture is not a picture
    const wchar_t* named;
};

// OptionsLayers takes an argument, so a function of no arguments is needed to fill the table's
// pointer.
std::vector<FixtureLayer> WholeOptionsLayers() { return OptionsLayers(); }

const ControlPictureCase kControlPictures[] = {
    {"fullscreen_switch_selected_marked", "nq/options", WholeOptionsLayers, "main_options/fullscreen/main_menu_in",
     true, L"nq/options/layers.xml"},
    {"fullscreen_switch_lit_marked", "nq/options", WholeOptionsLayers, "main_options/fullscreen/fullscreen_ac", true,
     L"nq/options/layers.xml"},
    {"window_switch_shadow_marked", "nq/options", WholeOptionsLayers, "main_options/window/window_sh", true,
     L"nq/options/layers.xml"},
    {"sound_slider_thumb_marked", "nq/options", WholeOptionsLayers, "main_options/sound/sound_begunok", true,
     L"nq/options/layers.xml"},
    {"ok_button_lit_not_a_picture", "nq/options", WholeOptionsLayers, "buttons/close/ok_ac", false,
     L"nq/options/buttons/close/ok_ac.png"},
    {"fullscreen_switch_selected_not_a_picture", "nq/options", WholeOptionsLayers,
     "main_options/fullscreen/main_menu_in", false, L"nq/options/main_options/fullscreen/main_menu_in.png"},
    {"message_button_lit_marked", "nq/data/mm", MessageBoxLayers, "button/b1_over", true, L"nq/data/mm/layers.xml"},
};

class ControlPictureTest : public OptionsTest, public testing::WithParamInterface<ControlPictureCase>
{
};

TEST_P(ControlPictureTest, IsToldNamingItsOwnFile)
{
    const ControlPictureCase& c = GetParam();
    std::vector<FixtureLayer> layers = c.layers();
    const auto found = std::find_if(layers.begin(), layers.end(),
                                    [&c](const FixtureLayer& layer) { return layer.name == c.layer; });
    ASSERT_NE(found, layers.end());
    // Only the chosen layer changes; every other picture of the control stays whole.
    found->picture = !c.marked;
    WriteLayout(c.layout, layers);
    if (!c.marked)
        data->Write(std::string(c.layout) + "/" + c.layer + ".png", "not a picture");
    hvtest::CaptureLog();
    Map()->mScreenState = screen::kIngameMenu;
    // The layout decides which dialog reads it.
    if (std::string(c.layout) == "nq/options")
        Push(new OptionsDialog);
    else
        Push(new TMessageBox(L"progress_confirm_text", L"levels"));
    EXPECT_TRUE(GetGame()->mStopRequested);
    EXPECT_EQ(hvtest::CountLogLinesWith(std::wstring(L"The game's data are damaged or incomplete: ") + c.named + L"."),
              1);
    // A marker also gets a line naming the list and the layer, beside the damaged-data line.
    if (c.marked)
    {
        EXPECT_GT(hvtest::CountLogLinesWith(std::wstring(c.named) + L" is damaged: layer " +
                                            base::Utf8ToWide(c.layer) + L" is a marker"),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ControlPictureTest, testing::ValuesIn(kControlPictures),
                         [](const testing::TestParamInfo<ControlPictureCase>& info) { return info.param.label; });

TEST_F(OptionsTest, AMessageWithoutActionHasOneOkButtonThatOnlyCloses)
{
    auto* box = Push(new TMessageBox(L"IllegalResolutionMessage", L""));
    ASSERT_NE(box->mFirstButton, nullptr);
    EXPECT_EQ(box->mSecondButton, nullptr);
    // A lone button sits at the single-button place, not at either place of a confirmation.
    EXPECT_FLOAT_EQ(box->mFirstButton->gui::GameControl::mPosition.x, TMessageBox::kSingleButtonX);
    EXPECT_FLOAT_EQ(box->mFirstButton->gui::GameControl::mPosition.y, TMessageBox::kButtonY);
    bool labelled = false;
    // The OK label has to move with its button; the last OK text layer decides.
    for (layer::Layer* created : box->mCreatedLayers)
    {
        auto* text = dynamic_cast<layer::TextLayer*>(created);
        if (text && text->GetText() == L"OK")
            labelled = text->mPosition.x == TMessageBox::kSingleButtonX;
    }
    EXPECT_TRUE(labelled);
    Map()->mScreenState = screen::kIngameMenu;
    Click(516.0f, 535.0f);
    frames.Update(0.0f);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(Heard(L"simple"), 1);
    // Closing is all the box does: the screen state is unchanged.
    EXPECT_EQ(Map()->mScreenState, screen::kIngameMenu);
}

TEST_F(OptionsTest, AConfirmationPlacesCancelRightAndOkLeft)
{
    auto* box = Push(new TMessageBox(L"progress_confirm_text", L"unknown"));
    ASSERT_NE(box->mSecondButton, nullptr);
    // The first button takes the cancel place and the second the confirm place.
    EXPECT_FLOAT_EQ(box->mFirstButton->gui::GameControl::mPosition.x, TMessageBox::kCancelButtonX);
    EXPECT_FLOAT_EQ(box->mSecondButton->gui::GameControl::mPosition.x, TMessageBox::kConfirmButtonX);
    // An unknown word only closes the box.
    Click(390.0f, 535.0f);
    frames.Update(0.0f);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(Heard(L"simple"), 1);
}
TEST_F(OptionsTest, AConfirmedRestartClosesTheBoxAndBothWindowsInTheSameClick)
{
    struct Case
    {
        const wchar_t* action;
        int destroyed;
    };
    // restart destroys both recorded windows; an unknown action destroys none.
    const Case cases[] = {{L"restart", 2}, {L"unknown", 0}};
    for (const Case& c : cases)
    {
        HUD* hud = HUD::Of(Map());
        ASSERT_NE(hud, nullptr);
        // Counts destructions of recorded windows from zero for each case.
        RecordingWindow::sDestroyed = 0;
        auto* below = new RecordingWindow("below");
        auto* top = new RecordingWindow("top");
        hud->PushWindow(below);
        hud->PushWindow(top);
        hud->Update(0.0f);
        auto* box = Push(new TMessageBox(L"progress_confirm_text", c.action));
        ASSERT_EQ(Top(), box);
        // Cleared so CallsStarting sees only what the click does.
        CallLog().clear();
        // The click lands on the confirm button's own place.
        Click(float(TMessageBox::kConfirmButtonX), float(TMessageBox::kButtonY));
        // All in the click: the top window goes first, the reset takes the other.
        EXPECT_EQ(RecordingWindow::sDestroyed, c.destroyed) << Narrow(c.action);
        if (c.destroyed == 2)
        {
            const auto gone = CallsStarting("Window.");
            ASSERT_EQ(gone.size(), 2u);
            EXPECT_EQ(gone[0].call, "Window.top.~Window");
            EXPECT_EQ(gone[1].call, "Window.below.~Window");
            EXPECT_FALSE(hud->HasWindows());
        }
        else
        {
            // Nothing was closed; the windows are closed here so the next case starts with none.
            EXPECT_EQ(hud->GetTopWindow(), top);
            while (hud->HasWindows())
                hud->CloseTopWindow();
        }
        // In both cases the box is gone after the update.
        frames.Update(0.0f);
        EXPECT_EQ(Top(), nullptr) << Narrow(c.action);
    }
}

// The buttons are the box's children: deleted once whether its owner deletes
// the box directly (never shown) or the frame manager clears and deletes it.
TEST_F(OptionsTest, ALoadedBoxFreesEachButtonOnce)
{
    for (const bool shown : {false, true})
    {
        for (const wchar_t* action : {L"", L"levels"})
        {
            auto* box = new TMessageBox(L"progress_confirm_text", action);
            ASSERT_EQ(box->Load(), HV_OK) << Narrow(action);
            ASSERT_NE(box->mFirstButton, nullptr);
            // A second button only when the action is not empty.
            EXPECT_EQ(box->mSecondButton != nullptr, *action != L'\0');
            if (!shown)
            {
                // Never pushed: its owner deletes it, and the buttons go with it.
                delete box;
                continue;
            }
            frames.PushDialog(box, false);
            ASSERT_EQ(Top(), box);
            // Here the stack is empty straight after CloseAll, with no update in between.
            EXPECT_EQ(frames.CloseAll(true, true), HV_OK);
            EXPECT_EQ(Top(), nullptr);
        }
    }
}
} // namespace
} // namespace gametest
