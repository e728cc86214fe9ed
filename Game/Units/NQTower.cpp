/*
 * Runs a tower's behaviour each frame and handles its upgrades. SetProto fixes the base proto, and
 * GetProto resolves the proto for the current level from the map's unit database. Update is the
 * main path: it adds the tier bonus, fades, shows blocked and debuff auras, counts down timers,
 * picks and tracks a target, turns one sector at a time, runs the state machine in UpdateState,
 * and Fire launches a bullet or a beam. UpgradeInPlace buys tiers that AddTierBonus feeds into
 * mBonus. UpgradeTo moves to another level, shows percentage changes and rebuilds the modifiers
 * through Setup. mState, mTarget, mAnimTime and mBeam are shared by all of these.
 */
#include "Game/Units/NQTower.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/Format.h"
#include "Core/Math/MathFunctions.h"
#include "Game/Data/CreateUpgradedProto.h"
#include "Game/Game.h"
#include "Game/Units/GameMath.h"
#include "Game/GameSounds.h"
#include "Game/Units/Modifiers/GoldIncomerModifier.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Units/Modifiers/MagicTowerBoost.h"
#include "Game/Units/NQAnimatedSprite.h"
#include "Game/Units/NQBullet.h"
#include "Game/Units/NQBulletManager.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Data/NQParamSet.h"
#include "Game/Units/NQParticle.h"
#include "Game/Units/NQSpot.h"
#include "Game/Data/NQSpriteAnimation.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Units/NQTowerSpecial.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Roads/PathWalk.h"
#include "Game/Units/Modifiers/ShowInvisible.h"
#include "Game/Units/SpriteList.h"
#include "Game/Units/SpritePoints.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDebuffSpriteRate = 10.0f;
constexpr float kUpgradeIconLift = 30.0f;
constexpr float kUpgradeIconLife = 2.5f;
constexpr float kUpgradeEffectDrop = 15.0f;
constexpr int kUpgradeIconKind = 5;
constexpr const char* kBeamEffect = "t_line";
constexpr const wchar_t* kDisabledSprite = L"nq/disabletower";
constexpr const wchar_t* kDebuffSprite = L"nq/tower_debuff";

// Rounds to the nearest sector: an angle of 1.6 sector widths gives sector 2, and 1.4 gives sector
// 1.
int32_t SectorOf(float angle) { return int32_t(angle / NQTower::kSectorDegrees + 0.5f); }

// Seconds of n frames at the rate; 0 without a usable rate, so a tower whose
// data lack "fps" still fires.
float FramesDuration(float frames, float fps) { return fps > 0.0f ? frames / fps : 0.0f; }

// Returns the frame count of a named group as a float, or 0 when there is no proto or sprite set.
float GroupFrames(const NQUnitProto* proto, const char* group)
{
    return proto && proto->spriteSet ? float(proto->spriteSet->GetFrames(group).size()) : 0.0f;
}

bool ContainsEnemy(const std::vector<NQEnemy*>& list, const NQEnemy* enemy)
{
    return std::find(list.begin(), list.end(), enemy) != list.end();
}

// int((a / b - 1) * 100), or nothing when the ratio means nothing.
bool Percentage(float numerator, float denominator, int32_t& out)
{
    if (denominator == 0.0f)
        return false;
    const float ratio = (numerator / denominator - 1.0f) * gamemath::kPercent;
    if (!std::isfinite(ratio))
        return false;
    out = math::TruncateToInt32(ratio);
    return true;
}

void AppendLine(std::wstring& text, const wchar_t* key, int32_t percent)
{
    // The localised text takes the percent as its one argument, and lines are joined with
    // newlines.
    base::Format line(LocalStrings::Instance()->Get(key));
    line % percent;
    if (!text.empty())
        text += L"\n";
    text += line.GetText();
}

// Adds a looping sprite to the map's sprite list. The map and its sprite list must exist, because
// neither is checked here.
NQAnimatedSprite* AddAuraSprite(NQMap* map, const wchar_t* set, float x, float y)
{
    auto* sprite = new NQAnimatedSprite(set);
    sprite->mLoop = 1;
    sprite->mX = x;
    sprite->mY = y;
    AddSprite(*map->mSprites, sprite);
    return sprite;
}

