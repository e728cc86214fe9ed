// The mode the game is in: the player's own difficulty, or hardcore while
// an episode's hardcore levels are chosen and played.
#include "Game/Data/NQProgress.h"
#include "Game/Data/GameModes.h"
#include "Game/Level/NQMap.h"

void NQMap::ReturnToOwnMode()
{
    // Hardcore is a set of levels, not a difficulty the player keeps: the
    // stored mode is the one chosen on the level select.
    if (mMode != gamemode::kHardcore || !mProgress)
        return;
    mMode = mProgress->GetMode();
}
