/*
 * Tests the HUD's modal windows: plain messages, yes/no questions, the profile deletion and reset
 * confirmations, the profile name input and the unlock message. ModalTest writes a layout for
 * "nq/data/mm" with ok and cancel buttons at fixed places and adds the strings the windows look
 * up. The subclasses then load a profiles file and select a current profile. Windows open through
 * HUD calls followed by Update(0.0f), or are built directly. Pointer input reaches them through
 * their own mouse methods, through the root board, or through a tap on the map. A layout must be
 * written before a window is built, since test 244 rewrites it and the next window built shows the
 * new button count.
 */
#include "CallLog.h"
#include "FrontEndFixture.h"
#include "MapTap.h"
#include "RecordingWindow.h"

#include "Core/File/Profiles.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDButtonOver.h"
#include "Game/Hud/HUDConfirmProfileDeletionDialog.h"
#include "Game/Hud/HUDConfirmProfileResetDialog.h"
#include "Game/Hud/HUDModalDialog.h"
#include "Game/Hud/HUDModalInput.h"
#include "Game/Hud/HUDModalMessage.h"
#include "Game/Hud/HUDUnlockMessage.h"
#include "Game/Level/NQMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace gametest
{
namespace
{
// Cancel's place centred at (642, 535), ok's at (390, 535).
constexpr int kCancelX = 642;
// Ok and cancel are 252 apart on the same row. A one-button message moves ok by 120, to x 510.
constexpr int kOkX = 390;
constexpr int kButtonY = 535;

std::vector<FixtureLayer> ModalLayers(bool withInput = true, bool withCancel = true)
{
    std::vector<FixtureLayer> layers = {
        {"back", 0, 0, 1024, 768, 0xFF101010u, 0},
        {"button/b1_normal", 0, 0, 100, 40, 0xFF00FF00u, 2},
        {"button/b1_over", 0, 0, 100, 40, 0xFFFF0000u, 3},
        {"button/b1_ok/pos", kOkX - 50, kButtonY - 20, 100, 40, 0, 6, false},
        {"button/b1_ok/label", kOkX - 50, kButtonY - 20, 100, 40, 0x00000000u, 7},
        {"text/caption", 300, 200, 400, 40, 0, 8, false},
        {"text/message", 300, 300, 400, 80, 0, 9, false},
    };
    // Dropping "input" lets the name input's fallback drawing be tested.
    if (withInput)
        layers.push_back({"input", 300, 360, 400, 60, 0xFF202020u, 1});
    // Without cancel, the layout holds one button folder, as test 244 needs.
    if (withCancel)
    {
        layers.push_back({"button/b1_cancel/pos", kCancelX - 50, kButtonY - 20, 100, 40, 0, 4, false});
        layers.push_back({"button/b1_cancel/label", kCancelX - 50, kButtonY - 20, 100, 40, 0, 5, false});
    }
    return layers;
}

class ModalTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        // Assigned before FrontEndTest::SetUp. The values are what the tests compare against; for
        // example unlock_caption_12 "Foe" is id 12's own caption, and unlock_caption "New" is the
        // common one.
        extraStrings = "b1_ok;OK\nb1_cancel;Cancel\nprofile_delete_caption;Delete?\nprofile_delete_message;Sure?\n"
                       "default_player;Player\nprofile_edit_caption;Name\nunlock_caption;New\nunlock_button;Go\n"
                       "unlock_5;Five\nunlock_12;Twelve\nunlock_caption_12;Foe\n";
        FrontEndTest::SetUp();
        WriteLayout("nq/data/mm", ModalLayers());
    }

    // The HUD is reached through the map, so it is the one the level owns.
    HUD* Hud() const { return HUD::Of(Map()); }
    // Pushes and adopts a window.
    template <class W>
    W* Open(W* window)
    {
        // Update(0.0f) runs one HUD step with no time passing. Every test does this after a push,
        // before it reads the top window or clicks.
        Hud()->PushWindow(window);
        Hud()->Update(0.0f);
        return window;
    }
};

