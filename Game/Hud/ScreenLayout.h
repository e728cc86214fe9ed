#pragma once

// The layered images the screens are drawn from, opened and checked in one
// place: a screen without its layout or its pictures would show black, so
// what cannot be drawn is named to the player by the running game.
#include <string>

namespace file
{
class ImageContainer;
}
namespace render
{
class Image;
}

// The layout, or null when it cannot be opened or lists no layer (a damaged
// layer list reads as an empty one). Owned by the caller.
file::ImageContainer* OpenScreenLayout(const std::wstring& path);
// OpenScreenLayout; a layout it refuses is logged and reported.
file::ImageContainer* OpenScreenLayoutOrReport(const std::wstring& path);
// The layer's picture; a layer whose file is there but gives no picture is
// logged and reported. Null, unreported, without a renderer (a test without
// a game) or for a layer without a file of its own (a text place).
render::Image* LoadScreenPicture(const std::wstring& layer, file::ImageContainer* layout);
// Tells the player through the running game that the file is damaged; the
// game stops. Nothing without a game.
void ReportDamagedScreenData(const std::wstring& name);
