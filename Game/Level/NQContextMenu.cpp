#include "Game/Level/NQContextMenu.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Render/Graphics.h"
#include "Game/Colours.h"
#include "Game/Data/AttributedText.h"
#include "Game/Data/CreateUpgradedProto.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQParamSet.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Game.h"
#include "Game/GameSounds.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/TextRim.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQTower.h"

#include <algorithm>
#include <cmath>

namespace
{
// The base towers keep their places around a ring away from the borders.
struct FixedAngle
{
    int32_t id;
    float angle;
};
constexpr FixedAngle kFixedAngles[] = {{10000, 270.0f}, {20000, 180.0f}, {30000, 0.0f}, {40000, 90.0f}};

// Addon tokens and the ability icons they show.
struct AbilityIcon
{
    const char* token;
    const char* icon;
};
constexpr AbilityIcon kAbilityIcons[] = {
    {"dot", "dot"},           {"aim", "aimed"},      {"splash", "splash"},
    {"fsplash", "firesplash"}, {"stun", "stun"},      {"boost", "towerBoost"},
    {"show_invisible", "showInvisible"}, {"gold", "goldIncome"}, {"tele", "teleportEnemy"},
    {"air", "air"},           {"star1", "stars1"},   {"star2", "stars2"},
    {"showInvisible", "showInvisible"},
};

// A shift may change which border rule applies: the layout is checked
// again after each.
constexpr int kKeepWithinPasses = 4;
// The reach of a full ring's parts past its radius, near a border: the
// picture and its ability icons.
constexpr float kPartsReach = ringlayout::kAbilityRadius + ringlayout::kAbilityHalf;
// Where the shifting leaves a part of the ring on something it must keep
// off, places around the spot are tried, nearest first: this far apart,
// in this many directions.
constexpr float kSearchStep = 8.0f;
constexpr int kSearchDirections = 16;
constexpr float kDegrees = 360.0f;

bool OverlapsAny(const ringlayout::Box& box, const std::vector<ringlayout::Box>& others)
{
    return std::any_of(others.begin(), others.end(), [&](const ringlayout::Box& other) { return box.Overlaps(other); });
}

// How clear a ring must stand, strictest first: off the markers' texts too;
// every label nearest its item by the margin; every label placed at all.
enum Clearance
{
    kClearOfAll,
    kLabelsPlaced,
    kPicturesClear,
};
constexpr Clearance kClearances[] = {kClearOfAll, kLabelsPlaced, kPicturesClear};

// Whether the ring, laid out where it stands now, is that clear: a picture
// within the area, out of the keep-out area and off the markers' pictures;
// a label placed by every rule.
bool IsClear(const NQContextMenu& ring, Clearance clearance)
{
    const bool strictly = clearance == kClearOfAll;
    // The pictures first: they are quick to place, the labels are not.
    for (const ringlayout::Item& item : ring.LayoutItems(1.0f))
    {
        const ringlayout::Box footprint = ringlayout::Footprint(item);
        const ringlayout::Box spaced = ringlayout::Grown(footprint, ringlayout::kGap);
        if (!ring.mBounds.Contains(footprint) || footprint.Overlaps(ring.mKeepOut) ||
            OverlapsAny(spaced, ring.mMarkerPictures))
            return false;
        if (strictly && OverlapsAny(spaced, ring.mLabelKeepOff))
            return false;
    }
    for (const NQContextMenu::Placement& place : ring.Layout(1.0f))
    {
        const ringlayout::Label& label = place.label;
        if (label.box.IsEmpty())
            continue;
        if (!label.placed || (clearance != kPicturesClear && !label.byMargin) || (strictly && !label.clearOfPreferred))
            return false;
    }
    return true;
}

constexpr float kPreviewOutline[4] = {0.71f, 0.63f, 0.31f, 1.0f};
constexpr float kPreviewPulse[3] = {0.0f, 0.36f, 0.125f};
constexpr float kPreviewPulseGrowth = 1.125f;
} // namespace

NQContextMenu::NQContextMenu()
{
    PlaySoundTag(L"context_in");
    LevelTutorial::Get()->OnEvent(L"tower_select");
}

NQContextMenu::~NQContextMenu()
{
    base::DeleteAll(mItems);
}

NQContextMenuItem* NQContextMenu::AddItem(int32_t index, int32_t key)
{
    auto* item = new NQContextMenuItem(index, key);
    mItems.push_back(item);
    return item;
}

