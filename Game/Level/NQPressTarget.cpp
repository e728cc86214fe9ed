#include "Game/Level/NQPressTarget.h"

#include "Framework/GameApplication.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQTowerSpecial.h"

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
} // namespace

NQPressTarget NQPressTarget::Find(const NQMap& map, int x, int y)
{
    NQPressTarget target;
    target.mapX = (float(x) - map.mViewOffsetX) / map.mZoom;
    target.mapY = (float(y) - map.mViewOffsetY) / map.mZoom;
    const int ix = int(std::trunc(target.mapX));
    const int iy = int(std::trunc(target.mapY));

    const auto found = [&target](Kind kind) {
        target.kind = kind;
        return target;
    };
    // The ring is drawn over everything of the battle, its items kept clear of the panels.
    if (map.mContextMenu && map.mContextMenu->mActive && map.mContextMenu->HitTest(ix, iy) >= 0)
        return found(kRingItem);
    if (map.mHud && map.mHud->Covers(x, y))
        return found(kHud);
    const Area shown = ShownArea(map);
    if (shown.HasArea() && !shown.Contains(float(x), float(y)))
        return found(kOffField);
    if (map.mWaveHints && map.mWaveHints->HitTest(ix, iy))
        return found(kWaveMarker);
    // An armed spell is cast on whatever of the battlefield lies there.
    if (map.mArmedSpell)
        return found(kSpellTarget);
    if (map.mDrops)
        if ((target.drop = FindCollectableAt(*map.mDrops, ix, iy)))
            return found(kDrop);
    if (map.mWaveManager)
        if ((target.enemy = map.mWaveManager->EnemyAt(float(ix), float(iy))))
            return found(kEnemy);
    if (map.FindSpotEntryAt(float(ix), float(iy)) || map.FindTowerAt(float(ix), float(iy)))
        return found(kTowerOrSpot);
    return found(kGround);
}
