/*
 * A summoning portal left at a shaman's spot. The constructor copies the shaman's walk, wave and
 * lane, and opens a looping effect named by the summoned unit's onFire at that spot. Each Tick
 * then adds a new entry to the wave and spawns an enemy at the snapshot's route point, placed on
 * the copied walk. The destructor lets the effect play out.
 */
#include "Game/Units/Modifiers/ShamanPortal.h"

#include "Core/Render/ParticleEmitter.h"
#include "Game/Data/FindById.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Game.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveEntry.h"
#include "Game/Level/NQWaveProto.h"
#include "Game/Level/WaveStates.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Units/EffectList.h"
#include "Game/Units/EmitterStates.h"
#include "Game/Units/NQEffect.h"
#include "Game/Units/NQEnemy.h"

namespace
{
constexpr int32_t kSummonedId = 0;
constexpr int32_t kSummonedState = 1;
} // namespace

ShamanPortal::ShamanPortal(NQEnemy* shaman, float duration)
    : NQModifier(std::string(), 0.0f, duration, nullptr), mShaman(shaman)
{
    // The snapshot is taken once, so later summons start where the shaman stood when the portal
    // opened, wherever the shaman has gone since.
    mSnapshot = shaman->GetWalk();
    mWave = shaman->mEntry->mWave;
    mLane = shaman->mEntry->mY;

    NQMap* map = Game::GetMap();
    const NQUnitProto* proto = shaman->GetProto();
    // The summoned unit is the prototype named by the shaman's ammoid; without it no effect is
    // placed.
    const NQUnitProto* summon = map && proto ? map->mUnitDatabase->FindProto(proto->ammoid) : nullptr;
    if (!summon)
        return;
    mEffect =
        map->PlaceEffect(map->mDepthEffects, summon->onFire, mSnapshot.x, mSnapshot.y, emitterstate::kLoopForever);
    // The front effects keep it, stopped or not, while the portal points at it.
    mEffect->mHeld = true;
}

ShamanPortal::~ShamanPortal()
{
    // Releases the hold, so the map may drop the effect once it has played to its end.
    if (!mEffect)
        return;
    if (mEffect->mEmitter)
        mEffect->mEmitter->SetState(emitterstate::kPlayToEnd);
    mEffect->mHeld = false;
    mEffect = nullptr;
}

void ShamanPortal::Update(NQEnemy* owner, float dt)
{
    // The portal advances its own effect each frame, before the base timing runs.
    if (mEffect)
        mEffect->Update(dt);
    NQModifier::Update(owner, dt);
}

void ShamanPortal::Tick(NQEnemy*, float)
{
    NQMap* map = Game::GetMap();
    const int32_t index = mSnapshot.routeIndex;
    // Nothing is summoned without a wave or with a route index outside the snapshot's route.
    if (!map || !mWave || index < 0 || size_t(index) >= mSnapshot.route.size())
        return;
    NQPoint* point = FindById(*map->mPoints, mSnapshot.route[size_t(index)]);
    // No point to open at: nothing comes through.
    if (!point)
        return;
    // Each summon appends one more entry to the wave's list.
    auto* entry = new NQWaveEntry(mWave);
    entry->mState = kSummonedState;
    entry->mId = kSummonedId;
    entry->mUpgrade = 1;
    entry->mX = wavestate::kRunTimeX;
    entry->mY = mLane;
    entry->mSpawned = true;
    mWave->mEntries.push_back(entry);
    NQEnemy* summoned = map->SpawnEnemy(entry, point);
    if (!summoned)
        return;
    // Level 0 makes NQEnemy::GetProto return the base prototype.
    summoned->mLevel = 0;
    // Copies route, progress and position, so the summon carries on from the shaman's spot and
    // progress.
    summoned->SetWalk(mSnapshot);
}
