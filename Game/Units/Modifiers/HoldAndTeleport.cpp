/*
 * Holds a hit enemy, then sends it back to the first point of its route. Tick runs a phase
 * machine: kHolding sets the enemy's slow to its base speed, Update turns the phase to kTeleport
 * once the base Update has left the modifier inactive, and the next Tick calls Teleport, which
 * restarts the route and switches to kAfter for kAfterSeconds. Two looping portal effects open as
 * the hold nears its end, one on the route's first point and one above the enemy. Each is released
 * at teleport or in the destructor.
 */
#include "Game/Units/Modifiers/HoldAndTeleport.h"

#include "Core/Render/ParticleEmitter.h"
#include "Game/Data/FindById.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Game.h"
#include "Game/GameSounds.h"
#include "Game/Level/NQMap.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Units/EffectList.h"
#include "Game/Units/EmitterStates.h"
#include "Game/Units/NQEffect.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Units/NQTower.h"

namespace
{
// Marks the effect held, so the map keeps it while this modifier's pointer to it is live.
NQEffect* PlacePortal(NQMap& map, float x, float y)
{
    NQEffect* portal = map.PlaceEffect(map.mDepthEffects, "portal_1", x, y, emitterstate::kLoopForever);
    // The list keeps it, playing or not, while the modifier points at it.
    portal->mHeld = true;
    return portal;
}

// Takes the pointer by reference and nulls it, so a second call, as from the destructor after
// Teleport, does nothing; the emitter finishes its particles instead of being cut off.
void EndPortal(NQEffect*& portal)
{
    if (!portal)
        return;
    if (portal->mEmitter)
        portal->mEmitter->SetState(emitterstate::kPlayToEnd);
    portal->mHeld = false;
    portal = nullptr;
}

// Returns null when the map has no point list or the route is shorter than index + 1.
NQPoint* RoutePoint(const NQMap& map, const NQEnemy& enemy, size_t index)
{
    if (!map.mPoints || index >= enemy.mRoute.size())
        return nullptr;
    return FindById(*map.mPoints, enemy.mRoute[index]);
}
} // namespace

HoldAndTeleport::HoldAndTeleport(const std::string& name, float value, float duration, void* source)
    : NQModifier(name, value, duration, source)
{
}

HoldAndTeleport::~HoldAndTeleport()
{
    EndPortal(mStartPortal);
    EndPortal(mEnemyPortal);
}

void HoldAndTeleport::Update(NQEnemy* owner, float dt)
{
    NQModifier::Update(owner, dt);
    // Reactivating here keeps the modifier alive for the teleport Tick; NQEnemy deletes modifiers
    // whose mActive is 0.
    if (!mActive && mKind == kHolding)
    {
        mActive = 1;
        mKind = kTeleport;
    }
}

void HoldAndTeleport::Tick(NQEnemy* owner, float)
{
    NQMap* map = Game::GetMap();
    if (!owner || !map)
        return;
    // The dead are not sent back: their reward is paid and they would walk again.
    if (mKind == kTeleport && (owner->mState == NQEnemy::kDying || owner->mState == NQEnemy::kFading))
    {
        mKind = kAfter;
        mActive = 0;
        return;
    }
    // With the 3-second duration NQEnemy gives and 2.5 seconds elapsed, remaining is 0.5; each
    // portal opens on the first tick its threshold exceeds that value, and only once.
    const float remaining = mDuration - mElapsed;
    if (remaining < kStartPortalBelow && !mStartPortal)
        if (const NQPoint* first = RoutePoint(*map, *owner, 0))
            mStartPortal = PlacePortal(*map, first->mX, first->mY);
    if (remaining < kEnemyPortalBelow && !mEnemyPortal)
        mEnemyPortal = PlacePortal(*map, owner->mX, owner->mY - kEnemyPortalLift);
    if (mKind == kHolding)
    {
        // Setting the slow to the base prototype's speed takes that speed out of the path step in
        // NQEnemy::Move.
        if (const NQUnitProto* base = owner->GetBaseProto())
            owner->mSlow = base->speed;
    }
    else if (mKind == kTeleport)
        Teleport(*owner);
}

void HoldAndTeleport::Teleport(NQEnemy& enemy)
{
    NQMap* map = Game::GetMap();
    // Route index, link time and progress go back to 0, so Move starts over on the route's first
    // link.
    enemy.mRouteIndex = 0;
    enemy.mLinkTime = 0.0f;
    enemy.mProgress = 0.0f;
    PlaySoundTag(L"teleportEnemy");
    // The source is the tower that fired, so it stops aiming at an enemy that has just left its
    // place.
    if (mSource)
        static_cast<NQTower*>(mSource)->ClearTarget();
    NQPoint* first = RoutePoint(*map, enemy, 0);
    enemy.mCurrentPoint = first;
    NQEffect* blow = map->PlaceEffect(map->mDepthEffects, "blow_bub", enemy.mX, enemy.mY, kKeepLoopMode);
    if (blow->mEmitter)
        blow->mEmitter->SetState(emitterstate::kPlaying);
    EndPortal(mEnemyPortal);
    const NQUnitProto* proto = enemy.GetProto();
    // Straight walkers measure no link; path walkers get the length of the first link and walk
    // again.
    if (proto && !proto->straight)
    {
        enemy.mLinkLength = map->GetLinkLength(map->FindLink(first, RoutePoint(*map, enemy, 1)));
        enemy.mState = NQEnemy::kWalking;
    }
    // Update never revives phase kAfter, so once the base Update deactivates it after
    // kAfterSeconds, NQEnemy deletes it.
    mKind = kAfter;
    mElapsed = 0.0f;
    mDuration = kAfterSeconds;
}
