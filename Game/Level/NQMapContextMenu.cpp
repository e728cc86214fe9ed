// The context ring on the map: opening it on a release, and its drawing with
// the opening and closing fade, the half circle near the screen borders,
// prices, captions and ability icons.
#include "Game/Level/NQMap.h"

#include "Core/Base/TextEncoding.h"
#include "Core/Math/Transform2D.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Data/AttributedText.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/TextRim.h"
#include "Game/Units/DrawCentred.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQTower.h"
#include "Game/Data/NQUnitProto.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int kNoSpotFilter = -1;
// The tutorial's third tower spot.
constexpr float kTutorialTowerX = 896.0f;
constexpr float kTutorialTowerY = 563.0f;
// A ring keeps below the HUD's top panel and above the bottom strip where
// the spell bar and the tutorial's skip button stand.
constexpr float kMenuScreenWidth = 1024.0f;
constexpr float kRingSafeTop = 60.0f;
constexpr float kRingSafeBottom = 704.0f;
// The spell bar at the bottom left, screen units: no ring reaches into it.
constexpr float kSpellBarRight = 448.0f;
constexpr float kSpellBarTop = 668.0f;
constexpr float kMenuScreenHeight = 768.0f;
constexpr float kUnaffordable[4] = {0.94f, 0.44f, 0.44f, 1.0f};
constexpr float kCaptionShort[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr int32_t kTierRingPriceKind = NQContextMenu::kTierRing;
constexpr int32_t kSellKey = 0;
// A choice's star mark sits on its tower picture's right rim, clear of the
// price above and the ability icons fanning out below.
constexpr float kMarkAcross = 0.5f;
constexpr float kMarkDown = 0.0f;

void FrameCentre(const NQFrameEntry* frame, float& x, float& y)
{
    x = frame->mRect[0] + frame->mRect[2] * 0.5f;
    y = frame->mRect[1] + frame->mRect[3] * 0.5f;
}

int32_t PriceOf(const NQContextMenu& ring, const NQContextMenuItem& item)
{
    return int32_t(ring.mKind == kTierRingPriceKind ? item.mProto->tierCost : item.mPrice);
}

void DrawText(render::Graphics* graphics, AttributedText* text, const ringlayout::Label& label)
{
    math::Transform2D at;
    at.Scale(label.scale, label.scale);
    at.Translate(label.x, label.y);
    text->Draw(graphics, at);
}

render::Image* FindIcon(const std::map<int32_t, render::Image*>& icons, int32_t id)
{
    const auto it = icons.find(id);
    return it == icons.end() ? nullptr : it->second;
}

std::vector<render::Image*> AbilityIcons(const NQMap& map, const NQUnitProto& proto)
{
    std::vector<render::Image*> icons;
    for (const std::string& name : NQContextMenu::AbilityIconNames(proto))
    {
        const auto it = map.mAbilityIcons.find(name);
        icons.push_back(it == map.mAbilityIcons.end() ? nullptr : it->second);
    }
    return icons;
}

bool IsTowerRing(const NQContextMenu& ring)
{
    return ring.mKind == NQContextMenu::kTowerRing || ring.mKind == NQContextMenu::kTierRing;
}

// What each item's label says: a choice its price, the sell item its refund,
// the buy item its caption.
void LabelItems(const NQMap& map, NQContextMenu& ring)
{
    for (NQContextMenuItem* item : ring.mItems)
    {
        std::wstring text;
        if (!item->mCaption.empty())
            text = base::Utf8ToWide(item->mCaption);
        else if (item->mProto)
            text = L"$" + std::to_wstring(PriceOf(ring, *item));
        else if (IsTowerRing(ring) && item->mKey == kSellKey && ring.mTower)
            text = L"$" + std::to_wstring(map.GetSellRefund(ring.mTower));
        if (item->mPriceText && item->mPriceText->mText != text)
            item->mPriceText->SetText(text);
    }
}

// A release on the ring's own spot or tower closes it; anywhere else that
// opens a ring it goes at once, without a sound.
void LeaveRing(NQContextMenu*& ring, bool sameTarget)
{
    if (sameTarget)
    {
        ring->Close();
        return;
    }
    delete ring;
    ring = nullptr;
}
} // namespace

