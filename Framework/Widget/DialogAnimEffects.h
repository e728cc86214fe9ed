#pragma once

// Dialog transitions played by key-framed animations: one record of the show
// animation drives the dialog's layer in, one of the hide animation out.
#include "Core/Math/Vector3.h"
#include "Core/Resource/ResourceHandle.h"
#include "Framework/Animation/AnimData.h"
#include "Framework/Widget/DialogEffects.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace animation
{
class LayerAnim;
}

namespace widget
{
class DialogAnimEffectsData;

class DialogAnimEffects : public DialogEffects
{
public:
    enum State
    {
        kIdle = 0,
        kShowing = 1,
        kShown = 2,
        kHiding = 3,
        kDone = 4,
    };

    // The longest a transition plays (the game's own take 0.3 s): the player
    // waits no longer for a dialog, whatever its animation asks.
    static constexpr float kMaxTransitionSeconds = 1.0f;

    DialogAnimEffects();
    ~DialogAnimEffects() override;

    HVResultEnum Update(float dt) override;
    // The dialog is given once, by Init.
    HVResultEnum SetDialog(Dialog* dialog) override;
    HVResultEnum Show() override;
    HVResultEnum Hide() override;
    // 0 only when both animations exist and hold exactly one record each.
    HVResultEnum Init(Dialog* dialog, DialogAnimEffectsData* data);

    resource::ResourceHandle<animation::AnimData> mShowAnim;
    resource::ResourceHandle<animation::AnimData> mHideAnim;
    int mState = kIdle;
    std::unique_ptr<animation::LayerAnim> mAnim;
    float mTime = 0;
    float mEndTime = 0;
    bool mHideRequested = false;

private:
    // What an animation may change of the dialog's layer.
    struct Pose
    {
        math::Vector3 position;
        math::Vector3 rotation;
        math::Vector3 scale;
        float opacity = 1.0f;
        math::Point4 color;
        float tintAmount = 0.0f;
    };

    HVResultEnum Play(const resource::ResourceHandle<animation::AnimData>& anim, int state);
    // Puts the dialog back as it was laid out, before its show began.
    void StandWhole();

    Pose mLaidOut;
    float mStartTime = 0;
    // The frame manager's updates done when the animation began: begun by
    // an event the frame handled first, the frame's step passed before it.
    std::optional<uint64_t> mBegunAfter;
};
} // namespace widget
