/*
 * Runs one gold pickup through three states: it flies out along a quadratic Bezier curve from a
 * start point through a control point to a target, lies there with a shadow, and once collected
 * flies from where it lay to a fixed counter point and then dies. mProgress is the shared clock
 * that Update advances differently per state, and UpdatePosition turns it into mX/mY. SetState
 * re-aims the curve before the base class sees the new state. Draw calls UpdatePosition itself, so
 * the drawn position is always fresh even if Update skipped it.
 */
#include "Game/Units/NQGoldSpecial.h"

#include "Core/Math/MathFunctions.h"
#include "Core/Render/Graphics.h"
#include "Game/Data/DrawAnchor.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQSpriteAnimation.h"
#include "Game/Roads/BezierCurve.h"

namespace
{
// The shadow fades in over the last fifth of the flight out.
constexpr float kShadowFadeStart = 0.8f;
constexpr float kShadowFadeSpan = 0.2f;
constexpr float kShadowDrop = 5.0f;

// Draws the shadow picture centred on (x, y) in the current graphics colour, doing nothing when
// there is no shadow or picture.
void DrawShadow(render::Graphics* graphics, const NQFrameEntry* shadow, float x, float y)
{
    if (!shadow || !shadow->mPicture)
        return;
    auto record = graphics->DrawImage(*shadow->mPicture);
    record->SetAnchor(drawanchor::kCentre, drawanchor::kCentre);
    const float at[2] = {x, y};
    auto placed = record.Translate(at);
}
} // namespace

// The special owns its animation and frees it here.
NQGoldSpecial::~NQGoldSpecial() { delete mAnimation; }

void NQGoldSpecial::Update(float dt)
{
    if (mAnimation)
        mAnimation->Advance(dt);
    switch (mState)
    {
    case kFlyingOut:
        // The flight out lasts about one second of dt; progress is pinned at 1 on landing so the
        // lying position is exactly the target.
        mProgress += dt;
        if (mProgress > 1.0f)
        {
            mState = kLying;
            mProgress = 1.0f;
        }
        break;
    case kLying:
        // While lying, progress keeps growing past 1, which UpdatePosition treats as sitting on
        // the target.
        mProgress += dt;
        break;
    case kCollected:
        // Collection starts from the negative value set in SetState, so the coin waits at its
        // start until progress reaches 0, then flies, and dies once progress passes 1.
        mProgress += kCollectedRate * dt;
        if (mProgress > 1.0f)
            mAlive = false;
        break;
    default:
        break;
    }
}

void NQGoldSpecial::SetState(int32_t state)
{
    if (state == kCollected)
    {
        // The lying point becomes the new start, while the control point is left alone, so the
        // collection arc bends through the same control point as the flight out.
        mStartX = mTargetX;
        mStartY = mTargetY;
        mTargetX = kCounterX;
        mTargetY = kCounterY;
        // A pause of up to 0.2 s before the flight.
        mProgress = -math::Random(0);
    }
    NQTowerSpecial::SetState(state);
}

void NQGoldSpecial::UpdatePosition()
{
    // A negative progress is the collection pause, so the coin holds its start point.
    if (mProgress < 0.0f)
    {
        mX = mStartX;
        mY = mStartY;
    }
    else if (mProgress > 1.0f)
    {
        mX = mTargetX;
        mY = mTargetY;
    }
    else
    {
        const CurvePoint point =
            BezierPoint({mStartX, mStartY}, {mControlX, mControlY}, {mTargetX, mTargetY}, mProgress);
        mX = point.x;
        mY = point.y;
    }
}

void NQGoldSpecial::Draw(render::Graphics* graphics)
{
    UpdatePosition();
    if (!graphics)
        return;
    // The shadow fades in near landing: at progress 0.9 its alpha is (0.9 - 0.8) / 0.2 = 0.5. The
    // colour is reset to opaque afterwards so the coin itself is not dimmed.
    if (mState == kFlyingOut && mProgress > kShadowFadeStart && mProgress < 1.0f)
    {
        graphics->SetColor(1.0f, 1.0f, 1.0f, (mProgress - kShadowFadeStart) / kShadowFadeSpan);
        DrawShadow(graphics, mShadow, mTargetX, mTargetY + kShadowDrop);
        graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // Lying shows the full shadow; a collected coin shows none.
    if (mState == kLying)
        DrawShadow(graphics, mShadow, mTargetX, mTargetY + kShadowDrop);
    if (mAnimation)
        mAnimation->Draw(graphics, mX, mY, 0.0f);
}