void NQContextMenu::Update(float dt)
{
    mFadeTime += dt;
    if (mFadeTime <= kFadeSeconds)
        return;
    if (mState == kOpening)
    {
        mFadeTime = 0.0f;
        mState = kOpen;
    }
    else if (mState == kClosing)
    {
        mActive = 0;
        mState = kOpen;
    }
}

void NQContextMenu::Close()
{
    // A second close would restart the fade and play the sound again.
    if (mState == kClosing)
        return;
    PlaySoundTag(L"context_out");
    mState = kClosing;
    mFadeTime = 0.0f;
}

int32_t NQContextMenu::HitTest(int x, int y)
{
    // Nothing can be chosen while the ring grows or shrinks.
    if (mItems.empty() || mState != kOpen)
        return -1;
    const int index = ItemIndexAt(x, y);
    mHoveredItem = index >= 0 ? mItems[size_t(index)] : nullptr;
    return mHoveredItem ? mHoveredItem->mKey : -1;
}

int NQContextMenu::ItemIndexAt(int x, int y) const
{
    // Where the drawing puts each item this frame, and where it stands fully grown.
    for (const float open : {GetFadeFactor(), 1.0f})
    {
        if (open <= 0.0f)
            continue; // not drawn at all yet: nowhere on its way
        for (size_t i = 0; i < mItems.size(); ++i)
        {
            float cx = 0.0f;
            float cy = 0.0f;
            float angle = 0.0f;
            PlaceItem(i, open, cx, cy, angle);
            const float dx = float(x) - cx;
            const float dy = float(y) - cy;
            if (std::sqrt(dx * dx + dy * dy) < kHitRadius)
                return int(i);
        }
    }
    return -1;
}

bool NQContextMenu::Surrounds(const void* spotOrTower) const
{
    return spotOrTower && (spotOrTower == mSpotFrame || spotOrTower == mTower);
}

bool NQContextMenu::StandsFor(const void* spotOrTower) const
{
    return mState != kClosing && Surrounds(spotOrTower);
}

bool NQContextMenu::IsSecondTapOfOpening(int x, int y) const
{
    return doubletap::IsSecondTap(mOpenedBy, doubletap::At(x, y));
}

float NQContextMenu::GetItemPrice(int32_t key) const
{
    const NQContextMenuItem* item = FindItem(key);
    return item ? item->mPrice : 0.0f;
}

const NQContextMenuItem* NQContextMenu::FindItem(int32_t key) const
{
    for (const NQContextMenuItem* item : mItems)
        if (item->mKey == key)
            return item;
    return nullptr;
}

void NQContextMenu::PlaceItem(size_t index, float open, float& x, float& y, float& angle) const
{
    angle = GetItemAngle(index);
    const float a = angle * kPi / 180.0f;
    const float reach = kRadius * GetScale() * open;
    x = mCenterX + std::sin(a) * reach;
    y = mCenterY + std::cos(a) * reach;
}

float NQContextMenu::GetFadeFactor() const
{
    if (mState == kOpening)
        return mFadeTime / kFadeSeconds;
    if (mState == kClosing)
        return 1.0f - mFadeTime / kFadeSeconds;
    return 1.0f;
}

bool NQContextMenu::IsNearBorder() const
{
    return mCenterY < kBorderTop || mCenterY > kBorderBottom || mCenterX < kBorderLeft || mCenterX > kBorderRight ||
           IsNearKeepOut();
}

bool NQContextMenu::IsNearKeepOut() const
{
    if (mKeepOut.IsEmpty())
        return false;
    const float reach = kRadius * kBorderScale + kPartsReach;
    const ringlayout::Box ring{mCenterX - reach, mCenterY - reach, mCenterX + reach, mCenterY + reach};
    return ring.Overlaps(mKeepOut);
}

float NQContextMenu::GetScale() const
{
    return IsNearBorder() ? kBorderScale : 1.0f;
}

void NQContextMenu::GetArc(float& start, float& end) const
{
    start = mStartAngle;
    end = mEndAngle;
    if (mCenterY < kBorderTop)
    {
        start = 270.0f;
        end = 450.0f;
    }
    if (mCenterY > kBorderBottom)
    {
        start = 90.0f;
        end = 270.0f;
    }
    if (mCenterX < kBorderLeft)
    {
        start = 0.0f;
        end = 180.0f;
    }
    if (mCenterX > kBorderRight)
    {
        start = 180.0f;
        end = 360.0f;
    }
    // Whatever the corner, nothing may reach down into the keep-out area.
    if (IsNearKeepOut())
    {
        start = 90.0f;
        end = 270.0f;
    }
}

