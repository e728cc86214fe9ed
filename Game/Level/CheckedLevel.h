#pragma once

// What a level's check read and judged, kept for the start that follows it:
// the battle is built from these and reads none of them again, so a file
// changed between the check and the start is never played unjudged.
#include "Core/File/ImageContainer.h"
#include "Game/Data/NQEpisodeSetup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <tinyxml2.h>

struct CheckedLevel
{
    // The level file the check was for: a start of another reads its own.
    std::wstring path;
    // The balance sheets under the element "data", and the episode setup.
    tinyxml2::XMLDocument sheets;
    std::map<int32_t, NQEpisodeSetup> setup;
    // The level file's text.
    std::string text;
    // The scenery's layer list as read; null when the level names none or it did not open.
    std::unique_ptr<file::ImageContainer> scenery;
};
