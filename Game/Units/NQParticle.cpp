/*
 * Models particle effects as lists of emitters that are updated together and drawn with one shared
 * transform, and the object owns and deletes its emitters. NQBeamParticle lays a chain of looping
 * emitter links from a fixed source toward an enemy it follows. It keeps one link per segment
 * length of distance and fades the chain outward with mIntensity. Each beam update follows the
 * target, grows or trims links, rebuilds the rotation and then advances every emitter.
 */
#include "Game/Units/NQParticle.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Math/MathFunctions.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Units/EmitterStates.h"
#include "Game/Units/GameMath.h"
#include "Game/Units/NQEnemy.h"

#include <cmath>

// Lets each emitter finish its current play instead of cutting it off.
void StopEmitters(NQEmitterList& emitters)
{
    for (render::ParticleEmitter* emitter : emitters)
        emitter->SetState(emitterstate::kPlayToEnd);
}

NQParticle::~NQParticle() { base::DeleteAll(mEmitters); }

void NQParticle::Draw(render::Graphics* graphics)
{
    for (render::ParticleEmitter* emitter : mEmitters)
        auto record = graphics->DrawParticles(emitter).Transform(mTransform);
}

void NQParticle::Update(float dt)
{
    for (render::ParticleEmitter* emitter : mEmitters)
        emitter->Update(dt);
}

// The effect counts as playing only when it has emitters and every one is in the playing state; a
// single stopped or finishing emitter makes it false.
bool NQParticle::IsPlaying() const
{
    if (mEmitters.empty())
        return false;
    for (const render::ParticleEmitter* emitter : mEmitters)
        if (emitter->mState != emitterstate::kPlaying)
            return false;
    return true;
}

void NQParticle::Stop() { StopEmitters(mEmitters); }

NQBeamParticle::NQBeamParticle(float sourceX, float sourceY, NQEnemy* target, const std::string& emitterName)
    : mEmitterName(emitterName), mSourceX(sourceX), mSourceY(sourceY), mTarget(target)
{
    FollowTarget();
    mTransform.SetIdentity();
    mTransform.RotateDegrees(GetAngle());
    // The links start in phase: no random advance before they play.
    const int wanted = GetWantedLinks();
    for (int i = 0; i < wanted; ++i)
        if (!AddLink())
            break;
}

void NQBeamParticle::Draw(render::Graphics* graphics)
{
    const size_t count = mEmitters.size();
    if (count == 0)
        return;
    const float dx = mTargetX - mSourceX;
    const float dy = mTargetY - mSourceY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float angle = GetAngle();
    const float radians = angle / gamemath::kRadToDeg;
    const float sx = std::sin(radians);
    const float cy = std::cos(radians);
    for (size_t i = 0; i < count; ++i)
    {
        // The last link ends at the target, even when that puts it behind the source.
        const float along = i + 1 == count ? distance - mSegmentLength : mSegmentLength * float(i);
        math::Transform2D at;
        at.RotateDegrees(angle);
        // Offsets are scaled by mIntensity, so the links start bunched at the source and spread
        // out as intensity climbs to 1. The x offset uses sine and the y offset cosine, to match
        // the (dx, dy) argument order in GetAngle.
        at.Translate(mSourceX + mIntensity * along * sx, mSourceY + mIntensity * along * cy);
        auto record = graphics->DrawParticles(mEmitters[i]).Transform(at);
    }
}

void NQBeamParticle::FollowTarget()
{
    if (!mTarget)
        return;
    mTargetX = mTarget->mX;
    mTargetY = mTarget->mY;
}

int NQBeamParticle::GetWantedLinks() const
{
    const float dx = mTargetX - mSourceX;
    const float dy = mTargetY - mSourceY;
    // The count is zero when the target sits on the source.
    return int(std::ceil(std::sqrt(dx * dx + dy * dy) / mSegmentLength));
}

float NQBeamParticle::GetAngle() const
{
    // Negative angles are wrapped by a full turn, so the result is never negative.
    const float angle = math::Atan2(mTargetX - mSourceX, mTargetY - mSourceY) * gamemath::kRadToDeg;
    return angle < 0.0f ? angle + gamemath::kFullTurn : angle;
}

bool NQBeamParticle::AddLink()
{
    // Each link is a new emitter created by name from the shared particle system.
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(mEmitterName);
    // A library without the effect gives no link; a beam without links goes.
    if (!emitter)
        return false;
    emitter->SetLoopMode(emitterstate::kLoopForever);
    emitter->SetState(emitterstate::kPlaying);
    mEmitters.push_back(emitter);
    return true;
}

void NQBeamParticle::Update(float dt)
{
    // Intensity rises at kIntensityRate per second and is capped at 1.
    mIntensity = std::min(1.0f, mIntensity + dt * kIntensityRate);
    // The transform is reset and rebuilt each update, because the angle changes as the target
    // moves.
    mTransform.SetIdentity();
    FollowTarget();
    const size_t wanted = size_t(GetWantedLinks());
    // Links shrink by at most one per update but grow all at once up to the wanted count, stopping
    // early if an emitter cannot be made.
    if (mEmitters.size() > wanted)
    {
        // One link per update goes.
        render::ParticleEmitter* last = mEmitters.back();
        last->SetState(emitterstate::kPlayToEnd);
        delete last;
        mEmitters.pop_back();
    }
    else
    {
        while (mEmitters.size() < wanted)
            if (!AddLink())
                break;
    }
    mTransform.RotateDegrees(GetAngle());
    // The base update runs after the links change, so newly added links get their first step in
    // the same frame.
    NQParticle::Update(dt);
}
