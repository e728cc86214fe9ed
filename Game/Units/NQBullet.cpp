/*
 * A tower's shot and its flight. The constructor places it at the tower, offset to the muzzle for
 * rotating sprites, and aims at the target's drawn position. Update then picks one flight each
 * frame: a lobbed shot rises and arcs before it flies on, a teleport-speed shot hits at once, an
 * aimed shot homes on its target, and any other flies straight to its aim point and splashes
 * there. Hits go to NQEnemy::OnHit and an ammo hit effect. A shot ends by setting mAlive to 0, and
 * NQBulletManager deletes it.
 */
#include "Game/Units/NQBullet.h"

#include "Core/Math/MathFunctions.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Data/NQSpriteAnimation.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Game.h"
#include "Game/GameSounds.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Roads/BezierCurve.h"
#include "Game/Roads/PathWalk.h"
#include "Game/Units/EffectList.h"
#include "Game/Units/EmitterStates.h"
#include "Game/Units/GameMath.h"
#include "Game/Units/Modifiers/BlastModifier.h"
#include "Game/Units/NQEffect.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Units/NQTower.h"
#include "Game/Units/SpritePoints.h"

#include <cmath>

namespace
{
constexpr float kNearShare = 0.7f;
constexpr float kFarShare = 0.3f;
constexpr const wchar_t* kLobbedSet = L"nq/tower3_1b";
constexpr const wchar_t* kLobbedAnimation = L"fire";

float StepAngle(float dx, float dy) { return ToSpriteAngle(math::Atan2(dx, dy) * gamemath::kRadToDeg); }
} // namespace

NQBullet::NQBullet(NQTower* tower, NQEnemy* target) : mTower(tower), mTarget(target)
{
    if (!tower)
        return;
    mTowerProto = tower->GetProto(-1);
    if (target)
    {
        mAimX = target->mDrawX;
        mAimY = target->mDrawY;
    }
    // An out-of-range tower direction is reset to 0 on the tower itself.
    if (tower->mDirection < 0 || tower->mDirection >= NQTower::kSectorCount)
        tower->mDirection = 0;
    // The sprite frame runs against the direction: direction 1 gives frame kSectorCount - 1, and
    // direction 0 gives kSectorCount, which wraps to 0.
    int32_t frame = NQTower::kSectorCount - tower->mDirection;
    if (frame > NQTower::kSectorCount - 1)
        frame = 0;
    mX = tower->mX;
    mY = tower->mY;
    const NQUnitProto* proto = mTowerProto;
    if (proto && proto->rotating)
    {
        float w = 0.0f;
        float h = 0.0f;
        GetSpriteExtent(proto->spriteSet, w, h);
        float sx = 0.0f;
        float sy = 0.0f;
        float bx = 0.0f;
        float by = 0.0f;
        // The start moves by the offsets from the extent's centre of the "s_point" marker of the
        // current frame and the "base_point" marker of frame 0.
        GetMarkerPoint(proto->spriteSet, "s_point", size_t(frame), w, h, sx, sy);
        GetMarkerPoint(proto->spriteSet, "base_point", 0, w, h, bx, by);
        mX += (w * 0.5f - bx) + (w * 0.5f - sx);
        mY -= (h * 0.5f - sy) - (h * 0.5f - by);
    }
    const float dx = mAimX - mX;
    const float dy = mAimY - mY;
    const float length = std::sqrt(dx * dx + dy * dy);
    // An aim on the start point has no direction; the shot lands at once.
    if (length > 0.0f)
    {
        mDirX = dx / length;
        mDirY = dy / length;
    }
    mSpeed = proto ? proto->speed : 0.0f;
    // Lobbed shots start lifted and carry their own sprite animation, which the destructor deletes
    // together with the trail emitter.
    if (proto && proto->ammoid == NQTower::kLobbedAmmo)
    {
        mY -= kLobbedStartLift;
        mLobbed = new NQSpriteAnimation(kLobbedSet, kLobbedAnimation);
    }
}

NQBullet::~NQBullet()
{
    delete mLobbed;
    delete mEmitter;
}

// Looked up anew on each call by the tower prototype's ammoid; null without a map, database or
// tower prototype.
NQUnitProto* NQBullet::GetAmmo() const
{
    NQMap* map = Game::GetMap();
    if (!mTowerProto || !map || !map->mUnitDatabase)
        return nullptr;
    return map->mUnitDatabase->FindProto(mTowerProto->ammoid);
}

