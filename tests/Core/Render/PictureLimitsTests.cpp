// Every picture decoder measures the picture from its header and refuses one
// above the pixel cap, one of no size and one whose header cannot be read,
// before the picture library or the texture is asked for the pixels; a file
// above the byte cap is refused before a byte of it is read.
#include "PictureFixtures.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/PictureCheck.h"
#include "Core/Render/PictureLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

using fixtures::Bytes;

namespace
{
constexpr uint32_t kHuge = 16384;
constexpr uint32_t kCapSide = 4096; // the pixel cap is a square of this side

// A file of the given size whose first bytes are `head` and the rest zeros,
// as a sparse file reads: nothing of it is held in memory.
class SparseStream : public base::Stream
{
public:
    SparseStream(Bytes head, uint32_t size) : mHead(std::move(head)), mSize(size) {}
    uint32_t Size() const override { return mSize; }
    uint32_t Read(void* buffer, uint32_t count) override
    {
        count = std::min(count, mSize - mPosition);
        auto* out = static_cast<unsigned char*>(buffer);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = mPosition + i < mHead.size() ? mHead[mPosition + i] : 0;
        mPosition += count;
        bytesRead += count;
        return count;
    }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t Seek(int32_t offset, int origin) override
    {
        mPosition = base::SeekWithin(mPosition, mSize, offset, origin);
        return mPosition;
    }
    uint64_t bytesRead = 0;

private:
    Bytes mHead;
    uint32_t mSize;
    uint32_t mPosition = 0;
};

void PutLE16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void PutLE32(Bytes& b, size_t at, uint32_t v)
{
    PutLE16(b, at, v & 0xFFFF);
    PutLE16(b, at + 2, v >> 16);
}

// A 2 x 2 frame, `frames` times, on a screen of the given sides.
Bytes Gif(uint32_t width, uint32_t height, int frames = 1)
{
    const uint32_t palette[4] = {0, 0xFF0000, 0x00FF00, 0x0000FF};
    const Bytes one = fixtures::MakeGif(2, 2, palette, {1, 2, 3, 1});
    // Header 13, global table 12; the trailer last.
    constexpr size_t kBlocks = 25;
    Bytes gif(one.begin(), one.begin() + long(kBlocks));
    for (int i = 0; i < frames; ++i)
        gif.insert(gif.end(), one.begin() + long(kBlocks), one.end() - 1);
    gif.push_back(0x3B);
    PutLE16(gif, 6, width);
    PutLE16(gif, 8, height);
    return gif;
}

// Run-length 8-bit: two colours and one run of `width` pixels, then the end.
Bytes RunLengthBmp(uint32_t width, uint32_t height)
{
    Bytes b{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0};
    b.resize(62, 0);
    PutLE32(b, 14, 40);
    PutLE32(b, 18, width);
    PutLE32(b, 22, height);
    PutLE16(b, 26, 1);
    PutLE16(b, 28, 8);
    PutLE32(b, 30, 1);
    PutLE32(b, 34, 4);
    PutLE32(b, 46, 2);
    PutLE32(b, 54, 0x000000FFu);
    PutLE32(b, 58, 0x0000FF00u);
    b.insert(b.end(), {uint8_t(std::min<uint32_t>(width, 255)), 1, 0, 1});
    return b;
}

// Run-length true colour, 32 bits, top-left origin: one run of `width` pixels.
Bytes RunLengthTga(uint32_t width, uint32_t height)
{
    Bytes b(18, 0);
    b[2] = 10;
    PutLE16(b, 12, width);
    PutLE16(b, 14, height);
    b[16] = 32;
    b[17] = 0x28;
    b.insert(b.end(), {uint8_t(0x80 | (std::min<uint32_t>(width, 128) - 1)), 0x30, 0x20, 0x10, 0xFF});
    return b;
}

fixtures::DdsHeader Dds(uint32_t width, uint32_t height, const char* fourCC = "DXT1")
{
    fixtures::DdsHeader h;
    h.width = width;
    h.height = height;
    h.fourCC = fourCC;
    return h;
}

uint32_t Dxt1Bytes(uint32_t width, uint32_t height) { return (width + 3) / 4 * ((height + 3) / 4) * 8; }

// The header as written and the data as zeros beyond it.
std::unique_ptr<SparseStream> DdsFile(const fixtures::DdsHeader& h, uint32_t dataBytes)
{
    return std::make_unique<SparseStream>(fixtures::MakeDds(h, {}), 128 + dataBytes);
}

std::unique_ptr<render::ImageData> Create(base::Stream& stream, const wchar_t* extension,
                                          const base::ImageInfo* info = nullptr)
{
    return std::unique_ptr<render::ImageData>(
        render::ImageLoader::Instance()->CreateImageData(&stream, extension, info));
}

Bytes Cut(const Bytes& bytes, size_t size) { return Bytes(bytes.begin(), bytes.begin() + long(size)); }

std::optional<render::PictureKind> KindOf(const std::wstring& extension)
{
    if (extension == L".png")
        return render::PictureKind::Png;
    if (extension == L".jpg")
        return render::PictureKind::Jpg;
    if (extension == L".gif")
        return render::PictureKind::Gif;
    if (extension == L".bmp")
        return render::PictureKind::Bmp;
    if (extension == L".tga")
        return render::PictureKind::Tga;
    return std::nullopt;
}
} // namespace

