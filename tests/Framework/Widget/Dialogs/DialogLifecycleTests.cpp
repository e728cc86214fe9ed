#include "DialogFixture.h"

#include "Framework/Layer/Layer.h"
#include "Core/Base/TextEncoding.h"
#include "Framework/Widget/DialogAnimEffects.h"
#include "support/LogCapture.h"

namespace
{
using dialogtest::CountingDialog;
using dialogtest::DialogTest;
using Events = std::vector<std::string>;

class DialogLifecycle : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_EQ(LoadTable(Table(Pop() + "<Anim name='lost' show_anim_data='a' hide_anim_data='b'/>",
                                  "<Options effects='pop'/><Broken effects='missing'/>")),
                  HV_OK);
    }
};

// Turn 1 opens the dialog and starts the show (start pose applied), turn 2
// joins the effects task, turns 3 and 4 advance it by 0.5 each.
TEST_F(DialogLifecycle, ShownWhenTheShowTransitionEnds)
{
    CountingDialog* dialog = Open("Options");
    Turn(1);
    ASSERT_NE(dialog->mEffects, nullptr);
    EXPECT_EQ(dialog->mLayer->mPosition.x, 100.0f);
    EXPECT_EQ(dialog->mLayer->mOpacity, 0.0f);
    Turn(2);
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(dialog->mLayer->mPosition.x, 50.0f);
    Turn(1);
    EXPECT_EQ(journal.events, (Events{"shown Options"}));
    EXPECT_EQ(dialog->mLayer->mPosition.x, 0.0f);
    EXPECT_EQ(dialog->mLayer->mOpacity, 1.0f);
}

TEST_F(DialogLifecycle, HideDuringTheShowWaitsForIt)
{
    CountingDialog* dialog = Open("Options");
    Turn(3);
    ASSERT_EQ(dialog->Hide(true), HV_OK);
    Turn(1);
    EXPECT_EQ(journal.events, (Events{"shown Options"}));
    // The hide started right after: its start pose.
    EXPECT_EQ(dialog->mLayer->mPosition.x, 7.0f);
    Turn(1);
    EXPECT_EQ(journal.deleted, 0);
    Turn(1);
    EXPECT_EQ(journal.events, (Events{"shown Options", "deleted Options"}));
    Turn(3);
    EXPECT_EQ(journal.deleted, 1);
    EXPECT_TRUE(manager->GetStack().empty());
}

// Hidden while it still shows, a dialog leaves the stack for presses and
// keys at once: its show ending does not bring it back, and it stays drawn
// until its hide has played.
TEST_F(DialogLifecycle, HiddenDuringTheShowItIsNoLongerTheTopDialog)
{
    constexpr int kTurnsToGo = 6;
    CountingDialog* dialog = Open("Options");
    Turn(2);
    ASSERT_EQ(manager->GetTopDialog(), dialog);
    ASSERT_EQ(dialog->Hide(true), HV_OK);
    for (int turn = 0; turn < kTurnsToGo && journal.deleted == 0; ++turn)
    {
        ASSERT_GE(manager->FindFrame(dialog), 0);
        EXPECT_EQ(manager->GetTopDialog(), nullptr) << "turn " << turn;
        Turn(1);
    }
    EXPECT_EQ(journal.events, (Events{"shown Options", "deleted Options"}));
}

TEST_F(DialogLifecycle, WithoutEffectsShownAtOnceAndClosedAtTheNextUpdate)
{
    for (const char* name : {"", "Unlisted"})
    {
        journal = {};
        CountingDialog* dialog = Open(name);
        Turn(1);
        EXPECT_EQ(journal.events, (Events{std::string("shown ") + name}));
        EXPECT_EQ(dialog->mEffects, nullptr);
        ASSERT_EQ(dialog->Hide(true), HV_OK);
        EXPECT_EQ(journal.deleted, 0);
        Turn(1);
        EXPECT_EQ(journal.deleted, 1);
    }
}

// Effects that cannot be made cost the transition, never the dialog: it
// shows at once and closes on the next turn, with a log line.
struct DamagedCase
{
    const char* what;
    std::string show; // file contents written over the show and hide animations;
    std::string hide; // empty leaves the good one
};

class DamagedDialogEffects : public DialogTest, public ::testing::WithParamInterface<DamagedCase>
{
};