void NQBullet::OnHit(float x, float y)
{
    const NQUnitProto* ammo = GetAmmo();
    NQMap* map = Game::GetMap();
    // An ammo without a hit effect name plays no hit sound either.
    if (!ammo || ammo->onHit.empty() || !map)
        return;
    PlaySoundTag(L"ammo", ammo->id, L"hit");
    NQEffect* effect = map->PlaceEffect(map->mDepthEffects, ammo->onHit, x, y, kKeepLoopMode);
    if (effect->mEmitter)
    {
        const float position[2] = {x, y};
        // Particles stay where they are born, at the hit point.
        effect->mEmitter->SetPosition(position, emitterstate::kParticlesStay);
    }
}

void NQBullet::Update(float dt)
{
    mAnimTime += dt;
    mPhaseTime += dt;
    if (mLobbed)
        mLobbed->Advance(dt);
    const NQUnitProto* proto = mTowerProto;
    if (!proto)
    {
        mAlive = 0;
        return;
    }
    // Until a lobbed shot lands, UpdateLobbed does its moving and this frame ends here; once
    // landed, it falls through to the homing or straight flight below.
    if (proto->ammoid == NQTower::kLobbedAmmo && !UpdateLobbed(dt))
        return;
    // A teleport-speed shot hits on its first update without moving, and the target's OnHit gets
    // direct true.
    if (proto->speed == kTeleportSpeed)
    {
        if (mTarget)
            mTarget->OnHit(this, true);
        mAlive = 0;
        return;
    }
    WrapShotAnimation(GetAmmo());
    // aimed chooses homing over straight flight.
    if (proto->aimed)
        UpdateHoming(dt);
    else
        UpdateStraight(dt);
    UpdateEmitter(dt);
}

bool NQBullet::UpdateLobbed(float dt)
{
    if (mPhase == kLanded)
        return true;
    if (mPhase == kRising)
    {
        if (!mTarget)
        {
            mAlive = 0;
            return false;
        }
        // Rising lasts kRiseSeconds, moving up at the shot's speed.
        if (mPhaseTime < kRiseSeconds)
            mY -= mSpeed * dt;
        else
        {
            // At the top the arc is fixed once: it ends at the target's drawn position at that
            // moment, so later target movement does not bend it.
            mPhase = kOnArc;
            mPhaseTime = 0.0f;
            const float dx = mTarget->mDrawX - mX;
            const float dy = mTarget->mDrawY - mY;
            mArcStartX = mX;
            mArcStartY = mY;
            mArcEndX = mLandX = mTarget->mDrawX;
            mArcEndY = mLandY = mTarget->mDrawY;
            mArcControlX = mX + dx * 0.5f;
            mArcControlY = mY - dy * 0.5f - kArcLift;
            mNearX = mX + dx * kNearShare;
            mNearY = mY + dy * kNearShare;
            mFarX = mX + dx * kFarShare;
            mFarY = mY + dy * kFarShare;
        }
    }
    else if (mPhase == kOnArc)
    {
        // mPhaseTime is passed straight to BezierPoint as the curve parameter.
        if (mPhaseTime <= kArcSeconds)
        {
            const CurvePoint point = BezierPoint({mArcStartX, mArcStartY}, {mArcControlX, mArcControlY},
                                                 {mArcEndX, mArcEndY}, mPhaseTime);
            // Facing follows the step just taken on the curve.
            mAngle = StepAngle(point.x - mX, point.y - mY);
            mX = point.x;
            mY = point.y;
        }
        else
        {
            // Past kArcSeconds the shot snaps to the arc's end and lands.
            mX = mArcEndX;
            mY = mArcEndY;
            mPhaseTime = 0.0f;
            mPhase = kLanded;
        }
    }
    // The landing frame returns true, so Update carries on in this same frame.
    if (mPhase == kLanded)
        return true;
    UpdateEmitter(dt);
    WrapShotAnimation(GetAmmo());
    return false;
}

