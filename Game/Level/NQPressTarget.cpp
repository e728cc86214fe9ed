#include "Game/Level/NQPressTarget.h"

#include "Framework/GameApplication.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQTower.h"
#include "Game/Units/NQTowerSpecial.h"
#include "Game/Data/NQFrameEntry.h"

#include <cmath>

namespace
{
struct Area
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool HasArea() const { return width > 0.0f && height > 0.0f; }
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The part of the logical screen the display shows now (it follows a switch
// of the screen mode); the level's own view when no screen was measured.
// Without either every point counts as shown.
Area ShownArea(const NQMap& map)
{
    if (const framework::GameApplication* application = framework::GameApplication::Current())
    {
        const auto rect = application->GetLogicalScreenRect();
        const Area shown{rect.x, rect.y, rect.width, rect.height};
        if (shown.HasArea())
            return shown;
    }
    return Area{map.mViewportX, map.mViewportY, map.mViewportWidth, map.mViewportHeight};
}

// Whether the target is part of the ring: one of its items' places, or the
// spot or tower it stands around.
bool IsPartOf(const NQPressTarget& target, const NQContextMenu& ring)
{
    if (target.kind == NQPressTarget::kRingItem)
        return target.receiver.owner == &ring;
    return target.kind == NQPressTarget::kTowerOrSpot && ring.Surrounds(target.receiver.owner);
}

// Whether the map point lies on the ring's own spot or tower.
bool IsOwnSpotOrTower(const NQMap& map, const NQContextMenu& ring, int x, int y)
{
    return ring.Surrounds(map.FindSpotEntryAt(float(x), float(y))) ||
           ring.Surrounds(map.FindTowerAt(float(x), float(y)));
}
} // namespace

bool NQPressTarget::IsShown(const NQMap& map, int x, int y)
{
    const Area shown = ShownArea(map);
    return !shown.HasArea() || shown.Contains(float(x), float(y));
}

namespace
{
// The topmost thing at the point, whenever the press.
NQPressTarget FindTopmost(const NQMap& map, int x, int y)
{
    using enum NQPressTarget::Kind;
    using Kind = NQPressTarget::Kind;
    NQPressTarget target;
    target.mapX = (float(x) - map.mViewOffsetX) / map.mZoom;
    target.mapY = (float(y) - map.mViewOffsetY) / map.mZoom;
    const int ix = int(std::trunc(target.mapX));
    const int iy = int(std::trunc(target.mapY));

    const auto found = [&target](Kind kind, const void* owner, long part = 0) {
        target.kind = kind;
        target.receiver = PressReceiver{owner, part};
        return target;
    };
    // The ring is drawn over everything of the battle, its items kept clear of the panels.
    if (NQContextMenu* ring = map.mContextMenu; ring && ring->mActive)
    {
        if (const int32_t key = ring->HitTest(ix, iy); key >= 0)
            return found(kRingItem, ring, key);
        // Growing or fading, its items are drawn on their way to or from
        // these places: a press where one is drawn, or where it goes,
        // reaches nothing beneath, and acts on nothing. Fading, the ring
        // gives way on its own spot or tower, where a tap opens it again.
        const int index = ring->ItemIndexAt(ix, iy);
        if (index >= 0 && !(ring->mState == NQContextMenu::kClosing && IsOwnSpotOrTower(map, *ring, ix, iy)))
        {
            found(kRingItem, ring, index);
            target.receiver = target.receiver.Settling();
            return target;
        }
    }
    if (map.mHud && map.mHud->Covers(x, y))
    {
        target.kind = kHud;
        target.receiver = map.mHud->ReceiverAt(x, y);
        return target;
    }
    if (!NQPressTarget::IsShown(map, x, y))
        return found(kOffField, nullptr);
    if (map.mWaveHints && map.mWaveHints->HitTest(ix, iy))
        return found(kWaveMarker, map.mWaveHints);
    // An armed spell is cast on whatever of the battlefield lies there.
    if (map.mArmedSpell)
        return found(kSpellTarget, &map, kSpellTarget);
    if (map.mDrops)
        if ((target.drop = FindCollectableAt(*map.mDrops, ix, iy)))
            return found(kDrop, target.drop);
    if (map.mWaveManager)
        if ((target.enemy = map.mWaveManager->EnemyAt(float(ix), float(iy))))
            return found(kEnemy, target.enemy);
    if (const NQFrameEntry* spot = map.FindSpotEntryAt(float(ix), float(iy)))
        return found(kTowerOrSpot, spot);
    if (const NQTower* tower = map.FindTowerAt(float(ix), float(iy)))
        return found(kTowerOrSpot, tower);
    return found(kGround, &map, kGround);
}
} // namespace

NQPressTarget NQPressTarget::Find(const NQMap& map, int x, int y)
{
    NQPressTarget target = FindTopmost(map, x, y);
    // The second tap of a double tap begun before the battle came into sight
    // meets what the first tap uncovered: it reaches nothing of it.
    if (!map.mBattleArrival.Takes(false, target.receiver))
    {
        target.receiver = target.receiver.Settling();
        return target;
    }
    // The second tap of the double tap that opened the ring is part of that
    // one gesture: it neither closes the ring nor chooses on it.
    const NQContextMenu* ring = map.mContextMenu;
    if (ring && IsPartOf(target, *ring) && ring->IsSecondTapOfOpening(x, y))
        target.receiver = target.receiver.Settling();
    return target;
}
