/*
 * Tests the image loader's choice of decoder, the pixels and hit-mask bits each decoder gives
 * back, and the structure check and size measure run on raw picture bytes. Most tests build a file
 * with the fixtures, wrap it in a memory stream, ask the loader singleton for an image object and
 * decode it into a buffer of a chosen pitch. Many cases run the same bytes through both
 * `CheckPictureStructure` and `Decode` and expect both to give the same answer, so a refusal by
 * the check is also a refusal to load. Built files cover DDS, PNG, JPEG, BMP, TGA, GIF and raw
 * layers, including inputs found by fuzzing.
 */
#include "PictureFixtures.h"
#include "PsdWriter.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageDataDDS.h"
#include "Core/Render/ImageDataRaw.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/PictureCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

using fixtures::Bytes;

namespace
{
// A decoded picture: its size, its pixels (left empty for block-compressed DDS, whose blocks are
// not kept) and the hit mask the decoder filled.
struct Decoded
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    render::HitMask mask;
    // The mask is read row-major, one bit per pixel: (1, 1) of a 4-wide picture is bit 1 + 1 * 4 =
    // 5.
    bool Bit(int x, int y) const { return mask.Get(uint32_t(x + y * width)); }
};

// The loader returns a raw pointer; the unique_ptr releases it on every path. Each caller declares
// its stream before this object, so the stream is destroyed after it.
std::unique_ptr<render::ImageData> Create(base::MemoryStream& stream, const wchar_t* ext,
                                          const base::ImageInfo* info = nullptr)
{
    return std::unique_ptr<render::ImageData>(render::ImageLoader::Instance()->CreateImageData(&stream, ext, info));
}

// Empty when either the loader makes no object or its Decode does not return HV_OK, so a test can
// treat both as one refusal.
std::optional<Decoded> Decode(const Bytes& bytes, const wchar_t* ext, const base::ImageInfo* info = nullptr)
{
    base::MemoryStream stream(bytes.data(), bytes.size());
    auto data = Create(stream, ext, info);
    if (!data)
        return std::nullopt;
    Decoded d;
    d.width = data->GetWidth();
    d.height = data->GetHeight();
    // Any type other than 32-bit ARGB is taken as block-compressed: DXT1 blocks are 8 bytes, the
    // others 16. For a 6 x 6 DXT5 picture the pitch is (6 + 3) / 4 = 2 blocks of 16, or 32 bytes,
    // over 2 block rows: 64 bytes.
    if (data->GetType() != render::ImageDataDDS::kTypeA8R8G8B8)
    {
        // Compressed: the pitch is one row of 4x4 blocks.
        const int pitch = (d.width + 3) / 4 * (data->GetType() == render::ImageDataDDS::kTypeDXT1 ? 8 : 16);
        std::vector<unsigned char> blocks(size_t(pitch) * size_t((d.height + 3) / 4));
        if (data->Decode(pitch, blocks.data(), &d.mask) != HV_OK)
            return std::nullopt;
        return d;
    }
    // Filled with a marker value first, so a pixel the decoder never writes shows as 0xDEADBEEF
    // instead of passing as black.
    d.pixels.assign(size_t(d.width) * size_t(d.height), 0xDEADBEEFu);
    // The pitch is exactly one row of 4-byte pixels, with no padding between rows.
    if (data->Decode(d.width * 4, d.pixels.data(), &d.mask) != HV_OK)
        return std::nullopt;
    return d;
}

// One opaque pixel and one half-transparent one, 2 x 1.
Bytes SmallPng() { return fixtures::MakePng(2, 1, {0xFF112233u, 0x80445566u}); }

Bytes SmallDds() { return fixtures::MakeDds({2, 1}, fixtures::Argb32({0xFF000000u, 0xFF000000u})); }

// `documentLayer` marks the bytes as raw pixels of the given size; the loader test shows it picks
// the raw decoder for an empty extension but not for a null one.
base::ImageInfo RawInfo(float w, float h)
{
    base::ImageInfo info;
    info.documentLayer = true;
    info.w = w;
    info.h = h;
    return info;
}
} // namespace


