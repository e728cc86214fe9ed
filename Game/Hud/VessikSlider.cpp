/*
 * A horizontal slider built from two layers of a layered image, a bar and a thumb, that acts as
 * its own control, widget listener and hit-test listener. Load wires those roles, places the
 * pictures and derives the thumb's travel range mThumbMinX..mThumbMaxX, which ValueAt, XForValue
 * and ClampX map to and from values. A press on the bar starts a timed glide of the thumb toward
 * the press, while a press on the thumb drags it directly. Update advances the glide with a cosine
 * ease, squeezes a dragged thumb and switches the sparkle effect. After Load, PlaceThumb is the
 * one method that moves the thumb holder, trimming the bar and moving the sparkle with it.
 */
#include "Game/Hud/VessikSlider.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Math/MathFunctions.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Framework/GameApplication.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/ParticlesLayer.h"
#include "Framework/Widget/CaptureInfo.h"
#include "Game/Hud/SliderLayer.h"
#include "Game/Units/EmitterStates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr int kEmitterPlay = 1;
constexpr int kEmitterFinishCycle = 2;
constexpr int kEmitterPositionAbsolute = 0;

// Returns HV_FAIL when there is no application or it has no renderer; otherwise the application
// loads the named layer's picture and fills info with the layer's rectangle.
HVResultEnum LoadPicture(const std::wstring& name, file::ImageContainer* container, render::Image** picture,
                         base::ImageInfo* info)
{
    framework::GameApplication* application = framework::GameApplication::Current();
    if (!application || !application->mRender)
        return HV_FAIL;
    return application->LoadLayerImage(name, container, picture, info);
}
} // namespace

VessikSlider::VessikSlider()
{
    // The control's states are this slider's own picture slots, which Load fills with the bar and
    // the thumb holder.
    mSlider = this;
    mStates = mPictures;
    mStateCount = kPictureCount;
}

VessikSlider::~VessikSlider()
{
    // The thumb picture is the slider's own; the holder (a state) lets go of it first.
    if (mThumbPicture)
    {
        if (layer::Layer* parent = mThumbPicture->GetParent())
            parent->RemoveChild(mThumbPicture);
        delete mThumbPicture;
        mThumbPicture = nullptr;
    }
    // Load points the control layer's hit listener at this object. It is cleared only while it
    // still does, so a listener set by other code is left alone.
    auto* own = static_cast<layer::Layer*>(static_cast<gui::GameControl*>(this));
    if (own->mHitListener == static_cast<widget::WidgetHitTestListener*>(this))
        own->mHitListener = nullptr;
}

widget::ClassId& VessikSlider::GetClassId()
{
    // Built once, with Slider's id as its parent.
    static widget::ClassId id(&widget::Slider::GetClassId());
    return id;
}

HVResultEnum VessikSlider::Load(file::ImageContainer* container, const std::wstring& bar, const std::wstring& thumb)
{
    auto* control = static_cast<gui::GameControl*>(this);
    auto* hitFace = static_cast<widget::WidgetHitTestListener*>(this);
    widget::Slider::SetListener(static_cast<widget::WidgetListener*>(this), false);
    widget::Slider::SetLayer(control, false, true);
    // The listener, the layer and the hit-test widget must be set before InitWithContainer, which
    // is handed the same objects.
    WidgetHitTestListener::mWidget = mSlider;
    if (const HVResultEnum result = InitWithContainer(container, mSlider, hitFace, control, false); result != HV_OK)
        return result;
    // The bar and the thumb have no listener: their presses reach the control's.
    static_cast<layer::Layer*>(control)->mHitListener = hitFace;

    if (!bar.empty())
    {
        render::Image* picture = nullptr;
        base::ImageInfo info;
        if (const HVResultEnum result = LoadPicture(bar, container, &picture, &info); result != HV_OK)
            return result;
        // The bar's source size starts as the whole picture; PlaceThumb later narrows its width to
        // end at the thumb.
        mBar = new SliderLayer(picture, true);
        mBar->mSourceWidth = float(picture->GetWidth());
        mBar->mSourceHeight = float(picture->GetHeight());
        mBar->SetPosition(info.x, info.y, 0.0f);
        mPictures[kBarPicture] = mBar;
        GrowUnion(info);
    }
    if (!thumb.empty())
    {
        render::Image* picture = nullptr;
        base::ImageInfo info;
        if (const HVResultEnum result = LoadPicture(thumb, container, &picture, &info); result != HV_OK)
            return result;
        const float w = float(picture->GetWidth());
        const float h = float(picture->GetHeight());
        mThumbPicture = new layer::ImageLayer(picture, true);
        // The picture's top-left lands on the layer's rectangle: for info.x 100 and a 40-wide
        // thumb, the holder sits at 120 - kThumbOffset and the picture at kThumbOffset - 20, which
        // sum to 100. The holder's origin, about which Update scales, is the thumb's centre
        // shifted left by kThumbOffset.
        mThumbPicture->SetPosition(kThumbOffset - w / 2.0f, -h / 2.0f, 0.0f);
        mThumbHolder = new layer::ImageLayer;
        mThumbHolder->SetPosition(info.x + w / 2.0f - kThumbOffset, info.y + h / 2.0f, 0.0f);
        mThumbHolder->AddChild(mThumbPicture);
        mPictures[kThumbHolder] = mThumbHolder;
        GrowUnion(info);
    }
    CenterOnStates();

    if (mBar && mThumbPicture)
    {
        const int thumbWidth = mThumbPicture->GetImage()->GetWidth();
        const int barWidth = mBar->GetImage()->GetWidth();
        // Integer halving: a 41-wide thumb gives 20.
        mHalfThumbWidth = float(thumbWidth / 2);
        mThumbMinX = mBar->mPosition.x + mHalfThumbWidth;
        // For a bar at x 10 that is 200 wide and a 40-wide thumb: min 30, max 190 - kThumbOffset.
        // These are holder positions, not picture edges.
        mThumbMaxX = mThumbMinX + float(barWidth - thumbWidth) - kThumbOffset;
    }

    // No sparkle effect in the library: the slider works without one.
    if (render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(kSparkleEffect))
    {
        emitter->SetLoopMode(emitterstate::kLoopForever);
        mSparkle = emitter;
        // Added with kModeNoHit, so the sparkle never takes a press meant for the bar or the
        // thumb.
        mSparkleLayer = new layer::ParticlesLayer;
        mSparkleLayer->SetEmitter(emitter, true);
        if (const HVResultEnum result = AddLayer(mSparkleLayer, kModeNoHit, nullptr); result != HV_OK)
            return result;
    }
    // A freshly loaded slider starts at its maximum value.
    return SetValueChanged(mMaximum, true);
}

