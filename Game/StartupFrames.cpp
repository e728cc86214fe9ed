/*
 * Rations frames during loading. Tick shows a frame only when none has been shown yet or kInterval
 * seconds have passed since the last shown one. A frame that could not be shown leaves the time
 * and the count as they were, so the next Tick tries again over the same gap.
 */
#include "Game/StartupFrames.h"

StartupFrames::StartupFrames(Clock clock, ShowFrame showFrame)
    : mClock(std::move(clock)), mShowFrame(std::move(showFrame))
{
}

void StartupFrames::Tick()
{
    if (mShowing)
        return;
    const double now = mClock();
    if (mFramesShown > 0 && now - mLastFrame < kInterval)
        return;
    // dt stays 0 until a frame has really been shown; e.g. one shown at 1.00 and a call at 1.07
    // give dt 0.07.
    const float dt = mFramesShown > 0 ? float(now - mLastFrame) : 0.0f;
    mShowing = true;
    const bool shown = mShowFrame(dt);
    mShowing = false;
    if (!shown)
        return;
    mLastFrame = now;
    ++mFramesShown;
}
