/*
 * Runs a level's enemy waves: it loads wave prototypes from XML, starts them one group at a time,
 * settles dead enemies and wins the level once every group is done. A group is one wave whose
 * linked value is -1 plus every wave whose linked value is that wave's index in mWaves. The
 * group's waves sit in mActiveWaves and run together, and mClock counts from the group's start.
 * The map builds the enemy grid before the towers move and drops it after them, and GetGrid and
 * GetTowerAuraEnemies hand out nothing unless the grid covers the current enemy list.
 */
#include "Game/Level/NQWaveManager.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Math/MathFunctions.h"
#include "Game/Data/FindById.h"
#include "Game/Game.h"
#include "Game/Level/WaveStates.h"
#include "Game/Units/GameMath.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Data/LevelAttributes.h"
#include "Game/Units/NQCrystallSpecial.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/Modifiers/NQModifier.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveEntry.h"
#include "Game/Level/NQWaveProto.h"
#include "Game/Roads/PathWalk.h"

#include <algorithm>
#include <string>

#include <tinyxml2.h>

namespace
{
constexpr int32_t kIdle = 0;
constexpr int32_t kNotLinked = -1;
constexpr int32_t kSettling = 9;
// An override of exactly 1 makes every kill drop a gem.
constexpr float kDropEveryKill = 1.0f;
constexpr float kCertainDrop = 2.0f;
// Larger than any squared distance FindNearestEnemy accepts; an enemy this far or farther is never
// picked.
constexpr float kNoNearest = 1e9f;

void TutorialEvent(const std::wstring& name)
{
    LevelTutorial::Get()->OnEvent(name);
}

bool AllKilled(const NQWaveProto* wave)
{
    for (const NQWaveEntry* entry : wave->mEntries)
        if (entry->mState != wavestate::kKilled)
            return false;
    return true;
}
} // namespace

NQWaveManager::NQWaveManager() : mDocument(new tinyxml2::XMLDocument) {}

NQWaveManager::~NQWaveManager()
{
    // mActiveWaves holds waves that mWaves owns, so it is only cleared, never deleted from.
    base::DeleteAll(mEnemies);
    mActiveWaves.clear();
    base::DeleteAll(mWaves);
    delete mDocument;
}

void NQWaveManager::LoadWaves(const tinyxml2::XMLElement* waves)
{
    base::DeleteAll(mWaves);
    mActiveWaves.clear();
    mNextWave = 0;
    mClock = 0.0f;
    mGlobalDelay = waves ? LevelFloatAttribute(waves, "timeout", 0.0f) : 0.0f;
    if (!waves)
        return;
    // The global delay is floored and added to each wave's own timeout through AddSaturated: a
    // global 2.7 and a wave timeout of 10 give 12.
    const int32_t delay = math::TruncateToInt32(math::Floor(mGlobalDelay));
    for (const tinyxml2::XMLElement* element = waves->FirstChildElement("wave"); element;
         element = element->NextSiblingElement())
    {
        NQWaveProto* wave = new NQWaveProto;
        wave->loadFromXML(element);
        // Linked values index mWaves, so they count only the waves kept here.
        wave->mTimeout = AddSaturated(wave->mTimeout, delay);
        // A wave without entries is dropped and takes no index.
        if (wave->mEntries.empty())
        {
            delete wave;
            continue;
        }
        mWaves.push_back(wave);
    }
}

void NQWaveManager::Reset()
{
    mActiveWaves.clear();
    mGroupsDone = 0;
    for (NQWaveProto* wave : mWaves)
    {
        wave->mState = kIdle;
        wave->mTime = 0.0f;
        wave->mSpawnedCount = 0;
        // Entries added during play (x -1) go; the others wait again.
        std::vector<NQWaveEntry*> kept;
        for (NQWaveEntry* entry : wave->mEntries)
        {
            if (entry->mX == wavestate::kRunTimeX)
            {
                delete entry;
                continue;
            }
            entry->mState = -1;
            entry->mSpawned = false;
            kept.push_back(entry);
        }
        wave->mEntries = std::move(kept);
    }
}

// Sets the manager's clock and every running wave's time together, so the hint time and the spawn
// times stay measured from one start.
void NQWaveManager::SetClock(float t)
{
    mClock = t;
    for (NQWaveProto* wave : mActiveWaves)
        wave->mTime = t;
}

