// Paletted pictures through the engine's picture loader: a picture whose
// pixels name an entry past its palette is refused, so no colour of it is ever
// looked up outside the palette, whatever the memory past the palette holds.
#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using fixtures::Bytes;
using fixtures::Indexed;

namespace
{
// A palette of two colours (0xRRGGBB).
const std::vector<uint32_t> kTwoColours = {0x204060u, 0xC08010u};
constexpr uint8_t kLastInside = 1;
constexpr uint8_t kFirstPast = 2;
constexpr uint8_t kLastPast = 255;

// 2 x 2 over the two colours: entry 0 on one diagonal, `index` on the other.
Indexed TwoColours(uint8_t index) { return Indexed{2, 2, kTwoColours, {0, index, index, 0}}; }

std::vector<uint32_t> Opaque(const Indexed& picture)
{
    std::vector<uint32_t> pixels;
    for (const uint8_t index : picture.indices)
        pixels.push_back(0xFF000000u | picture.palette.at(index));
    return pixels;
}

struct Kind
{
    const char* what;
    const wchar_t* extension;
    Bytes (*make)(const Indexed&);
};

const Kind kKinds[] = {
    {"GIF, global table", L".gif",
     [](const Indexed& p) {
         Indexed frame = p;
         frame.palette.clear();
         return fixtures::MakeIndexedGif(p.palette, {frame});
     }},
    {"GIF, local table", L".gif", [](const Indexed& p) { return fixtures::MakeIndexedGif({}, {p}); }},
    // The picture shown is the first frame, but the library converts them all:
    // here the first is the same picture with every index kept inside.
    {"GIF, a later frame's local table", L".gif",
     [](const Indexed& p) {
         Indexed first = p;
         for (uint8_t& index : first.indices)
             index = uint8_t(std::min<size_t>(index, p.palette.size() - 1));
         return fixtures::MakeIndexedGif({}, {first, p});
     }},
    {"BMP, 8 bits", L".bmp", [](const Indexed& p) { return fixtures::MakeIndexedBmp(p); }},
    {"BMP, 8 bits run-length", L".bmp", [](const Indexed& p) { return fixtures::MakeIndexedBmp(p, true); }},
    {"TGA, colour-mapped", L".tga", [](const Indexed& p) { return fixtures::MakeMappedTga(p); }},
    {"TGA, colour-mapped run-length", L".tga", [](const Indexed& p) { return fixtures::MakeMappedTga(p, true); }},
    {"PNG, paletted", L".png", [](const Indexed& p) { return fixtures::MakeIndexedPng(p); }},
};
} // namespace

// Pixels inside the palette show its colours; the first index past it, and the
// last a byte can name, refuse the picture.
TEST(PicturePalettes, AnIndexPastThePaletteRefusesThePicture)
{
    for (const Kind& kind : kKinds)
    {
        for (const uint8_t index : {kLastInside, kFirstPast, kLastPast})
        {
            SCOPED_TRACE(std::string(kind.what) + ", index " + std::to_string(index));
            const Indexed picture = TwoColours(index);
            const auto pixels = fixtures::LoadPixels(kind.make(picture), kind.extension);
            if (index < kTwoColours.size())
            {
                ASSERT_TRUE(pixels);
                EXPECT_EQ(*pixels, Opaque(picture));
                continue;
            }
            EXPECT_FALSE(pixels) << "loaded: its colours were looked up past its palette";
        }
    }
}

// A full palette leaves no index past it: every byte names a colour.
TEST(PicturePalettes, EveryIndexOfAFullPaletteLoads)
{
    Indexed picture{16, 16, {}, {}};
    for (uint32_t i = 0; i < 256; ++i)
    {
        picture.palette.push_back(i * 0x010101u ^ 0x00A05Au);
        picture.indices.push_back(uint8_t(255 - i));
    }
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.what);
        const auto pixels = fixtures::LoadPixels(kind.make(picture), kind.extension);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(*pixels, Opaque(picture));
    }
}

// The seed inputs the fuzz target's runs start from, in its form: the first
// byte picks the kind, in the loader's order of kinds. The one found by
// fuzzing ended the process with a signal once converted.
TEST(PicturePalettes, SeedInputsPastTheirPalettesAreRefused)
{
    const wchar_t* const extensions[] = {L".bmp", L".gif", L".jpg", L".png", L".tga"};
    for (const char* name : {"gif_index_past_its_table", "gif_index_past_its_table_segv",
                             "gif_later_frame_index_past_its_local_table",
                             "bmp_index_past_its_colour_table", "tga_index_past_its_colour_map",
                             "png_index_past_its_palette"})
    {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(HV_PICTURE_DEVIL_CORPUS) + "/" + name, std::ios::binary);
        ASSERT_TRUE(file);
        const Bytes input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        ASSERT_GT(input.size(), 1u);
        const Bytes picture(input.begin() + 1, input.end());
        EXPECT_FALSE(fixtures::LoadPixels(picture, extensions[input[0] % std::size(extensions)]));
    }
}
