/*
 * Owns the live shots. Add attaches a muzzle effect and a trail emitter from the ammo and stores
 * the shot. Update flies every shot, then deletes the dead ones in place, keeping order, and frees
 * a tower waiting on its lobbed shot. ForgetEnemy and RemoveTowerBullets clear pointers to an
 * enemy or tower that is leaving, so no shot or modifier keeps one. Draw shows trails and sprites,
 * skipping spells.
 */
#include "Game/Units/NQBulletManager.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/RenderState.h"
#include "Game/Data/NQSpriteAnimation.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Game.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/EffectList.h"
#include "Game/Units/EmitterStates.h"
#include "Game/Units/GameMath.h"
#include "Game/Units/Modifiers/NQModifier.h"
#include "Game/Units/NQBullet.h"
#include "Game/Units/NQEffect.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Units/NQSpell.h"
#include "Game/Units/NQTower.h"

#include <algorithm>

NQBulletManager::~NQBulletManager()
{
    Clear();
}

void NQBulletManager::Add(NQBullet* bullet)
{
    NQMap* map = Game::GetMap();
    // A shot without a tower has no ammo, so it gets neither effect nor trail.
    const NQUnitProto* ammo = bullet->mTower ? bullet->GetAmmo() : nullptr;
    const float position[2] = {bullet->mX, bullet->mY};
    if (ammo && map && !ammo->onFire.empty())
    {
        NQEffect* effect = map->PlaceEffect(map->mEffects, ammo->onFire, bullet->mX, bullet->mY, kKeepLoopMode);
        if (effect->mEmitter)
        {
            effect->mEmitter->SetPosition(position, emitterstate::kParticlesStay);
            // The muzzle effect's direction is the tower's angle turned by half a turn.
            effect->mEmitter->SetDirection(bullet->mTower->mAngle - gamemath::kHalfTurn);
        }
    }
    if (ammo && !ammo->onAmmo.empty())
    {
        // The name is copied so a trailing carriage return can be cut off; onAmmo is non-empty
        // here, so back() has a character to read.
        std::string name = ammo->onAmmo;
        if (name.back() == '\r')
            name.pop_back();
        // A library without the effect leaves the shot without a trail.
        if (render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(name))
        {
            emitter->SetPosition(position, emitterstate::kParticlesStay);
            emitter->SetState(emitterstate::kPlaying);
            // The shot owns the emitter and deletes it in its destructor.
            bullet->mEmitter = emitter;
        }
    }
    mBullets.push_back(bullet);
}

void NQBulletManager::Update(float dt)
{
    // By index: a hit may append bullets, and they fly in the same pass.
    for (size_t i = 0; i < mBullets.size(); ++i)
        mBullets[i]->Update(dt);
    // Survivors move down to the front in their old order, and the tail is cut off after the loop.
    size_t kept = 0;
    for (size_t i = 0; i < mBullets.size(); ++i)
    {
        NQBullet* bullet = mBullets[i];
        if (bullet->mAlive)
        {
            mBullets[kept++] = bullet;
            continue;
        }
        // When that shot ends, a tower waiting on its lobbed shot goes back to idle with its
        // animation restarted.
        if (NQTower* tower = bullet->mTower; tower && tower->mState == NQTower::kLobbedWait)
        {
            tower->mState = NQTower::kIdle;
            tower->mAnimTime = 0.0f;
        }
        delete bullet;
    }
    mBullets.resize(kept);
}

void NQBulletManager::ForgetEnemy(NQEnemy* enemy)
{
    for (NQBullet* bullet : mBullets)
    {
        if (bullet->mTarget == enemy)
            bullet->mTarget = nullptr;
        // The enemy is also taken out of the shot's mHits, so no stale pointer survives there.
        std::erase(bullet->mHits, enemy);
    }
}

void NQBulletManager::RemoveTowerBullets(NQTower* tower)
{
    size_t kept = 0;
    for (size_t i = 0; i < mBullets.size(); ++i)
    {
        NQBullet* bullet = mBullets[i];
        if (bullet->mTower == tower)
        {
            delete bullet;
            continue;
        }
        mBullets[kept++] = bullet;
    }
    mBullets.resize(kept);
    NQMap* map = Game::GetMap();
    if (!map)
        return;
    // Every enemy modifier and every map modifier is told to forget the tower; TowersBoost drops
    // its hammer for it.
    if (map->mWaveManager)
        for (NQEnemy* enemy : map->mWaveManager->mEnemies)
            for (NQModifier* modifier : enemy->mModifiers)
                modifier->ForgetSource(tower);
    // Burning ground, splash markers and boosts drop it too.
    for (NQModifier* modifier : map->mModifiers)
        modifier->ForgetSource(tower);
}

void NQBulletManager::Clear()
{
    // Deletes every shot; the destructor relies on this.
    base::DeleteAll(mBullets);
}

void NQBulletManager::Draw(render::Graphics* graphics)
{
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (NQBullet* bullet : mBullets)
    {
        // NQSpell derives from NQBullet here, and such shots draw nothing of their own.
        if (dynamic_cast<NQSpell*>(bullet))
            continue; // spells show through their effects
        if (bullet->mEmitter)
            graphics->DrawParticles(bullet->mEmitter);
        const NQUnitProto* ammo = bullet->mTower ? bullet->GetAmmo() : nullptr;
        if (!ammo)
            continue;
        // Alpha blending is set for every shot with ammo, even one that then draws nothing.
        graphics->SetBlendMode(render::kBlendAlpha);
        const NQSpriteSet* set = ammo->spriteSet;
        if (!set)
            continue;
        if (set->mHasLayeredImage)
        {
            // Only the lobbed shot has an animation of a layered set.
            if (bullet->mLobbed)
                bullet->mLobbed->Draw(graphics, bullet->mX, bullet->mY, bullet->mAngle);
            continue;
        }
        if (!set->mPicture)
            continue;
        const float at[2] = {bullet->mX, bullet->mY};
        // The ammo's picture is drawn at the shot's position, without rotation.
        auto record = graphics->DrawImage(*set->mPicture).Translate(at);
    }
}