// Built directly, not through the HUD, so its mouse methods can be driven by hand. The two
// counters record which answer the release gave.
class AcceptRecorder : public HUDModalDialog
{
public:
    AcceptRecorder() : HUDModalDialog(L"c", L"m") {}
    void OnAccept() override { ++accepts; }
    void OnRefuse() override { ++refuses; }
    int accepts = 0;
    int refuses = 0;
};

// The return state is stored in mPendingDialog as soon as the message is shown, and becomes
// mScreenState only when the window closes. With -1, closing leaves kModalMessage in place.
TEST_F(ModalTest, AMessageSetsItsReturnStateWhenClosedAndMinusOneLeavesTheState)
{
    Map()->mScreenState = screen::kModalMessage;
    Hud()->ShowModalMessage(L"c", L"m", screen::kLevelSelect);
    EXPECT_EQ(Map()->mPendingDialog, screen::kLevelSelect);
    Hud()->Update(0.0f);
    Hud()->CloseTopWindow();
    EXPECT_EQ(Map()->mScreenState, screen::kLevelSelect);

    Hud()->ShowModalMessage(L"c", L"m", -1);
    Hud()->Update(0.0f);
    Hud()->CloseTopWindow();
    EXPECT_EQ(Map()->mScreenState, screen::kModalMessage);
}

// Buttons come in the order cancel, then ok. With one button, cancel hides and ok moves from 390
// to 510. Both old places answer "", and only the moved ok answers and plays "simple" once.
TEST_F(ModalTest, AOneButtonMessageHidesCancelAndShiftsOkBy120)
{
    auto* message = Open(new HUDModalMessage(L"Caption", L"Text", -1));
    ASSERT_EQ(message->mOverButtons.size(), 2u);
    EXPECT_EQ(message->mOverButtons[0]->mName, L"cancel");
    EXPECT_EQ(message->mOverButtons[1]->mName, L"ok");
    EXPECT_EQ(message->Click(kCancelX, kButtonY), L"");
    EXPECT_EQ(message->Click(kOkX, kButtonY), L"");
    EXPECT_EQ(Heard(L"simple"), 0);
    EXPECT_EQ(message->Click(kOkX + 120, kButtonY), L"ok");
    EXPECT_EQ(Heard(L"simple"), 1);
    // "input" belongs to the name input only.
    for (const NQFrameEntry* frame : message->mImages)
    {
        if (frame->mName == L"input")
        {
            EXPECT_EQ(frame->mShown, 0);
        }
    }
}

// Pressed on cancel and released on ok, the dialog accepts, so only the release point decides.
TEST_F(ModalTest, ADialogAnswersByTheReleasePointOnly)
{
    AcceptRecorder dialog;
    dialog.OnMouseDown(kCancelX, kButtonY);
    dialog.OnMouseUp(kOkX, kButtonY);
    EXPECT_EQ(dialog.accepts, 1);
    EXPECT_EQ(dialog.refuses, 0);

    // Released at (10, 10), outside both buttons, it answers nothing.
    dialog.OnMouseDown(kOkX, kButtonY);
    dialog.OnMouseUp(10, 10);
    EXPECT_EQ(dialog.accepts, 1);
    EXPECT_EQ(dialog.refuses, 0);
    // Released beside it, the button lets go.
    EXPECT_EQ(dialog.mOverButtons[1]->mPressed, 0);

    // A release on cancel with no press before it still refuses.
    dialog.OnMouseUp(kCancelX, kButtonY);
    EXPECT_EQ(dialog.refuses, 1);
}

