/*
 * Builds one shop entry as a tree of image and text layers rooted at mPlate, placed from the
 * layout container and from fixed plate-local offsets. The stored upgrade level in the progress
 * record drives the lit pips, the offered next step, its gem price and whether the plate is
 * complete. Refresh recomputes all of these from the running map's upgrade table. Pointer motion
 * sets the hover state, which Update turns into a growing or shrinking buy button. A release on
 * the button calls Buy, which spends gems, raises the level, refreshes, saves and asks the HUD to
 * refresh its top window.
 */
#include "Game/Hud/HUDUpgradePlate.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Sound/SoundTags.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQUpgrade.h"
#include "Game/Data/NQUpgradeStep.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Game.h"
#include "Game/GameSounds.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/LayerFonts.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr float kTextWidth = 333.0f;
constexpr float kPriceWidth = 70.0f;
// Plate-local places of the parts the layout does not place.
constexpr float kIconX = 35.0f;
constexpr float kIconCentreY = 60.0f;
constexpr float kNameY = 45.0f;
constexpr float kStepTextShiftX = -90.0f;
constexpr float kStepTextY = 74.0f;
constexpr float kPriceX = 650.0f;
constexpr float kPriceY = 60.0f;
// Stars sit this much lower than the layout puts them.
constexpr float kStarDrop = 20.0f;
constexpr float kGrowRate = 0.5f;
constexpr float kShrinkRate = 1.0f;
constexpr float kShortColour[3] = {0.94f, 0.44f, 0.44f};

// What the player owns, whatever mode is being played.
int32_t BoughtLevel(int32_t id)
{
    NQProgress* progress = Game::GetProgress();
    return progress ? progress->GetStoredUpgradeLevel(id) : -1;
}

// Nothing bought (-1, or any other negative value) makes step 0 the next.
int32_t NextStep(int32_t level)
{
    // For example, level -1 gives step 0 and level 2 gives step 3.
    return level < 0 ? 0 : level + 1;
}

std::wstring UpgradeKey(int32_t id, const std::wstring& suffix)
{
    return L"upgrade_" + std::to_wstring(id) + suffix;
}

layer::TextLayer* MakePlateText(int font, float width, float x, float y)
{
    auto* text = new layer::TextLayer(LayerFont(font), std::wstring(), width, 0.0f, textlayout::kCentredBox, true);
    text->SetAlignment(textlayout::kAlignCentre, textlayout::kAlignCentre);
    text->SetPosition(x, y, 0.0f);
    return text;
}

// A picture of the layout at its place relative to the plate's origin.
layer::ImageLayer* MakePicture(file::ImageContainer* layout, const std::wstring& name, const base::ImageInfo* origin)
{
    auto* image = new layer::ImageLayer;
    // A null origin passes zero offsets; this is how the root plate itself is made.
    InitImageLayerFromContainer(image, layout, name, origin ? origin->x : 0.0f, origin ? origin->y : 0.0f);
    return image;
}

void SetText(layer::TextLayer* layer, const std::wstring& text, bool snap)
{
    layer->SetText(text);
    if (snap)
        layer->SnapToPixels();
}
} // namespace