void NQWaveManager::Update(float dt)
{
    NQMap* map = Game::GetMap();
    mClock += dt;
    NQWaveHintStrip* hints = map->mWaveHints;
    // The hint time was set when the group started, as the earliest first spawn among its waves.
    if (hints && !hints->mHints.empty() && mClock >= hints->mNextWaveTime)
    {
        hints->Clear();
        // The wave came by itself: a hint at its marker has nothing left to point at.
        TutorialEvent(L"wave_started");
    }

    // Settling the dead; walked by position, the list shrinks on the way.
    for (size_t i = 0; i < mEnemies.size();)
    {
        NQEnemy* enemy = mEnemies[i];
        if (enemy->mInPlay)
        {
            ++i;
            continue;
        }
        NQWaveEntry* entry = enemy->mEntry;
        entry->mState = kSettling;
        entry->mState = enemy->mLeaked ? wavestate::kGone : wavestate::kKilled;
        // The wipe award is paid on the kill that leaves every entry of the wave killed; a single
        // leaked entry (gone) rules it out for that wave.
        if (entry->mState == wavestate::kKilled)
        {
            if (entry->mWave && AllKilled(entry->mWave))
                map->mEconomy->AddGold(entry->mWave->mWipeAward);
            const NQUnitProto* proto = enemy->GetProto();
            // An enemy without a proto has chance 0; a drop happens when the chance is at least
            // the random draw.
            float chance = proto ? float(proto->dropChance) / gamemath::kPercent : 0.0f;
            if (map->mDropChanceOverride == kDropEveryKill)
                chance = kCertainDrop;
            const float r = math::Random(0);
            if (chance >= r)
            {
                map->mDrops->push_back(new NQCrystallSpecial(enemy));
                TutorialEvent(L"gem_dropped");
            }
        }
        // The map is told while the pointer is still valid, before the delete.
        map->ForgetEnemy(enemy);
        mEnemies.erase(mEnemies.begin() + std::ptrdiff_t(i));
        delete enemy;
    }

    if (mActiveWaves.empty())
    {
        // Every group is done and none is running: the level is won. The settling above has
        // already paid the last kills.
        if (size_t(mNextWave) >= mWaves.size())
        {
            map->Win();
            return;
        }
        // Linked waves were started with their masters, so they are skipped as group starts; each
        // skip refreshes the HUD's wave text.
        while (size_t(mNextWave) < mWaves.size() && mWaves[size_t(mNextWave)]->mLinked != kNotLinked)
        {
            ++mNextWave;
            map->mHud->UpdateWavesText();
        }
        if (size_t(mNextWave) >= mWaves.size())
            return;
        NQWaveProto* master = mWaves[size_t(mNextWave)];
        master->mState = wavestate::kRunning;
        mActiveWaves.push_back(master);
        for (NQWaveProto* wave : mWaves)
        {
            if (wave->mLinked != mNextWave)
                continue;
            wave->mState = wavestate::kRunning;
            mActiveWaves.push_back(wave);
        }

        float vanish = 0.0f;
        for (size_t i = 0; i < mActiveWaves.size(); ++i)
        {
            const NQWaveProto* wave = mActiveWaves[i];
            // A spawn of -1 means the map's default spawn point; otherwise it is the point with
            // that id.
            NQPoint* point = wave->mSpawn == -1 ? map->FindSpawnPoint() : FindById(*map->mPoints, wave->mSpawn);
            if (hints && point)
                hints->AddHint(*point);
            // smallestX starts at 0, so only entries with negative x bring a wave's start before
            // its timeout: timeout 30 and a smallest x of minus kUnitsPerSecond give 29.
            float smallestX = 0.0f;
            for (const NQWaveEntry* entry : wave->mEntries)
                smallestX = std::min(smallestX, entry->mX);
            const float start = float(wave->mTimeout) + smallestX / wavestate::kUnitsPerSecond;
            vanish = i == 0 ? start : std::min(vanish, start);
        }
        if (hints)
            hints->mNextWaveTime = vanish;
        // Starting a group takes the call; its waves first advance on the next one.
        return;
    }

    for (size_t i = 0; i < mActiveWaves.size(); ++i)
        mActiveWaves[i]->Update(dt);
    // The group ends only when each of its waves has all entries killed or gone. Then the clock
    // restarts at 0, and the next group starts on a later call.
    for (NQWaveProto* wave : mActiveWaves)
        if (!wave->IsFinished())
            return;
    mClock = 0.0f;
    mActiveWaves.clear();
    // The tutorial counts waves from 1.
    TutorialEvent(L"wave_vanish_" + std::to_wstring(mNextWave + 1));
    ++mNextWave;
    ++mGroupsDone;
    map->mHud->UpdateWavesText();
}