void RemoveAuraSprite(NQMap* map, NQAnimatedSprite*& sprite)
{
    if (sprite && map && map->mSprites)
        RemoveSprite(*map->mSprites, sprite);
    // The pointer is reset even when the map or its list is gone, so the tower never keeps a stale
    // sprite.
    sprite = nullptr;
}
} // namespace

NQTower::NQTower() = default;

NQTower::~NQTower()
{
    // The tower owns its bonus proto, its specials and its modifiers.
    delete mBonus;
    base::DeleteAll(mSpecials);
    base::DeleteAll(mModifiers);
}

void NQTower::SetProto(NQUnitProto* base)
{
    // Back to level 0, with an empty bonus proto that AddTierBonus fills. The extent comes from
    // the base sprite set.
    mLevel = 0;
    mBaseProto = base;
    delete mBonus;
    mBonus = new NQUnitProto;
    GetSpriteExtent(base ? base->spriteSet : nullptr, mExtentW, mExtentH);
    Setup();
}

void NQTower::Setup()
{
    // Modifiers are rebuilt from the current level's proto: income, tower boosting and showing
    // invisible enemies each add one when the proto asks for it.
    base::DeleteAll(mModifiers);
    const NQUnitProto* proto = GetProto(-1);
    if (proto)
    {
        if (proto->goldIncome > 0)
            mModifiers.push_back(new GoldIncomerModifier(proto->cooldown, this));
        if (proto->boostTower)
            mModifiers.push_back(new MagicTowerBoost(this));
        if (proto->showInvisible)
            mModifiers.push_back(new ShowInvisible(this));
    }
    NQMap* map = Game::GetMap();
    if (!map)
        return;
    // Boosters update first, so their bonus is in place for the towers after them.
    std::stable_sort(map->mTowers.begin(), map->mTowers.end(), [](const NQTower* a, const NQTower* b) {
        const NQUnitProto* pa = a->GetProto(-1);
        const NQUnitProto* pb = b->GetProto(-1);
        // This is true only when a boosts and b does not. Because the sort is stable, the order
        // inside each group is kept.
        return (pa && pa->boostTower) && !(pb && pb->boostTower);
    });
}

NQUnitProto* NQTower::GetProto(int32_t levelid) const
{
    NQMap* map = Game::GetMap();
    if (!mBaseProto || !map || !map->mUnitDatabase)
        return nullptr;
    const NQUnitDatabase& database = *map->mUnitDatabase;
    // The database proto is fetched through mDatabaseProto, with FindProto on the base id as the
    // lookup.
    NQUnitProto* proto = mDatabaseProto.Get(database, reinterpret_cast<uintptr_t>(mBaseProto), 0,
                                            [&] { return database.FindProto(mBaseProto->id); });
    if (!proto)
        return nullptr;
    // When a level is asked for, the result is the child with that levelid or null; the root is
    // never returned here.
    if (levelid != -1)
    {
        for (NQUnitProto* child : proto->children)
            if (child->levelid == levelid)
                return child;
        return nullptr;
    }
    if (mLevel == 0)
        return proto;
    // For the current level, a missing child falls back to the last child, or to the root when
    // there are no children. For example, mLevel 3 with children at levels 1 and 2 gives the level
    // 2 child.
    for (NQUnitProto* child : proto->children)
        if (child->levelid == mLevel)
            return child;
    return proto->children.empty() ? proto : proto->children.back();
}

float NQTower::GetSpotParam(const char* name) const
{
    if (!mSpotFrame || !mSpotFrame->mSpot || !mSpotFrame->mSpot->mParams)
        return 0.0f;
    return mSpotFrame->mSpot->mParams->GetFloat(name);
}

float NQTower::GetRadiusMult() const
{
    const float m = GetSpotParam("radius_mult");
    // A missing or zero radius_mult means no scaling.
    return m == 0.0f ? 1.0f : m;
}