// With the cancel folder missing, the one remaining button is visible and not shifted. A dialog
// refuses on it, while a message built from the same layout answers "ok" at the unshifted ok
// place.
TEST_F(ModalTest, ALayoutWithOneButtonFolderKeepsItVisibleAndReadsNothingPast)
{
    WriteLayout("nq/data/mm", ModalLayers(true, false));
    AcceptRecorder dialog;
    ASSERT_EQ(dialog.mOverButtons.size(), 1u);
    EXPECT_EQ(dialog.mOverButtons[0]->mVisible, 1);
    EXPECT_EQ(dialog.mOverButtons[0]->mOffsetX, 0.0f);
    dialog.OnMouseUp(kOkX, kButtonY);
    EXPECT_EQ(dialog.refuses, 1);
    HUDModalMessage message(L"c", L"m", -1);
    EXPECT_EQ(message.Click(kOkX, kButtonY), L"ok");
}

// Has no expectations: it passes when TearDown runs without failing while the message is still
// open.
TEST_F(ModalTest, DeletingTheGameObjectsWithAMessageOpenIsClean)
{
    Hud()->ShowModalMessage(L"c", L"m", screen::kLevelSelect);
    Hud()->Update(0.0f);
    // TearDown deletes the root board, the level and the HUD with the message.
}

class ProfileDeletionTest : public ModalTest
{
protected:
    // The file is written, loaded into the Profiles singleton, and only then are names reloaded
    // into progress and Bob selected. Reloading first would read the old file.
    void SetUp() override
    {
        ModalTest::SetUp();
        profiles->WriteFile("<Profiles currentProfile=\"Bob\"><Profile name=\"Player\"/><Profile name=\"Anna\"/>"
                            "<Profile name=\"Bob\"/></Profiles>");
        file::Profiles::Instance()->Load();
        Map()->mProgress->ReloadProfileNames();
        Map()->mProgress->SelectProfile(L"Bob");
    }
};

// The confirmation goes to the board's kConfirmSlot overlay, not the HUD stack, so mScreenState
// stays kProfiles. Accepting removes Bob from the file, makes Anna current, refreshes the window
// below once and plays no "simple".
TEST_F(ProfileDeletionTest, AcceptDeletesTheCurrentProfileAndRefreshesTheTopWindow)
{
    auto* below = Open(new RecordingWindow("below"));
    Map()->mScreenState = screen::kProfiles;
    Hud()->ConfirmProfileDeletion();
    HUDWindow* overlay = Board()->GetOverlay(GameWindow::kConfirmSlot);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Map()->mScreenState, screen::kProfiles);
    overlay->OnMouseUp(kOkX, kButtonY);
    EXPECT_EQ(overlay->mAlive, 0);
    EXPECT_EQ(below->Count("Refresh"), 1);
    const std::vector<std::wstring> names = file::Profiles::Instance()->GetProfileNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), L"Bob"), 0);
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Anna");
    EXPECT_EQ(Heard(L"simple"), 0);
}

// Through the root board as the pointer comes: the question's button acts
// only when pressed and released on it; "ok" pressed and released on
// "cancel" (or the other way round) leaves the question open.
TEST_F(ProfileDeletionTest, AButtonActsOnlyWhenPressedAndReleasedOnIt)
{
    // Both helpers send pointer button 1 at z 0 through the root board, as real input arrives.
    const auto press = [this](int x, int y) { Board()->OnWidgetMouseDown(math::Vector3(float(x), float(y), 0.0f), 1); };
    const auto release = [this](int x, int y) { Board()->OnWidgetMouseUp(math::Vector3(float(x), float(y), 0.0f), 1); };
    Hud()->ConfirmProfileDeletion();
    HUDWindow* overlay = Board()->GetOverlay(GameWindow::kConfirmSlot);
    ASSERT_NE(overlay, nullptr);
    press(kOkX, kButtonY);
    release(kCancelX, kButtonY);
    press(kCancelX, kButtonY);
    release(kOkX, kButtonY);
    EXPECT_EQ(overlay->mAlive, 1);
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Bob");
    press(kOkX, kButtonY);
    release(kOkX, kButtonY);
    EXPECT_EQ(overlay->mAlive, 0);
    EXPECT_NE(Map()->mProgress->GetCurrentName(), L"Bob");
}

