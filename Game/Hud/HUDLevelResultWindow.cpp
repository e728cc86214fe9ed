/*
 * Works out a finished level's result once, in the constructor: stars from the lives ratio, gems
 * for stars beyond those already stored, the stored record with the best score, and a
 * once-per-episode bonus, all paid into the economy. After that, Update and Draw step a phase
 * machine kept in the base class's mState and mTime. The window first grows in, then the kill
 * score, life bonus and total lines each count up over one second. Update drives the pop-in and
 * skips empty lines, while Draw writes the texts and moves on once a line's clock passes a second.
 */
#include "Game/Hud/HUDLevelResultWindow.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Data/DecimalText.h"
#include "Game/Data/GameModes.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQLevelRecord.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/NQEffect.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{
constexpr int32_t kMaxStars = 3;
// Cumulative gems for 0, 1, 2 and 3 stars.
constexpr int32_t kStarGems[kMaxStars + 1] = {0, 3, 8, 13};
constexpr float kPopInTime = 0.25f;
// Starting from scale 0, growing 4 per second reaches about 1 after the 0.25 s pop-in; the
// kill-score phase then pins the scale to exactly 1.
constexpr float kPopInGrowth = 4.0f;
constexpr float kLineTime = 1.0f;
constexpr int kEmitterPlayToEnd = 2;

// The value a line shows at the phase clock t: the whole of it from one second on.
int32_t CountedUp(int32_t finalValue, float t)
{
    // Rounded to nearest: 333 at t = 0.5 shows int(166.5 + 0.5) = 167.
    return int32_t(double(finalValue) * double(std::min(t, kLineTime)) + 0.5);
}

void PlayEffectsToEnd(const std::vector<NQEffect*>& effects)
{
    for (NQEffect* effect : effects)
    {
        if (effect && effect->mEmitter)
            effect->mEmitter->SetState(kEmitterPlayToEnd);
    }
}

// Every normal-mode level of the episode has a star in the stored records.
bool EpisodeFullyStarred(NQMap& map, NQProgress& progress, int32_t episode)
{
    const int32_t levels = map.GetLevelCount(episode);
    int32_t starred = 0;
    for (int32_t j = 0; j < levels; ++j)
    {
        // The returned record is a new object owned here, freed at the end of each iteration.
        std::unique_ptr<NQLevelRecord> record(progress.GetLevelRecord(episode, j, gamemode::kNormal));
        if (record->stars > 0)
            ++starred;
    }
    // An episode missing from the setup sheet counts -1 levels: never equal.
    return starred == levels;
}
} // namespace

int32_t HUDLevelResultWindow::CountStars(float lives, float maxLives)
{
    // Also keeps a zero maximum away from the division.
    if (maxLives <= 0.0f)
        return 0;
    const float ratio = lives / maxLives;
    // 10 of 10 lives gives 3, 5 of 10 gives 2 and 4 of 10 gives 1.
    if (ratio >= 1.0f)
        return 3;
    if (ratio >= 0.5f)
        return 2;
    if (ratio > 0.0f)
        return 1;
    return 0;
}

int32_t HUDLevelResultWindow::StarGems(int32_t stars, int32_t storedStars)
{
    stars = std::clamp(stars, 0, kMaxStars);
    storedStars = std::clamp(storedStars, 0, kMaxStars);
    // Clamping keeps both indices inside the table. Going from 1 stored star to 3 pays 13 - 3 =
    // 10, and a result no better than the stored one pays 0.
    return stars > storedStars ? kStarGems[stars] - kStarGems[storedStars] : 0;
}

int32_t HUDLevelResultWindow::LifeBonus(float lives)
{
    // 2.999 lives give floor(299.9) = 299.
    return int32_t(std::floor(double(lives) * 100.0));
}

