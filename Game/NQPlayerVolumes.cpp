/*
 * Gives the player's sound and music volumes from the running map's progress record. When there is
 * no map or no record, each falls back to full volume, 1.
 */
#include "Game/NQPlayerVolumes.h"

#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/Level/NQMap.h"

namespace
{
constexpr float kFullPlayerVolume = 1.0f;

// Null during start-up and teardown, when no level or record exists.
NQProgress* RunningProgress()
{
    // A map with a null mProgress falls back to full volume too.
    NQMap* map = Game::GetMap();
    return map ? map->mProgress : nullptr;
}
} // namespace

float NQPlayerVolumes::GetSoundVolume() const
{
    NQProgress* progress = RunningProgress();
    return progress ? progress->GetSoundVolume() : kFullPlayerVolume;
}

float NQPlayerVolumes::GetMusicVolume() const
{
    NQProgress* progress = RunningProgress();
    return progress ? progress->GetMusicVolume() : kFullPlayerVolume;
}
