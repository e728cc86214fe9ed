#include "Game/Level/BattleClock.h"

void BattleClock::Tick(float dt, float speed, bool held)
{
    mHeld = held;
    if (held)
    {
        mGameStep = 0.0f;
        mShownStep = 0.0f;
        return; // the battle stands where it stood
    }
    mGameStep = speed * dt;
    mShownStep = dt;
}
