/*
 * Checks widget::FrameManager by driving it the way a game loop would and comparing the Log
 * entries that the support boards and widgets record against the expected callback order. Frames
 * are opened or closed either at once or queued, and queued requests only take effect inside
 * Update, which runs opens, then closes, then deferred deletions. Mouse events go through the
 * manager to the frame under the pointer, or to the capture when a widget holds one. The teardown
 * tests delete frames, widgets and the manager itself, then check that no stale pointer to them is
 * left behind.
 */
#include "Core/Base/DeferredDelete.h"
#include "Core/Base/Task.h"
#include "Framework/Widget/Frame.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
using namespace widgettest;
using Kind = widget::FrameManager::FrameKind;

// Joins the names of the stack entries with single spaces, in GetStack order, which the
// expectations read bottom to top; an empty stack gives an empty string. Every entry is cast to
// RecordingBoard, so only such frames may be open when it is called.
std::string StackNames(const widget::FrameManager& manager)
{
    std::string names;
    for (const widget::FrameManager::StackEntry& entry : manager.GetStack())
    {
        if (!names.empty())
            names += ' ';
        names += static_cast<RecordingBoard*>(entry.mFrame)->mName;
    }
    return names;
}

// Modal dialogs go through PushDialog; every other kind goes through OpenFrame, with the
// above-boards flag set only for kAboveBoards. The third argument is always true, so the opened
// frame becomes the active one.
HVResultEnum Open(widget::FrameManager& manager, widget::Frame* frame, int kind, bool queued)
{
    if (kind == Kind::kModalDialog)
        return manager.PushDialog(frame, queued);
    return manager.OpenFrame(frame, kind == Kind::kAboveBoards, true, queued);
}

TEST(FrameManagerStack, BoardsBelowFramesBelowDialogs)
{
    struct Step
    {
        const char* name;
        int kind;
    };
    struct Case
    {
        std::vector<Step> steps;
        std::string expected;
    };
    // Each case lists frames in their opening order and gives the stack that must result. In the
    // first case, b2 is opened after d1 yet sits below it, because boards stay under dialogs
    // whatever the order of opening.
    const Case cases[] = {
        {{{"b1", Kind::kBoard}, {"d1", Kind::kModalDialog}, {"b2", Kind::kBoard}}, "b1 b2 d1"},
        {{{"a1", Kind::kAboveBoards}, {"b1", Kind::kBoard}}, "b1 a1"},
        {{{"d1", Kind::kModalDialog}, {"a1", Kind::kAboveBoards}}, "a1 d1"},
        {{{"a1", Kind::kAboveBoards}, {"d1", Kind::kModalDialog}, {"a2", Kind::kAboveBoards}, {"b1", Kind::kBoard}},
         "b1 a1 a2 d1"},
        {{{"b1", Kind::kBoard},
          {"a1", Kind::kAboveBoards},
          {"d1", Kind::kModalDialog},
          {"a2", Kind::kAboveBoards},
          {"b2", Kind::kBoard},
          {"d2", Kind::kModalDialog}},
         "b1 b2 a1 a2 d1 d2"},
    };
    for (const Case& c : cases)
    {
        // A queued open leaves the stack empty until Update(0) runs it, and the order it reaches
        // must equal the immediate one.
        for (const bool queued : {false, true})
        {
            SCOPED_TRACE(c.expected + (queued ? " queued" : " immediate"));
            widget::FrameManager manager;
            std::vector<std::unique_ptr<RecordingBoard>> frames;
            for (const Step& step : c.steps)
            {
                frames.push_back(std::make_unique<RecordingBoard>(nullptr, step.name));
                ASSERT_EQ(Open(manager, frames.back().get(), step.kind, queued), HV_OK);
            }
            if (queued)
            {
                EXPECT_TRUE(manager.GetStack().empty());
                ASSERT_EQ(manager.Update(0.0f), HV_OK);
            }
            EXPECT_EQ(StackNames(manager), c.expected);
            // The last opened frame ends up active, wherever it sits. In the second case b1 is
            // active although a1 lies above it.
            EXPECT_EQ(manager.GetActiveFrame(), frames.back().get());
            // The frames belong to the vector, so CloseAll runs with both flags false, unlike the
            // CloseAll(true, true) test below, which logs deletions.
            manager.CloseAll(false, false);
        }
    }
}

