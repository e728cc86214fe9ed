/*
 * Ties the game window to the widgets. It deletes the window, renderer, input, render target,
 * frame manager and root board it holds. It routes mouse, touch and key events to the frame
 * manager or to the focused widget's listener, and maps window points to logical coordinates. The
 * constructor makes this the current application, and the destructor tears down the widgets before
 * the renderer and the renderer before the window.
 */
#include "Framework/GameApplication.h"

#include "Core/Input/Win32/InputWin32.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/EndWatchdog.h"
#include "Framework/GameWindow.h"
#include "Framework/Widget/BaseBoard.h"
#include "Framework/Widget/DialogEffectsManager.h"
#include "Framework/Widget/FrameManager.h"
#include "Framework/Widget/WidgetListener.h"
#include "Platform/Win32/Input.h"

namespace framework
{
GameApplication::GameApplication()
{
    // Cleared in the destructor only while it still points here.
    sCurrent = this;
    // The registry then deletes the application before the resource manager.
    base::SingletoneBase::AddDependency(this, resource::ResourceManager::Instance());
}

GameApplication::~GameApplication()
{
    DeleteAll();
    ReleaseTarget();
    delete mInput;
    mInput = nullptr;
    // A root board whose Load failed never reached the frame manager.
    if (mRootBoard && !mRootBoardOpened)
        delete mRootBoard;
    mRootBoard = nullptr;
    delete mFrameManager;
    mFrameManager = nullptr;
    // Preloaded dialog animations hold mesh pictures of this renderer.
    widget::DialogEffectsManager::ClearIfCreated();
    delete mRender;
    mRender = nullptr;
    delete mWindow;
    mWindow = nullptr;
    if (sCurrent == this)
        sCurrent = nullptr;
}

// Release is called before delete. A null target makes this a no-op, so the destructor may call it
// after an earlier release.
void GameApplication::ReleaseTarget()
{
    if (!mTarget)
        return;
    mTarget->Release();
    delete mTarget;
    mTarget = nullptr;
}

// Fills every rectangle in mBars with opaque black and always returns HV_OK.
HVResultEnum GameApplication::DrawBars(render::Graphics* graphics)
{
    graphics->SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (const Rect& bar : mBars)
        graphics->FillRect(bar.x, bar.y, bar.width, bar.height);
    return HV_OK;
}

void GameApplication::OnActivate()
{
}

void GameApplication::OnDeactivate()
{
}

HVResultEnum GameApplication::Configure()
{
    return HV_OK;
}

// The mouse routes, like the key routes, answer 0 without a frame manager: a
// start that failed before making it still pumps the messages of one loop turn.
HVResultEnum GameApplication::OnMouseDown(const input::Point& position, int button)
{
    return mFrameManager ? mFrameManager->OnMouseDown(position, button) : HV_OK;
}

HVResultEnum GameApplication::OnMouseUp(const input::Point& position, int button)
{
    return mFrameManager ? mFrameManager->OnMouseUp(position, button) : HV_OK;
}

HVResultEnum GameApplication::OnDoubleClick(const input::Point& position, int button)
{
    return mFrameManager ? mFrameManager->OnDoubleClick(position, button) : HV_OK;
}

HVResultEnum GameApplication::OnMouseMove(const input::Point& position)
{
    return mFrameManager ? mFrameManager->OnMouseMove(position) : HV_OK;
}

HVResultEnum GameApplication::OnMouseDrag(const input::Point& position)
{
    return mFrameManager ? mFrameManager->OnMouseDrag(position) : HV_OK;
}

HVResultEnum GameApplication::OnMouseWheel(const input::Point& position, int delta)
{
    return mFrameManager ? mFrameManager->OnMouseWheel(position, delta) : HV_OK;
}

// Leaving the window is ignored at this level.
HVResultEnum GameApplication::OnMouseLeave(const input::Point&)
{
    return HV_OK;
}

namespace
{
// The listener of the active frame's focus widget, or null.
widget::WidgetListener* FocusListener(widget::FrameManager* frames)
{
    // A null at any step (no frame manager, no active frame or no focus widget) gives null, and
    // the key event is then dropped with HV_OK.
    if (!frames)
        return nullptr;
    widget::Frame* active = frames->GetActiveFrame();
    if (!active || !active->mFocusWidget)
        return nullptr;
    return active->mFocusWidget->mListener;
}
} // namespace

HVResultEnum GameApplication::OnKeyDown(int key)
{
    widget::WidgetListener* listener = FocusListener(mFrameManager);
    return listener ? listener->OnKeyDown(key) : HV_OK;
}

HVResultEnum GameApplication::OnKeyUp(int key)
{
    widget::WidgetListener* listener = FocusListener(mFrameManager);
    return listener ? listener->OnKeyUp(key) : HV_OK;
}

HVResultEnum GameApplication::OnChar(char32_t character)
{
    widget::WidgetListener* listener = FocusListener(mFrameManager);
    return listener ? listener->OnChar(wchar_t(character)) : HV_OK;
}

HVResultEnum GameApplication::OnPointerDown(const input::PointerRecord& pointer)
{
    // A touch acts as mouse button 1, and a touch move acts as a drag.
    return mFrameManager ? mFrameManager->OnMouseDown(pointer.position, 1) : HV_OK;
}

HVResultEnum GameApplication::OnPointerMove(const input::PointerRecord& pointer)
{
    return mFrameManager ? mFrameManager->OnMouseDrag(pointer.position) : HV_OK;
}

HVResultEnum GameApplication::OnPointerUp(const input::PointerRecord& pointer)
{
    return mFrameManager ? mFrameManager->OnMouseUp(pointer.position, 1) : HV_OK;
}

HVResultEnum GameApplication::OnPointerCancel(const input::PointerRecord&)
{
    // A cancelled touch is no release: what it pressed lets go without acting.
    return mFrameManager ? mFrameManager->CancelPress() : HV_OK;
}

// The offset is added before scaling. For example, scale 2, offset -10 and window x 15 give 10.
void GameApplication::ToLogical(input::Point& out, const input::Point& windowPoint)
{
    out.x = mScreenToLogicalScaleX * (windowPoint.x + mScreenToLogicalOffsetX);
    out.y = mScreenToLogicalScaleY * (windowPoint.y + mScreenToLogicalOffsetY);
}

// Copies the window-to-logical mapping. The client area's screen origin and size are added only
// when a window handle exists and both calls succeed.
ScreenLayout GameApplication::GetScreenLayout() const
{
    ScreenLayout layout;
    layout.scaleX = mScreenToLogicalScaleX;
    layout.scaleY = mScreenToLogicalScaleY;
    layout.offsetX = mScreenToLogicalOffsetX;
    layout.offsetY = mScreenToLogicalOffsetY;
    const HWND handle = mWindow ? mWindow->GetHandle() : nullptr;
    POINT origin{0, 0};
    RECT client{};
    if (!handle || !ClientToScreen(handle, &origin) || !GetClientRect(handle, &client))
        return layout; // no window yet: the mapping alone
    layout.clientX = origin.x;
    layout.clientY = origin.y;
    layout.clientWidth = client.right - client.left;
    layout.clientHeight = client.bottom - client.top;
    return layout;
}

// Orientations 1 and 3 turn the point a quarter turn either way within the client area. Any other
// value, or no window, passes the point through unchanged. For example, client width 800,
// orientation 1 and point (10, 20) give (780, 10).
void GameApplication::ApplyOrientation(input::Point& out, const input::Point& point, int orientation)
{
    if (orientation == 1 && mWindow)
        out = {float(mWindow->GetClientWidth()) - point.y, point.x};
    else if (orientation == 3 && mWindow)
        out = {point.y, float(mWindow->GetClientHeight()) - point.x};
    else
        out = point;
}

// Replaces the root board. An opened board is closed through the frame manager, and one never
// opened is deleted here. This needs a frame manager and a non-null board. The new board is held
// before Load, so after a failed Load it stays held but unopened, for the next call or the
// destructor to delete.
HVResultEnum GameApplication::SetRootBoard(widget::BaseBoard* board)
{
    if (mRootBoard)
    {
        if (mRootBoardOpened)
            mFrameManager->CloseFrame(mRootBoard, true, true);
        else
            delete mRootBoard; // never opened: the frame manager does not know it
    }
    mRootBoard = board;
    mRootBoardOpened = false;
    board->SetHitRect(mLayoutX, mLayoutY, mLayoutWidth, mLayoutHeight);
    const HVResultEnum loaded = board->Load();
    if (loaded != HV_OK)
        return loaded;
    // The open is only queued. Once the flag is set, the destructor no longer deletes the board
    // itself.
    mFrameManager->QueueOpenRequest(board, widget::FrameManager::kBoard, true);
    mRootBoardOpened = true;
    return HV_OK;
}
} // namespace framework