// Small files whose headers claim sizes: each kind measured the same way. The
// huge ones are refused before the picture library sees them (it would have
// made a picture of a gigabyte first), whatever the body holds.
TEST(PictureLimits, EveryKindIsMeasuredFromItsHeader)
{
    const Bytes png = fixtures::PngClaiming(2, 1);
    const Bytes jpg = fixtures::MakeJpeg(8, 8, std::vector<uint32_t>(64, 0xFF808080u));
    struct Case
    {
        const char* what;
        const wchar_t* extension;
        Bytes bytes;
        bool measured; // the header's size is read and within the limits
        bool decoded;
    } cases[] = {
        {"png 16384 x 16384", L".png", fixtures::PngClaiming(kHuge, kHuge), false, false},
        {"png one row above the cap", L".png", fixtures::PngClaiming(kCapSide, kCapSide + 1), false, false},
        {"png 16384 x 1025", L".png", fixtures::PngClaiming(kHuge, 1025), false, false},
        {"png at the cap", L".png", fixtures::PngClaiming(kCapSide, kCapSide), true, false},
        {"png of no width", L".png", fixtures::PngClaiming(0, 1), false, false},
        // The library keeps 16-bit colour at 8 bytes a pixel: half as many pixels fit.
        {"16-bit png at the cap", L".png", fixtures::PngClaiming(kCapSide, kCapSide, 16, 6), false, false},
        {"16-bit png of half the cap", L".png", fixtures::PngClaiming(kCapSide, kCapSide / 2, 16, 2), true, false},
        {"16-bit grey png at the cap", L".png", fixtures::PngClaiming(kCapSide, kCapSide, 16, 4), true, false},
        {"png cut in its header", L".png", Cut(png, 20), false, false},
        {"png, good", L".png", fixtures::MakePng(2, 1, {1, 2}), true, true},
        {"jpeg 16384 x 16384", L".jpg", fixtures::JpegClaiming(kHuge, kHuge), false, false},
        {"jpeg one column above the cap", L".jpg", fixtures::JpegClaiming(kCapSide + 1, kCapSide), false, false},
        // The decoder ends a cut scan with grey.
        {"jpeg at the cap", L".jpg", fixtures::JpegClaiming(kCapSide, kCapSide), true, true},
        {"jpeg of no height", L".jpg", fixtures::JpegClaiming(8, 0), false, false},
        {"jpeg cut before its frame header", L".jpg", Cut(jpg, 20), false, false},
        {"jpeg, good", L".jpg", jpg, true, true},
        {"gif 16384 x 16384", L".gif", Gif(kHuge, kHuge), false, false},
        {"gif at the cap", L".gif", Gif(kCapSide, kCapSide), true, true},
        {"gif of no width", L".gif", Gif(0, 2), false, false},
        {"gif cut in its header", L".gif", Cut(Gif(2, 2), 8), false, false},
        // The library makes a whole screen for every frame.
        {"gif of four 2048 x 2048 screens", L".gif", Gif(2048, 2048, 4), true, true},
        {"gif of five 2048 x 2048 screens", L".gif", Gif(2048, 2048, 5), false, false},
        {"gif of 2000 frames on 1024 x 1024", L".gif", Gif(1024, 1024, 2000), false, false},
        {"bmp 16384 x 16384", L".bmp", RunLengthBmp(kHuge, kHuge), false, false},
        {"bmp of no width", L".bmp", RunLengthBmp(0, 1), false, false},
        {"bmp cut in its header", L".bmp", Cut(RunLengthBmp(2, 1), 20), false, false},
        {"bmp, good", L".bmp", RunLengthBmp(2, 1), true, true},
        {"tga 16384 x 16384", L".tga", RunLengthTga(kHuge, kHuge), false, false},
        {"tga of no height", L".tga", RunLengthTga(2, 0), false, false},
        {"tga cut in its header", L".tga", Cut(RunLengthTga(2, 1), 10), false, false},
        {"tga, good", L".tga", RunLengthTga(2, 1), true, true},
    };
    for (const Case& c : cases)
    {
        const auto kind = KindOf(c.extension);
        ASSERT_TRUE(kind) << c.what;
        EXPECT_EQ(render::CheckPictureStructure(*kind, c.bytes.data(), c.bytes.size()), c.measured) << c.what;
        base::MemoryStream stream(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(Create(stream, c.extension) != nullptr, c.decoded) << c.what;
    }
}

// The texture is made from what the header of a DDS file or the description
// of a layer claims, so those are measured too, and a DDS file must hold what
// it declares.
TEST(PictureLimits, DdsFilesAndLayersAreMeasuredBeforeTheirTextureIsMade)
{
    struct Case
    {
        const char* what;
        fixtures::DdsHeader header;
        uint32_t dataBytes;
        bool loaded;
    } cases[] = {
        {"DXT1 16384 x 16384, all its data", Dds(kHuge, kHuge), Dxt1Bytes(kHuge, kHuge), false},
        {"DXT1 one row above the cap, all its data", Dds(kCapSide, kCapSide + 1),
         Dxt1Bytes(kCapSide, kCapSide + 1), false},
        {"DXT1 at the cap", Dds(kCapSide, kCapSide), Dxt1Bytes(kCapSide, kCapSide), true},
        {"DXT5 at the cap", Dds(kCapSide, kCapSide, "DXT5"), 2 * Dxt1Bytes(kCapSide, kCapSide), true},
        {"DXT1 at the cap, a byte short", Dds(kCapSide, kCapSide), Dxt1Bytes(kCapSide, kCapSide) - 1, false},
        {"32-bit 16384 x 16384 in 1 GiB", Dds(kHuge, kHuge, nullptr), 0x40000000u, false},
        // Its pixels are allowed, but not a file of that many bytes.
        {"32-bit 64 x 64 in 1 GiB", Dds(64, 64, nullptr), 0x40000000u, false},
        {"32-bit 64 x 64", Dds(64, 64, nullptr), 64 * 64 * 4, true},
        {"no height", Dds(4, 0), 8, false},
    };
    for (const Case& c : cases)
    {
        auto file = DdsFile(c.header, c.dataBytes);
        EXPECT_EQ(Create(*file, L".dds") != nullptr, c.loaded) << c.what;
        // Nothing but the header is read to load.
        EXPECT_LE(file->bytesRead, 128u) << c.what;
    }

    struct Layer
    {
        float w, h;
        bool loaded;
    } layers[] = {{16384, 16384, false}, {4096, 4097, false}, {4096, 4096, true}, {0, 5, false}, {3, 2, true}};
    for (const Layer& l : layers)
    {
        base::ImageInfo info;
        info.documentLayer = true;
        info.w = l.w;
        info.h = l.h;
        SparseStream pixels({}, uint32_t(std::min(double(l.w) * l.h * 4, 1e9)));
        EXPECT_EQ(Create(pixels, L"", &info) != nullptr, l.loaded) << l.w << " x " << l.h;
    }
}

// A picture file above the byte cap is refused unread, whatever its header says.
TEST(PictureLimits, FilesAboveTheByteCapAreNotRead)
{
    const uint32_t tooLarge = render::kMaxPictureFileBytes + 1;
    struct Case
    {
        const wchar_t* extension;
        Bytes head;
    } cases[] = {
        {L".png", fixtures::MakePng(2, 1, {1, 2})},
        {L".jpg", fixtures::MakeJpeg(8, 8, std::vector<uint32_t>(64, 0xFF808080u))},
        {L".gif", Gif(2, 2)},
        {L".bmp", RunLengthBmp(2, 1)},
        {L".tga", RunLengthTga(2, 1)},
        {L".dds", fixtures::MakeDds(Dds(4, 4), Bytes(8))},
    };
    for (const Case& c : cases)
    {
        SparseStream atCap(c.head, render::kMaxPictureFileBytes);
        SparseStream above(c.head, tooLarge);
        EXPECT_FALSE(Create(above, c.extension)) << std::wstring(c.extension).c_str() + 1;
        EXPECT_EQ(above.bytesRead, 0u) << std::wstring(c.extension).c_str() + 1;
        // At the cap the file is read as before (and trailing zeros are no picture's business).
        Create(atCap, c.extension);
        EXPECT_GT(atCap.bytesRead, 0u);
    }
}