TEST(FrameManagerUpdate, QueuedOpensActivateInOrder)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard a(&log, "A"), b(&log, "B");
    manager.OpenFrame(&a, false, true, true);
    manager.OpenFrame(&b, false, true, true);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(manager.Update(0.0f), HV_OK);
    // Both opens run in one Update in queue order, and the second activation first deactivates A.
    EXPECT_EQ(log, (Log{"A OnOpen", "A OnActivate", "B OnOpen", "A OnDeactivate", "B OnActivate"}));
    EXPECT_EQ(manager.GetActiveFrame(), &b);
    EXPECT_FALSE(a.mActive);
    EXPECT_TRUE(b.mActive);
    manager.CloseAll(false, false);
}

TEST(FrameManagerUpdate, AnOpenQueuedInsideOnOpenRunsInTheSameUpdate)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard a(&log, "A"), b(&log, "B");
    // This open is queued during A's OnOpen, that is, while Update is still draining the queue.
    // The expected stack "A B" shows that Update also runs requests added during the pass.
    a.mOnOpen = [&] { manager.OpenFrame(&b, true, false, true); };
    manager.OpenFrame(&a, false, false, true);
    ASSERT_EQ(manager.Update(0.0f), HV_OK);
    EXPECT_EQ(StackNames(manager), "A B");
    manager.CloseAll(false, false);
}

// Logs its own destruction, so the test can see where the deferred queue is drained relative to
// the queued opens and closes.
class DeferredRecorder : public base::DeferredDeletable
{
public:
    explicit DeferredRecorder(Log* log) : mLog(log) {}
    ~DeferredRecorder() override { mLog->push_back("deferred deleted"); }
    Log* mLog;
};

TEST(FrameManagerUpdate, TreesThenOpensThenClosesThenDeferredDeletions)
{
    Log log;
    widget::FrameManager manager;
    auto* x = new RecordingBoard(&log, "X");
    RecordingBoard y(&log, "Y");
    manager.OpenFrame(x, false, false, false);
    // The raw pointer is handed to the manager, and the next Update deletes it.
    manager.mDeferredQueue.push_back(new DeferredRecorder(&log));
    manager.CloseFrame(x, true, true);
    manager.OpenFrame(&y, false, false, true);
    // Drops the "X OnOpen" of the immediate open, so that only the Update's work is compared.
    log.clear();
    ASSERT_EQ(manager.Update(0.5f), HV_OK);
    // The close of X was queued before the open of Y, yet Y opens first; the deferred deletion
    // comes last of all.
    EXPECT_EQ(log, (Log{"Y OnOpen", "X OnClose", "X deleted", "deferred deleted"}));
    log.clear();
    // The board's own listener face receives the tree update.
    struct Updating : RecordingBoard
    {
        using RecordingBoard::RecordingBoard;
        // Logs the tree update that the manager passes to the board through its listener face.
        HVResultEnum Update(float) override
        {
            mLog->push_back(mName + " Update");
            return HV_OK;
        }
    } z(&log, "Z");
    manager.OpenFrame(&z, false, false, false);
    log.clear();
    ASSERT_EQ(manager.Update(0.5f), HV_OK);
    // With nothing queued, Update only reaches the tree pass, which calls Z's Update.
    EXPECT_EQ(log, (Log{"Z Update"}));
    manager.CloseAll(false, false);
}

