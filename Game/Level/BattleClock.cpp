/*
 * Each frame's time is capped at kLongestFrame and scaled by speed for game time; while the battle
 * is held, both steps are zero.
 */
#include "Game/Level/BattleClock.h"

#include <algorithm>

void BattleClock::Tick(float dt, float speed, bool held)
{
    mHeld = held;
    if (held)
    {
        mGameStep = 0.0f;
        mShownStep = 0.0f;
        return; // the battle stands where it stood
    }
    const float step = std::min(dt, kLongestFrame);
    mGameStep = speed * step;
    mShownStep = step;
}
