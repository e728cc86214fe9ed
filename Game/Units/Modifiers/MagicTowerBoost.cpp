/*
 * A tower's endless aura: each tick it adds a share of each nearby tower's strength and range to
 * that tower's bonus record and marks it boosted. Boost towers and the aura's own tower are left
 * out.
 */
#include "Game/Units/Modifiers/MagicTowerBoost.h"

#include "Game/Data/NQUnitProto.h"
#include "Game/Game.h"
#include "Game/Level/NQMap.h"
#include "Game/Roads/PathWalk.h"
#include "Game/Units/GameMath.h"
#include "Game/Units/NQTower.h"

namespace
{
}

MagicTowerBoost::MagicTowerBoost(NQTower* tower) : NQModifier(std::string(), 0.0f, kEndless, tower) {}

void MagicTowerBoost::Tick(NQEnemy*, float)
{
    NQMap* map = Game::GetMap();
    auto* tower = static_cast<NQTower*>(mSource);
    const NQUnitProto* proto = tower ? tower->GetProto(-1) : nullptr;
    if (!map || !proto)
        return;
    // speed is a percentage: 25 gives 0.25 of the other tower's own strength and r.
    const float boost = proto->speed / gamemath::kPercent;
    // The raw multiplier: a spot without it boosts nothing around.
    const float reach = proto->r * 0.5f * tower->GetSpotParam("radius_mult");
    for (NQTower* other : map->mTowers)
    {
        const NQUnitProto* otherProto = other->GetProto(-1);
        if (other == tower || !otherProto || otherProto->boostTower || !other->mBonus)
            continue;
        if (PointDistance(tower->mX, tower->mY, other->mX, other->mY) > reach)
            continue;
        // The amounts are added on every tick into the per-frame record that ClearBoostValues
        // resets.
        other->mBonus->strength += otherProto->strength * boost;
        other->mBonus->r += otherProto->r * boost;
        other->mBoosted = true;
    }
}
