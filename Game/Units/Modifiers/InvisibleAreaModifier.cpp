/*
 * Each tick, while its owner lives, hides every enemy that FindEnemiesWithinR returns for two
 * seconds.
 */
#include "Game/Units/Modifiers/InvisibleAreaModifier.h"

#include "Game/Units/EnemyAuras.h"
#include "Game/Units/NQEnemy.h"

namespace
{
constexpr float kAreaInvisibleSeconds = 2.0f;
} // namespace

InvisibleAreaModifier::InvisibleAreaModifier(const std::string& name, float value, float duration, void* source)
    : NQModifier(name, value, duration, source)
{
    // An ability modifier does not stop NQEnemy::AcceptsModifier from taking further modifiers
    // from the same source.
    mAbility = 1;
}

void InvisibleAreaModifier::Tick(NQEnemy* owner, float)
{
    if (!owner || IsDead(owner))
        return;
    for (NQEnemy* other : FindEnemiesWithinR(owner))
    {
        // Re-armed every tick; NQEnemy::UpdateTimers brings the alpha target back to 1 once the
        // timer runs out.
        other->mInvisibleTimer = kAreaInvisibleSeconds;
        other->mAlphaTarget = NQEnemy::kInvisibleAlpha;
    }
}
