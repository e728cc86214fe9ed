/*
 * A timed boost of all towers that also hangs a hammer effect over each one. It registers in the
 * map's mLiveBoosts on construction. Each tick adds mValue times each tower's strength and r to
 * its bonus record and, the first time it sees a tower, places a hammer and records both in the
 * index-aligned mHammers and mBoosted. RemoveTowerBullets calls ForgetSource to drop a removed
 * tower's pair. The destructor deletes the remaining hammers and clears the hammer mark of each
 * tower no other live boost holds.
 */
#include "Game/Units/Modifiers/TowersBoost.h"

#include "Core/Render/ParticleEmitter.h"
#include "Game/Data/CreateUpgradedProto.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Game.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/EffectList.h"
#include "Game/Units/EmitterStates.h"
#include "Game/Units/NQEffect.h"
#include "Game/Units/NQTower.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kBoostSpellId = 3004;
constexpr float kHammerLift = 50.0f;

// The plain boost spell's speed over the upgraded one's; 1 when either is missing or 0.
float HammerSpeed(const NQMap& map)
{
    // With a plain speed of 2 and an upgraded speed of 4, hammers play at 0.5.
    const NQUnitProto* plain = map.mUnitDatabase ? map.mUnitDatabase->FindProto(kBoostSpellId) : nullptr;
    NQUnitProto* upgraded = plain ? CreateUpgradedProto(kBoostSpellId) : nullptr;
    float speed = 1.0f;
    if (plain && upgraded && plain->speed != 0.0f && upgraded->speed != 0.0f)
        speed = plain->speed / upgraded->speed;
    // The upgraded prototype is created for this call and deleted here; deleting null does
    // nothing.
    delete upgraded;
    return std::isfinite(speed) ? speed : 1.0f;
}
} // namespace

// mLevel keeps the map the boost registered in, so the destructor unregisters from that same list.
TowersBoost::TowersBoost(float duration, float value)
    : NQModifier(std::string(), value, duration, nullptr), mLevel(Game::GetMap())
{
    if (mLevel)
        mLevel->mLiveBoosts.push_back(this);
}

TowersBoost::~TowersBoost()
{
    // std::erase removes every occurrence of this boost from the list.
    if (mLevel)
        std::erase(mLevel->mLiveBoosts, this);
    for (NQEffect* hammer : mHammers)
        DestroyHammer(hammer);
    mHammers.clear();
    // Marks are cleared after this boost's hammers are gone; a tower still in another live boost's
    // mBoosted keeps its mark.
    if (NQMap* map = Game::GetMap())
        for (NQTower* tower : map->mTowers)
            if (!IsHeldByOther(tower))
                tower->mHammerMark = 0;
    mBoosted.clear();
}

bool TowersBoost::IsHeldByOther(const NQTower* tower) const
{
    if (!mLevel)
        return false; // alone: no other boost to hold it
    for (const TowersBoost* boost : mLevel->mLiveBoosts)
        if (boost != this && std::find(boost->mBoosted.begin(), boost->mBoosted.end(), tower) != boost->mBoosted.end())
            return true;
    return false;
}

void TowersBoost::DestroyHammer(NQEffect* hammer)
{
    NQMap* map = Game::GetMap();
    if (!map)
        return;
    // Only a hammer the list still holds is alive to delete.
    const auto it = std::find(map->mEffects.begin(), map->mEffects.end(), hammer);
    if (it == map->mEffects.end())
        return;
    // Unlinking before the delete leaves no dangling pointer in the effect list.
    map->mEffects.erase(it);
    delete hammer;
}

void TowersBoost::Tick(NQEnemy*, float)
{
    NQMap* map = Game::GetMap();
    if (!map)
        return;
    for (NQTower* tower : map->mTowers)
    {
        const NQUnitProto* proto = tower->GetProto(-1);
        if (proto && tower->mBonus)
        {
            // With mValue 0.5 and strength 40, 20 is added each tick.
            tower->mBonus->strength += proto->strength * mValue;
            tower->mBonus->r += proto->r * mValue;
        }
        // Each tower gets its hammer once; a tower built later gets one on the first tick that
        // sees it.
        if (std::find(mBoosted.begin(), mBoosted.end(), tower) != mBoosted.end())
            continue;
        NQEffect* hammer =
            map->PlaceEffect(map->mEffects, "hammer", tower->mX, tower->mY - kHammerLift, emitterstate::kLoopForever);
        // NQEffect::Update scales its time step by this, so the hammer plays at the ratio
        // HammerSpeed returns.
        hammer->mSpeed = HammerSpeed(*map);
        // The list keeps it, playing or not, until the boost lets go.
        hammer->mHeld = true;
        mHammers.push_back(hammer);
        mBoosted.push_back(tower);
        tower->mHammerMark = 1;
    }
}

void TowersBoost::ForgetSource(void* object)
{
    NQModifier::ForgetSource(object);
    // The two vectors are pushed together, so index i names the tower's hammer; each tower appears
    // at most once, hence the early return.
    for (size_t i = 0; i < mBoosted.size(); ++i)
    {
        if (mBoosted[i] != object)
            continue;
        DestroyHammer(mHammers[i]);
        mBoosted.erase(mBoosted.begin() + std::ptrdiff_t(i));
        mHammers.erase(mHammers.begin() + std::ptrdiff_t(i));
        return;
    }
}