void NQBullet::WrapShotAnimation(const NQUnitProto* ammo)
{
    if (!ammo || !ammo->spriteSet || ammo->fps <= 0.0f)
        return;
    // With 8 "shot" frames at 16 fps, the time wraps every 0.5 seconds.
    const size_t frames = ammo->spriteSet->GetFrames("shot").size();
    if (frames > 0 && mAnimTime >= float(frames) / ammo->fps)
        mAnimTime = 0.0f;
}

void NQBullet::UpdateHoming(float dt)
{
    NQMap* map = Game::GetMap();
    // The reach test measures the target's drawn position from the tower, not the shot's own
    // position.
    if (!mTarget || !mTower ||
        PointDistance(mTarget->mDrawX, mTarget->mDrawY, mTower->mX, mTower->mY) > mTower->GetReach())
    {
        // Bursts where it is, without the hit sound.
        if (map)
            map->mModifiers.push_back(new BlastModifier(this));
        mAlive = 0;
        return;
    }
    // Homing chases the target's logical position, while the aim at launch used the drawn one.
    const float dx = mTarget->mX - mX;
    const float dy = mTarget->mY - mY;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A step that reaches the target lands on it, so a slow frame cannot jump over it.
    if (length < kHitDistance || mSpeed * dt >= length)
    {
        // Within kHitDistance the shot stays where it is; a step that would reach the target moves
        // it onto the target first.
        if (length >= kHitDistance)
        {
            mX = mTarget->mX;
            mY = mTarget->mY;
        }
        // The target is hit first, then the hit effect plays at the shot's position.
        mTarget->OnHit(this, true);
        OnHit(mX, mY);
        mAlive = 0;
        return;
    }
    mDirX = dx / length;
    mDirY = dy / length;
    mX += mDirX * dt * mSpeed;
    mY += mDirY * dt * mSpeed;
    mAngle = StepAngle(mDirX, mDirY);
}

void NQBullet::UpdateStraight(float dt)
{
    const float fromX = mX;
    const float fromY = mY;
    mX += mDirX * dt * mSpeed;
    mY += mDirY * dt * mSpeed;
    if (PointDistance(mX, mY, mAimX, mAimY) >= kHitDistance)
    {
        // A long step that passed the aim point stops at its nearest point.
        const float sx = mX - fromX;
        const float sy = mY - fromY;
        const float squared = sx * sx + sy * sy;
        if (squared > 0.0f)
        {
            // Projects the aim point onto this step's segment, clamped to it: stepping from (0, 0)
            // to (10, 0) with the aim at (4, 1), t is 0.4 and the nearest point (4, 0) lies 1 from
            // the aim.
            float t = ((mAimX - fromX) * sx + (mAimY - fromY) * sy) / squared;
            t = std::fmin(1.0f, std::fmax(0.0f, t));
            const float nx = fromX + sx * t;
            const float ny = fromY + sy * t;
            if (PointDistance(nx, ny, mAimX, mAimY) < kHitDistance)
            {
                mX = nx;
                mY = ny;
            }
        }
    }
    // A shot beyond its tower's reach ends without any hit.
    if (!mTower || PointDistance(mX, mY, mTower->mX, mTower->mY) > mTower->GetReach())
    {
        mAlive = 0;
        return;
    }
    if (PointDistance(mX, mY, mAimX, mAimY) >= kHitDistance)
        return;
    NQMap* map = Game::GetMap();
    const NQUnitProto* ammo = GetAmmo();
    if (map && map->mWaveManager && ammo)
    {
        // Victims are gathered first; each gets its own hit effect and a splash hit, whose damage
        // falls off with distance.
        std::vector<NQEnemy*> victims;
        for (NQEnemy* enemy : map->mWaveManager->mEnemies)
            if (PointDistance(mX, mY, enemy->mDrawX, enemy->mDrawY) <= ammo->r)
                victims.push_back(enemy);
        for (NQEnemy* enemy : victims)
        {
            OnHit(enemy->mDrawX, enemy->mDrawY);
            enemy->OnHit(this, false);
        }
    }
    // The shot's own hit effect plays whether or not anyone stood in range.
    OnHit(mX, mY);
    mAlive = 0;
}

void NQBullet::UpdateEmitter(float dt)
{
    if (!mEmitter)
        return;
    mEmitter->Update(dt);
    const float position[2] = {mX, mY};
    mEmitter->SetPosition(position, emitterstate::kParticlesStay);
}