TEST(FrameManagerUpdate, AFailingRequestRunsOnceAndLaterRequestsStillRun)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard a(&log, "A"), b(&log, "B"), c(&log, "C"), stranger(&log, "S");
    // Makes A's OnOpen return HV_FAIL, which stops the first Update right after it.
    a.mFail["OnOpen"] = HV_FAIL;
    manager.OpenFrame(&a, false, false, true);
    manager.OpenFrame(&b, false, false, true);
    manager.CloseFrame(&stranger, false, true);
    manager.CloseFrame(&b, false, true);
    EXPECT_EQ(manager.Update(0.0f), HV_FAIL);
    EXPECT_EQ(log, (Log{"A OnOpen"}));

    log.clear();
    a.mFail.clear();
    // A newer request waits behind the rest of the failed queue.
    manager.OpenFrame(&c, false, false, true);
    // The close of a frame that is not open fails once, then is gone.
    EXPECT_EQ(manager.Update(0.0f), HV_FAIL);
    // The second Update runs the queued opens B and C before any close, and A's failed open is not
    // retried. The close of the stranger then fails and ends the pass, leaving B's close for the
    // next Update.
    EXPECT_EQ(log, (Log{"B OnOpen", "C OnOpen"}));
    log.clear();
    EXPECT_EQ(manager.Update(0.0f), HV_OK);
    EXPECT_EQ(log, (Log{"B OnClose"}));
    log.clear();
    EXPECT_EQ(manager.Update(0.0f), HV_OK);
    EXPECT_TRUE(log.empty());
    // A stays on the stack although its OnOpen failed.
    EXPECT_EQ(StackNames(manager), "A C");
    manager.CloseAll(false, false);
}

TEST(FrameManagerOpen, ASecondOpenKeepsOneEntryAndStillActivates)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard a(&log, "A"), b(&log, "B");
    manager.OpenFrame(&a, false, true, false);
    manager.OpenFrame(&b, false, true, false);
    log.clear();
    // Opening an open frame again, whether through OpenFrame or a queued PushDialog, adds no
    // entry, does not move A into the dialogs and logs no second OnOpen. Only the activation
    // happens.
    EXPECT_EQ(manager.OpenFrame(&a, false, true, false), HV_OK);
    EXPECT_EQ(manager.PushDialog(&a, true), HV_OK);
    EXPECT_EQ(manager.Update(0.0f), HV_OK);
    EXPECT_EQ(StackNames(manager), "A B");
    EXPECT_EQ(log, (Log{"B OnDeactivate", "A OnActivate"}));
    EXPECT_EQ(manager.GetActiveFrame(), &a);
    manager.CloseAll(false, false);
}

TEST(FrameManagerClose, ClosingAFrameThatIsNotOpenRefreshesTheHoverAndFails)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard board(&log, "F", 0, 0, 100, 100), stranger(&log, "S");
    manager.OpenFrame(&board, false, false, false);
    manager.OnMouseMove(At(10, 10));
    // Resets the hover, so that the refresh made by the failing close logs "F OnHover 1" again.
    board.SetHover(nullptr);
    log.clear();
    EXPECT_EQ(manager.CloseFrame(&stranger, false, false), HV_FAIL);
    EXPECT_EQ(log, (Log{"F OnHover 1"}));
    manager.CloseAll(false, false);
}

TEST(FrameManagerClose, AFrameClosedWhileActiveKeepsItsFlag)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard a(&log, "A");
    manager.OpenFrame(&a, false, true, false);
    // The close does not run OnDeactivate. It unlinks the frame and clears the manager's active
    // frame, but leaves a.mActive true.
    ASSERT_EQ(manager.CloseFrame(&a, false, false), HV_OK);
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_TRUE(a.mActive);
    EXPECT_EQ(a.mFrameManager, nullptr);
    log.clear();
    manager.OpenFrame(&a, false, true, false);
    // The flag is still set, so reopening with activation logs only OnOpen, with no OnActivate.
    EXPECT_EQ(log, (Log{"A OnOpen"}));
    EXPECT_EQ(manager.GetActiveFrame(), &a);
    manager.CloseAll(false, false);
}

