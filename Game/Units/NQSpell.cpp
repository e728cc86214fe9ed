/*
 * Casts a spell at a fixed point and then keeps it alive for a while. Cast runs once: it reads a
 * freshly upgraded copy of the spell's proto and, according to its flags, adds map modifiers,
 * deals instant splash damage, plays an effect and scatters sprites. Each enemy hit by the splash
 * is recorded in mHits. Update runs every frame after that and reads the plain database proto. For
 * as long as the spell lasts, it damages each enemy in the radius that is not yet in mHits, so no
 * enemy is hit twice across Cast and Update.
 */
#include "Game/Units/NQSpell.h"

#include "Core/Base/TextEncoding.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Data/CreateUpgradedProto.h"
#include "Game/Units/EmitterStates.h"
#include "Game/Units/Modifiers/DotModifierArea.h"
#include "Game/Units/EffectList.h"
#include "Game/Units/Modifiers/FireSplashModifier.h"
#include "Game/Game.h"
#include "Game/Units/GameMath.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Units/Modifiers/MapImpassableArea.h"
#include "Game/Units/NQAnimatedSprite.h"
#include "Game/Units/NQEffect.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Level/NQMap.h"
#include "Game/Data/NQSpriteAnimation.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/SpriteList.h"
#include "Game/Units/Modifiers/StunModifier.h"
#include "Game/Units/Modifiers/TowersBoost.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr float kFireSplashPeriod = 1.0f;
} // namespace

// The spell is a bullet with no owner and no target; only its position and spell id matter.
NQSpell::NQSpell(int32_t spellId, float x, float y) : NQBullet(nullptr, nullptr), mSpellId(spellId)
{
    mX = x;
    mY = y;
}

void NQSpell::Cast()
{
    NQMap* map = Game::GetMap();
    // The upgraded copy is owned here and freed when Cast returns, so each modifier below receives
    // plain values rather than a pointer into it.
    std::unique_ptr<NQUnitProto> spell(CreateUpgradedProto(mSpellId));
    if (!map || !spell)
        return;
    const NQUnitProto& s = *spell;
    if (s.firesplash)
    {
        auto* fire = new FireSplashModifier(std::string(), s.strength, s.speed, nullptr, mX, mY, s.r);
        fire->mPeriod = kFireSplashPeriod;
        // The map's list holds the modifier from here on; the spell keeps no pointer to it.
        map->mModifiers.push_back(fire);
    }
    if (s.splash && map->mWaveManager)
    {
        std::vector<NQEnemy*> victims;
        // Enemies damaged here go into mHits, which makes Update skip them later.
        map->mWaveManager->GetEnemiesInRadius(mX, mY, s.r, victims);
        for (NQEnemy* enemy : victims)
        {
            enemy->ApplyDamage(s.strength);
            mHits.push_back(enemy);
        }
    }
    if (s.hold)
        map->mModifiers.push_back(new MapImpassableArea(s.speed, mX, mY, s.r));
    if (s.dot)
        map->mModifiers.push_back(new DotModifierArea(mX, mY, s.r, s.strength, s.speed));
    if (s.boostTower)
        map->mModifiers.push_back(new TowersBoost(s.speed, s.strength / gamemath::kPercent));
    if (!s.onAmmo.empty())
    {
        NQEffect* effect = map->PlaceEffect(map->mDepthEffects, s.onAmmo, mX, mY, kKeepLoopMode);
        if (effect->mEmitter)
        {
            const float position[2] = {mX, mY};
            effect->mEmitter->SetPosition(position, emitterstate::kParticlesStay);
        }
        // An upgraded, longer spell plays its effect more slowly; a spell of
        // no duration plays it at its own speed.
        const NQUnitProto* plain = map->mUnitDatabase ? map->mUnitDatabase->FindProto(mSpellId) : nullptr;
        // The plain speed is divided by the upgraded one: a plain duration of 4 and an upgraded
        // one of 8 give 0.5, which is half speed. The isfinite check turns an infinite or NaN
        // ratio back into 1.
        const float speed = plain && s.speed != 0.0f ? plain->speed / s.speed : 1.0f;
        effect->mSpeed = std::isfinite(speed) ? speed : 1.0f;
    }
    if (s.spriteSet && s.spriteSet->mHasLayeredImage && map->mSprites)
    {
        const std::wstring set = base::Utf8ToWide(s.psd);
        const float rate = s.fps > 0.0f ? s.fps : kDefaultSpriteRate;
        // Three sprites are made. The first shows at the centre at once; the other two start
        // later, each at a random point in the ring between the inner and outer radii.
        const float delays[] = {0.0f, kSecondSpriteDelay, kThirdSpriteDelay};
        for (size_t i = 0; i < std::size(delays); ++i)
        {
            auto* sprite = new NQAnimatedSprite(set);
            sprite->mAnimation->mRate = rate;
            sprite->mStartDelay = delays[i];
            sprite->mX = mX;
            sprite->mY = mY;
            if (i > 0)
            {
                const CurvePoint point = RandomPointInRing(mX, mY, kSpriteRingOuter, kSpriteRingInner);
                sprite->mX = point.x;
                sprite->mY = point.y;
            }
            AddSprite(*map->mSprites, sprite);
        }
    }
    LevelTutorial::Get()->OnEvent(L"spell_casted");
}

void NQSpell::Update(float dt)
{
    NQMap* map = Game::GetMap();
    // This is the plain proto, not the upgraded one, so lifetime, radius, strength and stun come
    // from the base data.
    const NQUnitProto* spell = map && map->mUnitDatabase ? map->mUnitDatabase->FindProto(mSpellId) : nullptr;
    if (!spell)
    {
        // A spell whose id is not in the database dies at once.
        mAlive = 0;
        return;
    }
    mAnimTime += dt;
    // The proto's speed is the lifetime in seconds: with a speed of 3, the spell lives while
    // mAnimTime is below 3.
    mAlive = mAnimTime < spell->speed ? 1 : 0;
    if (!mAlive || !map->mWaveManager)
        return;
    std::vector<NQEnemy*> inside;
    map->mWaveManager->GetEnemiesInRadius(mX, mY, spell->r, inside);
    for (NQEnemy* enemy : inside)
    {
        // This is a linear search, so each enemy takes the lingering hit at most once over the
        // spell's whole life.
        if (std::find(mHits.begin(), mHits.end(), enemy) != mHits.end())
            continue;
        // Straight off the health: no hit sound, no health bar, invisibility kept.
        enemy->mHealth -= spell->strength;
        if (spell->stun)
            enemy->mModifiers.push_back(new StunModifier(std::string(), 0.0f, spell->speed, nullptr));
        mHits.push_back(enemy);
    }
}
