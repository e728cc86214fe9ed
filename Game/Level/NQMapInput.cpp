// The pointer on the map: press, move and wheel. The press fixes what it
// lands on, on every screen; it finishes the splash screens and the intro
// video; during play it acts on the one thing it lands on: a choice on the
// open ring, the HUD, the early call of the next wave or an enemy to select,
// and closes an open ring beside its items.
#include "Game/Level/NQMap.h"

#include "Core/Math/MathFunctions.h"
#include "Core/Render/Image.h"
#include "Game/GameSounds.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/InputBlocks.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Data/NQProgress.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQTower.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Level/NQPressTarget.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"

#include <cmath>
#include <string>

namespace
{
// Gold paid per second of wave clock skipped by an early call.
constexpr float kEarlyCallGoldPerSecond = 2.0f;
constexpr int kOwnedSpotPicture = 0;

// Buys the ring's spot when gold and gems both cover its prices.
void BuySpot(NQMap& map, NQFrameEntry* frame)
{
    NQSpot* spot = frame ? frame->mSpot : nullptr;
    NQLevelEconomy& economy = *map.mEconomy;
    if (!spot || economy.mGold < spot->mGoldPrice || economy.mGems < spot->mGemPrice)
        return;
    LevelTutorial::Get()->OnEvent(L"buildspot_bought");
    const float cx = std::trunc(frame->mRect[0] + frame->mRect[2] * 0.5f);
    const float cy = std::trunc(frame->mRect[1] + frame->mRect[3] * 0.5f);
    economy.SpendGold(spot->mGoldPrice);
    economy.SpendGems(spot->mGemPrice);
    const NQFrameEntry* owned = map.mDecorationSet ? map.mDecorationSet->mSpotPictures[kOwnedSpotPicture] : nullptr;
    // Without the owned picture the spot keeps its old one and its size.
    if (owned && owned->mPicture)
    {
        frame->mPicture = owned->mPicture;
        frame->mRect[2] = float(owned->mPicture->GetWidth());
        frame->mRect[3] = float(owned->mPicture->GetHeight());
    }
    spot->mOwned = true;
    frame->mRect[0] = std::trunc(cx - frame->mRect[2] * 0.5f);
    frame->mRect[1] = std::trunc(cy - frame->mRect[3] * 0.5f);
    if (map.mProgress)
        map.mProgress->AddOwnedSpot(frame->mName, map.mEpisode, map.mLevel);
    PlaySoundTag(L"buySpot");
}

// The choice under the point on the open ring, which then closes; a build
// that could not be paid leaves it open.
void ChooseOnRing(NQMap& map, int x, int y)
{
    NQContextMenu* ring = map.mContextMenu;
    const int32_t key = ring->HitTest(x, y);
    // The item under the point is the one chosen, at the price it shows.
    const NQContextMenuItem* chosen = key >= 0 ? ring->mHoveredItem : nullptr;
    switch (ring->mKind)
    {
    case NQContextMenu::kTowerRing:
    case NQContextMenu::kTierRing:
        if (NQTower* tower = ring->mTower; tower && chosen && key > 0)
        {
            // The in-place count is reset by the branch upgrade itself, once it happens.
            if (tower->mBaseProto && tower->mTierCount < tower->mBaseProto->tierUpdates)
                tower->UpgradeInPlace();
            else
                tower->UpgradeTo(key, chosen->mPrice);
        }
        else if (tower && key == 0)
        {
            if (tower->mSpotFrame)
                tower->mSpotFrame->mShown = 1;
            ring->mTower = nullptr;
            map.SellTower(tower);
        }
        break;
    case NQContextMenu::kBuildRing:
        if (key > 0)
        {
            NQUnitProto* proto = map.mUnitDatabase ? map.mUnitDatabase->FindProto(key) : nullptr;
            if (!map.BuildTower(proto, ring->mSpotFrame))
                return;
            LevelTutorial::Get()->OnEvent(L"tower_built");
        }
        break;
    case NQContextMenu::kBuySpotRing:
        if (key > 0)
            BuySpot(map, ring->mSpotFrame);
        break;
    default:
        break;
    }
    ring->Close();
    // What the ring covered is seen again: the second tap of the double tap
    // that chose reaches nothing there.
    map.mBattleArrival.MarkChanged();
}

// The ring goes for a press beside its items: a press on its own spot or
// tower only closes it (true); another spot or tower, or its own while it
// fades, takes its place at once, so the release opens that one's ring;
// anything else sees it fade.
bool LeaveRingFor(NQMap& map, const NQPressTarget& target)
{
    NQContextMenu*& ring = map.mContextMenu;
    if (target.kind == NQPressTarget::kTowerOrSpot && ring->StandsFor(target.receiver.owner))
    {
        map.mPressTaken = true;
        ring->Close();
        return true;
    }
    if (target.kind == NQPressTarget::kTowerOrSpot)
    {
        delete ring;
        ring = nullptr;
        return false;
    }
    if (ring->mActive)
        ring->Close();
    return false;
}

// The press on a marker calls the next wave at once, paying for the time skipped.
void CallWaveEarly(NQMap& map, int x, int y)
{
    const int32_t block = map.mHud ? map.mHud->GetBlockUI() : inputblock::kNone;
    // The tutorial holds the waves back: the press does nothing at all.
    if (block != inputblock::kNone && block != inputblock::kAllButWaves)
        return;
    LevelTutorial::Get()->OnEvent(L"wave_forced");
    PlaySoundTag(L"simple");
    NQWaveHintStrip& hints = *map.mWaveHints;
    const float clock = map.mWaveManager ? map.mWaveManager->mClock : 0.0f;
    const int32_t bonus = math::TruncateToInt32((hints.mNextWaveTime - clock) * kEarlyCallGoldPerSecond);
    map.mEconomy->AddGold(bonus);
    if (map.mWaveManager)
        map.mWaveManager->SetClock(hints.mNextWaveTime);
    if (map.mFloatingIcons)
        map.mFloatingIcons->Spawn(float(x), float(y), NQFloatingIcons::kCoin)->text = L"+ " + std::to_wstring(bonus);
    hints.Clear();
    LevelTutorial::Get()->OnEvent(L"wave_started");
}
} // namespace