TEST(FrameManagerDraw, RendersTheStackBottomToTopUntilAFailure)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard b1(&log, "b1"), b2(&log, "b2"), hidden(&log, "h"), d(&log, "d");
    manager.OpenFrame(&b1, false, false, false);
    manager.PushDialog(&d, false);
    manager.OpenFrame(&b2, false, false, false);
    manager.OpenFrame(&hidden, false, false, false);
    hidden.mLayer->mVisible = false;
    log.clear();
    // The frames' own layers draw nothing, so no context is needed.
    EXPECT_EQ(manager.Draw(nullptr), HV_OK);
    // PreDraw runs bottom to top: d is drawn last although it was pushed before b2, and the
    // invisible frame is skipped.
    EXPECT_EQ(log, (Log{"b1 PreDraw", "b2 PreDraw", "d PreDraw"}));
    log.clear();
    b2.mFail["PreDraw"] = HV_FAIL;
    // A failing PreDraw ends the pass and its result is returned, so d is not drawn.
    EXPECT_EQ(manager.Draw(nullptr), HV_FAIL);
    EXPECT_EQ(log, (Log{"b1 PreDraw", "b2 PreDraw"}));
    manager.CloseAll(false, false);
}

// A board that covers (0, 0)-(200, 200), and above it a modal dialog at
// (50, 50)-(100, 100).
struct ModalScene
{
    // The board is opened active and the dialog pushed at once. The log is then cleared so each
    // test compares only its own events.
    ModalScene() : board(&log, "B", 0, 0, 200, 200), dialog(&log, "D", 50, 50, 50, 50)
    {
        manager.OpenFrame(&board, false, true, false);
        manager.PushDialog(&dialog, false);
        log.clear();
    }
    ~ModalScene() { manager.CloseAll(false, false); }

    Log log;
    widget::FrameManager manager;
    RecordingBoard board, dialog;
};

TEST(FrameManagerRouting, AModalDialogBlocksTheFramesBelowAndStaysActive)
{
    ModalScene s;
    // (10, 10) lies on the board but outside the dialog. The modal dialog swallows the press and
    // the move, and the board logs nothing.
    EXPECT_EQ(s.manager.OnMouseDown(At(10, 10), 1), HV_OK);
    EXPECT_EQ(s.manager.OnMouseMove(At(10, 10)), HV_OK);
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(s.manager.GetActiveFrame(), &s.dialog);
    EXPECT_TRUE(s.dialog.mActive);
    EXPECT_EQ(s.manager.OnMouseDown(At(60, 60), 3), HV_OK);
    EXPECT_EQ(s.log, (Log{"D MouseDown 3"}));
}

TEST(FrameManagerRouting, AnUnhandledPressOverBoardsDeactivatesTheActiveBoard)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard a(&log, "A", 0, 0, 100, 100), b(&log, "B", 200, 0, 100, 100);
    manager.OpenFrame(&a, false, true, false);
    manager.OpenFrame(&b, false, false, false);
    log.clear();
    // x = 150 falls between A (0 to 100) and B (200 to 300), so nothing handles the press and the
    // active board is deactivated.
    EXPECT_EQ(manager.OnMouseDown(At(150, 50), 1), HV_OK);
    EXPECT_EQ(log, (Log{"A OnDeactivate"}));
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_FALSE(a.mActive);
    log.clear();
    EXPECT_EQ(manager.OnMouseDown(At(250, 50), 1), HV_OK);
    // A press on an inactive board activates it before delivering the press.
    EXPECT_EQ(log, (Log{"B OnActivate", "B MouseDown 1"}));
    manager.CloseAll(false, false);
}