HUDLevelResultWindow::HUDLevelResultWindow() : HUDWindow(kLayout)
{
    mOffsetX = 0.0f;
    mOffsetY = 0.0f;
    // A zero scale makes the pop-in start from nothing.
    mScale = 0.0f;

    NQMap* map = Game::GetMap();
    // A window built without a running level shows its layout and stores nothing.
    if (!map || !map->mProgress || !map->mEconomy)
        return;

    PlayEffectsToEnd(map->mDepthEffects);
    PlayEffectsToEnd(map->mEffects);

    const int32_t stars = CountStars(map->mLives, map->mMaxLives);
    // Star layers are named star0 to star2, and star i shows when i is below the count.
    for (int32_t i = 0; i < kMaxStars; ++i)
        SetImageVisible(L"star" + std::to_wstring(i), i < stars);

    NQProgress& progress = *map->mProgress;
    std::unique_ptr<NQLevelRecord> stored(progress.GetLevelRecord(map->mEpisode, map->mLevel, map->mMode));
    NQLevelRecord record;
    map->mEconomy->MakeLevelRecord(record);

    // Measured against the record as it stood before this run is stored below, so only stars
    // beyond the previous best are paid.
    int32_t award = StarGems(stars, stored->stars);

    const bool won = map->mScreenState == screen::kWon;
    record.stars = won ? stars : 0;
    // The shown best is whichever is higher, this run's score or the stored high.
    const int32_t best = std::max(record.GetScore(), stored->high);
    SetText(L"bestScore", LocalText(L"game_best_score") + DecimalText(best));
    // The award goes through the economy; the record must not pay it again.
    record.gems = 0;
    progress.StoreLevelResult(map->mEpisode, map->mLevel, map->mMode, record);

    // Only a victory pays the episode bonus, once per episode (each has its own
    // flag, counted from 1); the level just won already counts with its stars.
    const int32_t flag = map->mEpisode + 1;
    if (won && !progress.GetEventFlag(flag) && EpisodeFullyStarred(*map, progress, map->mEpisode))
    {
        award += kEpisodeBonus;
        progress.SetEventFlag(flag);
    }
    if (award > 0)
        map->mEconomy->AddGems(award);
    // Shows 0 when nothing was paid.
    SetText(L"gems", LocalText(L"gems") + L": " + DecimalText(award));
}

HUDLevelResultWindow::~HUDLevelResultWindow() = default;

void HUDLevelResultWindow::Update(float dt)
{
    HUDWindow::Update(dt);
    const NQMap* map = Game::GetMap();
    const NQLevelEconomy* economy = map ? map->mEconomy : nullptr;
    switch (mState)
    {
    case kPopIn:
        // mTime is the phase clock, zeroed at each phase change.
        if (mTime > kPopInTime)
        {
            mTime = 0.0f;
            mState = kKillScore;
        }
        mScale += dt * kPopInGrowth;
        break;
    case kKillScore:
        mOffsetY = 0.0f;
        mScale = 1.0f;
        // Without an economy or with a zero kill score, the line is skipped.
        if (!economy || economy->mKillScore == 0)
        {
            mState = kComboBonus;
            mTime = 0.0f;
        }
        break;
    case kComboBonus:
        if (!economy || economy->mComboBonus == 0)
        {
            mState = kLifeBonus;
            mTime = 0.0f;
        }
        break;
    default:
        break;
    }
}

bool HUDLevelResultWindow::IsOpening() const
{
    return mState == kPopIn;
}

void HUDLevelResultWindow::Draw(render::Graphics* graphics)
{
    const NQMap* map = Game::GetMap();
    // Read from the map on every draw, so the count-up follows the running level's current values.
    const int32_t killScore = map && map->mEconomy ? map->mEconomy->mKillScore : 0;
    const int32_t lifeBonus = map ? LifeBonus(map->mLives) : 0;
    // Each line ends once its clock passes a second; the next starts at 0.
    auto endLine = [this](int nextPhase) {
        if (mTime > kLineTime)
        {
            mState = nextPhase;
            mTime = 0.0f;
        }
    };
    const bool counting = mState >= kKillScore && mState <= kTotalScore;
    switch (mState)
    {
    case kPopIn:
        if (graphics)
            graphics->SetColor(1.0f, 1.0f, 1.0f, mTime * 2.0f);
        break;
    case kKillScore:
        SetText(L"killScore", LocalText(L"game_kill_score") + DecimalText(CountedUp(killScore, mTime)));
        endLine(kLifeBonus);
        break;
    case kComboBonus:
        SetText(L"goldBonus", std::wstring());
        endLine(kLifeBonus);
        break;
    case kLifeBonus:
        SetText(L"lifeBonus", LocalText(L"game_life_bonus") + DecimalText(CountedUp(lifeBonus, mTime)));
        endLine(kTotalScore);
        break;
    case kTotalScore:
        // The total counts up to the sum of the life bonus and the kill score.
        SetText(L"totalScore", LocalText(L"game_total_score") + DecimalText(CountedUp(lifeBonus + killScore, mTime)));
        endLine(kFinished);
        break;
    default:
        break;
    }
    // Restores opaque white after a counting phase, before the base window draws.
    if (counting && graphics)
        graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    HUDWindow::Draw(graphics);
}