float NQTower::GetReach() const
{
    const NQUnitProto* proto = GetProto(-1);
    const float r = (proto ? proto->r : 0.0f) + (mBonus ? mBonus->r : 0.0f);
    // r counts as a diameter. For example, a proto r of 200 plus a bonus of 20, with a multiplier
    // of 1, gives a reach of 110.
    return r * GetRadiusMult() * 0.5f;
}

void NQTower::AddTierBonus()
{
    if (mTierCount <= 0 || !mBaseProto || !mBonus)
        return;
    // Nothing happens without tiers. With 2 tiers, a tierK of 0.1 and base values r 100 and
    // strength 10, gain is 0.2, so r grows by 20 and strength by 2 + 10 = 12 on each call.
    const float gain = float(mTierCount) * mBaseProto->tierK;
    mBonus->r += gain * mBaseProto->r;
    mBonus->strength += gain * mBaseProto->strength + mBaseProto->strength;
}

void NQTower::UpdateAuras(bool blocked, bool debuffed)
{
    NQMap* map = Game::GetMap();
    // Each sprite is added only when its state turns on and removed only when it turns off, so
    // repeated calls never stack sprites.
    if (blocked && !mDisabled)
    {
        mDisabled = true;
        mDisabledSprite = AddAuraSprite(map, kDisabledSprite, mX, mY);
    }
    else if (!blocked && mDisabled)
    {
        RemoveAuraSprite(map, mDisabledSprite);
        mDisabled = false;
    }
    // While blocked, the debuff state and its sprite are left as they are.
    if (blocked)
        return;
    if (debuffed && !mDebuffed)
    {
        mDebuffed = true;
        mDebuffSprite = AddAuraSprite(map, kDebuffSprite, mX, mY);
        mDebuffSprite->mAnimation->mRate = kDebuffSpriteRate;
    }
    else if (!debuffed && mDebuffed)
    {
        RemoveAuraSprite(map, mDebuffSprite);
        mDebuffed = false;
    }
}

void NQTower::Update(float dt)
{
    NQMap* map = Game::GetMap();
    const NQUnitProto* proto = GetProto(-1);
    if (!map || !proto)
        return;
    AddTierBonus();

    // Opacity moves by the shown clock step times mFadeRate. Once it leaves the range 0 to 1, it
    // is clamped and the fade stops.
    mOpacity += map->mClock.ShownStep() * mFadeRate;
    if (mOpacity > 1.0f || mOpacity < 0.0f)
    {
        mOpacity = std::clamp(mOpacity, 0.0f, 1.0f);
        mFadeRate = 0.0f;
    }

    // A blocked tower does nothing else this frame: its timers, targeting, modifiers and beam all
    // wait.
    const bool blocked = map->IsTowerBlocked(this);
    UpdateAuras(blocked, !blocked && map->IsTowerDebuffed(this));
    if (blocked)
        return;

    mPauseTimer = ClampNonNegative(mPauseTimer - dt);
    mReloadTimer = ClampNonNegative(mReloadTimer - dt);
    map->UpdateDrops(mSpecials, dt);

    std::vector<NQEnemy*> inRange;
    // A strength of -1 marks a tower that never targets; it still runs its modifiers below.
    const bool canTarget = proto->strength != -1.0f;
    if (canTarget)
        GetEnemiesInRange(inRange, 0);
    // Enemies in true reach let the tower aim and fire. Enemies only within the wider margin keep
    // it tracking without firing. With neither, the target is dropped and an idle tower turns to a
    // random heading.
    if (!inRange.empty())
    {
        mTarget = ChooseTarget(inRange, mTarget, true);
        if (mState == kIdle)
            mState = kTracking;
    }
    else
    {
        std::vector<NQEnemy*> wide;
        if (canTarget)
            GetEnemiesInRange(wide, kTrackingMargin);
        if (!wide.empty())
        {
            if (!ContainsEnemy(wide, mTarget))
                mTarget = nullptr;
            mTarget = ChooseTarget(wide, mTarget, false);
            mState = kTracking;
        }
        else
        {
            if (mTarget)
                ClearTarget();
            if (mState == kIdle)
            {
                mState = kTurning;
                // This picks a random heading anywhere on the full turn.
                mTargetAngle = math::Random(0) * gamemath::kFullTurn;
            }
        }
    }

    // Holding and lobbed-wait towers keep the aim they fired with; the others aim at the target's
    // drawn position.
    if (mTarget && mState != kHolding && mState != kLobbedWait)
    {
        const float dx = mTarget->mDrawX - mX;
        const float dy = mTarget->mDrawY - mY;
        SnapAngle(math::Atan2(dx, dy) * gamemath::kRadToDeg + gamemath::kQuarterTurn);
        mTargetAngle = std::floor(mTargetAngle);
    }

    const int32_t targetSector = SectorOf(mTargetAngle);
    // The tower fires only when it faces the target's sector, an enemy is in true reach, it is
    // tracking and its reload is done. The angle is then set exactly on the target.
    if (Turn(dt, targetSector) && !inRange.empty() && mState == kTracking)
    {
        mAngle = mTargetAngle;
        if (mReloadTimer <= 0.0f)
        {
            mState = kFiring;
            mAnimTime = 0.0f;
        }
    }
    UpdateState(*proto, dt, targetSector);

    // Keeps the angle within one full turn after turning and state changes.
    if (mAngle < 0.0f)
        mAngle += gamemath::kFullTurn;
    else if (mAngle > gamemath::kFullTurn)
        mAngle -= gamemath::kFullTurn;

    UpdateModifiers(dt);
    // Drops the beam pointer once its particle has stopped playing.
    if (mBeam && !mBeam->IsPlaying())
        mBeam = nullptr;
}

