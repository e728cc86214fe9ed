#pragma once

// A structural look at picture bytes before the picture library sees them:
// every length and offset the library follows must lie inside the buffer,
// and the header's size must be readable and within the picture limits.
// Decodes nothing.
#include "Core/Render/PictureLimits.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace render
{
enum class PictureKind
{
    Bmp,
    Gif,
    Jpg,
    Png,
    Tga,
};

// A picture's size in pixels as its header gives it.
struct PictureSize
{
    uint32_t width = 0;
    uint32_t height = 0;
};

bool CheckPictureStructure(PictureKind kind, const unsigned char* data, size_t size);
// The header's size of bytes CheckPictureStructure accepts; nothing otherwise.
std::optional<PictureSize> MeasurePicture(PictureKind kind, const unsigned char* data, size_t size);
// The block that ends a GIF.
constexpr unsigned char kGifTrailer = 0x3B;
// How many bytes of a GIF CheckPictureStructure accepts hold its first frame
// (the one the game shows) and all that comes before it; nothing when it is
// refused.
std::optional<size_t> GifFirstFrameBytes(const unsigned char* data, size_t size);
// The kind of a file extension (".png"), as the picture loader tells them;
// false for one no structural check exists for.
bool PictureKindOf(const wchar_t* extension, PictureKind& kind);
} // namespace render