// Counts groups, not waves: with three waves of which two are linked to the first, the result is
// 1.
int32_t NQWaveManager::GetWaveCount() const
{
    int32_t count = 0;
    for (const NQWaveProto* wave : mWaves)
        if (wave->mLinked == kNotLinked)
            ++count;
    return count;
}

// Returns the first enemy in list order whose bounds box, centred on its x and y, holds the point,
// edges included; enemies without bounds are skipped.
NQEnemy* NQWaveManager::EnemyAt(float x, float y) const
{
    for (NQEnemy* enemy : mEnemies)
    {
        NQEnemy::Bounds bounds;
        if (!enemy->GetBounds(bounds))
            continue;
        if (x >= bounds.x - bounds.w / 2.0f && x <= bounds.x + bounds.w / 2.0f && y >= bounds.y - bounds.h / 2.0f &&
            y <= bounds.y + bounds.h / 2.0f)
            return enemy;
    }
    return nullptr;
}

NQEnemy* NQWaveManager::AddEnemy(NQWaveEntry* entry, NQPoint* spawnPoint)
{
    // The manager owns the enemy until Update settles and deletes it; marking the entry spawned
    // keeps SpawnDue from spawning it again.
    auto* enemy = new NQEnemy(entry);
    enemy->mCurrentPoint = spawnPoint;
    entry->mSpawned = true;
    mEnemies.push_back(enemy);
    return enemy;
}

void NQWaveManager::GetEnemiesInRadius(float x, float y, float size, std::vector<NQEnemy*>& out) const
{
    // size is a width, so only half of it is the reach, measured to the drawn position; matches
    // are appended to out, which is not cleared.
    const float reach = size * 0.5f;
    for (NQEnemy* enemy : mEnemies)
        if (PointDistance(x, y, enemy->mDrawX, enemy->mDrawY) <= reach)
            out.push_back(enemy);
}

void NQWaveManager::UpdateEnemyModifiers(float dt)
{
    // By position: a tick may append enemies (a summon) and modifiers.
    for (size_t i = 0; i < mEnemies.size(); ++i)
    {
        NQEnemy* enemy = mEnemies[i];
        for (size_t j = 0; j < enemy->mModifiers.size(); ++j)
            enemy->mModifiers[j]->Update(enemy, dt);
    }
}

void NQWaveManager::BuildTowerQueries()
{
    mGrid.Build(mEnemies);
    mTowerAuraEnemies.clear();
    for (NQEnemy* enemy : mEnemies)
        if (const NQUnitProto* proto = enemy->GetProto(); proto && (proto->blocktower || proto->debufftower))
            mTowerAuraEnemies.push_back(enemy);
}

void NQWaveManager::DropTowerQueries()
{
    mGrid.Clear();
    mTowerAuraEnemies.clear();
}

const EnemyGrid* NQWaveManager::GetGrid() const
{
    // Null unless the grid reports that it covers the current enemy list; callers have to handle
    // null.
    return mGrid.Covers(mEnemies) ? &mGrid : nullptr;
}

const std::vector<NQEnemy*>* NQWaveManager::GetTowerAuraEnemies() const
{
    return mGrid.Covers(mEnemies) ? &mTowerAuraEnemies : nullptr;
}

// Compares squared distances to the enemy's mX and mY; on a tie the earlier enemy stays, and an
// empty list gives null.
NQEnemy* FindNearestEnemy(const std::vector<NQEnemy*>& enemies, float x, float y)
{
    NQEnemy* nearest = nullptr;
    float best = kNoNearest;
    for (NQEnemy* enemy : enemies)
    {
        const float dx = enemy->mX - x;
        const float dy = enemy->mY - y;
        const float squared = dx * dx + dy * dy;
        if (squared < best)
        {
            best = squared;
            nearest = enemy;
        }
    }
    return nearest;
}

// Orders by rising health: a comes first when its health is lower.
bool CompareEnemyHealth(const NQEnemy* a, const NQEnemy* b) { return b->mHealth > a->mHealth; }
