#pragma once

// Small picture files assembled in memory for the decoder tests.
#include <cstdint>
#include <optional>
#include <vector>

namespace fixtures
{
using Bytes = std::vector<unsigned char>;

// Pixels are 0xAARRGGBB, top row first, in every writer.
Bytes MakePng(int width, int height, const std::vector<uint32_t>& argb);
Bytes MakeJpeg(int width, int height, const std::vector<uint32_t>& argb);
// 24-bit bottom-up.
Bytes MakeBmp(int width, int height, const std::vector<uint32_t>& argb);
// 32-bit with its alpha, rows in the given order (a negative height when top-down).
Bytes MakeBmp32(int width, int height, const std::vector<uint32_t>& argb, bool topDown);
// 32-bit uncompressed bottom-up, or top-down when asked.
Bytes MakeTga(int width, int height, const std::vector<uint32_t>& argb, bool topDown = false);
// 4 colours (RGB of 0xRRGGBB), indices top row first; index 0 is transparent.
Bytes MakeGif(int width, int height, const uint32_t palette[4], const std::vector<uint8_t>& indices);
// A paletted picture: colours (0xRRGGBB) and indices, top row first. An
// index may lie past the palette: the writers put down whatever they are given.
struct Indexed
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
};
// 8-bit indices and a colour table that declares the palette's size; bottom-up,
// in runs of one pixel when run-length.
Bytes MakeIndexedBmp(const Indexed& picture, bool runLength = false);
// Colour-mapped with 24-bit entries, top row first; in runs of one pixel when run-length.
Bytes MakeMappedTga(const Indexed& picture, bool runLength = false);
// 8-bit indices and a PLTE chunk of the palette's size.
Bytes MakeIndexedPng(const Indexed& picture);
// Frames over the whole screen, one after another; a frame with a palette has
// its own (local) table, one without uses the global table, if any. Tables
// hold a power of two of 2 to 256 colours.
Bytes MakeIndexedGif(const std::vector<uint32_t>& globalPalette, const std::vector<Indexed>& frames);
// A good 1 x 1 PNG (its header's checksum mended) and a good 8 x 8 grey JPEG
// whose headers claim the given sides (and for the PNG the depth and colour
// type); their bodies stay as small as they were.
Bytes PngClaiming(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colourType = 6);
Bytes JpegClaiming(uint32_t width, uint32_t height);

struct DdsHeader
{
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t mipCount = 0;
    const char* fourCC = nullptr; // null: uncompressed
    uint32_t bitCount = 32;
    uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
};
// The 128-byte header followed by data.
Bytes MakeDds(const DdsHeader& header, const Bytes& data);
Bytes Argb32(const std::vector<uint32_t>& argb); // host-order bytes

// A file through the engine's picture loader, as a texture would load it: the
// pixels (0xAARRGGBB, top row first), or nothing when it is refused.
std::optional<std::vector<uint32_t>> LoadPixels(const Bytes& bytes, const wchar_t* extension);
} // namespace fixtures