NQMap::RingOpening NQMap::OpenContextMenuAt(int x, int y)
{
    if (NQFrameEntry* spotFrame = FindSpotEntryAt(float(x), float(y)))
    {
        if (mContextMenu)
        {
            LeaveRing(mContextMenu, mContextMenu->mSpotFrame == spotFrame);
            return RingOpening::kSpotHandled;
        }
        // The tutorial lets only its own spot open.
        if (mTutorialSpotFilter != kNoSpotFilter && spotFrame->mName != L"#" + std::to_wstring(mTutorialSpotFilter))
            return RingOpening::kSpotHandled;
        mContextMenu = new NQContextMenu;
        mContextMenu->mOpenedBy = mPressedAt;
        if (spotFrame->mSpot && spotFrame->mSpot->mOwned)
        {
            const auto& frames = mDecorationSet->mSpotFrames;
            const auto index = std::find(frames.begin(), frames.end(), spotFrame) - frames.begin();
            mContextMenu->OpenBuildMenu(int32_t(index), spotFrame);
        }
        else
            mContextMenu->OpenBuySpotMenu(spotFrame);
        FrameCentre(spotFrame, mContextMenu->mCenterX, mContextMenu->mCenterY);
        KeepRingOnScreen();
        return RingOpening::kSpotHandled;
    }

    NQTower* tower = FindTowerAt(float(x), float(y));
    if (!tower)
        return RingOpening::kNothing;
    if (mContextMenu)
    {
        LeaveRing(mContextMenu, mContextMenu->mTower == tower);
        return RingOpening::kRingLeft;
    }
    mContextMenu = new NQContextMenu;
    mContextMenu->mOpenedBy = mPressedAt;
    mContextMenu->OpenTowerMenu(tower);
    if (IsTutorialTower(*tower))
        LevelTutorial::Get()->OnEvent(L"tower_select_3");
    if (tower->mSpotFrame)
        FrameCentre(tower->mSpotFrame, mContextMenu->mCenterX, mContextMenu->mCenterY);
    else
    {
        mContextMenu->mCenterX = tower->mAnchorX;
        mContextMenu->mCenterY = tower->mAnchorY;
    }
    KeepRingOnScreen();
    return RingOpening::kTowerRingOpened;
}

bool NQMap::IsTutorialTower(const NQTower& tower)
{
    const NQSpot* spot = tower.mSpotFrame ? tower.mSpotFrame->mSpot : nullptr;
    return spot && spot->mX == kTutorialTowerX && spot->mY == kTutorialTowerY;
}

void NQMap::KeepRingOnScreen()
{
    // The screen's play area, in the level's units.
    const auto toMapX = [this](float x) { return (x - mViewOffsetX) / mZoom; };
    const auto toMapY = [this](float y) { return (y - mViewOffsetY) / mZoom; };
    // The labels' sizes and the markers up now count in where the ring may stand.
    LabelItems(*this, *mContextMenu);
    mContextMenu->mMarkerPictures = WaveMarkerPictures();
    mContextMenu->mLabelKeepOff = WaveMarkerBoxes();
    mContextMenu->SetKeepOut(toMapX(0.0f), toMapY(kSpellBarTop), toMapX(kSpellBarRight), toMapY(kMenuScreenHeight));
    const ringlayout::Box area = PlayArea();
    mContextMenu->KeepWithin(area.left, area.top, area.right, area.bottom);
}

ringlayout::Box NQMap::PlayArea() const
{
    return ringlayout::Box{(0.0f - mViewOffsetX) / mZoom, (kRingSafeTop - mViewOffsetY) / mZoom,
                           (kMenuScreenWidth - mViewOffsetX) / mZoom, (kRingSafeBottom - mViewOffsetY) / mZoom};
}

