#pragma once

#include <cstdint>

// One row of the setup sheet: the levels of an episode and the stars that open it.
struct NQEpisodeSetup
{
    // Far above the shipped episodes (six levels, three hardcore ones): every
    // level is a plate of the level select, built whenever it opens.
    static constexpr int32_t kMaxLevels = 100;

    int32_t levels = 0;
    int32_t hardcoreLevels = 0;
    int32_t starsToOpen = 0;
};