TEST(FrameManagerRouting, AnUnhandledMoveClearsTheHover)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard board(&log, "F", 0, 0, 100, 100);
    TestWidget w(&log, "W", 10, 10, 20, 20);
    board.AddChild(w.self, nullptr);
    manager.OpenFrame(&board, false, false, false);
    log.clear();
    manager.OnMouseMove(At(15, 15));
    EXPECT_EQ(manager.GetHoveredFrame(), &board);
    manager.OnMouseMove(At(150, 15));
    // The move to (15, 15) hovers W and tells its board. The move to x = 150 hits nothing, so both
    // are un-hovered in the same order.
    EXPECT_EQ(log, (Log{"W OnHover 1", "F OnChildHover 1", "W OnHover 0", "F OnChildHover 0"}));
    EXPECT_EQ(manager.GetHoveredFrame(), nullptr);
    EXPECT_EQ(board.mHoverWidget, nullptr);
    board.RemoveChild(w.self, true);
    manager.CloseAll(false, false);
}

TEST(FrameManagerRouting, EventsReachTheFrameUnderThePointer)
{
    ModalScene s;
    EXPECT_EQ(s.manager.OnDoubleClick(At(60, 60), 1), HV_OK);
    EXPECT_EQ(s.manager.OnMouseUp(At(60, 60), 1), HV_OK);
    EXPECT_EQ(s.manager.OnMouseWheel(At(60, 60), -120), HV_OK);
    // The double click reaches the dialog as a press of the same button.
    EXPECT_EQ(s.log, (Log{"D MouseDown 1", "D MouseUp 1", "D Wheel -120"}));
    EXPECT_EQ(s.manager.GetLastPointer().x, 60.0f);
}

TEST(FrameManagerRouting, AFailingListenerEndsTheRouting)
{
    ModalScene s;
    s.dialog.mFail["MouseDown"] = HV_FAIL;
    EXPECT_EQ(s.manager.OnMouseDown(At(60, 60), 1), HV_FAIL);
}

TEST(FrameManagerRouting, AListenerMayCloseAFrameBelowAtOnce)
{
    Log log;
    int deaths = 0;
    widget::FrameManager manager;
    RecordingBoard bottom(&log, "B", 0, 0, 100, 100);
    auto* middle = new RecordingBoard(&log, "M", 0, 0, 100, 100, &deaths);
    RecordingBoard top(&log, "T", 0, 0, 100, 100);
    manager.OpenFrame(&bottom, false, false, false);
    manager.OpenFrame(middle, false, false, false);
    manager.OpenFrame(&top, false, false, false);
    // The top frame deletes the middle one at once, then passes the press on. Routing must skip
    // the deleted frame and reach B, which leaves the stack as "B T".
    top.mOnPress = [&] {
        manager.CloseFrame(middle, true, false);
        top.mState = layer::HIT_PASS_ON;
    };
    log.clear();
    EXPECT_EQ(manager.OnMouseDown(At(10, 10), 1), HV_OK);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(log, (Log{"T OnActivate", "M OnClose", "M deleted", "T MouseDown 1", "T OnDeactivate", "B OnActivate",
                        "B MouseDown 1"}));
    EXPECT_EQ(StackNames(manager), "B T");
    manager.CloseAll(false, false);
}

// A widget that records the points its capture delivers.
struct CapturingListener : RecordingListener
{
    using RecordingListener::RecordingListener;
    // Records each captured point in the capture's own coordinate space, and checks that the
    // capture names the widget this listener belongs to.
    HVResultEnum OnCapturedMouseMove(widget::CaptureInfo* capture, const math::Vector3& p) override
    {
        points.push_back(p);
        EXPECT_EQ(capture->mWidget, widget);
        return HV_OK;
    }
    std::vector<math::Vector3> points;
    widget::Widget* widget = nullptr;
};

