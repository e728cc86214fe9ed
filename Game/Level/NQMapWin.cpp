// The end of a won level.
#include "Game/Level/NQMap.h"

#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/DataFile.h"
#include "Core/Sound/SoundSystem.h"
#include "Game/GameSounds.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Roads/NQLink.h"

#include <string>

namespace
{
constexpr int32_t kWonResult = 2;
} // namespace

void NQMap::Win()
{
    if (RefusesLevelEnd())
        return;
    mSpeed = 0.0f;
    UpdateSpeedButtons();
    mPendingResult = kWonResult;

    BankDrops();

    mScreenState = screen::kWon;
    // No hint outlives its level: it would lie over the result and follow into the shop.
    LevelTutorial::Get()->ClearHints();
    SoundSystem::Instance()->PlayMusic(std::wstring());
    PlaySoundTag(L"winSound");

    if (!mHud)
        return; // no front end to show the result
    mHud->ShowLevelResult(true, mEpisode, mLevel, mMode, *mEconomy);
}

std::wstring NQMap::WhyNoLevelResult() const
{
    if (mSpawnRefused)
        return L"enemies of its waves could not spawn";
    if (!mWaveManager || mWaveManager->mWaves.empty())
        return L"no wave";
    if (!FindGoalPoint())
        return L"no goal point";
    if (!mLinks || mLinks->empty())
        return L"no road";
    return std::wstring();
}

bool NQMap::RefusesLevelEnd()
{
    const std::wstring why = WhyNoLevelResult();
    if (why.empty())
        return false;
    HV_LOG(L"level %s: %s; no result, nothing saved\n") % file::PlayerFileName(mLevelPath) % why;
    if (mHud)
        LeaveRefusedLevel();
    return true;
}