// A question's button pressed and left by the pointer: released beside
// the question or on its text, the question stays open and no button is
// left showing pressed. Each way a question opens: the two overlays over
// every screen and one on the HUD's stack.
struct PressedAndLeftCase
{
    // Used as the case name in the printed and generated test names.
    const char* name;
    // Opens the question and returns it, or nullptr if what opened is not a HUDModalMessage.
    HUDModalMessage* (*open)(HUD&, GameWindow&);
    // Where the pointer is moved to and released after pressing a button.
    int releaseX;
    int releaseY;
};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const PressedAndLeftCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuestionPressedAndLeftTest : public ProfileDeletionTest, public testing::WithParamInterface<PressedAndLeftCase>
{
};

TEST_P(QuestionPressedAndLeftTest, NoButtonStaysPressed)
{
    const PressedAndLeftCase& c = GetParam();
    Map()->mScreenState = screen::kProfiles;
    // ASSERT stops here if the dynamic_cast in the opener found no HUDModalMessage.
    HUDModalMessage* question = c.open(*Hud(), *Board());
    ASSERT_NE(question, nullptr);
    Hud()->Update(0.0f);
    // Ok is pressed first, then cancel, each with its own move and release, so each button is
    // checked once while left.
    for (int x : {kOkX, kCancelX})
    {
        Board()->OnWidgetMouseDown(math::Vector3(float(x), float(kButtonY), 0.0f), 1);
        Board()->OnWidgetMouseMove(math::Vector3(float(c.releaseX), float(c.releaseY), 0.0f));
        Board()->OnWidgetMouseUp(math::Vector3(float(c.releaseX), float(c.releaseY), 0.0f), 1);
        // A stray answer would close the question and set mAlive to 0.
        EXPECT_EQ(question->mAlive, 1) << x;
        for (const HUDButtonOver* button : question->mOverButtons)
            EXPECT_EQ(button->mPressed, 0) << x << " " << std::string(button->mName.begin(), button->mName.end());
    }
    // Bob staying current shows that neither press deleted or reset the profile.
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Bob");
}

HUDModalMessage* OpenDeletion(HUD& hud, GameWindow& board)
{
    hud.ConfirmProfileDeletion();
    return dynamic_cast<HUDModalMessage*>(board.GetOverlay(GameWindow::kConfirmSlot));
}

HUDModalMessage* OpenReset(HUD& hud, GameWindow& board)
{
    hud.ConfirmProfileReset();
    return dynamic_cast<HUDModalMessage*>(board.GetOverlay(GameWindow::kConfirmSlot));
}

// Uses the HUD stack instead of the board overlay, so it needs its own Update before the top
// window is read.
HUDModalMessage* OpenStacked(HUD& hud, GameWindow&)
{
    hud.ShowModalDialog(L"c", L"m", screen::kProfiles);
    hud.Update(0.0f);
    return dynamic_cast<HUDModalMessage*>(hud.GetTopWindow());
}

// Beside the question, and on its text between its buttons.
constexpr int kBeside = 10;
// The point (500, 320) lies in text/message (x 300..700, y 300..380). It is also between ok's
// right edge, 440, and cancel's left edge, 592.
constexpr int kTextX = 500;
constexpr int kTextY = 320;

// The first three cases open through a board overlay, and the last through the HUD stack.
const PressedAndLeftCase kPressedAndLeft[] = {
    {"DeletionReleasedBeside", OpenDeletion, kBeside, kBeside},
    {"DeletionReleasedOnItsText", OpenDeletion, kTextX, kTextY},
    {"ResetReleasedBeside", OpenReset, kBeside, kBeside},
    {"StackedQuestionReleasedOnItsText", OpenStacked, kTextX, kTextY},
};

// Names each instance by its case name, so a failure reads as Questions/...DeletionReleasedBeside
// and so on.
INSTANTIATE_TEST_SUITE_P(Questions, QuestionPressedAndLeftTest, testing::ValuesIn(kPressedAndLeft),
                         [](const testing::TestParamInfo<PressedAndLeftCase>& info) {
                             return std::string(info.param.name);
                         });

