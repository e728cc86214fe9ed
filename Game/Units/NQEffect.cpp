/*
 * Wraps one particle emitter created by name, which may be null; the effect owns the emitter,
 * steps it at its own speed and deletes it.
 */
#include "Game/Units/NQEffect.h"

#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Units/EmitterStates.h"

NQEffect::NQEffect(const std::string& name) : mEmitter(render::ParticleSystem::Instance()->CreateEmitter(name)) {}

NQEffect::~NQEffect()
{
    if (!mEmitter)
        return;
    // A playing emitter is switched to play to its end before deletion.
    if (mEmitter->mState == emitterstate::kPlaying)
        mEmitter->SetState(emitterstate::kPlayToEnd);
    delete mEmitter;
    mEmitter = nullptr;
}

void NQEffect::Update(float dt)
{
    if (!mEmitter)
        return;
    // mSpeed scales both the effect's clock and the emitter step: at 0.5 an effect plays at half
    // speed.
    mTime += mSpeed * dt;
    mEmitter->Update(mSpeed * dt);
}

bool NQEffect::IsPlaying() const { return mEmitter && mEmitter->mState == emitterstate::kPlaying; }