TEST(FrameManagerRouting, TheCaptureTakesEveryEventInItsOwnSpace)
{
    for (const bool inParentSpace : {true, false})
    {
        SCOPED_TRACE(inParentSpace ? "parent space" : "own space");
        widget::FrameManager manager;
        RecordingBoard board(nullptr, "F", 0, 0, 1000, 1000);
        // A group moved to (100, 50) and scaled by 2 holds the widget's layer at (10, 10).
        widget::Widget group;
        group.SetLayer(new layer::Layer, true, false);
        group.mLayer->SetPosition(100, 50, 0);
        group.mLayer->SetScale(2, 2, 1);
        CapturingListener listener(nullptr, "W");
        widget::Widget w;
        w.SetLayer(new layer::RectHitLayer(0, 0, 20, 20), true, false);
        w.mLayer->SetPosition(10, 10, 0);
        w.SetListener(&listener, false);
        listener.widget = &w;
        board.AddChild(&group, nullptr);
        group.AddChild(&w, nullptr);
        manager.OpenFrame(&board, false, false, false);

        widget::CaptureInfo capture;
        capture.Set(&w, w.mLayer, math::Vector3(1, 2, 0), inParentSpace);
        manager.SetCapture(capture);
        EXPECT_TRUE(w.IsCaptured());
        manager.OnMouseMove(At(140, 90));
        manager.OnMouseMove(At(900, 900));
        ASSERT_EQ(listener.points.size(), 2u);
        const math::Vector3 expected = inParentSpace ? math::Vector3(20, 20, 0) : math::Vector3(10, 10, 0);
        EXPECT_FLOAT_EQ(listener.points[0].x, expected.x);
        EXPECT_FLOAT_EQ(listener.points[0].y, expected.y);
        // (900, 900) lies far outside the widget, yet it still reaches the capture: 400 in group
        // space, and 400 - 10 = 390 in its own space.
        EXPECT_FLOAT_EQ(listener.points[1].x, inParentSpace ? 400.0f : 390.0f);
        EXPECT_EQ(board.mHoverWidget, nullptr) << "the board under the pointer is not hit while captured";

        // The default release ends the capture and refreshes the hover.
        manager.OnMouseUp(At(900, 900), 1);
        EXPECT_FALSE(w.IsCaptured());
        EXPECT_EQ(manager.GetCapture().mWidget, nullptr);
        // After the release, the hover is recomputed, and the board under the pointer is hovered
        // again.
        EXPECT_EQ(board.mHoverWidget, &board);
        manager.CloseAll(false, false);
        board.Clear(false, true, 1);
    }
}

// A frame asked to close stays drawn until its queued close runs, but from
// that moment presses, releases and moves pass it by to what lies under it,
// the dialog under it is the top dialog again, and the press its widget held
// lets go without acting.
TEST(FrameManagerClose, AFrameAskedToCloseIsPassedByUntilItGoes)
{
    for (const int under : {Kind::kBoard, Kind::kModalDialog})
    {
        SCOPED_TRACE(under == Kind::kBoard ? "over a board" : "over a dialog");
        Log log;
        widget::FrameManager manager;
        RecordingBoard below(&log, "U", 0, 0, 200, 200);
        auto* top = new RecordingBoard(&log, "T", 50, 50, 50, 50);
        TestWidget w(&log, "W", 60, 60, 20, 20);
        // Makes a press on this widget take the capture.
        w.self->mTakesCapture = 1;
        top->AddChild(w.self, nullptr);
        ASSERT_EQ(Open(manager, &below, under, false), HV_OK);
        ASSERT_EQ(manager.PushDialog(top, false), HV_OK);
        manager.OnMouseDown(At(65, 65), 1);
        ASSERT_EQ(manager.GetCapture().mWidget, w.self);

        ASSERT_EQ(manager.Leave(top), HV_OK);
        // The close is queued with deletion. Update later deletes the heap-allocated top frame, so
        // the test never deletes it.
        ASSERT_EQ(manager.CloseFrame(top, true, true), HV_OK);
        EXPECT_GE(manager.FindFrame(top), 0) << "still drawn";
        // With a board under it, no dialog is left at the top. With a dialog under it, that dialog
        // is the top dialog again.
        EXPECT_EQ(manager.GetTopDialog(), under == Kind::kModalDialog ? &below : nullptr);
        EXPECT_FALSE(w.self->IsCaptured()) << "the press it held let go";
        log.clear();
        manager.OnMouseUp(At(65, 65), 1);
        manager.OnMouseDown(At(65, 65), 1);
        manager.OnMouseMove(At(66, 66));
        EXPECT_EQ(manager.GetHoveredFrame(), &below);
        EXPECT_EQ(std::count(log.begin(), log.end(), "U MouseUp 1"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "U MouseDown 1"), 1);
        // Only U's entries may mention Mouse, so the closing frame neither took the press nor the
        // release.
        EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& e) {
            return e[0] != 'U' && e.find("Mouse") != std::string::npos;
        })) << "nothing of the closing frame was pressed or released";
        ASSERT_EQ(manager.Update(0.0f), HV_OK);
        EXPECT_LT(manager.FindFrame(top), 0);
        manager.CloseAll(false, false);
    }
}