// Cancel closes the overlay without a refresh, a profile change or a sound.
TEST_F(ProfileDeletionTest, RefuseChangesNothing)
{
    auto* below = Open(new RecordingWindow("below"));
    Hud()->ConfirmProfileDeletion();
    HUDWindow* overlay = Board()->GetOverlay(GameWindow::kConfirmSlot);
    ASSERT_NE(overlay, nullptr);
    overlay->OnMouseUp(kCancelX, kButtonY);
    EXPECT_EQ(overlay->mAlive, 0);
    EXPECT_EQ(below->Count("Refresh"), 0);
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Bob");
    EXPECT_EQ(Heard(L"simple"), 0);
}

// Name input.
class NameInputTest : public ModalTest
{
protected:
    void SetUp() override
    {
        ModalTest::SetUp();
        // Same three profiles as the deletion tests, but Anna is current, so renaming starts from
        // "Anna".
        profiles->WriteFile("<Profiles currentProfile=\"Anna\"><Profile name=\"Player\"/><Profile name=\"Anna\"/>"
                            "<Profile name=\"Bob\"/></Profiles>");
        file::Profiles::Instance()->Load();
        Map()->mProgress->ReloadProfileNames();
        Map()->mProgress->SelectProfile(L"Anna");
    }
    // The state must be set before ShowModalInput, since it decides between a new name and a
    // rename.
    HUDModalInput* OpenInput(NQScreenState state)
    {
        Map()->mScreenState = state;
        Hud()->ShowModalInput();
        Hud()->Update(0.0f);
        return dynamic_cast<HUDModalInput*>(Hud()->GetTopWindow());
    }
    // Index 1 is ok, matching the cancel-then-ok order of the message's buttons.
    bool OkVisible(const HUDModalInput* input) const { return input->mOverButtons[1]->mVisible != 0; }
};

TEST_F(NameInputTest, TheInitialNameFollowsTheState)
{
    // With three profiles in the file, the default new name is "Player3".
    HUDModalInput* input = OpenInput(screen::kNewProfileName);
    ASSERT_NE(input, nullptr);
    // Every profile of the file counts, the first included.
    EXPECT_EQ(input->mName, L"Player3");
    EXPECT_EQ(Map()->mEditedName, L"Player3");
    EXPECT_TRUE(OkVisible(input));
    Hud()->CloseTopWindow();

    // A rename starts from the current name. Ok stays hidden while the name equals it, or while
    // the name is empty after the four backspaces.
    input = OpenInput(screen::kRenameProfileName);
    EXPECT_EQ(input->mName, L"Anna");
    EXPECT_FALSE(OkVisible(input));
    // Compared exactly: case counts.
    input->OnKeyDown(HUDModalInput::kBackspaceKey);
    input->OnKeyDown(HUDModalInput::kBackspaceKey);
    input->OnKeyDown(HUDModalInput::kBackspaceKey);
    input->OnKeyDown(HUDModalInput::kBackspaceKey);
    EXPECT_FALSE(OkVisible(input));
    for (const wchar_t ch : std::wstring(L"anna"))
        input->OnChar(ch);
    // "anna" differs from "Anna" only by case, and that is enough to show ok.
    EXPECT_EQ(input->mName, L"anna");
    EXPECT_TRUE(OkVisible(input));
}

