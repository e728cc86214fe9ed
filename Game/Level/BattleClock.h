#pragma once

// The battle's one clock. Once a frame the level tells it how long the frame
// took, at what game speed the battle runs and whether anything holds the
// battle (a window over it, a screen other than the battle); every part of
// the battle takes its time from what it answers, so nothing of the battle
// runs beside it, and a held battle goes on from where it stood.
class BattleClock
{
public:
    // The most frame time one frame gives the battle: a tenth of a second of
    // play at 1x. A longer frame (a loaded machine, a stopped process, the
    // level's own loading) slows the battle instead of leaping it forward.
    static constexpr float kLongestFrame = 0.1f;

    void Tick(float dt, float speed, bool held);

    // Game time of this frame: the frame time, at most kLongestFrame, by the
    // game speed; none while the battle is held. Waves, units, bullets,
    // spells and their recharge run on it.
    float GameStep() const { return mGameStep; }
    // The frame time, at most kLongestFrame, for what the battle shows even
    // through a pause (the build flashes, the rising popups, the counters
    // catching up, the selected foe's marker); none while the battle is held.
    float ShownStep() const { return mShownStep; }
    bool Held() const { return mHeld; }

private:
    float mGameStep = 0.0f;
    float mShownStep = 0.0f;
    bool mHeld = true;
};