// The first rectangle is taken as it is; later ones grow the union to their bounding box. For
// (0,0,100,20) followed by (90,-5,30,30), right is 120 and bottom 25, giving (0,-5,120,30). Values
// are truncated to whole units.
void VessikSlider::GrowUnion(const base::ImageInfo& info)
{
    const int32_t x = int32_t(info.x);
    const int32_t y = int32_t(info.y);
    const int32_t width = int32_t(info.w);
    const int32_t height = int32_t(info.h);
    if (!mUnionValid)
    {
        mUnionX = x;
        mUnionY = y;
        mUnionWidth = width;
        mUnionHeight = height;
        mUnionValid = 1;
        return;
    }
    const int32_t right = std::max(mUnionX + mUnionWidth, x + width);
    const int32_t bottom = std::max(mUnionY + mUnionHeight, y + height);
    mUnionX = std::min(mUnionX, x);
    mUnionY = std::min(mUnionY, y);
    mUnionWidth = right - mUnionX;
    mUnionHeight = bottom - mUnionY;
}

// Linear and unclamped, so callers pass x through ClampX first. For values 0..100 over holder
// positions 30..170, x 100 gives 50.
float VessikSlider::ValueAt(float x) const
{
    // A bar no wider than the thumb leaves no range to divide by.
    if (mThumbMaxX <= mThumbMinX)
        return mMinimum;
    return mMinimum + (mMaximum - mMinimum) * (x - mThumbMinX) / (mThumbMaxX - mThumbMinX);
}

// The inverse of ValueAt. An empty range on either side puts the thumb at its start.
float VessikSlider::XForValue(float value) const
{
    if (mThumbMaxX <= mThumbMinX || mMaximum == mMinimum)
        return mThumbMinX;
    const float c = (value - mMinimum) / (mMaximum - mMinimum);
    return mThumbMinX + (mThumbMaxX - mThumbMinX) * c;
}

float VessikSlider::ClampX(float x) const
{
    if (mThumbMaxX <= mThumbMinX)
        return mThumbMinX;
    return std::clamp(x, mThumbMinX, mThumbMaxX);
}

void VessikSlider::PlaceThumb(float x)
{
    if (mThumbHolder)
        mThumbHolder->SetPosition(x, mThumbHolder->mPosition.y, mThumbHolder->mPosition.z);
    // The bar's drawn width runs from its left edge to the thumb: a bar at 10 with the thumb at
    // 100 gets 90.
    if (mBar)
        mBar->mSourceWidth = x - mBar->mPosition.x;
    if (mSparkle)
    {
        // The sparkle follows the thumb horizontally, on the absolute position mode.
        const float at[2] = {x, 0.0f};
        mSparkle->SetPosition(at, kEmitterPositionAbsolute);
    }
}

HVResultEnum VessikSlider::UpdateLook()
{
    PlaceThumb(XForValue(mValue));
    return HV_OK;
}

