#pragma once

class NQMap;
class NQTutorialStep;

// Whether the level still allows what a step asks of the player. It is read
// from the step's events: a step completed by an upgrade needs a tower that
// can still be upgraded, one started by a ring needs that ring open.
enum class TutorialRequest
{
    kHolds,
    // The ring the step points into was closed: the step before it shows again.
    kStepBack,
    // What it asks is done already (the hut at its top, Play pressed, the
    // spot bought, the gem taken): the lesson ends, learnt.
    kEnd,
    // It cannot be done in this play (its hut gone, no spell, the gold
    // short, the wave come by itself): the lesson waits for the next play,
    // none of its steps learnt.
    kSetAside,
};

// Before the step starts: only what its commands cannot change yet.
TutorialRequest CheckRequestBeforeStart(const NQTutorialStep& step, const NQMap& map);
// While the step shows.
TutorialRequest CheckRequestWhileShown(const NQTutorialStep& step, const NQMap& map);
