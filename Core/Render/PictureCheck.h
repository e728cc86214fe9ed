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
// The widest code of a GIF's picture data; its table holds 2^12 entries.
constexpr unsigned kGifMaxCodeBits = 12;
// A frame's last pixel that is the first code after clear codes, and the
// decoder's state before those codes.
struct GifPixelAfterClear
{
    uint64_t bit = 0;          // where the clear codes begin in the data's bits
    unsigned width = 0;        // the code width before them
    uint32_t next = 0;         // the next table entry before them
    bool afterPixels = false;  // whether a pixel's code came since the clear before them
    uint32_t pixel = 0;        // the last pixel's code
};
// A GIF's first frame (the one the game shows), as CheckPictureStructure walks it.
struct GifFirstFrame
{
    size_t end = 0;       // past its data's empty sub-block, all before it included; 0 for no frame
    size_t dataBegin = 0; // its data's first sub-block
    unsigned codeSize = 0;
    std::optional<GifPixelAfterClear> lastPixelAfterClear;
};
// The first frame of a GIF CheckPictureStructure accepts; nothing when it is refused.
std::optional<GifFirstFrame> FindGifFirstFrame(const unsigned char* data, size_t size);
// The kind of a file extension (".png"), as the picture loader tells them;
// false for one no structural check exists for.
bool PictureKindOf(const wchar_t* extension, PictureKind& kind);
} // namespace render