HVResultEnum VessikSlider::GetCaptureInfo(const math::Vector3& point, widget::CaptureInfo& capture)
{
    // The press arrives in the control's own space, where the thumb lives.
    const math::Vector3& local = point;
    math::Vector3 recorded = point;
    const layer::Layer* hit = WidgetHitTestListener::mHitLayer;
    // Without a thumb holder, the glide and the grab are measured from the start of the range.
    const float holderX = mThumbHolder ? mThumbHolder->mPosition.x : mThumbMinX;
    if (hit && hit == mBar)
    {
        mDragging = 1;
        mGlideStartX = holderX;
        // The glide runs at a constant speed, so a press twice as far from the thumb glides twice
        // as long. Its zero grab offset makes any following drag put the holder itself under the
        // pointer.
        mGlideTargetX = ClampX(local.x);
        mGlideDuration = std::fabs(mGlideTargetX - mGlideStartX) / kGlideSpeed;
        mGlideTime = 0.0f;
        mGrabOffset = 0.0f;
        recorded.x = mGrabOffset;
    }
    else if (hit && hit == mThumbPicture)
    {
        mDragging = 1;
        mGlideDuration = 0.0f;
        mGlideTime = 0.0f;
        // A press on the thumb keeps the grabbed point under the pointer: pressing 6 units right
        // of the holder keeps the holder 6 units left of the pointer while dragging.
        mGrabOffset = local.x - holderX;
        recorded.x = mGrabOffset;
    }
    // Other presses are captured too, but without dragging the later drag and release change
    // nothing.
    capture.Set(mSlider, mSlider->mLayer, recorded, false);
    return HV_OK;
}

HVResultEnum VessikSlider::OnCapturedMouseDrag(widget::CaptureInfo* capture, const math::Vector3& point)
{
    // The base listener's handling runs first, and its failure stops the drag.
    if (const HVResultEnum result = WidgetListener::OnCapturedMouseDrag(capture, point); result != HV_OK)
        return result;
    if (!mDragging)
        return HV_OK;
    const float x = ClampX(point.x - mGrabOffset);
    // During a glide a drag only moves the glide's target, and the value keeps following the
    // glide.
    if (IsGliding())
    {
        mGlideTargetX = x;
        return HV_OK;
    }
    PlaceThumb(x);
    return SetValueChanging(ValueAt(x), false);
}

HVResultEnum VessikSlider::OnCapturedMouseUp(widget::CaptureInfo* capture, const math::Vector3& point, int button)
{
    if (const HVResultEnum result = WidgetListener::OnCapturedMouseUp(capture, point, button); result != HV_OK)
        return result;
    HVResultEnum result = HV_OK;
    // A release during a glide leaves the glide running; once it ends, Update commits its value
    // with SetValueChanged because mDragging is then 0.
    if (mDragging && !IsGliding())
    {
        const float x = ClampX(point.x - mGrabOffset);
        PlaceThumb(x);
        result = SetValueChanged(ValueAt(x), false);
    }
    mDragging = 0;
    return result;
}

HVResultEnum VessikSlider::Update(float dt)
{
    if (mSparkle)
    {
        mSparkle->Update(dt);
        // The emitter's state is set only when the active flag flips, so it is not restarted every
        // frame. When it goes inactive it finishes its cycle instead of stopping at once.
        const bool active = mSlider->IsHovered() || mSlider->IsCaptured() || IsGliding();
        if (uint8_t(active) != mSparkleOn)
        {
            mSparkleOn = active ? 1 : 0;
            mSparkle->SetState(active ? kEmitterPlay : kEmitterFinishCycle);
        }
    }
    // The squeeze eases toward 1 only while the thumb is held directly, and back toward 0
    // otherwise, at kSqueezeRate per second.
    math::Approach(mSqueezeAmount, kSqueezeRate * dt, mDragging && !IsGliding() ? 1.0f : 0.0f);
    if (mThumbHolder)
    {
        const float s = 1.0f - mSqueezeAmount * kSqueeze;
        mThumbHolder->SetScale(s, s, mThumbHolder->mScale.z);
    }
    if (!IsGliding())
        return HV_OK;

    // Glide time advances by dt but never past the duration, so the last frame lands exactly on
    // the end.
    math::Approach(mGlideTime, dt, mGlideDuration);
    if (mGlideTime >= mGlideDuration)
    {
        const float x = mGlideTargetX;
        mGlideDuration = 0.0f;
        mGlideTime = 0.0f;
        PlaceThumb(x);
        // The glide ends exactly on its target. The value is still changing while the pointer
        // holds the slider and final once it has let go.
        return mDragging ? SetValueChanging(ValueAt(x), false) : SetValueChanged(ValueAt(x), false);
    }
    // The cosine ease starts and ends slowly: halfway through it gives 0.5, so a glide from 30 to
    // 130 is at 80.
    const float ease = 0.5f - 0.5f * std::cos(mGlideTime * std::numbers::pi_v<float> / mGlideDuration);
    const float x = mGlideStartX + (mGlideTargetX - mGlideStartX) * ease;
    PlaceThumb(x);
    return SetValueChanging(ValueAt(x), false);
}