std::string EndingAt(float end)
{
    animfile::AnimDesc anim;
    anim.name = "anim";
    anim.end = end;
    anim.layers.resize(1);
    return animfile::WriteAnim(anim);
}

std::string Truncated() { return dialogtest::OneRecord(7, 50, 0, 1).substr(0, 60); }

// A whole record over [0, 1] with one key of one channel moved: its time or
// its value an age away.
std::string WithKey(int channel, animfile::KeyDesc key)
{
    animfile::AnimDesc anim;
    anim.name = "anim";
    animfile::LayerDesc layer;
    layer.motion[animation::kPositionX] = dialogtest::Ramp(100, 0);
    layer.motion[animation::kDissolve] = dialogtest::Ramp(1, 0);
    layer.motion[channel].keys.back() = key;
    anim.layers = {layer};
    return animfile::WriteAnim(anim);
}

TEST_P(DamagedDialogEffects, DialogShowsAndClosesWithoutThem)
{
    const DamagedCase& c = GetParam();
    if (!c.show.empty())
        dir.Write("anim/show.anim", c.show);
    if (!c.hide.empty())
        dir.Write("anim/hide.anim", c.hide);
    ASSERT_EQ(LoadTable(Table(Pop() + "<Anim name='lost' show_anim_data='a' hide_anim_data='b'/>",
                              "<Options effects='pop'/><Broken effects='missing'/>")),
              HV_OK);
    hvtest::CaptureLog();
    CountingDialog* dialog = Open(c.show.empty() && c.hide.empty() ? "Broken" : "Options");
    Turn(1);
    EXPECT_EQ(journal.events, (Events{"shown " + dialog->mName}));
    EXPECT_EQ(dialog->mEffects, nullptr);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"Dialog '" + base::Utf8ToWide(dialog->mName) + L"'"), 1);
    ASSERT_EQ(dialog->Hide(true), HV_OK);
    Turn(1);
    EXPECT_EQ(journal.deleted, 1);
    EXPECT_TRUE(manager->GetStack().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedDialogEffects,
                         ::testing::Values(DamagedCase{"ListedUnderDataThatWasNotLoaded", "", ""},
                                           DamagedCase{"ShowEndingFarAway", EndingAt(1e30f), ""},
                                           DamagedCase{"HideEndingFarAway", "", EndingAt(1e30f)},
                                           DamagedCase{"ShowTruncated", Truncated(), ""},
                                           DamagedCase{"HideTruncated", "", Truncated()},
                                           // Else it would stay see-through, its buttons live unseen.
                                           DamagedCase{"ShowFadingInForAnAge",
                                                       WithKey(animation::kDissolve, {0, 1e30f}), ""},
                                           DamagedCase{"HideFlungFarOut", "",
                                                       WithKey(animation::kPositionX, {-1e30f, 1})}),
                         [](const auto& info) { return std::string(info.param.what); });

// Within the time a transition may play, the dialog stands whole (as laid
// out, seen, in place) and answers, or its hide has closed it: an animation
// of ten seconds, or keys an hour past its end, cost no more.
struct LongCase
{
    const char* what;
    std::string show; // written over the show animation; empty leaves the good one
    std::string hide; // likewise the hide animation
};

class LongDialogEffects : public DialogTest, public ::testing::WithParamInterface<LongCase>
{
};

// Over [0, end]: position x from 100 to 0 and fading in, keyed to `last`.
std::string FadingIn(float end, float last)
{
    animfile::AnimDesc anim;
    anim.name = "anim";
    anim.end = end;
    animfile::LayerDesc layer;
    layer.motion[animation::kPositionX].keys = {{100, 0}, {0, last}};
    for (int channel : {animation::kScaleX, animation::kScaleY, animation::kScaleZ})
        layer.motion[channel] = dialogtest::Ramp(1, 1);
    layer.motion[animation::kDissolve].keys = {{1, 0}, {0, last}};
    anim.layers = {layer};
    return animfile::WriteAnim(anim);
}