HUDUpgradePlate::HUDUpgradePlate(file::ImageContainer* layout, NQUpgrade* upgrade)
{
    mUpgradeId = upgrade ? upgrade->id : 0;
    const int32_t level = BoughtLevel(mUpgradeId);
    // The plate starts complete when there is no upgrade or when the upgrade has no step after the
    // stored level.
    mComplete = (!upgrade || !upgrade->GetStep(NextStep(level))) ? 1 : 0;

    const base::ImageInfo* origin = FindContainerImage(layout, kPlatePicture);
    const float plateWidth = origin ? origin->w : 0.0f;
    mPlate = MakePicture(layout, kPlatePicture, nullptr);

    const std::wstring icon = L"icons/" + (upgrade ? upgrade->icon : std::wstring());
    mIcon = MakePicture(layout, icon, origin);
    const base::ImageInfo* iconInfo = FindContainerImage(layout, icon);
    // The icon is centred on a fixed line whatever place the layout gave it: a 50-high icon goes
    // to y 60 - 25 = 35.
    mIcon->SetPosition(kIconX, kIconCentreY - (iconInfo ? iconInfo->h : 0.0f) / 2.0f, 0.0f);
    mPlate->AddChild(mIcon);

    mName = MakePlateText(GameWindow::kFontNormal, kTextWidth, plateWidth / 2.0f, kNameY);
    SetText(mName, LocalText(UpgradeKey(mUpgradeId, L"_name")), true);
    mPlate->AddChild(mName);

    mClearStar = MakePicture(layout, L"item_plate/stars/clear_star", origin);
    mClearStar->SetY(mClearStar->mPosition.y + kStarDrop);
    mPlate->AddChild(mClearStar);

    const int pips = upgrade ? PipCount(*upgrade) : 0;
    for (int i = 0; i < pips; ++i)
    {
        layer::ImageLayer* pip = MakePicture(layout, L"item_plate/stars/star_0" + std::to_wstring(i + 1), origin);
        pip->SetY(pip->mPosition.y + kStarDrop);
        // Slots past the pip count stay null, and ShowBoughtSteps skips them.
        mPips[i] = pip;
        mPlate->AddChild(pip);
    }
    ShowBoughtSteps(level);

    mBuyActive = MakePicture(layout, L"item_plate/buy_ac", origin);
    mBuyInactive = MakePicture(layout, L"item_plate/buy_in", origin);
    const math::Vector3 buyPlace = mBuyActive->mPosition;
    const float buyWidth = mBuyActive->GetWidth();
    const float buyHeight = mBuyActive->GetHeight();
    // Each picture centred on its own origin, so the button scales about its centre.
    for (layer::ImageLayer* picture : {mBuyActive, mBuyInactive})
        picture->SetPosition(-picture->GetWidth() / 2.0f, -picture->GetHeight() / 2.0f, 0.0f);
    mBuyButton = new layer::Layer;
    // For a 100 by 40 picture placed at (500, 40), the button layer sits at (550, 60) and each
    // picture at (-50, -20), so at scale 1 the drawn place is unchanged.
    mBuyButton->SetPosition(buyPlace.x + buyWidth / 2.0f, buyPlace.y + buyHeight / 2.0f, 0.0f);
    mBuyButton->AddChild(mBuyInactive);
    // The active picture is added last so that it covers the inactive one when shown.
    mBuyButton->AddChild(mBuyActive);
    mPlate->AddChild(mBuyButton);

    mStepText = MakePlateText(GameWindow::kFontMain32_2, kTextWidth, plateWidth / 2.0f + kStepTextShiftX, kStepTextY);
    mPlate->AddChild(mStepText);
    mGem = MakePicture(layout, L"item_plate/grem", origin);
    mPlate->AddChild(mGem);
    mPrice = MakePlateText(GameWindow::kFontNormal, kPriceWidth, kPriceX, kPriceY);
    mPlate->AddChild(mPrice);

    // The active picture is shown only by OnMouseMove while hovered; Refresh only ever hides it.
    mBuyActive->mVisible = false;
    Refresh();
}

HUDUpgradePlate::~HUDUpgradePlate()
{
    // The root is detached before anything is deleted, so the list no longer refers to it, and the
    // root itself is deleted last, after its children.
    DetachLayerFromParent(mPlate);
    base::DeleteAndNull(mIcon);
    base::DeleteAndNull(mName);
    base::DeleteAndNull(mClearStar);
    for (layer::ImageLayer*& pip : mPips)
        base::DeleteAndNull(pip);
    base::DeleteAndNull(mBuyActive);
    base::DeleteAndNull(mBuyInactive);
    base::DeleteAndNull(mBuyButton);
    base::DeleteAndNull(mStepText);
    base::DeleteAndNull(mGem);
    base::DeleteAndNull(mPrice);
    base::DeleteAndNull(mPlate);
}

// For example, an upgrade with eight steps shows 6 pips.
int HUDUpgradePlate::PipCount(const NQUpgrade& upgrade) const
{
    // A pip per step, as many as there are slots.
    return std::min(int(upgrade.steps.size()), kPipSlots);
}

void HUDUpgradePlate::ShowBoughtSteps(int32_t level)
{
    // Level is the index of the last step bought: pips 0 .. level light up.
    for (int i = 0; i < kPipSlots; ++i)
    {
        // With level 2, pips 0, 1 and 2 show; with level -1, none do.
        if (mPips[i])
            mPips[i]->mVisible = i <= level;
    }
}

NQUpgrade* HUDUpgradePlate::FindUpgrade() const
{
    const NQMap* map = Game::GetMap();
    if (!map || !map->mUpgradeTable)
        return nullptr;
    const auto& upgrades = map->mUpgradeTable->mUpgrades;
    // The first upgrade with that id wins. The plate keeps only the id and looks the upgrade up
    // each time it needs it.
    const auto found = std::find_if(upgrades.begin(), upgrades.end(),
                                    [this](const NQUpgrade* upgrade) { return upgrade->id == mUpgradeId; });
    return found == upgrades.end() ? nullptr : *found;
}

