#pragma once

// The layered images the screens are drawn from, opened and checked in one
// place: a screen without its layout would show black, so a layout that
// cannot be used is named to the player by the running game.
#include <span>
#include <string>

namespace file
{
class ImageContainer;
}

// Every screen is laid out on a 1024 x 768 area.
constexpr float kScreenLayoutWidth = 1024.0f;
constexpr float kScreenLayoutHeight = 768.0f;

// Why the opened layout cannot make a screen; empty when it can. Its layer
// list was read and lists layers, each named once, with an area and not
// wholly off the screen.
std::wstring CheckScreenLayout(file::ImageContainer& layout);
// The first of the needed layers, those a screen's code names, that the
// layout lacks ("no layer back"); empty when none is missing.
std::wstring FindMissingScreenLayer(file::ImageContainer& layout, std::span<const wchar_t* const> needed);
// The layout, or null when it cannot be opened or CheckScreenLayout refuses it
// (logged, naming its file). Owned by the caller.
file::ImageContainer* OpenScreenLayout(const std::wstring& path);
// The file of the layout the player has: the layer list of a folder layout,
// the document of a layered-image one, the bare path when neither is there.
std::wstring ScreenLayoutFileName(const std::wstring& path);
// OpenScreenLayout; a layout it refuses is logged and reported by its file.
file::ImageContainer* OpenScreenLayoutOrReport(const std::wstring& path);