// A run-length bitmap of 8 bits, side x side, palette black and red, of the given runs.
Bytes Rle8Bmp(uint32_t side, const Bytes& runs)
{
    // Offset 62 is the 14-byte file header, the 40-byte info header and two palette entries of 4
    // bytes; the runs follow at once. `put` writes little-endian, and the positive height makes
    // the rows bottom-up.
    Bytes b{'B', 'M'};
    const auto put = [&b](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(uint8_t(value >> (8 * i)));
    };
    const uint32_t offset = 14 + 40 + 2 * 4;
    put(offset + uint32_t(runs.size()), 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(side, 4);
    put(side, 4);
    put(1, 2);
    put(8, 2);
    // Compression 1 is the 8-bit run-length form; the image size field that follows is the length
    // of the runs.
    put(1, 4); // run-length, 8 bits
    put(uint32_t(runs.size()), 4);
    put(2835, 4);
    put(2835, 4);
    put(2, 4);
    put(0, 4);
    // Palette entries are stored as blue, green, red, reserved: 0x00FF0000 gives the bytes 00 00
    // FF 00, which is red.
    put(0x00000000u, 4);
    put(0x00FF0000u, 4);
    b.insert(b.end(), runs.begin(), runs.end());
    return b;
}

// Its delta escapes skip pixels: 64 x 64, a jump to the top row, four red
// pixels, the end.
Bytes Rle8WithDelta()
{
    constexpr uint8_t kSide = 64;
    // The escape 0, 2 jumps by the next two bytes (0 right, 63 up the bottom-up rows, which
    // reaches the top row); 4, 1 is a run of four pixels of index 1; 0, 1 ends the bitmap.
    return Rle8Bmp(kSide, {0, 2, 0, kSide - 1, 4, 1, 0, 1});
}

// A decoder is chosen by the first four characters of the extension, case-sensitive and with the
// dot: ".pngx" is made as ".png", while ".jpeg", ".PNG" and "png" are not. With raw info only an
// empty extension chooses the raw decoder, and bytes of the wrong kind are refused.
TEST(ImageLoader, ChoosesDecoderByFirstFourCharactersOrRawFlag)
{
    const base::ImageInfo raw = RawInfo(2, 1);
    struct Case
    {
        const wchar_t* ext;
        Bytes bytes;
        const base::ImageInfo* info;
        bool made;
    } cases[] = {
        {nullptr, SmallPng(), nullptr, false},  {L"", SmallPng(), nullptr, false},
        {L".dds", SmallDds(), nullptr, true},   {L".png", SmallPng(), nullptr, true},
        {L".pngx", SmallPng(), nullptr, true},  {L".jpeg", fixtures::MakeJpeg(2, 1, {0, 0}), nullptr, false},
        {L".PNG", SmallPng(), nullptr, false},  {L"png", SmallPng(), nullptr, false},
        {L"", fixtures::Argb32({1, 2}), &raw, true}, {nullptr, fixtures::Argb32({1, 2}), &raw, false},
        {L".png", SmallDds(), nullptr, false},
    };
    for (auto& c : cases)
    {
        base::MemoryStream stream(c.bytes.data(), c.bytes.size());
        // The message prints the extension's length, or 99 for a null one, to tell the cases
        // apart.
        EXPECT_EQ(Create(stream, c.ext, c.info) != nullptr, c.made) << (c.ext ? std::wstring(c.ext).size() : 99);
    }
}

// Each decoder sets a pixel's mask bit only above an alpha threshold of its own. The pairs show
// where that threshold lies: DDS between 0x0A and 0x0B, raw between 0x09 and 0x0A, PNG between
// 0x31 and 0x32. Pixel values keep their alpha as the file gives it.
TEST(ImageDecoders, MaskThresholds)
{
    auto dds = Decode(fixtures::MakeDds({2, 1}, fixtures::Argb32({0x0A102030u, 0x0B102030u})), L".dds");
    ASSERT_TRUE(dds);
    EXPECT_FALSE(dds->Bit(0, 0));
    EXPECT_TRUE(dds->Bit(1, 0));
    EXPECT_EQ(dds->pixels[0], 0x0A102030u);

    const base::ImageInfo raw = RawInfo(2, 1);
    auto rawd = Decode(fixtures::Argb32({0x09ABCDEFu, 0x0AABCDEFu}), L"", &raw);
    ASSERT_TRUE(rawd);
    EXPECT_FALSE(rawd->Bit(0, 0));
    EXPECT_TRUE(rawd->Bit(1, 0));
    EXPECT_EQ(rawd->pixels[1], 0x0AABCDEFu);

    auto png = Decode(fixtures::MakePng(2, 1, {0x31102030u, 0x32405060u}), L".png");
    ASSERT_TRUE(png);
    EXPECT_FALSE(png->Bit(0, 0));
    EXPECT_TRUE(png->Bit(1, 0));
    EXPECT_EQ(png->pixels[0], 0x31102030u);
    EXPECT_EQ(png->pixels[1], 0x32405060u);

    // JPEG has no alpha, so every bit is set and the alpha byte comes back as 0xFF.
    auto jpg = Decode(fixtures::MakeJpeg(8, 8, std::vector<uint32_t>(64, 0x00808080u)), L".jpg");
    ASSERT_TRUE(jpg);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(jpg->Bit(x, y));
    EXPECT_EQ(jpg->pixels[0] >> 24, 0xFFu);

    const uint32_t palette[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<uint8_t> indices(16, 1);
    indices[5] = 0;
    indices[10] = 3;
    // Index 1 fills the 4 x 4 picture, with index 0 at (1, 1) and index 3 at (2, 2). The pixel of
    // index 0 gives no mask bit, and palette colours come back opaque.
    auto gif = Decode(fixtures::MakeGif(4, 4, palette, indices), L".gif");
    ASSERT_TRUE(gif);
    EXPECT_FALSE(gif->Bit(1, 1));
    EXPECT_TRUE(gif->Bit(0, 0));
    EXPECT_EQ(gif->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(gif->pixels[10], 0xFF0000FFu);
}

TEST(ImageDecoders, BottomUpFilesDecodeUpright)
{
    // Top row opaque red, bottom row transparent green.
    const std::vector<uint32_t> pixels = {0xFFFF0000u, 0xFFFF0000u, 0x0000FF00u, 0x0000FF00u};
    // The TGA keeps alpha: the transparent bottom row reads back unchanged and has no mask bits.
    auto tga = Decode(fixtures::MakeTga(2, 2, pixels), L".tga");
    ASSERT_TRUE(tga);
    EXPECT_EQ(tga->pixels, pixels);
    EXPECT_TRUE(tga->Bit(0, 0));
    EXPECT_FALSE(tga->Bit(0, 1));

    // The BMP reads the green row back as 0xFF00FF00, opaque, although it was written with alpha
    // 0.
    auto bmp = Decode(fixtures::MakeBmp(2, 2, pixels), L".bmp");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(bmp->pixels[2], 0xFF00FF00u);
}

TEST(ImageDecoders, DxtBlockAlpha)
{
    struct Case
    {
        int type;
        Bytes block;
        std::vector<int> alpha; // expected per texel; one value means all 16
    } cases[] = {
        // DXT1 three-colour (c0 <= c1), all indices 3: transparent.
        {render::ImageDataDDS::kTypeDXT1, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0}},
        // Same indices in four-colour mode (c0 > c1): opaque.
        {render::ImageDataDDS::kTypeDXT1, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {255}},
        // DXT3 nibbles alternating 0 and 1: 0 and 17.
        {render::ImageDataDDS::kTypeDXT3, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 17, 0, 17, 0, 17, 0, 17, 0, 17, 0, 17, 0, 17, 0, 17}},
        // DXT5 eight-value mode (200 > 0): indices 0, 1, 2, 7 -> 200, 0, 171, 28.
        {render::ImageDataDDS::kTypeDXT5, {200, 0, 0x88, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {200, 0, 171, 28, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
        // DXT5 six-value mode (0 <= 200): indices 7, 2, 6, 1 -> 255, 40, 0, 200.
        {render::ImageDataDDS::kTypeDXT5, {0, 200, 0x97, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {255, 40, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (auto& c : cases)
    {
        unsigned char alpha[16];
        // The function fills 16 alphas, row by row, from one block alone. In the eight-value case,
        // index 2 is (6 * 200 + 0) / 7 = 171.4, giving 171, and index 7 is (200 + 6 * 0) / 7 =
        // 28.6, giving 28: the result is cut down, not rounded. The DXT3 nibble 1 becomes 1 * 17 =
        // 17.
        render::ImageDataDDS::DecodeBlockAlpha(c.type, c.block.data(), alpha);
        for (int i = 0; i < 16; ++i)
        {
            // A single expected value stands for all 16 texels.
            const int expected = c.alpha.size() == 1 ? c.alpha[0] : c.alpha[size_t(i)];
            EXPECT_EQ(alpha[i], expected) << "type " << c.type << " texel " << i;
        }
    }
}

TEST(ImageDecoders, Dxt5PartialBlocksOfSixBySix)
{
    // 2x2 blocks; every block opaque except texel (1, 1) of each block, which uses index 7 of
    // the six-value palette (255) vs index 6 (0) elsewhere: the opposite pattern shows misplaced blocks.
    Bytes data;
    // A 6 x 6 picture needs 2 x 2 blocks covering 8 x 8, of which only the top-left 6 x 6 texels
    // are shown.
    for (int b = 0; b < 4; ++b)
    {
        // a0 = 0, a1 = 200: index 6 -> 0 for every texel but texel 5 (index 7 -> 255).
        uint64_t bits = 0;
        for (int i = 0; i < 16; ++i)
            bits |= uint64_t(i == 5 ? 7 : 6) << (3 * i);
        data.push_back(0);
        data.push_back(200);
        for (int k = 0; k < 6; ++k)
            data.push_back(uint8_t(bits >> (8 * k)));
        // The 8 colour bytes are left zero; only alpha sets the mask.
        data.insert(data.end(), 8, 0);
    }
    fixtures::DdsHeader h;
    h.width = h.height = 6;
    h.fourCC = "DXT5";
    auto d = Decode(fixtures::MakeDds(h, data), L".dds");
    ASSERT_TRUE(d);
    // Only (1, 1), (5, 1), (1, 5) and (5, 5) have alpha 255. A block placed at the wrong offset,
    // or texels beyond column or row 5 not dropped, would move or add bits.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(d->Bit(x, y), x % 4 == 1 && y % 4 == 1) << x << "," << y;
}

// Each case changes one thing in an otherwise good header. The loader must refuse it when the
// object is created, before any decode.
TEST(ImageDecoders, DdsRefusals)
{
    fixtures::DdsHeader ok;
    const Bytes pixels = fixtures::Argb32(std::vector<uint32_t>(16, 0xFF000000u));
    Bytes badMagic = fixtures::MakeDds(ok, pixels);
    badMagic[3] = 'X';
    Bytes shortHeader = fixtures::MakeDds(ok, {});
    shortHeader.resize(100);
    fixtures::DdsHeader dxt2 = ok;
    dxt2.fourCC = "DXT2";
    fixtures::DdsHeader rgb24 = ok;
    rgb24.bitCount = 24;
    rgb24.masks[3] = 0;
    fixtures::DdsHeader bgra = ok;
    std::swap(bgra.masks[0], bgra.masks[2]);
    fixtures::DdsHeader dxt1 = ok;
    dxt1.fourCC = "DXT1";
    fixtures::DdsHeader zero = ok;
    zero.width = 0;
    fixtures::DdsHeader huge = ok;
    huge.height = 16385;
    struct Case
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"bad magic", badMagic},
        {"short header", shortHeader},
        {"DXT2", fixtures::MakeDds(dxt2, Bytes(16 * 4))},
        {"24-bit", fixtures::MakeDds(rgb24, pixels)},
        {"other masks", fixtures::MakeDds(bgra, pixels)},
        {"short data", fixtures::MakeDds(ok, Bytes(pixels.begin(), pixels.end() - 1))},
        {"short DXT1 data", fixtures::MakeDds(dxt1, Bytes(7))},
        {"zero width", fixtures::MakeDds(zero, pixels)},
        {"16385 high", fixtures::MakeDds(huge, pixels)},
    };
    for (auto& c : cases)
    {
        base::MemoryStream stream(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(Create(stream, L".dds")) << c.name;
    }
    // One 8-byte block is enough for the default-size DXT1 picture.
    Bytes good = fixtures::MakeDds(dxt1, Bytes(8));
    base::MemoryStream goodStream(good.data(), good.size());
    EXPECT_TRUE(Create(goodStream, L".dds"));
}

TEST(ImageDecoders, DdsWithMipLevelsWritesLevelZeroOnlyWithinPitch)
{
    // 4x4 DXT1 with 3 levels (8 + 8 + 8 bytes) and trailing junk; pitch is one block row.
    fixtures::DdsHeader h;
    h.fourCC = "DXT1";
    h.mipCount = 3;
    Bytes data = {0xFF, 0xFF, 0, 0, 1, 2, 3, 4};
    data.insert(data.end(), 40, 0xAB);
    Bytes file = fixtures::MakeDds(h, data);
    base::MemoryStream stream(file.data(), file.size());
    auto d = Create(stream, L".dds");
    ASSERT_TRUE(d);
    // Only level zero is offered, whatever the header's mip count says.
    EXPECT_EQ(d->GetLevelCount(), 1);
    // Bytes past the 8 the decoder is given must keep 0x5A. A decoder that wrote the further
    // levels, or the trailing 0xAB bytes, would change them.
    std::vector<unsigned char> dest(8 + 32, 0x5A);
    render::HitMask mask;
    ASSERT_EQ(d->Decode(8, dest.data(), &mask), HV_OK);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 8, dest.begin()));
    for (size_t i = 8; i < dest.size(); ++i)
        ASSERT_EQ(dest[i], 0x5A) << i;
    // Colour 0xFFFF is above colour 0, so the block is in four-colour mode and all 16 texels are
    // opaque.
    EXPECT_EQ(mask.GetBitCount(), 16u);

    // A 2x2 A8R8G8B8 picture honours a wider pitch and leaves the gaps alone.
    Bytes rgba = fixtures::MakeDds({2, 2}, fixtures::Argb32({1, 2, 3, 4, 5, 6, 7, 8}));
    base::MemoryStream s2(rgba.data(), rgba.size());
    auto d2 = Create(s2, L".dds");
    ASSERT_TRUE(d2);
    std::vector<uint32_t> out(6, 0x5A5A5A5Au);
    // A pitch of 12 bytes is three pixels per row: each row's two pixels land in slots 0-1 and
    // 3-4, and slot 2 and 5 are skipped.
    ASSERT_EQ(d2->Decode(12, out.data(), nullptr), HV_OK);
    EXPECT_EQ(out, (std::vector<uint32_t>{1, 2, 0x5A5A5A5Au, 3, 4, 0x5A5A5A5Au}));
    // A pitch of 4 bytes is smaller than a row of 2 x 4 bytes, so Decode fails.
    EXPECT_EQ(d2->Decode(4, out.data(), nullptr), HV_FAIL);
}

TEST(ImageDecoders, RawSizeClampsNonsense)
{
    // Negative and NaN sizes become 0, a size past the int range becomes 2,147,483,647, and a
    // fraction is cut down: 7.9 gives 7.
    EXPECT_EQ(render::ImageDataRaw::SizeFromFloat(-3.0f), 0);
    EXPECT_EQ(render::ImageDataRaw::SizeFromFloat(std::nanf("")), 0);
    EXPECT_EQ(render::ImageDataRaw::SizeFromFloat(1e20f), 2147483647);
    EXPECT_EQ(render::ImageDataRaw::SizeFromFloat(7.9f), 7);
    // A raw layer shorter than its rectangle fails rather than inventing pixels.
    const base::ImageInfo info = RawInfo(2, 2);
    // 2 x 2 needs four pixels; three are given.
    EXPECT_FALSE(Decode(fixtures::Argb32({1, 2, 3}), L"", &info));
}

TEST(PictureCheck, RefusesCutAndLyingFilesPromptly)
{
    std::vector<uint32_t> pixels(64 * 64);
    // A multiplicative hash makes every pixel differ, so the compressed data fills the file and
    // each cut below lands inside real data.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u);
    const Bytes png = fixtures::MakePng(64, 64, pixels);
    ASSERT_TRUE(render::CheckPictureStructure(render::PictureKind::Png, png.data(), png.size()));
    const auto start = std::chrono::steady_clock::now();
    for (int k = 1; k <= 10; ++k)
    {
        // Cuts at 1/11 to 10/11 of the file; each must be refused by the check and by the decoder,
        // and the whole loop is held to 5 seconds.
        const size_t cut = png.size() * size_t(k) / 11;
        Bytes part(png.begin(), png.begin() + long(cut));
        EXPECT_FALSE(render::CheckPictureStructure(render::PictureKind::Png, part.data(), part.size())) << cut;
        EXPECT_FALSE(Decode(part, L".png")) << cut;
    }
    // The decoder alone must refuse a file missing only its last byte.
    Bytes last(png.begin(), png.end() - 1);
    EXPECT_FALSE(Decode(last, L".png"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    Bytes bmp = fixtures::MakeBmp(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u));
    ASSERT_TRUE(Decode(bmp, L".bmp"));
    Bytes lying = bmp;
    // Bytes 10-11 are the low half of the little-endian pixel data offset: 0x10F0 is 4,336, past
    // the end of this small file.
    lying[10] = 0xF0; // pixel data offset beyond the file
    lying[11] = 0x10;
    EXPECT_FALSE(Decode(lying, L".bmp"));
    Bytes cutBmp(bmp.begin(), bmp.end() - 3);
    EXPECT_FALSE(Decode(cutBmp, L".bmp"));

    const Bytes tga = fixtures::MakeTga(2, 2, {1, 2, 3, 4});
    struct Case
    {
        render::PictureKind kind;
        Bytes bytes;
        bool ok;
    } cases[] = {
        {render::PictureKind::Tga, fixtures::MakeTga(2, 2, {1, 2, 3, 4}), true},
        {render::PictureKind::Tga, Bytes(tga.begin(), tga.end() - 1), false},
        {render::PictureKind::Gif, Bytes{'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x87, 0, 0}, false},
        {render::PictureKind::Jpg, Bytes{0xFF, 0xD8}, false}, // no frame header: its size is unknown
        {render::PictureKind::Jpg, Bytes{0xFF, 0xD9}, false},
        {render::PictureKind::Png, Bytes{}, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(render::CheckPictureStructure(c.kind, c.bytes.data(), c.bytes.size()), c.ok);
}

// The size a header gives, read without decoding, for every kind: width and
// height apart (3 x 2), and nothing for bytes the check refuses.
TEST(PictureCheck, MeasuresThePictureFromItsHeader)
{
    const std::vector<uint32_t> pixels(6, 0xFF336699u);
    const uint32_t palette[4] = {0, 0xFFFFFF, 0xFF0000, 0x00FF00};
    const Bytes png = fixtures::MakePng(3, 2, pixels);
    struct Case
    {
        const wchar_t* extension;
        Bytes bytes;
        // A width of 0 marks a case expected to give no size.
        uint32_t width; // 0: not measured
        uint32_t height;
    } cases[] = {
        {L".png", png, 3, 2},
        {L".jpg", fixtures::MakeJpeg(3, 2, pixels), 3, 2},
        {L".bmp", fixtures::MakeBmp(3, 2, pixels), 3, 2},
        {L".tga", fixtures::MakeTga(3, 2, pixels), 3, 2},
        {L".gif", fixtures::MakeGif(3, 2, palette, {0, 1, 2, 3, 0, 1}), 3, 2},
        {L".png", fixtures::PngClaiming(4096, 1), 4096, 1},
        {L".png", Bytes(png.begin(), png.end() - 1), 0, 0},
        {L".jpg", Bytes{0xFF, 0xD8}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.extension)));
        render::PictureKind kind;
        ASSERT_TRUE(render::PictureKindOf(c.extension, kind));
        const std::optional<render::PictureSize> size = render::MeasurePicture(kind, c.bytes.data(), c.bytes.size());
        ASSERT_EQ(size.has_value(), c.width != 0);
        if (size)
        {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
        }
    }
    render::PictureKind kind;
    // DDS has no picture kind here, and an extension needs its dot.
    EXPECT_FALSE(render::PictureKindOf(L".dds", kind));
    EXPECT_FALSE(render::PictureKindOf(L"png", kind));
}

// The picture library reads a colour table by its stated count for any depth
// a run-length header claims: the count and the depth must agree.
TEST(PictureCheck, BmpRunLengthNeedsItsOwnDepthAndTableSize)
{
    // 2 x 1, 8 bits, run-length: a table of two colours, one run of two, end.
    auto rle8 = [](uint16_t bits, uint32_t compression, uint32_t colours) {
        // Offset 62 is 14 + 40 + two 4-byte colours, as in `Rle8Bmp`.
        Bytes b{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0};
        auto put32 = [&b](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(uint8_t(v >> (8 * i)));
        };
        auto put16 = [&b](uint16_t v) {
            b.push_back(uint8_t(v));
            b.push_back(uint8_t(v >> 8));
        };
        // In order: header size 40, width 2, height 1, one plane, depth, compression, 4 bytes of
        // runs, and both resolutions 0.
        put32(40), put32(2), put32(1), put16(1), put16(bits), put32(compression), put32(4), put32(0), put32(0);
        put32(colours), put32(0);
        // Stored as blue, green, red, reserved: entry 0 is blue and entry 1 green.
        put32(0x000000FFu), put32(0x0000FF00u);
        // A run of two pixels of index 1, then the end-of-bitmap escape: both pixels come out
        // green.
        b.insert(b.end(), {2, 1, 0, 1});
        return b;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool ok;
    } cases[] = {
        {"run-length 8 bits", rle8(8, 1, 2), true},
        {"run-length 8 claiming 24 bits", rle8(24, 1, 2), false},
        {"run-length 4 claiming 8 bits", rle8(8, 2, 2), false},
        {"257 colours", rle8(8, 1, 257), false},
        // Found by fuzzing: a 24-bit run-length header asking for a 2 GB table.
        {"24-bit run-length, 1.6 G colours",
         Bytes{0x42, 0x4D, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,
               0x28, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00,
               0x18, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x31, 0x00, 0x00, 0x00,
               0x00, 0x01, 0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x00, 0x00, 0x03, 0x00, 0x00, 0x18,
               0x72, 0xFF},
         false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(render::CheckPictureStructure(render::PictureKind::Bmp, c.bytes.data(), c.bytes.size()), c.ok)
            << c.what;
        // The decoder must refuse exactly what the check refuses, and load what it accepts.
        EXPECT_EQ(Decode(c.bytes, L".bmp").has_value(), c.ok) << c.what;
    }
    auto good = Decode(rle8(8, 1, 2), L".bmp");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->pixels[0], 0xFF00FF00u);
    EXPECT_EQ(good->pixels[1], 0xFF00FF00u);
}

// The library follows a run-length bitmap's runs and jumps wherever they lead
// and leaves blank what they skip: one that leaves the picture is refused.
TEST(PictureCheck, BmpRunsStayInsideThePicture)
{
    constexpr uint8_t kSide = 4;
    struct Case
    {
        const char* what;
        Bytes runs;
        bool ok;
    } cases[] = {
        {"a row, a jump to the last row, a row", {4, 1, 0, 0, 0, 2, 0, 2, 4, 1, 0, 1}, true},
        {"a literal stretch of three, padded", {0, 3, 1, 0, 1, 0, 0, 1}, true},
        {"a jump below the picture", {0, 2, 0, kSide, 1, 1, 0, 1}, false},
        {"a jump far outside", {0, 2, 255, 255, 1, 1, 0, 1}, false},
        {"a jump past the row's end", {2, 1, 0, 2, kSide, 0, 0, 1}, false},
        {"a run past the row's end", {kSide + 1, 1, 0, 1}, false},
        {"a literal stretch past the row's end", {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}, false},
        {"rows below the last", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1}, false},
        {"no end mark", {4, 1, 4, 1}, false},
        {"a jump cut short", {4, 1, 0, 2, 0}, false},
    };
    for (const Case& c : cases)
    {
        // Each case builds a 4 x 4 picture around its runs; the check and the decoder must agree
        // on it.
        const Bytes bmp = Rle8Bmp(kSide, c.runs);
        EXPECT_EQ(render::CheckPictureStructure(render::PictureKind::Bmp, bmp.data(), bmp.size()), c.ok) << c.what;
        EXPECT_EQ(Decode(bmp, L".bmp").has_value(), c.ok) << c.what;
    }
}

// The picture library reads the colour table of a colour-mapped picture by the
// header's numbers even when the header says there is no table.
TEST(PictureCheck, TgaColourTablesReachableByTheirIndices)
{
    // 2 x 1, top-left origin, 8-bit indices into a table of `entries` 24-bit colours.
    auto mapped = [](uint8_t mapType, uint8_t imageType, uint16_t first, uint16_t entries, uint8_t indexBits) {
        // Header bytes in order: no id, map type, image type, first entry, entry count, 24-bit
        // entries, origin 0, 0, size 2 x 1, index depth, and 0x20 for a top-left origin.
        Bytes b{0, mapType, imageType, uint8_t(first), uint8_t(first >> 8), uint8_t(entries), uint8_t(entries >> 8), 24,
                0, 0, 0, 0, 2, 0, 1, 0, indexBits, 0x20};
        for (uint16_t i = 0; i < entries; ++i)
            b.insert(b.end(), {uint8_t(i * 40), 0, uint8_t(255 - i * 40)}); // blue, green, red
        // The two pixels use indices 1 and 0.
        b.insert(b.end(), {1, 0});
        return b;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool ok;
    } cases[] = {
        {"two colours", mapped(1, 1, 0, 2, 8), true},
        {"mapped without a table", mapped(0, 1, 0, 2, 8), false},
        {"table of no colours", mapped(1, 1, 0, 0, 8), false},
        {"16-bit indices", mapped(1, 1, 0, 2, 16), false},
        {"table past index 255", mapped(1, 1, 255, 2, 8), false},
        // Found by fuzzing: run-length mapped, no table, a 4 GB allocation.
        {"run-length mapped without a table", Bytes{0x00, 0x00, 0x09, 0x04, 0x02, 0x47, 0x90, 0x10, 0x90, 0x90,
               0x90, 0x00, 0x02, 0x00, 0x00, 0x15, 0x0F, 0x0F, 0xC2, 0xE6}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(render::CheckPictureStructure(render::PictureKind::Tga, c.bytes.data(), c.bytes.size()), c.ok)
            << c.what;
        EXPECT_EQ(Decode(c.bytes, L".tga").has_value(), c.ok) << c.what;
    }
    auto good = Decode(mapped(1, 1, 0, 2, 8), L".tga");
    ASSERT_TRUE(good);
    // Entry 1 is blue 40 (0x28) and red 215 (0xD7), giving 0xFFD70028.
    EXPECT_EQ(good->pixels[0], 0xFFD70028u) << std::hex << good->pixels[0]; // entry 1
    EXPECT_EQ(good->pixels[1], 0xFFFF0000u) << std::hex << good->pixels[1]; // entry 0
}

// The picture library allocates what the header claims: a side longer than a
// texture's is refused before it sees the bytes.
TEST(PictureCheck, RefusesSidesLongerThanATexture)
{
    using render::PictureKind;
    constexpr int kSide = int(render::kMaxPictureSide);
    auto pngWide = [](uint32_t width) {
        // A 1 x 1 PNG whose width is then rewritten, so only the size differs from a good file.
        Bytes png = fixtures::MakePng(1, 1, {0xFF102030u});
        for (int i = 0; i < 4; ++i)
            png[16 + i] = uint8_t(width >> (24 - 8 * i));
        return png;
    };
    // A bare 13-byte screen header without a table: only the size is checked, so the limit cases
    // pass with no frames.
    auto gif = [](uint32_t width, uint32_t height) {
        return Bytes{'G', 'I', 'F', '8', '9', 'a', uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                     uint8_t(height >> 8), 0, 0, 0};
    };
    auto jpgTall = [](uint32_t height) {
        Bytes jpg = fixtures::MakeJpeg(1, 1, {0xFF102030u});
        // The search stops 9 bytes before the end so the height bytes written are in the file.
        // After the FF C0 marker come a 2-byte length and a precision byte, so the height is at +5
        // and +6.
        for (size_t i = 2; i + 9 <= jpg.size(); ++i)
            if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0)
            {
                jpg[i + 5] = uint8_t(height >> 8);
                jpg[i + 6] = uint8_t(height);
                return jpg;
            }
        ADD_FAILURE() << "no frame header";
        return jpg;
    };
    // One more pixel than the side allows, so that the files beyond the limit still carry all
    // their pixels and are refused for their size alone.
    const std::vector<uint32_t> column(kSide + 1, 0xFF00FF00u);
    const std::vector<uint32_t> shortColumn(kSide, 0xFF00FF00u);
    struct Case
    {
        const char* what;
        PictureKind kind;
        Bytes bytes;
        bool ok;
    } cases[] = {
        {"png at the limit", PictureKind::Png, pngWide(kSide), true},
        {"png beyond", PictureKind::Png, pngWide(kSide + 1), false},
        {"png beyond the int range", PictureKind::Png, pngWide(0x80000000u), false},
        {"bmp at the limit", PictureKind::Bmp, fixtures::MakeBmp(1, kSide, shortColumn), true},
        {"bmp beyond", PictureKind::Bmp, fixtures::MakeBmp(1, kSide + 1, column), false},
        {"tga at the limit", PictureKind::Tga, fixtures::MakeTga(1, kSide, shortColumn), true},
        {"tga beyond", PictureKind::Tga, fixtures::MakeTga(1, kSide + 1, column), false},
        {"gif at the limit", PictureKind::Gif, gif(kSide, 1), true},
        {"gif beyond", PictureKind::Gif, gif(1, kSide + 1), false},
        {"jpg at the limit", PictureKind::Jpg, jpgTall(kSide), true},
        {"jpg beyond", PictureKind::Jpg, jpgTall(kSide + 1), false},
        // Found by fuzzing: 33 bytes that asked for a 4 GB picture.
        {"gif 65,280 x 65,535", PictureKind::Gif,
         Bytes{'G', 'I', 'F', '8', '9', 'a', 0x00, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00,
               0x02, 0x00, 0x00, 0x00, 0x04, 0x44, 0xA8, 0x2E, 0x28, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x3B},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::CheckPictureStructure(c.kind, c.bytes.data(), c.bytes.size()), c.ok) << c.what;
    // The fuzzed GIF must also fail to load, not just fail the check.
    EXPECT_FALSE(Decode(cases[std::size(cases) - 1].bytes, L".gif"));
    // A BMP at the limit must decode as well as pass the check.
    EXPECT_TRUE(Decode(fixtures::MakeBmp(1, kSide, shortColumn), L".bmp"));
}

// The picture library writes each frame into the screen without clipping it.
TEST(PictureCheck, GifFramesLieInsideTheScreenAndBlocksInsideTheFile)
{
    const uint32_t palette[4] = {0, 0xFF0000, 0x00FF00, 0x0000FF};
    const Bytes good = fixtures::MakeGif(3, 2, palette, {0, 1, 2, 3, 1, 0});
    // Header 13, global table 12, graphic control 8: the frame descriptor.
    constexpr size_t kFrame = 33;
    ASSERT_EQ(good[kFrame], 0x2C);
    // Copies the good file and overwrites bytes at one offset, so each case differs by one field.
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool ok;
    } cases[] = {
        {"as written", good, true},
        {"cut behind the frame", Bytes(good.begin(), good.end() - 1), true},
        {"frame one column right", with(kFrame + 1, {1, 0}), false},
        {"frame one row down", with(kFrame + 3, {1, 0}), false},
        {"frame wider than the screen", with(kFrame + 5, {4, 0}), false},
        {"frame of no rows", with(kFrame + 7, {0, 0}), false},
        {"local table past the end", with(kFrame + 9, {0x87}), false},
        {"code size 12", with(kFrame + 10, {12}), false},
        {"sub-block past the end", with(kFrame + 11, {0xFF}), false},
        {"unknown block", with(kFrame, {0x2B}), false},
        {"cut inside the frame data", Bytes(good.begin(), good.end() - 4), false},
        // Found by fuzzing: a frame at row 18,177 of a 3 x 2 screen.
        {"frame far outside", Bytes{'G',  'I',  'F',  '8',  '9',  'a',  0x03, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00, 0xFF, 0x21,
                                    0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x01, 0x47, 0x49,
                                    0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04,
                                    0x44, 0x1A, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x02, 0x04, 0x44, 0xA8,
                                    0x31, 0x28, 0x00, 0x3B, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x44, 0xA8, 0x31, 0x28,
                                    0x00, 0x3B},
         false},
        {"graphic control of 5 bytes", with(kFrame - 6, {5}), false},
        {"graphic control not ended", with(kFrame - 1, {1}), false},
        // Found by fuzzing: a graphic control that runs on as a 20-byte
        // sub-block hides an interlaced frame the library reads out of step.
        {"graphic control run on", Bytes{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00, 0xFF, 0x21,
                                    0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x14, 0x2C, 0x00, 0x00, 0x01, 0x47, 0x49,
                                    0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04,
                                    0x44, 0x1A, 0x00, 0x00, 0x03, 0x00, 0x02, 0x11, 0x20, 0x00, 0x00, 0x02, 0x04,
                                    0x44, 0xA8, 0x31, 0x28, 0x00, 0xBB, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x44, 0xA8,
                                    0x32, 0x28, 0x00, 0x3B},
         false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(render::CheckPictureStructure(render::PictureKind::Gif, c.bytes.data(), c.bytes.size()), c.ok)
            << c.what;
        // Only refusals constrain decoding; an accepted file cut behind its frame is not asked to
        // load.
        if (!c.ok)
        {
            EXPECT_FALSE(Decode(c.bytes, L".gif")) << c.what;
        }
    }
    EXPECT_TRUE(Decode(good, L".gif"));
}

// The picture library's reader loops without end on a JPEG segment that runs
// past the end of the file; a file cut inside its scan data decodes or fails.
TEST(PictureCheck, JpegSegmentsLieInsideTheFile)
{
    std::vector<uint32_t> pixels(16 * 16);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    const Bytes jpg = fixtures::MakeJpeg(16, 16, pixels);
    // The first start-of-scan marker; 0 means it was not found, as a JPEG cannot have one at
    // offset 0.
    size_t scan = 0; // the start-of-scan marker
    for (size_t i = 2; i + 1 < jpg.size() && !scan; ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA)
            scan = i;
    ASSERT_NE(scan, 0u);
    // The scan header's big-endian length counts its own two bytes, so this is the first byte of
    // the scan data.
    const size_t scanData = scan + 2 + (size_t(jpg[scan + 2]) << 8 | jpg[scan + 3]);
    auto cut = [&](size_t n) { return Bytes(jpg.begin(), jpg.begin() + long(n)); };
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool ok;
    } cases[] = {
        {"as written", jpg, true},
        {"cut inside the scan data", cut((scanData + jpg.size()) / 2), true},
        {"cut inside the scan header", cut(scan + 5), false},
        {"cut inside the first segment", cut(8), false},
        {"cut inside a segment length", cut(5), false},
        {"segment length 1", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xD9}, false},
        {"stray bytes, then whole segments",
         Bytes{0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x01, 0x00, 0x01,
               0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9},
         true},
        {"whole segments, no frame header", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xD9}, false},
        // Found by fuzzing: both kept the picture library busy for good.
        {"stray byte, then a segment of 65,535", Bytes{0xFF, 0xD8, 0x01, 0xFF, 0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0x49,
                                                      0x46, 0x00, 0x01, 0x01, 0x00, 0x47, 0x00, 0x01, 0x00, 0xFF,
                                                      0xFF},
         false},
        {"a segment of 32 in 20 bytes", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x20, 0x10, 0x40, 0x00, 0x00, 0x00,
                                             0x00, 0x01, 0x01, 0x01, 0x47, 0x46, 0x49, 0x38, 0x01},
         false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(render::CheckPictureStructure(render::PictureKind::Jpg, c.bytes.data(), c.bytes.size()), c.ok)
            << c.what;
        // Accepted files are not held to decoding; only a refusal must also fail to load.
        const bool decoded = Decode(c.bytes, L".jpg").has_value();
        if (!c.ok)
        {
            EXPECT_FALSE(decoded) << c.what;
        }
    }
    // The whole file must load.
    EXPECT_TRUE(Decode(jpg, L".jpg"));
}

// Each scan of a progressive JPEG, and each frame of a GIF, is a pass over
// the whole picture, and may take a few bytes: a small file would hold the
// decoder for minutes. They are counted before it starts.
TEST(PictureCheck, PassesOverThePictureAreCountedBeforeDecoding)
{
    const uint32_t palette[4] = {0, 0xFF0000, 0x00FF00, 0x0000FF};
    const Bytes oneFrame = fixtures::MakeGif(3, 2, palette, {0, 1, 2, 3, 1, 0});
    // Header 13 and global table 12; then a graphic control and its frame, and the trailer.
    constexpr long kFirstFrame = 25;
    // Copies the graphic control and frame `frames - 1` more times before one trailer, giving
    // `frames` frames of 3 x 2.
    const auto gifOf = [&](uint32_t frames) {
        Bytes gif(oneFrame.begin(), oneFrame.end() - 1);
        for (uint32_t i = 1; i < frames; ++i)
            gif.insert(gif.end(), oneFrame.begin() + kFirstFrame, oneFrame.end() - 1);
        gif.push_back(0x3B);
        return gif;
    };
    const auto jpegOf = [](uint32_t scans) {
        const psdtest::Bytes jpeg = psdtest::MakeJpegOfScans(64, 48, int(scans));
        return Bytes(jpeg.begin(), jpeg.end());
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
        const wchar_t* extension;
        bool ok;
    } cases[] = {
        {"jpeg of 2 scans", jpegOf(2), L".jpg", true},
        {"jpeg at the scan limit", jpegOf(render::kMaxJpegScans), L".jpg", true},
        {"jpeg above the scan limit", jpegOf(render::kMaxJpegScans + 1), L".jpg", false},
        {"jpeg of 60,000 scans", jpegOf(60000), L".jpg", false},
        {"gif at the frame limit", gifOf(render::kMaxGifFrames), L".gif", true},
        {"gif above the frame limit", gifOf(render::kMaxGifFrames + 1), L".gif", false},
    };
    for (const Case& c : cases)
    {
        // The second character picks the kind: 'j' of ".jpg", otherwise GIF.
        const render::PictureKind kind = c.extension[1] == L'j' ? render::PictureKind::Jpg : render::PictureKind::Gif;
        EXPECT_EQ(render::CheckPictureStructure(kind, c.bytes.data(), c.bytes.size()), c.ok) << c.what;
        EXPECT_EQ(Decode(c.bytes, c.extension).has_value(), c.ok) << c.what;
    }
}

TEST(ImageDecoders, DevilStateSurvivesFailuresAndUndecodedPictures)
{
    const Bytes png = fixtures::MakePng(2, 1, {0xFF102030u, 0xFF405060u});
    {
        // Loaded but never decoded (as when texture creation fails): the destructor cleans up.
        base::MemoryStream stream(png.data(), png.size());
        // The object is destroyed in this scope without Decode ever having been called.
        auto undecoded = Create(stream, L".png");
        ASSERT_TRUE(undecoded);
    }
    Bytes broken = png;
    // Byte 20 is the first byte of the IHDR height.
    broken[20] ^= 0xFF; // IHDR data damaged: DevIL itself refuses
    EXPECT_FALSE(Decode(broken, L".png"));
    EXPECT_FALSE(Decode(Bytes{'G', 'I', 'F'}, L".gif"));
    // Loads after a refusal must still succeed with the right pixels, each time.
    for (int i = 0; i < 3; ++i)
    {
        auto d = Decode(png, L".png");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->pixels[1], 0xFF405060u);
    }
}

// Pixels a picture's runs skip are black, whatever the memory held before:
// freed blocks full of a pattern lie where the library allocates.
TEST(ImageDecoders, PixelsARunLengthBitmapSkipsAreBlack)
{
    const Bytes bmp = Rle8WithDelta();
    // Each round fills freed memory with a pattern before decoding. The pixels the runs skip must
    // come out black each round, not the pattern.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        // Eight blocks of the picture's size at one, four and three bytes a pixel, filled with
        // 0xAB and freed when this scope ends, so later allocations of those sizes may reuse them.
        for (size_t size : {size_t(64 * 64), size_t(64 * 64 * 4), size_t(64 * 64 * 3)})
        {
            std::vector<std::unique_ptr<unsigned char[]>> blocks;
            for (int i = 0; i < 8; ++i)
            {
                blocks.emplace_back(new unsigned char[size]);
                std::memset(blocks.back().get(), 0xAB, size);
            }
        }
        const auto decoded = Decode(bmp, L".bmp");
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, 64);
        size_t red = 0;
        size_t black = 0;
        for (const uint32_t pixel : decoded->pixels)
        {
            // Colours are compared without alpha.
            red += (pixel & 0xFFFFFFu) == 0xFF0000u;
            black += (pixel & 0xFFFFFFu) == 0;
        }
        EXPECT_EQ(red, 4u);
        // Of 64 x 64 = 4,096 pixels, the four of the run are red and the other 4,092 black.
        EXPECT_EQ(black, decoded->pixels.size() - 4);
    }
}