void HUDUpgradePlate::Refresh()
{
    const int32_t level = BoughtLevel(mUpgradeId);
    const NQUpgrade* upgrade = FindUpgrade();
    // A table reloaded without this upgrade leaves the plate as it was.
    if (!upgrade)
        return;

    ShowBoughtSteps(level);

    const int32_t next = NextStep(level);
    mOfferedStep = next;
    const NQUpgradeStep* step = upgrade->GetStep(next);
    if (!step)
    {
        // The plate turns complete here once the last step is bought; after that, OnMouseMove and
        // Buy do nothing.
        mComplete = 1;
        mBuyActive->mVisible = false;
        mBuyInactive->mVisible = false;
        mPrice->mVisible = false;
        mGem->mVisible = false;
        SetText(mStepText, LocalText(UpgradeKey(mUpgradeId, L"_complete")), true);
        return;
    }

    mComplete = 0;
    mBuyInactive->mVisible = true;
    mPrice->mVisible = true;
    mGem->mVisible = true;
    SetText(mPrice, std::to_wstring(step->gemPrice), false);
    NQProgress* progress = Game::GetProgress();
    const bool affordable = progress && progress->GetGems() >= step->gemPrice;
    // An unaffordable step hides the active picture even under the pointer. An affordable one
    // leaves that picture to the hover state.
    if (!affordable)
        mBuyActive->mVisible = false;
    mPrice->mColor = affordable ? math::Point4{1.0f, 1.0f, 1.0f, 1.0f}
                                : math::Point4{kShortColour[0], kShortColour[1], kShortColour[2], 1.0f};
    mPrice->mTintAmount = 1.0f;
    SetText(mStepText, LocalText(UpgradeKey(mUpgradeId, L"_step" + std::to_wstring(next))), true);
}

std::wstring HUDUpgradePlate::Offer() const
{
    const std::wstring upgrade = std::to_wstring(mUpgradeId);
    if (mComplete)
        return upgrade + L" complete";
    // Gives, for example, "12 step 2 for 150", with the price taken from the price text as last
    // set.
    return upgrade + L" step " + std::to_wstring(mOfferedStep) + L" for " + mPrice->GetText();
}

bool HUDUpgradePlate::HitTestBuy(int x, int y) const
{
    // Points outside the band where plates show are refused before any position is read.
    if (y < kVisibleTop || y > kVisibleBottom)
        return false;
    // The list layer moves only vertically; the plate's own place is in it.
    const layer::Layer* list = mPlate->GetParent();
    const float listY = list ? list->mPosition.y : 0.0f;
    const float listX = list ? list->mPosition.x : 0.0f;
    // Sums the picture's place in the button, the button's place in the plate, the plate's place
    // in the list and the list's place on screen. With the button at x 550 and the picture at -50,
    // the left edge is 500 plus the plate and list x.
    const float left =
        std::trunc(mBuyButton->mPosition.x + mBuyActive->mPosition.x) + mPlate->mPosition.x + listX;
    const float top = std::trunc(mBuyButton->mPosition.y + mBuyActive->mPosition.y) + listY + mPlate->mPosition.y;
    const float inset = float(kBuyInset);
    const float px = float(x);
    const float py = float(y);
    // The test uses the unscaled size and strict bounds, so a 100-wide picture with its left edge
    // at 500 takes x from 506 to 594.
    return py > top + inset && py < top + mBuyActive->GetHeight() - inset && px > left + inset &&
           px < left + mBuyActive->GetWidth() - inset;
}

void HUDUpgradePlate::OnMouseMove(int x, int y)
{
    if (mComplete)
        return;
    mHovered = HitTestBuy(x, y) ? 1 : 0;
    mBuyActive->mVisible = mHovered != 0;
}

void HUDUpgradePlate::OnMouseDown(int, int)
{
}

void HUDUpgradePlate::OnMouseUp(int x, int y)
{
    if (!HitTestBuy(x, y))
        return;
    // The click sound plays before Buy, whether or not the purchase goes through.
    k2::SoundTags::Instance()->Play(sounds::kClick);
    Buy();
}

void HUDUpgradePlate::Buy()
{
    if (mComplete)
        return;
    NQMap* map = Game::GetMap();
    NQProgress* progress = Game::GetProgress();
    if (map && progress && map->mEconomy)
    {
        const int32_t level = progress->GetStoredUpgradeLevel(mUpgradeId);
        const NQUpgrade* upgrade = FindUpgrade();
        const NQUpgradeStep* step = upgrade ? upgrade->GetStep(NextStep(level)) : nullptr;
        // The level is read again, and the step's price is checked against the economy's gem
        // count. Gems are spent only after RaiseUpgradeLevel accepts the new level; then the plate
        // refreshes before the progress is saved.
        if (step && map->mEconomy->mGems >= step->gemPrice && progress->RaiseUpgradeLevel(mUpgradeId, NextStep(level)))
        {
            map->mEconomy->SpendGems(step->gemPrice);
            Refresh();
            progress->Save();
        }
    }
    // Affordability of every plate follows the gem count.
    if (map && map->mHud)
        map->mHud->RefreshTopWindow();
}

void HUDUpgradePlate::Update(float dt)
{
    // The button grows at 0.5 per second up to 1.1, so from rest it takes 0.2 s. It shrinks at 1.0
    // per second, taking 0.1 s to get back.
    if (mHovered)
        mButtonScale = std::min(mButtonScale + dt * kGrowRate, kHoverScale);
    else
        mButtonScale = std::max(mButtonScale - dt * kShrinkRate, kRestScale);
    mBuyButton->SetScale(mButtonScale, mButtonScale, 1.0f);
}