bool NQTower::Turn(float dt, int32_t targetSector)
{
    if (SectorOf(mAngle) == targetSector)
        return true;
    float direction = 0.0f;
    // Picks the shorter way round in a 360-degree turn. For example, from 350 to 10 gives 360 -
    // 350 + 10 = 20, which is under 180, so it turns upward and Update wraps the angle past 360.
    // From 10 to 350 the same sum gives 20, so it turns downward.
    if (mAngle > mTargetAngle)
        direction = gamemath::kFullTurn - mAngle + mTargetAngle < gamemath::kHalfTurn ? 1.0f : -1.0f;
    else
        direction = gamemath::kFullTurn - mTargetAngle + mAngle < gamemath::kHalfTurn ? -1.0f : 1.0f;
    const float before = mAngle;
    mAngle += direction * kTurnDegreesPerSecond * dt;
    // Passing the target without wrapping stops on it.
    if ((direction > 0.0f && before < mTargetAngle && mAngle > mTargetAngle) ||
        (direction < 0.0f && before > mTargetAngle && mAngle < mTargetAngle))
        mAngle = mTargetAngle;
    return SectorOf(mAngle) == targetSector;
}

void NQTower::UpdateState(const NQUnitProto& proto, float dt, int32_t targetSector)
{
    switch (mState)
    {
    case kIdle:
        // Rotating towers show no idle animation.
        if (proto.rotating)
            break;
        mAnimTime += dt;
        // The idle loop restarts once the idle frames have played. With no fps the duration is 0,
        // so the loop restarts every frame.
        if (mAnimTime > FramesDuration(GroupFrames(&proto, "idle"), proto.fps))
            mAnimTime = 0.0f;
        break;
    case kTurning:
        if (SectorOf(mAngle) == targetSector)
        {
            // After a random turn the tower pauses for kIdlePause. It then goes idle, and if
            // nothing is near, Update starts a new random turn.
            mState = kPause;
            mPauseTimer = kIdlePause;
        }
        break;
    case kFiring:
        mAnimTime += dt;
        Fire(proto);
        break;
    case kTracking:
    {
        if (proto.rotating)
            break;
        mAnimTime += dt;
        // Tracking uses the base proto's idle frames but the current level's fps.
        const float frames = GroupFrames(mBaseProto, "idle");
        if (frames > 0.0f && mAnimTime > FramesDuration(frames, proto.fps))
            mAnimTime = 0.0f;
        break;
    }
    case kHolding:
        mAnimTime += dt;
        // After kHoldSeconds the beam stops.
        if (mAnimTime > kHoldSeconds && mBeam)
        {
            mBeam->Stop();
            mBeam = nullptr;
        }
        break;
    case kPause:
        mPauseTimer -= dt;
        if (mPauseTimer <= 0.0f)
        {
            mState = kIdle;
            mPauseTimer = 0.0f;
        }
        break;
    default:
        break;
    }
}

