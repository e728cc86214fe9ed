#pragma once

// A structural look at picture bytes before the picture library sees them:
// every length and offset the library follows must lie inside the buffer,
// and the header's size must be readable and within the picture limits.
// Decodes nothing.
#include "Core/Render/PictureLimits.h"

#include <cstddef>
#include <cstdint>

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

bool CheckPictureStructure(PictureKind kind, const unsigned char* data, size_t size);
} // namespace render