TEST(FrameManagerClose, ClosingAFrameEndsTheCaptureItsWidgetHolds)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard under(&log, "U", 0, 0, 200, 200);
    auto* frame = new RecordingBoard(&log, "F", 0, 0, 100, 100);
    auto* w = new TestWidget(&log, "W", 10, 10, 20, 20);
    w->self->mTakesCapture = 1;
    frame->AddChild(w->self, nullptr);
    manager.OpenFrame(&under, false, false, false);
    manager.OpenFrame(frame, false, false, false);
    manager.OnMouseDown(At(15, 15), 1);
    ASSERT_EQ(manager.GetCapture().mWidget, w->self);

    // An immediate close with deletion releases the capture on the spot. The following move and
    // release therefore go to U, as ordinary events.
    ASSERT_EQ(manager.CloseFrame(frame, true, false), HV_OK);
    EXPECT_EQ(manager.GetCapture().mWidget, nullptr);
    EXPECT_FALSE(w->self->IsCaptured());
    log.clear();
    manager.OnMouseMove(At(16, 16));
    manager.OnMouseUp(At(16, 16), 1);
    EXPECT_EQ(log, (Log{"U OnHover 1", "U MouseUp 1"}));
    manager.CloseAll(false, false);
    delete w;
}

TEST(FrameManagerDeferred, AWidgetDeletedLaterWhileHoveredLeavesNoTrace)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard board(&log, "F", 0, 0, 100, 100);
    auto* w = new TestWidget(&log, "W", 10, 10, 20, 20);
    board.AddChild(w->self, nullptr);
    manager.OpenFrame(&board, false, false, false);
    manager.OnMouseMove(At(15, 15));
    ASSERT_EQ(board.mHoverWidget, w->self);
    // Hands the widget to the deferred queue. Update deletes it and must clear the board's hover
    // and its child list.
    manager.mDeferredQueue.push_back(w->Release());
    ASSERT_EQ(manager.Update(0.0f), HV_OK);
    EXPECT_EQ(board.mHoverWidget, nullptr);
    EXPECT_TRUE(board.mChildren.empty());
    log.clear();
    manager.OnMouseMove(At(16, 16));
    manager.OnMouseMove(At(150, 16));
    // After the deletion, the board itself is hovered, then un-hovered.
    EXPECT_EQ(log, (Log{"F OnHover 1", "F OnHover 0"}));
    manager.CloseAll(false, false);
    delete w;
}