void NQTower::Fire(const NQUnitProto& proto)
{
    // For example, a cooldown of 2 with a bonus of 0.5 gives a reload of 1.5, scaled by the debuff
    // factor while debuffed.
    const float reload = (proto.cooldown - (mBonus ? mBonus->cooldown : 0.0f)) *
                         (mDebuffed ? kDebuffReloadFactor : 1.0f);
    if (proto.rotating)
    {
        // A rotating tower shoots after kRotatingShotFrames frames of its sector animation.
        if (mAnimTime <= FramesDuration(kRotatingShotFrames, proto.fps))
            return;
        mState = kIdle;
        mAnimTime = 0.0f;
        Launch();
        mReloadTimer = reload;
        return;
    }
    // Other towers shoot only once the whole blast group has played.
    const float blast = FramesDuration(GroupFrames(&proto, "blast"), proto.fps);
    if (mAnimTime <= blast)
        return;
    Launch();
    mReloadTimer = reload;
    if (proto.ammoid == kLobbedAmmo)
    {
        mState = kLobbedWait;
        mTarget = nullptr;
        // The last frame stays while the shot flies.
        mAnimTime = blast;
        return;
    }
    mAnimTime = 0.0f;
    // Towers that teleport enemies hold after shooting.
    mState = proto.teleportEnemy ? kHolding : kIdle;
}

void NQTower::UpdateModifiers(float dt)
{
    // By index: a tick may set the tower up again, which replaces the list.
    for (size_t i = 0; i < mModifiers.size();)
    {
        NQModifier* modifier = mModifiers[i];
        if (!modifier->mActive)
        {
            delete modifier;
            // After an erase the index stays put, so the next modifier is not skipped.
            mModifiers.erase(mModifiers.begin() + std::ptrdiff_t(i));
            continue;
        }
        modifier->Update(nullptr, dt);
        ++i;
    }
}

void NQTower::GetEnemiesInRange(std::vector<NQEnemy*>& out, int32_t extra) const
{
    NQMap* map = Game::GetMap();
    const NQUnitProto* proto = GetProto(-1);
    if (!map || !map->mWaveManager || !proto)
        return;
    const float reach = GetReach() + float(extra);
    auto consider = [&](NQEnemy* enemy) {
        // Enemies are skipped if they are invisible, dying or fading, lie at or beyond the reach,
        // or fly when the tower cannot hit air.
        if (enemy->mInvisibleTimer > 0.0f || enemy->mState == NQEnemy::kDying || enemy->mState == NQEnemy::kFading)
            return;
        if (PointDistance(mX, mY, enemy->mX, enemy->mY) >= reach)
            return;
        if (!proto->air)
        {
            const NQUnitProto* base = enemy->GetBaseProto();
            if (base && base->air)
                return;
        }
        out.push_back(enemy);
    };
    const std::vector<NQEnemy*>& enemies = map->mWaveManager->mEnemies;
    // With a grid, only nearby indices into mEnemies are checked; without one, every enemy is.
    if (const EnemyGrid* grid = map->mWaveManager->GetGrid())
    {
        for (uint32_t i : grid->Near(mX, mY, reach))
            consider(enemies[i]);
        return;
    }
    for (NQEnemy* enemy : enemies)
        consider(enemy);
}