void NQContextMenu::SettleOrder()
{
    if (mReversed || !IsNearBorder())
        return;
    mReversed = true;
    if (mCenterY > kBorderTop && mCenterX > kBorderLeft)
        std::reverse(mItems.begin(), mItems.end());
}

float NQContextMenu::GetItemAngle(size_t index) const
{
    const bool nearBorder = IsNearBorder();
    float start = 0.0f;
    float end = 0.0f;
    GetArc(start, end);
    const int divisions = int(mItems.size()) - (nearBorder ? 1 : 0);
    const float step = divisions == 0 ? 0.0f : (end - start) / float(divisions);
    const NQUnitProto* proto = index < mItems.size() ? mItems[index]->mProto : nullptr;
    if (!nearBorder && proto)
        for (const FixedAngle& fixed : kFixedAngles)
            if (proto->id == fixed.id)
                return fixed.angle;
    return start + float(index) * step;
}

std::vector<NQContextMenu::Placement> NQContextMenu::Layout(float open) const
{
    const std::vector<ringlayout::Item> items = LayoutItems(open);
    const std::vector<ringlayout::Label> labels =
        ringlayout::PlaceLabels(items, mBounds, mKeepOut, mMarkerPictures, mLabelKeepOff);
    std::vector<Placement> placements;
    for (size_t i = 0; i < items.size(); ++i)
        placements.push_back(Placement{items[i].x, items[i].y, items[i].angle, ringlayout::Footprint(items[i]),
                                       labels[i]});
    return placements;
}

std::vector<ringlayout::Item> NQContextMenu::LayoutItems(float open) const
{
    std::vector<ringlayout::Item> items;
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        const NQContextMenuItem* item = mItems[i];
        ringlayout::Item part;
        PlaceItem(i, open, part.x, part.y, part.angle);
        if (item->mPriceText && !item->mPriceText->mText.empty())
        {
            // The dark rim around the letters takes room too.
            part.labelWidth = item->mPriceText->GetWidth() + 2.0f * textrim::kWidth;
            part.labelHeight = item->mPriceText->GetHeight() + 2.0f * textrim::kWidth;
        }
        if (const NQUnitProto* proto = item->mProto)
        {
            part.abilities = int(AbilityIconNames(*proto).size());
            part.marked = proto->stars == 1 || proto->stars == 2;
        }
        items.push_back(part);
    }
    return items;
}

std::vector<std::string> NQContextMenu::AbilityIconNames(const NQUnitProto& proto)
{
    std::vector<std::string> names;
    for (const std::string& token : proto.addonNames)
        for (const AbilityIcon& entry : kAbilityIcons)
            if (token == entry.token)
            {
                names.emplace_back(entry.icon);
                break;
            }
    return names;
}

void NQContextMenu::SetKeepOut(float left, float top, float right, float bottom)
{
    mKeepOut = ringlayout::Box{left, top, right, bottom};
}

