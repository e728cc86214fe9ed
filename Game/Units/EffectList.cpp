/*
 * Places named particle effects into a list and advances them each frame. Finished effects are
 * deleted unless they are held.
 */
#include "Game/Units/EffectList.h"

#include "Core/Render/ParticleEmitter.h"
#include "Game/Units/EmitterStates.h"
#include "Game/Units/NQEffect.h"

NQEffect* PlaceEffect(NQEffectList& list, const std::string& name, float x, float y, int loopMode,
                      const EffectObserver& observer)
{
    auto* effect = new NQEffect(name);
    if (render::ParticleEmitter* emitter = effect->mEmitter)
    {
        // kKeepLoopMode leaves the emitter's own loop mode in place.
        if (loopMode != kKeepLoopMode)
            emitter->SetLoopMode(loopMode);
        const float position[2] = {x, y};
        emitter->SetPosition(position, emitterstate::kParticlesFollow);
        emitter->SetState(emitterstate::kPlaying);
    }
    list.push_back(effect);
    // The observer sees the list with the new effect already appended.
    if (observer)
        observer(name, x, y, list);
    return effect;
}

void UpdateEffectList(NQEffectList& list, float dt)
{
    // Compacts in place while keeping the order: e.g. playing, finished, then held but finished
    // becomes playing, held. A held effect that has finished is kept but not updated.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        NQEffect* effect = list[i];
        if (effect->IsPlaying())
            effect->Update(dt);
        else if (!effect->mHeld)
        {
            delete effect;
            continue;
        }
        list[kept++] = effect;
    }
    list.resize(kept);
}
