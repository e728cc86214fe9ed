/*
 * Holds one wave: its timing values and entries read from XML, and its spawning each frame.
 * NQWaveManager calls Update for each wave of the running group; Update advances the wave's own
 * time and, while the wave is running, spawns through the map every entry whose time has come.
 * IsFinished tells the manager when every entry is killed or gone.
 */
#include "Game/Level/NQWaveProto.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Game/Data/FindById.h"
#include "Game/Game.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Data/LevelAttributes.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/WaveStates.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Level/NQWaveEntry.h"

#include <tinyxml2.h>

NQWaveProto::~NQWaveProto() { base::DeleteAll(mEntries); }

namespace
{
constexpr int32_t kOnTheMap = 7;
constexpr float kFirstSecond = 1.0f;
// The tutorial's counts of spawned entries.
constexpr int32_t kSecondSpawned = 2;
constexpr int32_t kNinthSpawned = 9;
} // namespace

void NQWaveProto::Update(float dt)
{
    mTime += dt;
    if (mState == wavestate::kRunning)
        SpawnDue();
}

// A wave without entries counts as finished.
bool NQWaveProto::IsFinished()
{
    for (const NQWaveEntry* entry : mEntries)
        if (entry->mState != wavestate::kKilled && entry->mState != wavestate::kGone)
            return false;
    return true;
}

void NQWaveProto::SpawnDue()
{
    LevelTutorial* tutorial = LevelTutorial::Get();
    // Sent on each frame of the first second of any running wave, not only the first wave.
    if (mTime < kFirstSecond)
        tutorial->OnEvent(L"wave_1_spawned_0");
    NQMap* map = Game::GetMap();
    // By position: spawning may append entries to this wave.
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        NQWaveEntry* entry = mEntries[i];
        // An entry is due once the time reaches the scale times its x in seconds plus the timeout:
        // x of kUnitsPerSecond, scale 2 and timeout 5 make it due at 7 s.
        if (entry->mSpawned || !(mTime >= mScale * (entry->mX / wavestate::kUnitsPerSecond) + float(mTimeout)))
            continue;
        // Marked before the spawn call, so a refused spawn is not tried again.
        entry->mSpawned = true;
        NQPoint* point = mSpawn == -1 ? map->FindSpawnPoint() : FindById(*map->mPoints, mSpawn);
        // A refused spawn leaves the entry given up (killed) rather than on the map.
        if (map->SpawnEnemy(entry, point))
            entry->mState = kOnTheMap;
        // Refused spawns count too.
        ++mSpawnedCount;
        if (mSpawnedCount == kSecondSpawned)
            tutorial->OnEvent(L"wave_1_spawned_2");
        else if (mSpawnedCount == kNinthSpawned)
            tutorial->OnEvent(L"wave_1_spawned_10");
    }
}

void NQWaveProto::OnEnemyEvent(int32_t, float, int32_t) {}

void NQWaveProto::loadFromXML(const tinyxml2::XMLElement* wave)
{
    mTimeout = LevelIntAttribute(wave, "timeout", 0);
    mSpawn = LevelIntAttribute(wave, "spawn", 0);
    mWipeAward = LevelIntAttribute(wave, "wipeAward", 0);
    mScale = LevelFloatAttribute(wave, "scale", 0.0f);
    // An absent or zero scale means 1; with 0 every entry would be due at the timeout.
    if (mScale == 0.0f)
        mScale = 1.0f;
    // Absent: a group of its own; present but not an integer: 0.
    int linked = 0;
    const tinyxml2::XMLError found = wave->QueryIntAttribute("linked", &linked);
    mLinked = found == tinyxml2::XML_NO_ATTRIBUTE ? -1 : found == tinyxml2::XML_SUCCESS ? linked : 0;
    HV_LOG(L"LOADED ENEMY WAVE=(timeout=%d, spawner=%d)\n") % mTimeout % mSpawn;

    // Every child element becomes an entry, whatever its name; missing attributes read as 0.
    for (const tinyxml2::XMLElement* child = wave->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        NQWaveEntry* entry = new NQWaveEntry(this);
        entry->mId = LevelIntAttribute(child, "id", 0);
        entry->mUpgrade = LevelIntAttribute(child, "upgrade", 0);
        entry->mX = LevelFloatAttribute(child, "x", 0.0f);
        entry->mY = LevelFloatAttribute(child, "y", 0.0f);
        mEntries.push_back(entry);
    }
}
