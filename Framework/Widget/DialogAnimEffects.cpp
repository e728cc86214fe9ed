#include "Framework/Widget/DialogAnimEffects.h"

#include "Framework/Animation/LayerAnim.h"
#include "Framework/Layer/Layer.h"
#include "Framework/Widget/Dialog.h"
#include "Framework/Widget/DialogAnimEffectsData.h"
#include "Framework/Widget/FrameManager.h"

#include <utility>

namespace widget
{
DialogAnimEffects::DialogAnimEffects()
    : DialogEffects(true, false, true, false)
{
}

DialogAnimEffects::~DialogAnimEffects() = default;

HVResultEnum DialogAnimEffects::SetDialog(Dialog*) { return HV_FAIL; }

HVResultEnum DialogAnimEffects::Init(Dialog* dialog, DialogAnimEffectsData* data)
{
    mDialog = dialog;
    if (data->mPreload)
    {
        mShowAnim = data->mShowAnim;
        mHideAnim = data->mHideAnim;
    }
    else
    {
        if (const HVResultEnum result = DialogAnimEffectsData::Fetch(data->mShowAnimName, mShowAnim); result != HV_OK)
            return result;
        if (const HVResultEnum result = DialogAnimEffectsData::Fetch(data->mHideAnimName, mHideAnim); result != HV_OK)
            return result;
    }
    if (!mShowAnim || !mHideAnim || mShowAnim->mLayers.size() != 1 || mHideAnim->mLayers.size() != 1)
        return HV_FAIL;
    return HV_OK;
}

HVResultEnum DialogAnimEffects::Play(const resource::ResourceHandle<animation::AnimData>& anim, int state)
{
    if (!anim || anim->mLayers.empty() || !mDialog)
        return HV_FAIL;
    layer::Layer& dialogLayer = *mDialog->mLayer;
    if (state == kShowing)
        mLaidOut = {dialogLayer.mPosition, dialogLayer.mRotation, dialogLayer.mScale,
                    dialogLayer.mOpacity,  dialogLayer.mColor,    dialogLayer.mTintAmount};
    // A running animation is replaced, never leaked.
    mAnim = std::make_unique<animation::LayerAnim>(&dialogLayer, anim->mLayers[0].get());
    mTime = anim->mStartTime;
    mStartTime = anim->mStartTime;
    mEndTime = anim->mEndTime;
    mAnim->Apply(mTime);
    mState = state;
    if (const FrameManager* manager = mDialog->mFrameManager)
        mBegunAfter = manager->UpdatesDone();
    return HV_OK;
}

HVResultEnum DialogAnimEffects::Show() { return Play(mShowAnim, kShowing); }

void DialogAnimEffects::StandWhole()
{
    if (!mDialog || !mDialog->mLayer)
        return;
    layer::Layer& dialogLayer = *mDialog->mLayer;
    dialogLayer.mPosition = mLaidOut.position;
    dialogLayer.mRotation = mLaidOut.rotation;
    dialogLayer.mScale = mLaidOut.scale;
    dialogLayer.mOpacity = mLaidOut.opacity;
    dialogLayer.mColor = mLaidOut.color;
    dialogLayer.mTintAmount = mLaidOut.tintAmount;
    dialogLayer.MarkTransformChanged();
}

HVResultEnum DialogAnimEffects::Hide()
{
    if (mState == kShowing)
    {
        mHideRequested = true;
        return HV_OK;
    }
    // Already hiding or done: the dialog has stored its delete flag, and a
    // second hide must not restart the transition.
    if (mState == kHiding || mState == kDone)
        return HV_OK;
    return Play(mHideAnim, kHiding);
}

HVResultEnum DialogAnimEffects::Update(float dt)
{
    if (mState != kShowing && mState != kHiding)
        return HV_OK;
    // A key or a tap handled at the frame's start began it: the frame's step
    // passed before that, and a slow frame would cut the transition short.
    const FrameManager* manager = mDialog ? mDialog->mFrameManager : nullptr;
    const std::optional<uint64_t> begunAfter = std::exchange(mBegunAfter, std::nullopt);
    if (manager && begunAfter == manager->UpdatesDone())
        dt = 0.0f;
    mTime += dt;
    // Past its bound a transition is over, wherever its animation stands.
    const bool over = mTime >= mEndTime || mTime - mStartTime >= kMaxTransitionSeconds;
    if (mTime >= mEndTime)
        mTime = mEndTime;
    if (mAnim)
        mAnim->Apply(mTime);
    if (!over)
        return HV_OK;
    mAnim.reset();
    if (mState == kShowing)
    {
        // Shown, the dialog stands whole as laid out: keys past the
        // animation's end would leave it see-through or out of sight.
        StandWhole();
        if (mDialog)
            if (const HVResultEnum result = mDialog->OnShown(); result != HV_OK)
                return result;
        mState = kShown;
        if (mHideRequested)
        {
            mHideRequested = false;
            return Hide();
        }
        return HV_OK;
    }
    if (mDialog)
        if (const HVResultEnum result = mDialog->Close(); result != HV_OK)
            return result;
    mState = kDone;
    Stop();
    return HV_OK;
}
} // namespace widget