void NQMap::DrawContextMenu(render::Graphics* graphics)
{
    NQContextMenu* ring = mContextMenu;
    if (!ring || !ring->mActive || !graphics)
        return;
    // The markers come and go and their texts change width each second.
    ring->mMarkerPictures = WaveMarkerPictures();
    ring->mLabelKeepOff = WaveMarkerBoxes();
    ring->DrawRangePreview(graphics);
    if (IsTowerRing(*ring) && ring->mState != NQContextMenu::kClosing && ring->mTower)
        ring->mTower->Draw(graphics);
    const float fade = ring->GetFadeFactor();
    if (ring->mItems.empty())
    {
        ring->mActive = 0;
        return;
    }
    const int32_t gold = mEconomy ? mEconomy->mGold : 0;
    const int32_t gems = mEconomy ? mEconomy->mGems : 0;
    render::Font* ringFont = nullptr;
    if (const auto font = Game::GetBoardFont(GameWindow::kFontMain32_2); font && font->IsLoaded())
        ringFont = font.Get();
    if (ringFont)
        graphics->mFont = ringFont;

    // The half circle near a border turns away from it.
    ring->SettleOrder();
    if (ring->IsNearBorder())
        ring->GetArc(ring->mStartAngle, ring->mEndAngle);
    LabelItems(*this, *ring);
    const NQSpot* spot = ring->mSpotFrame ? ring->mSpotFrame->mSpot : nullptr;
    const std::vector<NQContextMenu::Placement> places = ring->Layout(fade);

    for (size_t i = 0; i < ring->mItems.size(); ++i)
    {
        NQContextMenuItem* item = ring->mItems[i];
        const NQUnitProto* proto = item->mProto;
        const NQContextMenu::Placement& place = places[i];
        item->mAngle = place.angle;
        const float px = place.x;
        const float py = place.y;
        graphics->SetColor(1.0f, 1.0f, 1.0f, fade);

        // A choice shows its tower, marked with its stars; a prototype
        // without a tower picture shows the mark alone.
        render::Image* icon = nullptr;
        render::Image* mark = nullptr;
        if (proto)
        {
            icon = FindIcon(mTowerIcons, proto->id);
            mark = proto->stars == 1 ? mLevel2Mark : proto->stars == 2 ? mLevel3Mark : nullptr;
            if (!icon)
                std::swap(icon, mark);
        }
        else
            icon = ring->mKind == NQContextMenu::kBuySpotRing ? mBuyPicture : mSellPicture;
        DrawCentred(graphics, icon, px, py);
        if (icon && mark)
            DrawCentred(graphics, mark, px + icon->GetWidth() * kMarkAcross, py + icon->GetHeight() * kMarkDown);
        if (proto)
        {
            const std::vector<render::Image*> abilities = AbilityIcons(*this, *proto);
            for (size_t j = 0; j < abilities.size(); ++j)
            {
                float dx = 0.0f;
                float dy = 0.0f;
                ringlayout::AbilityOffset(int(j), int(abilities.size()), dx, dy);
                DrawCentred(graphics, abilities[j], px + dx, py + dy);
            }
        }

        // The label stands outward of its item, clear of every picture.
        if (!item->mPriceText || item->mPriceText->mText.empty())
            continue;
        // A price reads on snow as on grass.
        textrim::DrawRim(graphics, [&](float dx, float dy) {
            ringlayout::Label rim = place.label;
            rim.x += dx;
            rim.y += dy;
            DrawText(graphics, item->mPriceText, rim);
        });
        graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        if (!item->mCaption.empty())
        {
            const bool shortOfIt = spot && (gold < spot->mGoldPrice || gems < spot->mGemPrice);
            if (ring->mState == NQContextMenu::kOpen && shortOfIt)
                graphics->SetColor(kCaptionShort);
        }
        else if (proto && gold < PriceOf(*ring, *item))
            graphics->SetColor(kUnaffordable);
        DrawText(graphics, item->mPriceText, place.label);
        graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The price texts drew in their own font; the ring's stays the context's.
    if (ringFont)
        graphics->mFont = ringFont;
}