TEST_P(LongDialogEffects, StandsWholeOnceItsTransitionMayPlayNoLonger)
{
    const LongCase& c = GetParam();
    if (!c.show.empty())
        dir.Write("anim/show.anim", c.show);
    if (!c.hide.empty())
        dir.Write("anim/hide.anim", c.hide);
    ASSERT_EQ(LoadTable(Table(Pop(), "<Options effects='pop'/>")), HV_OK);
    constexpr float kStep = widget::DialogAnimEffects::kMaxTransitionSeconds / 2;
    // Opened, the effects joined, then the bound's time.
    constexpr int kTurnsToPlay = 2 + 2;
    CountingDialog* dialog = Open("Options");
    Turn(kTurnsToPlay, kStep);
    EXPECT_EQ(journal.events, (Events{"shown Options"}));
    EXPECT_EQ(dialog->mLayer->mOpacity, 1.0f);
    EXPECT_EQ(dialog->mLayer->mPosition.x, 0.0f);
    EXPECT_EQ(dialog->mLayer->mScale.x, 1.0f);
    ASSERT_EQ(dialog->Hide(true), HV_OK);
    Turn(kTurnsToPlay - 1, kStep);
    EXPECT_EQ(journal.deleted, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, LongDialogEffects,
                         ::testing::Values(LongCase{"ShowOfTenSeconds", FadingIn(10, 10), ""},
                                           // Transparent for an hour, the show over long before.
                                           LongCase{"ShowKeyedAnHourPastItsEnd", FadingIn(1, 3600), ""},
                                           LongCase{"ShowOfTenSecondsKeyedAnHourOn", FadingIn(10, 3600), ""},
                                           LongCase{"HideOfTenSeconds", "", FadingIn(10, 10)}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DialogLifecycle, RepeatedCloseLeavesOneRequest)
{
    CountingDialog* dialog = Open("Unlisted");
    Turn(1);
    EXPECT_EQ(dialog->Hide(true), HV_OK);
    EXPECT_EQ(dialog->Hide(true), HV_OK);
    EXPECT_EQ(dialog->Close(), HV_OK);
    Turn(2);
    EXPECT_EQ(journal.deleted, 1);
}

TEST_F(DialogLifecycle, CloseOutsideAFrameManagerQueuesNothing)
{
    CountingDialog dialog(journal, "Options");
    EXPECT_EQ(dialog.Close(), HV_FAIL);
    EXPECT_EQ(dialog.Hide(false), HV_FAIL);
}

TEST_F(DialogLifecycle, ReopenedDialogClosesAgain)
{
    CountingDialog* dialog = Open("Unlisted");
    Turn(1);
    EXPECT_EQ(dialog->Hide(false), HV_OK);
    Turn(1);
    EXPECT_TRUE(manager->GetStack().empty());
    EXPECT_EQ(manager->PushDialog(dialog, true), HV_OK);
    Turn(1);
    EXPECT_EQ(dialog->Hide(true), HV_OK);
    Turn(1);
    EXPECT_EQ(journal.deleted, 1);
}

TEST_F(DialogLifecycle, SecondHideWhileHidingDoesNotRestartIt)
{
    CountingDialog* dialog = Open("Options");
    Turn(4);
    ASSERT_EQ(dialog->Hide(false), HV_OK);
    // The turn that handled the hide gave it nothing: it began after that turn's step.
    Turn(2);
    EXPECT_EQ(dialog->mLayer->mPosition.x, 28.5f);
    // Still hiding: only the delete flag changes.
    ASSERT_EQ(dialog->Hide(true), HV_OK);
    EXPECT_EQ(dialog->mLayer->mPosition.x, 28.5f);
    Turn(1);
    EXPECT_EQ(journal.deleted, 1);
    Turn(2);
    EXPECT_EQ(journal.deleted, 1);
}

TEST_F(DialogLifecycle, DialogDeletedWhileItsEffectsRun)
{
    CountingDialog* dialog = Open("Options");
    Turn(3);
    ASSERT_NE(dialog->mEffects, nullptr);
    ASSERT_EQ(manager->CloseFrame(dialog, true, false), HV_OK);
    EXPECT_EQ(journal.deleted, 1);
    Turn(3);
    EXPECT_EQ(journal.events, (Events{"deleted Options"}));
}

TEST_F(DialogLifecycle, EffectsDeletedBeforeTheirDialog)
{
    CountingDialog* dialog = Open("Options");
    Turn(3);
    ASSERT_NE(dialog->mEffects, nullptr);
    // The frame manager deletes its tasks and leaves open frames alone.
    manager.reset();
    EXPECT_EQ(dialog->mEffects, nullptr);
    delete dialog;
    EXPECT_EQ(journal.deleted, 1);
}
} // namespace