NQEnemy* NQTower::ChooseTarget(const std::vector<NQEnemy*>& list, NQEnemy* current, bool preferSelection) const
{
    // The order of choice is: the selected enemy (only when preferring selection), then the
    // current target, then the nearest enemy on the wide pass. On the true-range pass it is flying
    // enemies first, then the ones sharing the first health after sorting, and the nearest of
    // those.
    if (!ContainsEnemy(list, current))
        current = nullptr;
    if (preferSelection)
    {
        NQMap* map = Game::GetMap();
        if (map && map->mSelectedEnemy && ContainsEnemy(list, map->mSelectedEnemy))
            return map->mSelectedEnemy;
    }
    if (current)
        return current;
    if (!preferSelection)
        return FindNearestEnemy(list, mX, mY);

    std::vector<NQEnemy*> candidates;
    for (NQEnemy* enemy : list)
    {
        const NQUnitProto* proto = enemy->GetProto();
        if (proto && proto->air)
            candidates.push_back(enemy);
    }
    if (candidates.empty())
        candidates = list;
    std::stable_sort(candidates.begin(), candidates.end(), CompareEnemyHealth);
    // Keeps only the enemies sharing the first one's health. For example, healths sorted as 10,
    // 10, 30 drop the 30, and the nearer of the two 10s wins.
    while (candidates.size() >= 2 && candidates.back()->mHealth != candidates.front()->mHealth)
        candidates.pop_back();
    return FindNearestEnemy(candidates, mX, mY);
}

void NQTower::SnapAngle(float angle)
{
    angle = ToSpriteAngle(angle);
    // The target angle changes only when the new angle falls in another sector, so small moves
    // within one sector leave the aim alone.
    if (int32_t(std::floor(angle / kSectorDegrees)) != int32_t(std::floor(mTargetAngle / kSectorDegrees)))
        mTargetAngle = angle;
}

void NQTower::Launch()
{
    NQMap* map = Game::GetMap();
    const NQUnitProto* proto = GetProto(-1);
    if (!mTarget || !map || !proto)
        return;
    PlaySoundTag(L"tower", proto->id, L"shot");
    // A beam is used when speed is -1 and the tower teleports enemies; any other tower sends a
    // bullet to the bullet manager.
    if (proto->speed == -1.0f && proto->teleportEnemy)
    {
        CastBeam(*proto);
        return;
    }
    map->mBullets->Add(new NQBullet(this, mTarget));
}

void NQTower::CastBeam(const NQUnitProto& proto)
{
    // Only one beam exists at a time, and an enemy that is already held is not beamed again.
    if (mBeam || mTarget->mState == NQEnemy::kTeleportHeld)
        return;
    NQMap* map = Game::GetMap();
    float w = 0.0f;
    float h = 0.0f;
    GetSpriteExtent(proto.spriteSet, w, h);
    float sx = 0.0f;
    float sy = 0.0f;
    float bx = 0.0f;
    float by = 0.0f;
    GetMarkerPoint(proto.spriteSet, "s_point", 0, w, h, sx, sy);
    GetMarkerPoint(proto.spriteSet, "base_point", 0, w, h, bx, by);
    // The beam starts at the s_point marker, offset from the tower's position by its distance from
    // base_point.
    const float startX = mX - ((w * 0.5f - bx) + (w * 0.5f - sx));
    const float startY = mY - (by - sy);
    mBeam = new NQBeamParticle(startX, startY, mTarget, kBeamEffect);
    map->mParticles.push_back(mBeam);
    // The enemy is held from now on; its animation time restarts for the held state.
    mTarget->mState = NQEnemy::kTeleportHeld;
    mTarget->mAnimTime = 0.0f;
    // The shot only carries the hit; it never flies.
    NQBullet shot(this, mTarget);
    mTarget->OnHit(&shot, true);
}

void NQTower::ClearTarget()
{
    mTarget = nullptr;
    mState = kIdle;
    if (!mBeam)
        return;
    if (mBeam->IsPlaying())
        mBeam->Stop();
    // The particle list deletes a stopped beam at its next step.
    mBeam = nullptr;
}