TEST(FrameManagerCloseAll, ResetsActiveHoveredAndCaptureAndDeletesTheTrees)
{
    Log log;
    int deaths = 0;
    widget::FrameManager manager;
    auto* board = new RecordingBoard(&log, "F", 0, 0, 100, 100, &deaths);
    auto* dialog = new RecordingBoard(&log, "D", 0, 0, 50, 50, &deaths);
    auto* w = new TestWidget(&log, "W", 10, 10, 20, 20);
    w->self->mTakesCapture = 1;
    dialog->AddChild(w->self, nullptr);
    manager.OpenFrame(board, false, true, false);
    manager.PushDialog(dialog, false);
    manager.OnMouseMove(At(15, 15));
    manager.OnMouseDown(At(15, 15), 1);
    ASSERT_EQ(manager.GetCapture().mWidget, w->self);
    w->Release();
    log.clear();
    // Both flags are true, so each frame gets OnClose and is deleted, which gives two deaths. The
    // active frame, the hovered frame and the capture are all reset.
    ASSERT_EQ(manager.CloseAll(true, true), HV_OK);
    EXPECT_EQ(deaths, 2);
    // The hovered widget is told before Clear deletes it.
    EXPECT_EQ(log, (Log{"F OnClose", "F deleted", "D OnClose", "W OnClose", "W OnHover 0", "D OnChildHover 0",
                        "D deleted"}));
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_EQ(manager.GetHoveredFrame(), nullptr);
    EXPECT_EQ(manager.GetCapture().mWidget, nullptr);
    EXPECT_TRUE(manager.GetStack().empty());
    // With no capture left, a release is harmless and returns HV_OK.
    EXPECT_EQ(manager.OnMouseUp(At(15, 15), 1), HV_OK);
    delete w;
}

TEST(FrameTeardown, AFrameDeletedWhileOpenLeavesItsManager)
{
    Log log;
    widget::FrameManager manager;
    RecordingBoard below(&log, "B", 0, 0, 100, 100);
    auto* frame = new RecordingBoard(&log, "F", 0, 0, 100, 100);
    TestWidget w(&log, "W", 10, 10, 20, 20);
    w.self->mTakesCapture = 1;
    frame->AddChild(w.self, nullptr);
    manager.OpenFrame(&below, false, false, false);
    manager.OpenFrame(frame, false, true, false);
    // Queues a close without deletion, which the frame's own destruction must drop later.
    manager.CloseFrame(frame, false, true);
    manager.OnMouseMove(At(15, 15));
    manager.OnMouseDown(At(15, 15), 1);
    ASSERT_EQ(manager.GetHoveredFrame(), frame);
    // The frame is deleted by hand while it is open, hovered and holding the capture. The
    // expectations below show its teardown removing it from the stack, clearing the manager's
    // state and detaching W.
    delete frame;
    EXPECT_EQ(StackNames(manager), "B");
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_EQ(manager.GetHoveredFrame(), nullptr);
    EXPECT_EQ(manager.GetCapture().mWidget, nullptr);
    EXPECT_EQ(w.self->mFrame, nullptr);
    EXPECT_EQ(w.self->mParent, nullptr);
    // The queued close of the deleted frame was dropped with it.
    EXPECT_EQ(manager.Update(0.0f), HV_OK);
    log.clear();
    manager.OnMouseMove(At(16, 16));
    EXPECT_EQ(log, (Log{"B OnHover 1"}));
    manager.CloseAll(false, false);
}

// Counts its destruction, so the test can tell which child tasks the manager deletes.
class CountedTask : public base::Task
{
public:
    explicit CountedTask(int* deaths) : base::Task(false, false, true, false), mDeaths(deaths) {}
    ~CountedTask() override { ++*mDeaths; }
    int* mDeaths;
};

TEST(FrameTeardown, TheManagerUnlinksOpenFramesAndDeletesEveryChildTask)
{
    int deaths = 0;
    auto* manager = new widget::FrameManager;
    RecordingBoard board(nullptr, "F");
    manager->OpenFrame(&board, false, true, false);
    manager->AddChild(new CountedTask(&deaths));
    // Process moves the first task into mChildren, while the second one stays in mPendingChildren.
    manager->Process(0.0f);
    manager->AddChild(new CountedTask(&deaths));
    ASSERT_EQ(manager->mChildren.size(), 1u);
    ASSERT_EQ(manager->mPendingChildren.size(), 1u);
    // Deleting the manager must delete the tasks from both lists and unlink the board, which is
    // still open and owned by the test.
    delete manager;
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(board.mFrameManager, nullptr);
}
} // namespace
