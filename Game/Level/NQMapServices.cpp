/*
 * Answers game-service queries by reading or writing fields of the NQMap it was built with,
 * forwarding to that map's own methods, or calling the Game singleton. It holds only the map
 * pointer and keeps no state of its own, so every answer is read fresh at the time of the call.
 * Most methods dereference the map without a check, so the map must outlive this object.
 */
#include "Game/Level/NQMapServices.h"

#include "Game/Data/WalletCount.h"
#include "Game/Game.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Data/NQUpgrade.h"
#include "Game/Data/NQUpgradeTable.h"

// The pointer is stored as given; a null map would fail in the first method that reaches through
// it.
NQMapServices::NQMapServices(NQMap* map) : mMap(map)
{
}

int NQMapServices::GetMode()
{
    return mMap->mMode;
}

void NQMapServices::SetMode(int mode)
{
    mMap->mMode = mode;
}

int NQMapServices::GetDefaultGems()
{
    return mMap->mDefaultGems;
}

void NQMapServices::SetEconomyGems(int gems)
{
    // Without an economy, the call changes nothing.
    if (mMap->mEconomy)
        mMap->mEconomy->mGems = AddToWallet(0, gems);
}

int NQMapServices::GetEpisodeCount()
{
    return mMap->GetEpisodeCount();
}

int NQMapServices::GetLevelCount(int episode)
{
    return mMap->GetLevelCount(episode);
}

int NQMapServices::GetHardcoreLevelCount(int episode)
{
    return mMap->GetHardcoreLevelCount(episode);
}

bool NQMapServices::IsEpisodeOpen(int episode)
{
    return mMap->IsEpisodeOpen(episode);
}

std::vector<int> NQMapServices::GetUpgradeIds()
{
    std::vector<int> ids;
    // No table gives an empty list rather than an error.
    if (mMap->mUpgradeTable == nullptr)
        return ids;
    for (const NQUpgrade* upgrade : mMap->mUpgradeTable->mUpgrades)
        ids.push_back(upgrade->id);
    return ids;
}

int NQMapServices::GetUpgradeStepCount(int id)
{
    // A damaged table cannot tell: a bought step it lacks stays bought.
    if (mMap->mUpgradeTable == nullptr || !mMap->mUpgradeTable->GetDamage().empty())
        return -1;
    for (const NQUpgrade* upgrade : mMap->mUpgradeTable->mUpgrades)
    {
        if (upgrade->id == id)
            return static_cast<int>(upgrade->steps.size());
    }
    // An id the table lacks gives -1, the same answer as a damaged or missing table, so callers
    // cannot tell the cases apart.
    return -1;
}

LevelTutorial* NQMapServices::Tutorial()
{
    return mMap->Tutorial();
}

void NQMapServices::ReloadTutorial()
{
    if (LevelTutorial* tutorial = Tutorial())
        tutorial->ReloadState();
}

void NQMapServices::SetTutorialEnabled(bool enabled)
{
    if (LevelTutorial* tutorial = Tutorial())
        tutorial->SetEnabled(enabled);
}

bool NQMapServices::IsFullscreen()
{
    // Before the window exists the framework counts as windowed.
    const Game* game = Game::Get();
    return game && !game->IsWindowed();
}

void NQMapServices::SwitchScreenMode()
{
    if (Game* game = Game::Get())
        game->SwitchScreenMode();
}

NQGameServices::ViewRect NQMapServices::GetViewRect()
{
    return {mMap->mViewportX, mMap->mViewportY, mMap->mViewportWidth, mMap->mViewportHeight};
}

void NQMapServices::AppendDrawFrame(NQFrameEntry* entry)
{
    if (!entry)
        return;
    // Only the first draw queue receives entries; null is dropped rather than queued.
    mMap->mDrawQueues[0].push_back(entry);
}

bool NQMapServices::GetEnemyDrawPosition(const NQEnemy* enemy, float& x, float& y)
{
    // A null enemy leaves x and y as they were.
    if (!enemy)
        return false;
    x = enemy->mDrawX;
    y = enemy->mDrawY;
    return true;
}