void NQTower::PayIncome()
{
    NQMap* map = Game::GetMap();
    const NQUnitProto* proto = GetProto(-1);
    // Only towers with an income of at least 1 pay.
    if (!map || !proto || proto->goldIncome < 1)
        return;
    PlaySoundTag(L"tower", proto->id, L"shot");
    NQUnitProto* upgraded = CreateUpgradedProto(proto->id);
    // The upgraded income is scaled by the spot's income_mult. For example, an income of 10 at a
    // multiplier of 1.5 pays 15; the amount is truncated to whole gold.
    const float income = float(upgraded ? upgraded->goldIncome : proto->goldIncome) * GetSpotParam("income_mult");
    delete upgraded;
    const int32_t gold = math::TruncateToInt32(income);
    if (map->mFloatingIcons)
        map->mFloatingIcons->Spawn(mX, mY, NQFloatingIcons::kCoin)->text = L"+" + std::to_wstring(gold);
    map->mEconomy->AddGold(gold);
    // Firing state plays the tower's animation for the payout.
    mState = kFiring;
}

void NQTower::UpgradeInPlace()
{
    NQMap* map = Game::GetMap();
    const NQUnitProto* proto = GetProto(-1);
    if (!map || !proto || !mBaseProto)
        return;
    // At the limit nothing more is sold.
    if (mTierCount >= mBaseProto->tierUpdates)
        return;
    // When gold is short and the gem offer is accepted, the tier purchase waits as a pending
    // upgrade. Level 0 and the final true mark it as a tier rather than a level change.
    if (float(map->mEconomy->mGold) < proto->tierCost)
    {
        // Short of gold, as every other choice: gems may pay.
        if (map->OfferGemsForGold(proto->tierCost))
        {
            map->mPendingBuild = {};
            map->mPendingUpgrade = {this, 0, proto->tierCost, true};
        }
        return;
    }
    map->mEconomy->SpendGold(math::TruncateToInt32(proto->tierCost));
    ++mTierCount;
    mAnimTime = 0.0f;
    mState = kIdle;
}

void NQTower::UpgradeTo(int32_t level, float price)
{
    NQMap* map = Game::GetMap();
    NQUnitProto* target = GetProto(level);
    const NQUnitProto* old = GetProto(-1);
    if (!map || !target || !old)
        return;
    // This follows the same gem path as tiers, keeping the target level and price.
    if (price > float(map->mEconomy->mGold))
    {
        if (map->OfferGemsForGold(price))
        {
            map->mPendingBuild = {};
            map->mPendingUpgrade = {this, level, price};
        }
        return;
    }
    // The price is floored before it is paid.
    map->mEconomy->SpendGold(math::TruncateToInt32(std::floor(price)));

    std::wstring text;
    int32_t percent = 0;
    if (target->r != old->r && Percentage(target->r, old->r, percent))
        AppendLine(text, L"towerUpgradeInfoRange", percent);
    if (target->strength != old->strength && old->strength > 0.0f &&
        Percentage(target->strength, old->strength, percent))
        AppendLine(text, L"towerUpgradeInfoDamage", percent);
    // For rate of fire the ratio is inverted: a cooldown going from 2 to 1 reads as 100. Damage is
    // skipped when the old strength is 0 or below.
    if (target->cooldown != old->cooldown && Percentage(old->cooldown, target->cooldown, percent))
        AppendLine(text, L"towerUpgradeInfoRof", percent);
    if (target->goldIncome != old->goldIncome &&
        Percentage(float(target->goldIncome), float(old->goldIncome), percent))
        AppendLine(text, L"towerUpgradeInfoIncome", percent);
    if (map->mFloatingIcons)
    {
        NQFloatingIcon* icon = map->mFloatingIcons->Spawn(mX, mY - kUpgradeIconLift, kUpgradeIconKind);
        icon->text = text;
        icon->life = kUpgradeIconLife;
    }

    // The new level starts idle with no target and no tiers bought. Setup then rebuilds the
    // modifiers, and the extent follows the new sprite set.
    mLevel = level;
    mState = kIdle;
    mAnimTime = 0.0f;
    mTarget = nullptr;
    mTierCount = 0;
    Setup();
    GetSpriteExtent(target->spriteSet, mExtentW, mExtentH);

    map->StartLooseEmitter("upgrade", mX, mY + kUpgradeEffectDrop);
    PlaySoundTag(L"upgradeTower");
    LevelTutorial::Get()->OnEvent(L"tower_upgraded");
}
