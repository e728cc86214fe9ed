#pragma once

// How a level is entered: which file its check reads and what its start resets.
enum class LevelEntry
{
    // The level of the current mode, episode and level index, started anew:
    // a plate, the way on after a win, a pending start.
    kChosen,
    // The level in play, from its own file again: Restart, the restart key.
    kAgain,
};
