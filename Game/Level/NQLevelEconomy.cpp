/*
 * Keeps the level's gold, gems, kill score and combo. Every change to gold refreshes the HUD's
 * gold text, and every change to gems also writes the total into the progress record. Update
 * counts the shown gold towards the real gold and pays the combo after a window without a kill.
 * OnKill adds to the combo count while kills keep coming within that window.
 */
#include "Game/Level/NQLevelEconomy.h"

#include "Core/Math/MathFunctions.h"
#include "Game/Game.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Data/NQLevelRecord.h"
#include "Game/Level/NQMap.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/WalletCount.h"

namespace
{
// The shown gold counts by this much a frame, the last coins one by one.
constexpr int32_t kGoldCountStep = 4;
constexpr float kComboFactor = 1.3f;
constexpr float kRounding = 0.5f;
constexpr double kLivesToBonus = 100.0;

void RefreshGold()
{
    NQMap* map = Game::GetMap();
    if (map && map->mHud)
        map->mHud->UpdateGoldText();
}
} // namespace

void NQLevelEconomy::StoreGems()
{
    NQMap* map = Game::GetMap();
    if (!map)
        return; // no running level to show or store it
    if (map->mHud)
        map->mHud->UpdateGemsText();
    if (map->mProgress)
        map->mProgress->SetGems(mGems);
}

void NQLevelEconomy::AddGems(int32_t n)
{
    mGems = AddToWallet(mGems, n);
    mGemsGained = AddToWallet(mGemsGained, n);
    StoreGems();
}

void NQLevelEconomy::AddGold(int32_t n)
{
    mGold = AddToWallet(mGold, n);
    RefreshGold();
}

void NQLevelEconomy::Reset()
{
    mShownGold = 0;
    mKillScore = 0;
    mComboBonus = 0;
    mSpentGold = 0;
    mGemsGained = 0;
    mGold = 0;
    mComboCount = 0;
}

NQLevelRecord& NQLevelEconomy::MakeLevelRecord(NQLevelRecord& record) const
{
    const NQMap* map = Game::GetMap();
    record.kills = mKillScore;
    record.combo = mComboBonus;
    // The float lives are scaled in double: 0.57 gives 56.
    record.healthBonus = map ? int(double(map->mLives) * kLivesToBonus) : 0;
    record.stars = 0;
    record.gems = 0;
    record.mode = map ? map->mMode : 0;
    return record;
}

void NQLevelEconomy::SpendGold(int32_t n)
{
    mSpentGold = AddToWallet(mSpentGold, n);
    // n is widened before it is negated, so the negation cannot overflow for any int32_t.
    mGold = AddToWallet(mGold, -int64_t(n));
    RefreshGold();
}

void NQLevelEconomy::SpendGems(int32_t n)
{
    if (mGems >= n)
        mGems = AddToWallet(mGems, -int64_t(n));
    StoreGems();
}

void NQLevelEconomy::SettleCombo()
{
    // A count of 0 or 1 pays nothing; the count is cleared either way.
    if (mComboCount > 1)
    {
        // Single precision throughout: a count of 5 gives 7, not 6.
        const float scaled = float(mComboCount) * kComboFactor;
        const int32_t bonus = math::TruncateToInt32(scaled + kRounding);
        mComboBonus = AddToWallet(mComboBonus, bonus);
        mGold = AddToWallet(mGold, bonus);
    }
    mComboCount = 0;
}

void NQLevelEconomy::OnKill(int32_t reward, float, float)
{
    // The timer runs since the last kill, or since Update last reset it. A kill within the window
    // adds to the count; otherwise the running combo is paid first, and this kill leaves the count
    // at 0.
    if (mTimeSinceLastKill <= mComboWindow)
        ++mComboCount;
    else
        SettleCombo();
    mKillScore = AddToWallet(mKillScore, reward);
    mGold = AddToWallet(mGold, reward);
    mTimeSinceLastKill = 0.0f;
    RefreshGold();
}

void NQLevelEconomy::ShowGoldNow()
{
    if (mShownGold == mGold)
        return; // nothing to refresh
    mShownGold = mGold;
    RefreshGold();
}

void NQLevelEconomy::Update(float dt)
{
    if (mShownGold != mGold)
    {
        // Gold 10 and shown 0 give steps of 4 to 4 and 8, then single steps to 9 and 10.
        const int32_t distance = mGold - mShownGold;
        const int32_t magnitude = distance < 0 ? -distance : distance;
        const int32_t step = magnitude >= kGoldCountStep ? kGoldCountStep : 1;
        mShownGold += distance < 0 ? -step : step;
        RefreshGold();
    }
    mTimeSinceLastKill += dt;
    if (mTimeSinceLastKill > mComboWindow)
    {
        // The timer restarts here, so the combo is settled once for each window that passes
        // without a kill.
        mTimeSinceLastKill = 0.0f;
        SettleCombo();
    }
}