TEST_F(NameInputTest, OnlyDigitsLatinAndBasicCyrillicLettersTheFontHasAreTaken)
{
    HUDModalInput* input = OpenInput(screen::kRenameProfileName);
    ASSERT_NE(input, nullptr);
    struct Case
    {
        int ch;
        bool taken;
    };
    // 0x0410 and 0x044F are the two ends of the basic Cyrillic capitals-to-small range and are
    // taken. 0x0401 and 0x0451 lie outside it, and 0x1F600 lies outside the Basic Multilingual
    // Plane.
    const Case cases[] = {{'0', true},    {'z', true},     {'Q', true},     {0x0410, true},  {0x044F, true},
                          {' ', false},   {'.', false},    {0x0401, false}, {0x0451, false}, {0x1F600, false}};
    for (const Case& c : cases)
    {
        input->mName.clear();
        input->OnChar(c.ch);
        EXPECT_EQ(input->mName.size(), c.taken ? 1u : 0u) << c.ch;
        EXPECT_EQ(Map()->mEditedName, input->mName) << c.ch;
        // Re-evaluated whether or not the character was taken.
        EXPECT_EQ(OkVisible(input), c.taken) << c.ch;
    }

    // Names are capped at 16 characters, and a 17th is dropped.
    input->mName = std::wstring(16, L'a');
    input->OnChar('b');
    EXPECT_EQ(input->mName.size(), 16u);

    // Backspace arrives as key-down 8, then character 8.
    input->mName = L"ab";
    // Both events arrive for one backspace, yet "ab" loses only one character.
    input->OnKeyDown(8);
    input->OnChar(8);
    EXPECT_EQ(input->mName, L"a");
    // Ok is forced visible on an empty name to show that the key-down alone re-checks it.
    input->mName.clear();
    input->mOverButtons[1]->mVisible = 1;
    input->OnKeyDown(8);
    EXPECT_FALSE(OkVisible(input));
}

TEST_F(NameInputTest, OkWhileCreatingSavesSelectsClosesAndRefreshesTheWindowBelow)
{
    auto* below = Open(new RecordingWindow("below"));
    HUDModalInput* input = OpenInput(screen::kNewProfileName);
    ASSERT_NE(input, nullptr);
    Map()->mCurrentMenu.clear();
    input->mName = L"Zed";
    input->NameChanged();
    // The window deletes itself inside its Click.
    EXPECT_EQ(input->Click(kOkX, kButtonY), L"ok");
    // The input has left the stack, so the recorded window is on top again.
    EXPECT_EQ(Hud()->GetTopWindow(), below);
    EXPECT_EQ(Map()->mScreenState, screen::kProfiles);
    EXPECT_TRUE(Map()->mEditedName.empty());
    EXPECT_EQ(below->Count("Refresh"), 1);
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Zed");
    // Reloading from disk shows that "Zed" was written to the file, not only selected in memory.
    file::Profiles::Instance()->Load();
    EXPECT_EQ(file::Profiles::Instance()->GetCurrentProfileName(), L"Zed");
}

TEST_F(NameInputTest, OkReleasedThroughTheLevelRunsOnlyTheHudStep)
{
    auto* below = Open(new RecordingWindow("below"));
    HUDModalInput* input = OpenInput(screen::kNewProfileName);
    ASSERT_NE(input, nullptr);
    input->mName = L"Zed";
    input->NameChanged();
    // Tap goes through the map. The outcome matches a direct Click, and the window below is
    // refreshed exactly once.
    gametest::Tap(*Map(), kOkX, kButtonY);
    EXPECT_EQ(Hud()->GetTopWindow(), below);
    EXPECT_EQ(Map()->mScreenState, screen::kProfiles);
    EXPECT_EQ(below->Count("Refresh"), 1);
}

