/*
 * Plays one named frame group of a sprite set taken from the resources. Advance adds up time and
 * wraps it once a full cycle of the group has passed. GetCurrentFrame picks a frame from rate
 * times time and places it so the set's anchor lands on the given point. Draw hands that frame's
 * picture and transform to the graphics. The anchor is read once, at construction, from the first
 * frame of the "s_point" group; without such a frame the anchor fields keep their initial values.
 */
#include "Game/Data/NQSpriteAnimation.h"

#include "Core/Base/TextEncoding.h"
#include "Core/Render/Graphics.h"
#include "Game/Data/DrawAnchor.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQResources.h"
#include "Game/Data/NQSpriteSet.h"

#include <cmath>

namespace
{
// The top-left corner of this group's first frame is the point that GetCurrentFrame places at (x,
// y).
const char* const kAnchorGroup = "s_point";
const char* const kRootGroup = "";

// A rate of 0 or below, or not a number, shows the first frame for good.
bool IsUsableRate(float rate) { return std::isfinite(rate) && rate > 0.0f; }
} // namespace

NQSpriteAnimation::NQSpriteAnimation(const std::wstring& setName, const std::wstring& animationName)
    : mSet(NQResources::Instance()->GetSpriteSet(setName)), mAnimationName(animationName), mSetName(setName)
{
    const NQSpriteSet::FrameList& anchors = mSet->GetFrames(kAnchorGroup);
    if (!anchors.empty())
    {
        mAnchorX = anchors.front()->mRect[0];
        mAnchorY = anchors.front()->mRect[1];
    }
}

// Counts the root group "", not the animation's own group, so it can differ from
// GetGroupFrameCount.
int NQSpriteAnimation::GetFrameCount() const { return static_cast<int>(mSet->GetFrames(kRootGroup).size()); }

int NQSpriteAnimation::GetGroupFrameCount() const
{
    return static_cast<int>(mSet->GetFrames(base::WideToUtf8(mAnimationName)).size());
}

void NQSpriteAnimation::Advance(float dt)
{
    mTime += dt;
    if (!IsUsableRate(mRate))
        return;
    // Example: 8 frames at rate 4 make a 2-second cycle. Time is set back to 0 rather than reduced
    // by the cycle, so any overshoot is dropped. A group with no frames gives a limit of 0, so
    // time resets on every call.
    if (mTime >= static_cast<float>(GetGroupFrameCount()) / mRate)
        mTime = 0.0f;
}

NQFrameEntry* NQSpriteAnimation::GetCurrentFrame(float x, float y, float angle)
{
    const NQSpriteSet::FrameList& frames = mSet->GetFrames(base::WideToUtf8(mAnimationName));
    if (frames.empty())
        return nullptr;
    const double count = static_cast<double>(frames.size());
    double index = 0.0;
    if (IsUsableRate(mRate) && std::isfinite(mTime))
    {
        // Example: rate 4 and time 2.3 give floor(9.2) = 9, and 9 mod 8 = 1, so frame 1 is shown.
        // A negative time gives a negative remainder, which the next step wraps back into range.
        index = std::fmod(std::floor(static_cast<double>(mRate) * mTime), count);
        if (index < 0.0)
            index += count;
    }
    NQFrameEntry* frame = frames[static_cast<size_t>(index)];
    // Each frame turns about its own centre; the set's anchor lands on (x, y).
    frame->mTransform.SetIdentity();
    frame->mTransform.RotateDegrees(angle);
    // Adding half the width and height moves the frame's centre to its place in the set. This
    // matches the centre anchor that Draw sets.
    frame->mTransform.Translate(x - mAnchorX + frame->mRect[0] + frame->mRect[2] / 2.0f,
                                y - mAnchorY + frame->mRect[1] + frame->mRect[3] / 2.0f);
    return frame;
}

void NQSpriteAnimation::Draw(render::Graphics* graphics, float x, float y, float angle)
{
    if (!graphics)
        return;
    NQFrameEntry* frame = GetCurrentFrame(x, y, angle);
    if (!frame || !frame->mPicture)
        return;
    auto record = graphics->DrawImage(*frame->mPicture).Transform(frame->mTransform);
    record->SetAnchor(drawanchor::kCentre, drawanchor::kCentre);
}
