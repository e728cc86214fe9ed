#pragma once

// The context ring of the running level: the small circular menu around a
// build spot or a tower. A release opens it, a press on an item carries out
// the choice; it fades in and out in 0.2 s.
#include "Game/Level/DoubleTap.h"
#include "Game/Level/NQContextMenuLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render
{
class Graphics;
}

class NQContextMenuItem;
class NQFrameEntry;
class NQTower;
class NQUnitProto;

class NQContextMenu
{
public:
    enum Kind : int32_t
    {
        kTowerRing = 0,
        kBuildRing = 1,
        kBuySpotRing = 2,
        // A tower ring whose second item is an in-place upgrade.
        kTierRing = 3,
    };
    enum State : int32_t
    {
        kOpening = 0,
        kOpen = 2,
        kClosing = 3,
    };
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kRadius = 80.0f;
    static constexpr float kHitRadius = 32.0f;
    // Near a screen border the ring grows into a half circle.
    static constexpr float kBorderScale = 1.3f;
    static constexpr float kBorderTop = 150.0f;
    static constexpr float kBorderBottom = 650.0f;
    static constexpr float kBorderLeft = 150.0f;
    static constexpr float kBorderRight = 874.0f;
    // The ring's own degrees-to-radians factor.
    static constexpr float kPi = 3.14f;
    // How deep a chain of "require" values may go before it counts as broken.
    static constexpr int kChainDepthLimit = 32;

    // Plays "context_in" and tells the tutorial "tower_select".
    NQContextMenu();
    NQContextMenu(const NQContextMenu&) = delete;
    NQContextMenu& operator=(const NQContextMenu&) = delete;
    ~NQContextMenu();

    NQContextMenuItem* AddItem(int32_t index, int32_t key);
    // The fade, with the frame's real time.
    void Update(float dt);
    // "context_out" and the closing fade; nothing when already closing.
    void Close();
    // The key of the item within the hit radius of the point, found where
    // the drawing puts it (the hovered item becomes that item); -1 for none,
    // without items or while not fully open.
    int32_t HitTest(int x, int y);
    // The item at the point where the drawing puts it now, on its way out or
    // in, or where it stands fully grown, in any state: what the player sees
    // there from the ring's first frame. Its index in the items; -1 for none.
    // Without side effects.
    int ItemIndexAt(int x, int y) const;
    // Whether the ring stands around that spot frame or tower, in any state.
    bool Surrounds(const void* spotOrTower) const;
    // Whether the ring is the one of that spot frame or tower. A fading ring
    // is no one's: a tap on its spot or tower opens that ring again.
    bool StandsFor(const void* spotOrTower) const;
    // Whether a press at the point now is the second tap of the double tap
    // whose first tap opened the ring.
    bool IsSecondTapOfOpening(int x, int y) const;
    // The price of the first item with that key; 0 when none has it.
    float GetItemPrice(int32_t key) const;
    // The first item with that key; null when none has it.
    const NQContextMenuItem* FindItem(int32_t key) const;
    // 0 to 1 while opening, 1 to 0 while closing, else 1.
    float GetFadeFactor() const;
    // Whether the centre lies near a screen border, or so near the keep-out
    // area that a full ring would reach into it.
    bool IsNearBorder() const;
    bool IsNearKeepOut() const;
    float GetScale() const;
    // The arc the items spread over for the centre: the ring's own away from
    // the borders, near one a half circle turned away from it (in a corner
    // the left or right border's; near the keep-out area, always upwards).
    void GetArc(float& start, float& end) const;
    // Near a border the order is reversed once, the first time it is asked.
    void SettleOrder();
    // Where the drawing puts item `index` of the current items: evenly over
    // the arc, the four base towers at their fixed places away from the borders.
    float GetItemAngle(size_t index) const;
    // The centre and angle of item `index` when the items have moved `open`
    // of the way out from the centre (0 to 1): the one place both the
    // drawing and the hit test take it from.
    void PlaceItem(size_t index, float open, float& x, float& y, float& angle) const;
    // An area no part of the ring may cover (map units), such as the spell
    // bar; an empty one is none.
    void SetKeepOut(float left, float top, float right, float bottom);
    // Moves the centre as little as needed for the items, their prices and
    // ability icons to lie within the screen rectangle (map units), clear of
    // the panels at its edges, out of the keep-out area and off the wave
    // markers, never further than kMaxShift from where it opened.
    void KeepWithin(float left, float top, float right, float bottom);
    // How far the centre may move from its spot or tower: the tower still
    // touches the ring's items.
    static constexpr float kMaxShift = kRadius * kBorderScale + ringlayout::kIconHalf;

    // Where one item and its parts are drawn.
    struct Placement
    {
        float x = 0.0f;
        float y = 0.0f;
        float angle = 0.0f;
        ringlayout::Box footprint;
        ringlayout::Label label;
    };
    // Every item's place with the price texts as they are set now; `open` is
    // how far the items have moved out from the centre, 0 to 1.
    std::vector<Placement> Layout(float open) const;
    // The same items' parts before their labels are placed.
    std::vector<ringlayout::Item> LayoutItems(float open) const;
    // The ability icons a choice shows, by name, for the addons it has.
    static std::vector<std::string> AbilityIconNames(const NQUnitProto& proto);

    // Fillers of the three uses; the ring is made first, then filled.
    void OpenBuildMenu(int32_t spotIndex, NQFrameEntry* spotFrame);
    void OpenBuySpotMenu(NQFrameEntry* spotFrame);
    void OpenTowerMenu(NQTower* tower);

    // The level drawing's range preview of the hovered choice.
    void DrawRangePreview(render::Graphics* graphics);

    // Owned, in layout order.
    std::vector<NQContextMenuItem*> mItems;
    int32_t mState = kOpening;
    float mFadeTime = 0.0f;
    // The order has been reversed once for a half circle.
    bool mReversed = false;
    int32_t mKind = kTowerRing;
    // Written by the map's pointer move; -1 for none.
    int32_t mHoveredKey = -1;
    NQContextMenuItem* mHoveredItem = nullptr;
    NQTower* mTower = nullptr;
    NQFrameEntry* mSpotFrame = nullptr;
    float mStartAngle = 0.0f;
    float mEndAngle = 360.0f;
    float mRadius = kRadius;
    float mCenterX = 0.0f;
    float mCenterY = 0.0f;
    int32_t mActive = 1;
    ringlayout::Box mKeepOut;
    // The wave markers' pictures (map units): no part of the ring lies over one.
    std::vector<ringlayout::Box> mMarkerPictures;
    // What the ring keeps off where it can (map units): the wave markers'
    // pictures and texts.
    std::vector<ringlayout::Box> mLabelKeepOff;
    // The screen rectangle of the last KeepWithin; empty before.
    ringlayout::Box mBounds;
    // The press whose release opened the ring; none when it opened otherwise.
    std::optional<doubletap::Press> mOpenedBy;
};