// A release that closes the window it pressed does not reach the window
// uncovered under it: that one was never pressed.
TEST_F(NameInputTest, TheWindowUncoveredByAReleaseIsNotReleasedOn)
{
    struct Case
    {
        const char* window;
        std::function<void()> open;
        int x;
    };
    // Each case opens a window whose answer, at x on the button row, closes it.
    const Case cases[] = {
        {"name input", [&] {
             HUDModalInput* input = OpenInput(screen::kNewProfileName);
             input->mName = L"Zed";
             input->NameChanged();
         },
         kOkX},
        // Its one button, ok, is moved.
        {"message", [&] { Hud()->ShowModalMessage(L"c", L"m", screen::kProfiles); },
         kOkX + int(HUDModalMessage::kSingleButtonOffset)},
        {"question", [&] {
             // The return state is 0, and the screen state is set to kResetUpgrades afterwards.
             Hud()->ShowModalDialog(L"c", L"m", 0);
             Map()->mScreenState = screen::kResetUpgrades;
         },
         kCancelX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.window);
        auto* below = Open(new RecordingWindow("below"));
        c.open();
        Hud()->Update(0.0f);
        ASSERT_NE(Hud()->GetTopWindow(), below);
        // Cleared so only calls made by this one tap are counted.
        CallLog().clear();
        Tap(*Map(), c.x, kButtonY);
        EXPECT_EQ(Hud()->GetTopWindow(), below);
        // The exact log line a release on the recorded window would write, with its coordinates.
        const std::string releasedOnBelow = "Window.below.OnMouseUp " + std::to_string(c.x) + "," + std::to_string(kButtonY);
        EXPECT_EQ(CountCalls(releasedOnBelow), 0);
        // Empties the stack so the next case starts with only a fresh recorded window.
        Hud()->CloseAllWindows();
    }
}

TEST_F(NameInputTest, CancelWhileRenamingReturnsToProfiles)
{
    Open(new RecordingWindow("below"));
    HUDModalInput* input = OpenInput(screen::kRenameProfileName);
    ASSERT_NE(input, nullptr);
    // Cancel during a rename returns to kProfiles, clears the edited name and keeps Anna current.
    EXPECT_EQ(input->Click(kCancelX, kButtonY), L"cancel");
    EXPECT_EQ(Map()->mScreenState, screen::kProfiles);
    EXPECT_TRUE(Map()->mEditedName.empty());
    EXPECT_EQ(Map()->mProgress->GetCurrentName(), L"Anna");
}

class NameInputWithoutQTest : public NameInputTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so the font the fixture builds lacks "q".
        missingGlyphs = "q";
        NameInputTest::SetUp();
    }
};

TEST_F(NameInputWithoutQTest, ALatinLetterTheFontCannotDrawIsRefused)
{
    HUDModalInput* input = OpenInput(screen::kRenameProfileName);
    ASSERT_NE(input, nullptr);
    input->mName.clear();
    // A lowercase letter inside the accepted Latin range is still refused when the font cannot
    // draw it.
    input->OnChar('q');
    EXPECT_TRUE(input->mName.empty());
    EXPECT_FALSE(OkVisible(input));
    // Its capital is in the font.
    input->OnChar('Q');
    EXPECT_EQ(input->mName, L"Q");
    EXPECT_TRUE(OkVisible(input));
}

TEST_F(NameInputTest, AMissingInputPictureDrawsAtTheFallbackPlace)
{
    // The layout lacks "input", so mInputFrame is nullptr, yet Draw still emits quads.
    WriteLayout("nq/data/mm", ModalLayers(false));
    HUDModalInput* input = OpenInput(screen::kRenameProfileName);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->mInputFrame, nullptr);
    const auto quads = Record([&](render::Graphics* g) { input->Draw(g); });
    EXPECT_FALSE(quads.empty());
}

// Unlock message.
class UnlockMessageTest : public ModalTest
{
protected:
    void SetUp() override
    {
        ModalTest::SetUp();
        // Only ids 5 and 12 have icons. Ok's rectangle is x 250..350 and y 300..340, which
        // contains kOkXInside and kOkYInside.
        WriteLayout("nq/data/message", {
                                           {"back", 0, 0, 600, 400, 0xFF101010u, 0},
                                           {"icons/id5", 100, 100, 64, 64, 0xFF00FF00u, 1},
                                           {"icons/id12", 100, 100, 64, 64, 0xFFFF0000u, 2},
                                           {"button/ok", 250, 300, 100, 40, 0xFF0000FFu, 3},
                                           {"text/caption", 0, 0, 600, 40, 0, 4, false},
                                           {"text/message", 0, 200, 600, 40, 0, 5, false},
                                           {"text/button", 250, 300, 100, 40, 0, 6, false},
                                       });
    }
    // Returns the caption slot's text, or an empty string when mTexts has no caption.
    static std::wstring Caption(const HUDUnlockMessage& message)
    {
        for (const auto& [slot, text] : message.mTexts)
            if (slot == L"caption")
                return text;
        return {};
    }
    // Counts shown icons by summing the mShown flags.
    static int ShownIcons(const HUDUnlockMessage& message)
    {
        int shown = 0;
        for (const NQFrameEntry* icon : message.mIcons)
            shown += icon->mShown;
        return shown;
    }
    static constexpr int kOkXInside = 300;
    static constexpr int kOkYInside = 320;
};