void NQContextMenu::KeepWithin(float left, float top, float right, float bottom)
{
    mBounds = ringlayout::Box{left, top, right, bottom};
    if (mItems.empty())
        return;
    const float anchorX = mCenterX;
    const float anchorY = mCenterY;
    // Each place is laid out from the order the opener gave: a half circle
    // reverses it once where it stands.
    const std::vector<NQContextMenuItem*> order = mItems;
    const bool reversed = mReversed;
    const auto standAt = [&](float x, float y) {
        mCenterX = x;
        mCenterY = y;
        mItems = order;
        mReversed = reversed;
        SettleOrder();
    };
    const auto nearEnough = [&]() { return std::hypot(mCenterX - anchorX, mCenterY - anchorY) <= kMaxShift; };

    // First the least shift that brings every part within the area and
    // clear of the keep-out area.
    for (int pass = 0; pass < kKeepWithinPasses; ++pass)
    {
        SettleOrder();
        ringlayout::Box all{mCenterX, mCenterY, mCenterX, mCenterY};
        // How far up the ring must go for every part to clear the keep-out area.
        float lift = 0.0f;
        for (const Placement& place : Layout(1.0f))
            for (const ringlayout::Box& part : {place.footprint, ringlayout::Grown(place.label.box, ringlayout::kGap)})
            {
                all.Include(part);
                if (part.Overlaps(mKeepOut))
                    lift = std::max(lift, part.bottom - mKeepOut.top);
            }
        const float dx = all.left < left ? left - all.left : all.right > right ? right - all.right : 0.0f;
        float dy = all.top < top ? top - all.top : all.bottom > bottom ? bottom - all.bottom : 0.0f;
        if (lift > 0.0f)
            dy = std::min(dy, -lift);
        if (dx == 0.0f && dy == 0.0f)
            break;
        mCenterX += dx;
        mCenterY += dy;
    }
    const float shiftedX = mCenterX;
    const float shiftedY = mCenterY;
    const std::vector<NQContextMenuItem*> shiftedOrder = mItems;
    const bool shiftedReversed = mReversed;
    const auto standShifted = [&]() {
        mCenterX = shiftedX;
        mCenterY = shiftedY;
        mItems = shiftedOrder;
        mReversed = shiftedReversed;
    };
    // Otherwise the nearest place around the spot where the ring is as clear
    // as it can be.
    for (const Clearance clearance : kClearances)
    {
        standShifted();
        if (nearEnough() && IsClear(*this, clearance))
            return;
        for (float distance = 0.0f; distance <= kMaxShift; distance += kSearchStep)
        {
            const int directions = distance == 0.0f ? 1 : kSearchDirections;
            for (int k = 0; k < directions; ++k)
            {
                const float a = float(k) * kDegrees / float(directions) * kPi / 180.0f;
                // Whole units, as the spots stand.
                standAt(std::round(anchorX + std::cos(a) * distance), std::round(anchorY + std::sin(a) * distance));
                if (IsClear(*this, clearance))
                    return;
            }
        }
    }
    // Nowhere near is clear: the shifted place is the best there is.
    standShifted();
}

void NQContextMenu::DrawRangePreview(render::Graphics* graphics)
{
    NQMap* map = Game::GetMap();
    if (!map || mState == kClosing)
        return; // nothing while the ring closes
    const float f = mFadeTime - std::floor(mFadeTime);
    float cx = mCenterX;
    float cy = mCenterY;
    float m = 1.0f;
    float range = 0.0f;
    if (mKind == kTowerRing || mKind == kTierRing)
    {
        if (!mTower)
            return;
        m = mTower->GetRadiusMult();
        cx = mTower->mAnchorX;
        cy = mTower->mAnchorY;
        // The keys of a tower ring are level ids, not prototype ids: the
        // hovered item's own copy tells the range.
        const NQUnitProto* choice = mHoveredItem && mHoveredKey > 0 ? mHoveredItem->mProto : nullptr;
        const float current = mTower->GetReach() * 2.0f / m;
        if (!choice)
            range = current; // the sell item and no hover show the tower as it is
        else if (mKind == kTierRing)
            range = current + choice->tierK * choice->r; // one more in-place step
        else
            range = choice->r;
    }
    else
    {
        if (!mHoveredItem || mHoveredKey <= 0)
            return; // no tower item hovered
        NQUnitProto* copy = CreateUpgradedProto(mHoveredKey);
        if (!copy)
            return; // an unknown tower shows no preview
        range = copy->r;
        delete copy;
        if (mSpotFrame)
        {
            cx = mSpotFrame->mRect[0] + mSpotFrame->mRect[2] * 0.5f;
            cy = mSpotFrame->mRect[1] + mSpotFrame->mRect[3] * 0.5f;
            if (mSpotFrame->mSpot && mSpotFrame->mSpot->mParams)
                m = mSpotFrame->mSpot->mParams->GetFloat("radius_mult");
        }
    }
    graphics->SetColor(colours::kWhite);
    NQMap::DrawRangeCircle(graphics, map->mRadiusPicture, cx, cy, range / NQMap::kRadiusPictureSize * m);
    const float r = range * 0.5f * m;
    graphics->SetColor(kPreviewOutline);
    NQMap::DrawCircleOutline(graphics, cx, cy, r);
    graphics->SetColor(kPreviewPulse[0], kPreviewPulse[1], kPreviewPulse[2], 1.0f - f);
    NQMap::DrawCircleOutline(graphics, cx, cy, r * kPreviewPulseGrowth * f);
    graphics->SetColor(colours::kWhite);
}
