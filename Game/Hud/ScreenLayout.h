#pragma once

// The layered images the screens are drawn from, opened and checked in one
// place: a screen without its layout would show black, so a layout that
// cannot be used is named to the player by the running game.
#include <string>

namespace file
{
class ImageContainer;
}

// The layout, or null when it cannot be opened or lists no layer (a damaged
// layer list reads as an empty one). Owned by the caller.
file::ImageContainer* OpenScreenLayout(const std::wstring& path);
// The file of the layout the player has: the layer list of a folder layout,
// the document of a layered-image one, the bare path when neither is there.
std::wstring ScreenLayoutFileName(const std::wstring& path);
// OpenScreenLayout; a layout it refuses is logged and reported by its file.
file::ImageContainer* OpenScreenLayoutOrReport(const std::wstring& path);
