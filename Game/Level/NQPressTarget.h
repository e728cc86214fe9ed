#pragma once

#include "Game/Hud/LevelHud.h"

// What a press during play lands on: the one thing drawn on top at the
// point, found in drawing order. The press and its release act on it alone,
// so nothing under a ring item, a panel or a marker is reached through it.
class NQEnemy;
class NQMap;
class NQTowerSpecial;

struct NQPressTarget
{
    // Topmost first.
    enum Kind
    {
        kRingItem,    // an item of the open ring
        kHud,         // a window, panel picture, button or spell socket of the HUD
        kOffField,    // outside the shown battlefield: the bars beside or above it
        kWaveMarker,  // the early call of the next wave
        kSpellTarget, // the battlefield under an armed spell
        kDrop,        // a gem lying on the ground
        kEnemy,
        kTowerOrSpot,
        kGround,
    };

    // The receiver at the screen point (x, y) of a press now: the topmost
    // thing there, held back while it is part of a ring the press's double
    // tap opened, or while the battle came into sight after that double
    // tap's first tap.
    static NQPressTarget Find(const NQMap& map, int x, int y);
    // Whether the display shows the screen point: not in the bars beside,
    // above or below the picture.
    static bool IsShown(const NQMap& map, int x, int y);

    Kind kind = kGround;
    // The drop or the enemy found, for those kinds.
    NQTowerSpecial* drop = nullptr;
    NQEnemy* enemy = nullptr;
    // Which one thing takes the press: the ring's item, the HUD's part, the
    // drop, the enemy, the spot or tower; none off the shown battlefield.
    PressReceiver receiver;
    // The point in map units, as the press and release use it.
    float mapX = 0.0f;
    float mapY = 0.0f;
};