TEST_F(UnlockMessageTest, EachOkStepsToTheNextIdAndTheLastAnswersOk)
{
    // Id 7 has no icon and is dropped, leaving {5, 12}. Only the first icon shows.
    HUDUnlockMessage message({5, 7, 12});
    ASSERT_EQ(message.mIds, (std::vector<int32_t>{5, 12}));
    EXPECT_EQ(ShownIcons(message), 1);
    EXPECT_EQ(message.mIcons[0]->mShown, 1);
    // HitTest gives -1 at the ok place, yet Click there still answers.
    EXPECT_EQ(message.HitTest(kOkXInside, kOkYInside), -1);

    // A click outside ok answers "", plays no "simple" and keeps mCurrent at 0.
    EXPECT_EQ(message.Click(10, 10), L"");
    EXPECT_EQ(Heard(L"simple"), 0);
    EXPECT_EQ(message.mCurrent, 0);

    // The first ok moves to id 12's icon, the second answers "ok".
    EXPECT_EQ(message.Click(kOkXInside, kOkYInside), L"");
    EXPECT_EQ(message.mIcons[1]->mShown, 1);
    EXPECT_EQ(ShownIcons(message), 1);
    EXPECT_EQ(message.Click(kOkXInside, kOkYInside), L"ok");
}

TEST_F(UnlockMessageTest, AnIdWithACaptionOfItsOwnShowsItAndTheNextIdTheCommonOne)
{
    // Id 12 shows its own caption, "Foe", while id 5 falls back to the common "New".
    HUDUnlockMessage message({12, 5, 12});
    EXPECT_EQ(Caption(message), L"Foe");
    ASSERT_EQ(message.Click(kOkXInside, kOkYInside), L"");
    EXPECT_EQ(Caption(message), L"New");
    ASSERT_EQ(message.Click(kOkXInside, kOkYInside), L"");
    EXPECT_EQ(Caption(message), L"Foe");
}

TEST_F(UnlockMessageTest, AnIdListedTwiceNeedsTwoOks)
{
    // Duplicate ids are kept, so {5, 5} needs two oks.
    HUDUnlockMessage message({5, 5});
    ASSERT_EQ(message.mIds.size(), 2u);
    EXPECT_EQ(message.Click(kOkXInside, kOkYInside), L"");
    EXPECT_EQ(message.Click(kOkXInside, kOkYInside), L"ok");
}

TEST_F(UnlockMessageTest, NoIconAtAllAnswersOkAtTheFirstOk)
{
    // Id 99 has no icon, so the list is empty and the first ok answers "ok".
    HUDUnlockMessage message({99});
    EXPECT_TRUE(message.mIds.empty());
    EXPECT_EQ(ShownIcons(message), 0);
    EXPECT_EQ(message.Click(kOkXInside, kOkYInside), L"ok");
}

TEST_F(UnlockMessageTest, ShowUnlockMessagePausesAndPushes)
{
    // Showing the message sets kUnlockMessage, drops mSpeed to 0 and puts the message on top of
    // the stack.
    Hud()->ShowUnlockMessage({12});
    Hud()->Update(0.0f);
    EXPECT_EQ(Map()->mScreenState, screen::kUnlockMessage);
    EXPECT_EQ(Map()->mSpeed, 0.0f);
    EXPECT_NE(dynamic_cast<HUDUnlockMessage*>(Hud()->GetTopWindow()), nullptr);
}
} // namespace
} // namespace gametest
