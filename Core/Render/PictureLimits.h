#pragma once

// What one picture may cost, checked from its header before anything is
// decoded: a few bytes of header could otherwise ask for gigabytes. A picture
// at the caps and its one working copy (64 MiB each) fit well inside the
// game's memory; the largest shipped picture has 3.7 million pixels in 0.5 MiB.
#include "Core/File/DataFile.h"

#include <algorithm>
#include <cstdint>

namespace render
{
// No side longer than a texture's.
constexpr uint64_t kMaxPictureSide = 16384;
// Every picture the decoder makes of one file together: 4096 x 4096.
constexpr uint64_t kMaxPicturePixels = uint64_t(4096) * 4096;
// A picture file's bytes are read whole before decoding: the data files' cap of its kind.
constexpr uint32_t kMaxPictureFileBytes = uint32_t(file::kMaxPictureBytes);

// Decoding time grows with the passes over the whole picture, which a small
// file can multiply: a progressive JPEG is decoded once per scan (the shipped
// ones have one; an encoder's progressive picture has about ten), an animated
// GIF once per frame (the game shows the first).
constexpr uint32_t kMaxJpegScans = 32;
constexpr uint32_t kMaxGifFrames = 64;

// The game keeps 4 bytes a pixel; a decoder's own picture may be deeper (16
// bits a channel), and then it holds fewer pixels.
constexpr uint64_t kKeptBytesPerPixel = 4;

// Neither side empty nor longer than a texture's, and at most the pixel cap
// (of pixels of the given depth in bytes, counted as the game keeps them).
constexpr bool PictureSizeAllowed(uint64_t width, uint64_t height, uint64_t bytesPerPixel = kKeptBytesPerPixel)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height * std::max(bytesPerPixel, kKeptBytesPerPixel) <= kMaxPicturePixels * kKeptBytesPerPixel;
}
} // namespace render