PressReceiver NQMap::PressReceiverAt(int x, int y)
{
    // The bars beside, above or below the picture take nothing, on any screen.
    if (!NQPressTarget::IsShown(*this, x, y))
        return {};
    LevelTutorial* tutorial = LevelTutorial::Get();
    if (tutorial->SkipButtonAt(x, y))
    {
        const PressReceiver skip{tutorial, 0};
        return tutorial->SkipButtonTakesPress() ? skip : skip.Settling();
    }
    if (mScreenState == screen::kPlaying)
        return NQPressTarget::Find(*this, x, y).receiver;
    return mHud ? mHud->ReceiverAt(x, y) : PressReceiver{};
}

void NQMap::LetGoOfPress()
{
    mPress.reset();
    mPressTaken = false;
    if (!mHud)
        return;
    mHud->OnMouseUp(PressReceiver::kNowhere, PressReceiver::kNowhere);
    mHud->OnMouseMove(PressReceiver::kNowhere, PressReceiver::kNowhere);
}

void NQMap::OnMouseDown(int x, int y)
{
    // Only the release of this press can be one the press acted for.
    mPressTaken = false;
    mPressedAt = doubletap::At(x, y);
    mPress = PressReceiverAt(x, y);
    // Only the next press can be the second tap of the tap that opened the ring.
    if (mContextMenu)
        mContextMenu->mOpenedBy.reset();
    if (mHud)
        mHud->OnMouseMove(x, y);
    LevelTutorial::Get()->OnMouseMove(x, y);
    if (!mPress->Acts())
        return; // nothing drawn there, or nothing the player has seen yet: neither the press nor its release acts
    if (LevelTutorial::Get()->OnMouseDown(x, y))
        return; // the skip button's: nothing under it reacts
    if (mScreenState != screen::kPlaying)
    {
        if (mHud && mScreenState == screen::kSplashScreens && mHud->Click(x, y) == L"done")
        {
            mHud->CloseTopWindow();
            mHud->ShowVideoIntro();
        }
        else if (mHud && mScreenState == screen::kIntroVideo && mHud->Click(x, y) == L"done")
        {
            mHud->CloseTopWindow();
            mHud->ShowMainMenu();
        }
        if (mHud)
            mHud->OnMouseDown(x, y);
        return;
    }

    const NQPressTarget target = NQPressTarget::Find(*this, x, y);
    const int ix = int(std::trunc(target.mapX));
    const int iy = int(std::trunc(target.mapY));
    if (target.kind == NQPressTarget::kRingItem)
    {
        mPressTaken = true;
        ChooseOnRing(*this, ix, iy);
        return;
    }
    // Beside its items an open ring closes, and the press still reaches
    // what it landed on.
    if (mContextMenu && LeaveRingFor(*this, target))
        return;
    switch (target.kind)
    {
    case NQPressTarget::kHud:
        if (mHud)
            mHud->OnMouseDown(x, y);
        return;
    case NQPressTarget::kWaveMarker:
        mPressTaken = true;
        CallWaveEarly(*this, x, y);
        return;
    case NQPressTarget::kEnemy:
        mPressTaken = true;
        mSelectedEnemy = target.enemy;
        return;
    default:
        return; // the rest acts on the release
    }
}

void NQMap::OnMouseMove(int x, int y)
{
    // The ring lies on the map, as the press finds its items.
    if (mContextMenu)
        mContextMenu->mHoveredKey = mContextMenu->HitTest(int(std::trunc((float(x) - mViewOffsetX) / mZoom)),
                                                          int(std::trunc((float(y) - mViewOffsetY) / mZoom)));
    if (mHud)
        mHud->OnMouseMove(x, y);
    LevelTutorial::Get()->OnMouseMove(x, y);
}

void NQMap::OnMouseWheel(int delta)
{
    if (mHud)
        mHud->OnMouseWheel(delta);
}
