/*
 * Keeps the stack of open frames, with boards at the bottom, frames above boards next and modal
 * dialogs on top. Frames are updated and drawn bottom up, and pointer events are routed top down
 * until a hit test handles them or a modal dialog stops them; a captured widget takes every
 * pointer event instead. Opens and closes run at once or are queued, and Update runs the queued
 * ones after the frames' own updates. The held button, the pressed frame and the capture let a
 * press be cancelled when its frame starts leaving.
 */
#include "Framework/Widget/FrameManager.h"

#include "Core/Base/LogMessage.h"
#include "Framework/Layer/Layer.h"
#include "Framework/Widget/Frame.h"
#include "Framework/Widget/WidgetListener.h"

#include <algorithm>
#include <utility>

namespace widget
{
namespace
{
// Runs double-buffered requests until the current queue stays empty. Requests
// made meanwhile go to the other queue and run in a later round. Each request
// leaves its queue before it runs; on a failure the unexecuted rest stays
// queued ahead of the newer requests, so nothing runs twice or is lost.
template <class Request, class Execute>
HVResultEnum RunRequests(std::array<std::vector<Request>, 2>& queues, int& current, Execute execute)
{
    // Example: queue 0 holds [x, y, w]. While x runs it queues z, which lands in queue 1, and then
    // y fails. Queue 0 becomes [w, z], queue 1 is emptied, and current points at queue 0 again; y
    // is gone because it left before it ran.
    while (!queues[current].empty())
    {
        const int taken = current;
        // Flipped before anything runs, so requests made during execution collect in the other
        // queue and never in the one being drained.
        current ^= 1;
        std::vector<Request>& queue = queues[taken];
        while (!queue.empty())
        {
            // Copied, because the erase that follows invalidates any reference into the vector.
            const Request request = queue.front();
            queue.erase(queue.begin());
            if (const HVResultEnum result = execute(request); result != HV_OK)
            {
                std::vector<Request>& newer = queues[current];
                queue.insert(queue.end(), newer.begin(), newer.end());
                newer.clear();
                current = taken;
                return result;
            }
        }
    }
    return HV_OK;
}

template <class Request>
void EraseRequestsFor(std::array<std::vector<Request>, 2>& queues, const Frame* frame)
{
    // Both queues are cleaned, because a frame's requests may sit in either one.
    for (std::vector<Request>& queue : queues)
        std::erase_if(queue, [frame](const Request& request) { return request.mFrame == frame; });
}

HVResultEnum OpenChildren(Frame* frame, FrameManager* manager)
{
    // The first child that fails stops the walk; the children after it keep their old manager.
    for (size_t i = 0; i < frame->mChildren.size(); ++i)
    {
        if (const HVResultEnum result = frame->mChildren[i]->SetFrameManager(manager); result != HV_OK)
            return result;
    }
    return HV_OK;
}
} // namespace

FrameManager::FrameManager() : base::Task(false, false, true, false)
{
}

// Frames still stacked lose their link to this manager, so their destructors later do not call
// Forget on it.
FrameManager::~FrameManager()
{
    DeleteAll();
    for (const StackEntry& entry : mStack)
    {
        if (entry.mFrame->mFrameManager == this)
            entry.mFrame->mFrameManager = nullptr;
    }
    mStack.clear();
    ReleaseCapture();
    DeleteChildren();
    for (base::Task* task : mPendingChildren)
        delete task;
    mPendingChildren.clear();
    // The pointer is cleared before the delete, so the manager no longer names the cursor frame
    // while it is destroyed.
    if (mOwnsCursorFrame)
    {
        Frame* cursor = mCursorFrame;
        mCursorFrame = nullptr;
        delete cursor;
    }
}

int FrameManager::FindFrame(const Frame* frame) const
{
    for (size_t i = 0; i < mStack.size(); ++i)
    {
        if (mStack[i].mFrame == frame)
            return static_cast<int>(i);
    }
    return -1;
}

void FrameManager::QueueOpenRequest(Frame* frame, int kind, bool activate)
{
    // Goes into whichever queue is collecting now; RunOpenRequests executes it during Update.
    mOpenRequests[mOpenIndex].push_back({frame, kind, static_cast<uint8_t>(activate)});
}

HVResultEnum FrameManager::InsertAndOpen(Frame* frame, int kind)
{
    // A repeated open changes nothing and calls no listener. OpenFrame still activates the frame
    // when asked.
    if (FindFrame(frame) >= 0)
    {
        HV_LOG(L"A frame already open was opened again; it keeps its place\n");
        return HV_OK;
    }

    auto firstOf = [this](auto predicate) {
        return std::find_if(mStack.begin(), mStack.end(), predicate);
    };
    // Cleared so that a reopened frame takes presses and keys again.
    frame->mLeaving = false;
    const StackEntry entry{frame, kind};
    // Only the top entry decides. With [Board, Above, Dialog], a new above-boards frame goes
    // before the first dialog, giving [Board, Above, Above2, Dialog]. A new board goes before the
    // first non-board, giving [Board, Board2, Above, Dialog].
    if (kind == kAboveBoards && !mStack.empty() && mStack.back().mKind == kModalDialog)
        mStack.insert(firstOf([](const StackEntry& e) { return e.mKind == kModalDialog; }), entry);
    else if (kind == kBoard && !mStack.empty() && mStack.back().mKind != kBoard)
        mStack.insert(firstOf([](const StackEntry& e) { return e.mKind != kBoard; }), entry);
    else
        mStack.push_back(entry);

    // Linked before OnOpen, so the listener already finds the frame open.
    frame->mFrameManager = this;
    if (frame->mListener)
    {
        if (const HVResultEnum result = frame->mListener->OnOpen(); result != HV_OK)
            return result;
    }
    return OpenChildren(frame, this);
}

HVResultEnum FrameManager::Activate(Frame* frame)
{
    if (mActiveFrame == frame)
        return HV_OK;
    if (Frame* old = mActiveFrame; old && old->mActive)
    {
        old->mActive = 0;
        if (const HVResultEnum result = old->OnDeactivate(); result != HV_OK)
            return result;
    }
    mActiveFrame = frame;
    // A frame whose flag is still set, such as one closed while active, gets no second OnActivate.
    if (frame && !frame->mActive)
    {
        frame->mActive = 1;
        return frame->OnActivate();
    }
    return HV_OK;
}

HVResultEnum FrameManager::OpenFrame(Frame* frame, bool aboveBoards, bool activate, bool queued)
{
    const int kind = aboveBoards ? kAboveBoards : kBoard;
    if (queued)
    {
        QueueOpenRequest(frame, kind, activate);
        return HV_OK;
    }
    if (const HVResultEnum result = InsertAndOpen(frame, kind); result != HV_OK)
        return result;
    return activate ? Activate(frame) : HV_OK;
}

HVResultEnum FrameManager::PushDialog(Frame* frame, bool queued)
{
    if (queued)
    {
        QueueOpenRequest(frame, kModalDialog, true);
        return HV_OK;
    }
    if (const HVResultEnum result = InsertAndOpen(frame, kModalDialog); result != HV_OK)
        return result;
    // A dialog pushed at once is always activated.
    return Activate(frame);
}

HVResultEnum FrameManager::CloseFrame(Frame* frame, bool deleteFrame, bool queued)
{
    if (queued)
    {
        mCloseRequests[mCloseIndex].push_back({frame, static_cast<uint8_t>(deleteFrame)});
        return HV_OK;
    }
    // A frame that is not stacked still has the hover refreshed, then the close reports HV_FAIL,
    // or the refresh's own error.
    if (FindFrame(frame) < 0)
    {
        const HVResultEnum result = RefreshHover();
        return result != HV_OK ? result : HV_FAIL;
    }

    if (mHoveredFrame == frame)
        mHoveredFrame = nullptr;
    // The frame keeps its active flag: reopening it does not activate it again.
    if (mActiveFrame == frame)
        mActiveFrame = nullptr;
    // The capture is dropped only when the captured widget lies inside this frame.
    ReleaseCaptureWithin(frame);

    if (const HVResultEnum result = Unlink(frame, true); result != HV_OK)
        return result;
    // Unlink has already cleared the frame's manager link, so its destructor does not call Forget.
    if (deleteFrame)
        delete frame;
    return HV_OK;
}

HVResultEnum FrameManager::Unlink(Frame* frame, bool notify)
{
    // On a failure here the frame stays stacked and linked.
    if (notify)
    {
        if (frame->mListener)
        {
            if (const HVResultEnum result = frame->mListener->OnClose(); result != HV_OK)
                return result;
        }
        if (const HVResultEnum result = OpenChildren(frame, nullptr); result != HV_OK)
            return result;
    }
    frame->mFrameManager = nullptr;
    if (const int index = FindFrame(frame); index >= 0)
        mStack.erase(mStack.begin() + index);
    return HV_OK;
}

HVResultEnum FrameManager::CloseAll(bool deleteFrames, bool clear)
{
    // Nothing may keep naming a frame that is closed, let alone deleted.
    ReleaseCapture();
    mActiveFrame = nullptr;
    mHoveredFrame = nullptr;

    const std::vector<StackEntry> open = mStack;
    for (const StackEntry& entry : open)
    {
        Frame* frame = entry.mFrame;
        if (FindFrame(frame) < 0)
            continue;
        // Off the stack before anything is deleted, so a failure below leaves
        // no dead entry behind.
        if (const HVResultEnum result = Unlink(frame, deleteFrames || clear); result != HV_OK)
            return result;
        if (clear)
        {
            if (const HVResultEnum result = frame->Clear(deleteFrames, clear, 1); result != HV_OK)
                return result;
        }
        if (deleteFrames)
            delete frame;
    }
    mStack.clear();
    return HV_OK;
}

HVResultEnum FrameManager::Leave(Frame* frame)
{
    if (!frame || frame->mLeaving || FindFrame(frame) < 0)
        return HV_OK; // not open, or already going
    frame->mLeaving = true;
    // Whatever it was pressed on lets go without acting.
    const bool holdsPress = (mCapture.mWidget && frame->Contains(mCapture.mWidget)) || mPressedFrame == frame;
    return holdsPress ? CancelPress() : HV_OK;
}

HVResultEnum FrameManager::RunOpenRequests()
{
    return RunRequests(mOpenRequests, mOpenIndex, [this](const OpenRequest& request) {
        switch (request.mKind)
        {
        case kBoard:
            return OpenFrame(request.mFrame, false, request.mActivate != 0, false);
        case kAboveBoards:
            return OpenFrame(request.mFrame, true, request.mActivate != 0, false);
        case kModalDialog:
            return PushDialog(request.mFrame, false);
        default:
            // A request of unknown kind is dropped as done.
            return HV_OK;
        }
    });
}

HVResultEnum FrameManager::RunCloseRequests()
{
    return RunRequests(mCloseRequests, mCloseIndex, [this](const CloseRequest& request) {
        return CloseFrame(request.mFrame, request.mDelete != 0, false);
    });
}

// The order is frames, cursor frame, queued opens, queued closes, deletions; the count rises only
// after all of them succeed. DialogAnimEffects compares this count to tell an update begun within
// the same frame.
HVResultEnum FrameManager::Update(float dt)
{
    // A snapshot: listeners may open and close frames at once meanwhile.
    const std::vector<StackEntry> open = mStack;
    for (const StackEntry& entry : open)
    {
        if (FindFrame(entry.mFrame) < 0)
            continue;
        if (const HVResultEnum result = entry.mFrame->UpdateTree(dt); result != HV_OK)
            return result;
    }
    if (mCursorFrame)
    {
        if (const HVResultEnum result = mCursorFrame->UpdateTree(dt); result != HV_OK)
            return result;
    }
    if (const HVResultEnum result = RunOpenRequests(); result != HV_OK)
        return result;
    if (const HVResultEnum result = RunCloseRequests(); result != HV_OK)
        return result;
    DeleteAll();
    ++mUpdatesDone;
    return HV_OK;
}

HVResultEnum FrameManager::Draw(render::Graphics* graphics)
{
    const std::vector<StackEntry> open = mStack;
    for (const StackEntry& entry : open)
    {
        if (FindFrame(entry.mFrame) < 0 || !entry.mFrame->mLayer)
            continue;
        if (const HVResultEnum result = entry.mFrame->mLayer->Render(graphics); result != HV_OK)
            return result;
    }
    // The cursor frame is drawn last, over every stacked frame.
    if (mCursorFrame && mCursorFrame->mLayer)
        return mCursorFrame->mLayer->Render(graphics);
    return HV_OK;
}

void FrameManager::SetCapture(const CaptureInfo& capture)
{
    // Moving the capture to another widget clears the old widget's flags first; capturing the same
    // widget again keeps them.
    if (mCapture.mWidget && mCapture.mWidget != capture.mWidget)
        ReleaseCapture();
    mCapture = capture;
    if (Widget* widget = mCapture.mWidget)
    {
        widget->mCaptured = 1;
        widget->mCaptureHolder = this;
    }
}

void FrameManager::ReleaseCapture()
{
    if (Widget* widget = mCapture.mWidget)
    {
        widget->mCaptured = 0;
        widget->mCaptureHolder = nullptr;
    }
    mCapture.mWidget = nullptr;
    mCapture.mLayer = nullptr;
}

void FrameManager::ReleaseCaptureWithin(const Widget* root)
{
    if (mCapture.mWidget && root->Contains(mCapture.mWidget))
        ReleaseCapture();
}

// Unlike ReleaseCapture, this leaves the widget's own capture flags untouched.
void FrameManager::ForgetCapturedWidget(const Widget* widget)
{
    if (mCapture.mWidget == widget)
    {
        mCapture.mWidget = nullptr;
        mCapture.mLayer = nullptr;
    }
}

void FrameManager::Forget(Frame* frame)
{
    // Drops every reference the manager holds to the frame: stack entries, queued requests in both
    // queues, active, hovered, pressed, and a capture inside it.
    std::erase_if(mStack, [frame](const StackEntry& entry) { return entry.mFrame == frame; });
    EraseRequestsFor(mOpenRequests, frame);
    EraseRequestsFor(mCloseRequests, frame);
    if (mActiveFrame == frame)
        mActiveFrame = nullptr;
    if (mHoveredFrame == frame)
        mHoveredFrame = nullptr;
    if (mPressedFrame == frame)
        mPressedFrame = nullptr;
    ReleaseCaptureWithin(frame);
}

Frame* FrameManager::GetTopDialog() const
{
    for (auto entry = mStack.rbegin(); entry != mStack.rend(); ++entry)
    {
        if (entry->mFrame->mLeaving)
            continue; // asked to close: it answers nothing more
        // Only the topmost frame that is not leaving decides. With [Dialog, Board(leaving)], the
        // dialog is returned; with [Dialog, Board], nothing is returned.
        return entry->mKind == kModalDialog ? entry->mFrame : nullptr;
    }
    return nullptr;
}

HVResultEnum FrameManager::OnMouseDown(const input::Point& position, int button)
{
    return Press(Event::kDown, position, button);
}

HVResultEnum FrameManager::OnDoubleClick(const input::Point& position, int button)
{
    return Press(Event::kDoubleClick, position, button);
}

HVResultEnum FrameManager::Press(Event event, const input::Point& position, int button)
{
    // Another button's press is routed, but the held press stays the one
    // its own button ends.
    if (mHeldButton == kNoButton || mHeldButton == button)
    {
        mHeldButton = button;
        mPressedFrame = nullptr;
    }
    return Route(event, position, button);
}

HVResultEnum FrameManager::OnMouseUp(const input::Point& position, int button)
{
    // A release of another button is dropped and never routed.
    if (mHeldButton != kNoButton && button != mHeldButton)
        return HV_OK; // not the button that holds the press
    mHeldButton = kNoButton;
    mPressedFrame = nullptr;
    return Route(Event::kUp, position, button);
}

HVResultEnum FrameManager::CancelPress()
{
    if (mHeldButton == kNoButton)
        return HV_OK; // nothing held
    // The held state is cleared first, so a second cancel finds nothing held.
    const int button = std::exchange(mHeldButton, kNoButton);
    Frame* pressed = std::exchange(mPressedFrame, nullptr);
    if (Widget* captured = mCapture.mWidget)
    {
        // No longer over it, the widget's release lets go without a click.
        captured->mHover = 0;
        if (captured->mListener)
            if (const HVResultEnum result = captured->mListener->OnHover(false); result != HV_OK)
                return result;
        // The release's own look at the hover would find a still pointer
        // over the widget again and make the release a click: the hover is
        // looked at only once the release is done.
        mCancellingPress = true;
        // The release goes to the captured listener at the last known pointer position.
        const HVResultEnum released = RouteCaptured(Event::kUp, mLastPointer, button);
        mCancellingPress = false;
        if (released != HV_OK)
            return released;
        return RefreshHover();
    }
    // Without a capture, the frame that took the press is told, but only if it is still stacked.
    if (!pressed || FindFrame(pressed) < 0)
        return HV_OK; // the press landed on nothing, or its frame is gone
    return pressed->OnPressCancelled();
}

HVResultEnum FrameManager::OnMouseMove(const input::Point& position)
{
    return Route(Event::kMove, position, 0);
}

HVResultEnum FrameManager::OnMouseDrag(const input::Point& position)
{
    return Route(Event::kDrag, position, 0);
}

HVResultEnum FrameManager::OnMouseWheel(const input::Point& position, int delta)
{
    return Route(Event::kWheel, position, delta);
}

HVResultEnum FrameManager::RefreshHover()
{
    if (mCancellingPress)
        return HV_OK; // looked at once the cancelled release is done
    const input::Point position = mLastPointer;
    // Replays a move at the last position, so the hit tests set the hover anew.
    return OnMouseMove(position);
}

HVResultEnum FrameManager::RouteCaptured(Event event, const input::Point& position, int extra)
{
    WidgetListener* listener = mCapture.mWidget->mListener;
    if (!listener)
        return HV_OK;
    const math::Vector3 point = mCapture.ToCaptureSpace(math::Vector3(position.x, position.y, 0.0f));
    switch (event)
    {
    case Event::kDown:
        return listener->OnCapturedMouseDown(&mCapture, point, extra);
    case Event::kUp:
        return listener->OnCapturedMouseUp(&mCapture, point, extra);
    case Event::kDoubleClick:
        return listener->OnCapturedDoubleClick(&mCapture, point, extra);
    case Event::kMove:
        return listener->OnCapturedMouseMove(&mCapture, point);
    case Event::kDrag:
        return listener->OnCapturedMouseDrag(&mCapture, point);
    case Event::kWheel:
        return listener->OnCapturedMouseWheel(&mCapture, point, extra);
    }
    return HV_OK;
}

HVResultEnum FrameManager::HitTestFrame(Frame* frame, Event event, const input::Point& position, int extra,
                                        bool& handled)
{
    layer::Layer* root = frame->mLayer;
    if (!root)
        return HV_OK;
    const math::Vector3 point(position.x, position.y, 0.0f);
    switch (event)
    {
    case Event::kDown:
    case Event::kDoubleClick:
        // Listeners see a double click as a press.
        return root->StartHitTest(point, layer::OnMouseDown{extra}, handled);
    case Event::kUp:
        return root->StartHitTest(point, layer::OnMouseUp{extra}, handled);
    case Event::kMove:
        return root->StartHitTest(point, layer::OnMouseMove{}, handled);
    case Event::kDrag:
        return root->StartHitTest(point, layer::OnMouseDrag{}, handled);
    case Event::kWheel:
        return root->StartHitTest(point, layer::OnMouseWheel{extra}, handled);
    }
    return HV_OK;
}

HVResultEnum FrameManager::Route(Event event, const input::Point& position, int extra)
{
    // Stored before anything else; RefreshHover and CancelPress replay events at this position.
    mLastPointer = position;
    if (mCursorFrame && mCursorFrame->mLayer)
    {
        mCursorFrame->mLayer->SetX(position.x);
        mCursorFrame->mLayer->SetY(position.y);
    }

    // A capture bypasses every hit test, including for frames that are leaving.
    if (mCapture.mWidget)
        return RouteCaptured(event, position, extra);

    // Top down over a snapshot: a listener may close frames at once.
    const std::vector<StackEntry> open = mStack;
    for (size_t i = open.size(); i-- > 0;)
    {
        Frame* frame = open[i].mFrame;
        // Closed meanwhile, or asked to close: what lies under it takes the event.
        if (FindFrame(frame) < 0 || frame->mLeaving)
            continue;
        bool handled = false;
        if (const HVResultEnum result = HitTestFrame(frame, event, position, extra, handled); result != HV_OK)
            return result;
        if (handled)
        {
            // Only a press of the held button marks the frame; for presses, extra is the button.
            if ((event == Event::kDown || event == Event::kDoubleClick) && extra == mHeldButton)
                mPressedFrame = frame;
            return HV_OK;
        }
        // An unhandled event stops at a modal dialog and never reaches the frames beneath it.
        if (open[i].mKind == kModalDialog)
            break;
    }

    if (event == Event::kDown && mActiveFrame)
    {
        const int index = FindFrame(mActiveFrame);
        // A press that nothing handled deactivates the active frame, unless that frame is a
        // stacked modal dialog.
        if (index < 0 || mStack[static_cast<size_t>(index)].mKind != kModalDialog)
        {
            Frame* active = mActiveFrame;
            mActiveFrame = nullptr;
            if (active->mActive)
            {
                active->mActive = 0;
                return active->OnDeactivate();
            }
        }
    }
    else if ((event == Event::kMove || event == Event::kDrag) && mHoveredFrame)
    {
        // An unhandled move or drag takes the hover away from the frame that had it.
        if (const HVResultEnum result = mHoveredFrame->SetHover(nullptr); result != HV_OK)
            return result;
        mHoveredFrame = nullptr;
    }
    return HV_OK;
}
} // namespace widget
