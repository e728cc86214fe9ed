#include "Game/Hud/NQTutorialRequest.h"

#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/NQTutorialCommand.h"
#include "Game/Hud/NQTutorialStep.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQTower.h"
#include "Game/Units/NQTowerSpecial.h"

#include <string>

namespace
{
constexpr int kNoSpot = -1;

const NQTower* LessonTower(const NQMap& map)
{
    for (const NQTower* tower : map.mTowers)
    {
        if (NQMap::IsTutorialTower(*tower))
            return tower;
    }
    return nullptr;
}

// A ring offers it something to buy: a step in place or a higher tower the
// level has made available.
bool CanBeUpgraded(const NQMap& map, const NQTower& tower)
{
    const NQUnitProto* base = tower.mBaseProto;
    if (!base)
        return false;
    if (tower.mTierCount < base->tierUpdates)
        return true;
    for (const NQUnitProto* child : base->children)
    {
        if (child->require >= tower.mLevel && map.mUnlockTable && map.mUnlockTable->IsUnlocked(child->id))
            return true;
    }
    return false;
}

bool RingOpen(const NQMap& map, const NQTower* on)
{
    const NQContextMenu* ring = map.mContextMenu;
    if (!ring || ring->mState == NQContextMenu::kClosing)
        return false;
    return !on || ring->mTower == on;
}

// The open ring offers an upgrade the gold pays for (a gift comes only once:
// a replayed lesson may find the player short).
bool UpgradeAffordable(const NQMap& map)
{
    const NQContextMenu* ring = map.mContextMenu;
    if (!ring || !map.mEconomy)
        return true; // nothing to read the prices from
    for (const NQContextMenuItem* item : ring->mItems)
    {
        if (item->mKey > 0 && item->mPrice <= float(map.mEconomy->mGold))
            return true;
    }
    return false;
}

bool GemLying(const NQMap& map)
{
    if (!map.mDrops)
        return false;
    for (const NQTowerSpecial* drop : *map.mDrops)
    {
        if (drop->mState != NQTowerSpecial::kCollected)
            return true;
    }
    return false;
}

// The spot the step's own "spot" command names, or -1.
int SpotOfStep(const NQTutorialStep& step)
{
    if (!step.mOnActivate)
        return kNoSpot;
    for (const NQTutorialCommand* command : *step.mOnActivate)
    {
        if (command->param == L"spot")
            return command->value;
    }
    return kNoSpot;
}

bool SpotForSale(const NQMap& map, int index)
{
    if (index == kNoSpot || !map.mDecorationSet)
        return true; // nothing named: nothing to check
    const std::wstring name = L"#" + std::to_wstring(index);
    for (const NQFrameEntry* frame : map.mDecorationSet->mSpotFrames)
    {
        if (frame->mName == name)
            return frame->mSpot && !frame->mSpot->mOwned;
    }
    return false;
}

// The next wave began by its own clock: it can no longer be called early.
bool WaveBegan(const NQMap& map)
{
    const NQWaveManager* waves = map.mWaveManager;
    if (!waves || waves->mActiveWaves.empty())
        return false; // the next wave is not even waiting yet
    return !map.mWaveHints || map.mWaveHints->mHints.empty() || waves->mClock >= map.mWaveHints->mNextWaveTime;
}

bool SpellReady(const NQMap& map)
{
    const HUD* hud = HUD::Of(&map);
    return !hud || !hud->mSpellButtons.empty();
}

// What the step's completion asks: whether it can still come, was done
// already, or cannot come in this play.
TutorialRequest CompletionRequest(const NQTutorialStep& step, const NQMap& map)
{
    const std::wstring& done = step.mComplete;
    if (done == L"tower_select_3" || done == L"tower_upgraded")
    {
        const NQTower* tower = LessonTower(map);
        if (!tower)
            return TutorialRequest::kSetAside; // sold, or standing elsewhere in this play
        return CanBeUpgraded(map, *tower) ? TutorialRequest::kHolds : TutorialRequest::kEnd;
    }
    if (done == L"gem_collected")
        return GemLying(map) ? TutorialRequest::kHolds : TutorialRequest::kEnd;
    if (done == L"buildspot_bought")
        return SpotForSale(map, SpotOfStep(step)) ? TutorialRequest::kHolds : TutorialRequest::kEnd;
    if (done == L"spell_casted")
        return SpellReady(map) ? TutorialRequest::kHolds : TutorialRequest::kSetAside;
    if (done == L"game_play")
        return map.mSpeed == 0.0f ? TutorialRequest::kHolds : TutorialRequest::kEnd;
    return TutorialRequest::kHolds;
}
} // namespace

TutorialRequest CheckRequestBeforeStart(const NQTutorialStep& step, const NQMap& map)
{
    return CompletionRequest(step, map);
}

TutorialRequest CheckRequestWhileShown(const NQTutorialStep& step, const NQMap& map)
{
    if (const TutorialRequest completion = CompletionRequest(step, map); completion != TutorialRequest::kHolds)
        return completion;
    if (step.mComplete == L"wave_started" && WaveBegan(map))
        return TutorialRequest::kSetAside;
    if (step.mActivate == L"tower_select" && !RingOpen(map, nullptr))
        return TutorialRequest::kStepBack;
    if (step.mActivate == L"tower_select_3" && !RingOpen(map, LessonTower(map)))
        return TutorialRequest::kStepBack;
    if (step.mComplete == L"tower_upgraded" && !UpgradeAffordable(map))
        return TutorialRequest::kSetAside;
    return TutorialRequest::kHolds;
}
