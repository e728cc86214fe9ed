#include "Core/Render/PictureCheck.h"

#include "Core/Render/ImageLoader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace render
{
namespace
{
uint32_t BE32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t LE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t LE16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t BE16(const unsigned char* p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }

// The header's rectangle, fixed at 8 bytes behind the signature, then its depth and colour type.
constexpr size_t kPngWidthAt = 16;
constexpr size_t kPngDepthAt = 24;
constexpr size_t kPngColourTypeAt = 25;

// The library keeps 16-bit channels as they are; a colour picture may gain an alpha channel.
uint64_t PngLibraryBytesPerPixel(const unsigned char* data)
{
    constexpr unsigned kDeep = 16, kColourBit = 2;
    if (data[kPngDepthAt] != kDeep)
        return kKeptBytesPerPixel;
    return (data[kPngColourTypeAt] & kColourBit) ? 8 : 4;
}

bool CheckPng(const unsigned char* data, size_t size, PictureSize& measured)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    size_t pos = 8;
    bool first = true;
    while (size - pos >= 12)
    {
        const uint64_t length = BE32(data + pos);
        const unsigned char* type = data + pos + 4;
        if (length > 0x7FFFFFFFu || length + 12 > size - pos)
            return false;
        if (first && (std::memcmp(type, "IHDR", 4) != 0 || length != 13 ||
                      !PictureSizeAllowed(BE32(data + kPngWidthAt), BE32(data + kPngWidthAt + 4),
                                          PngLibraryBytesPerPixel(data))))
            return false;
        if (first)
            measured = {BE32(data + kPngWidthAt), BE32(data + kPngWidthAt + 4)};
        first = false;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        pos += size_t(length) + 12;
    }
    return false;
}

// The run-length escapes of a BMP's pixel data.
constexpr unsigned kRunEndOfLine = 0, kRunEndOfPicture = 1, kRunDelta = 2;

// The library follows runs, delta jumps and literal stretches wherever they
// lead and leaves what they skip blank: every one must stay inside the
// picture, and the data must reach its end mark.
bool RunsStayInside(const unsigned char* runs, size_t size, uint64_t width, uint64_t height, bool fourBits)
{
    uint64_t x = 0, y = 0;
    size_t pos = 0;
    while (size - pos >= 2)
    {
        const unsigned count = runs[pos];
        const unsigned code = runs[pos + 1];
        pos += 2;
        if (count > 0)
        {
            if (y >= height || x + count > width)
                return false;
            x += count;
            continue;
        }
        if (code == kRunEndOfPicture)
            return true;
        if (code == kRunEndOfLine)
        {
            x = 0;
            ++y;
            continue;
        }
        if (code == kRunDelta)
        {
            if (size - pos < 2)
                return false;
            x += runs[pos];
            y += runs[pos + 1];
            pos += 2;
            if (x > width || y >= height)
                return false;
            continue;
        }
        // A literal stretch of `code` pixels, padded to a whole word.
        const size_t bytes = fourBits ? (code + 1) / 2 : code;
        const size_t padded = bytes + (bytes & 1);
        if (y >= height || x + code > width || padded > size - pos)
            return false;
        x += code;
        pos += padded;
    }
    return false;
}

bool CheckBmp(const unsigned char* data, size_t size, PictureSize& measured)
{
    if (size < 18 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint64_t offset = LE32(data + 10);
    const uint64_t headerSize = LE32(data + 14);
    if (headerSize < 12 || 14 + headerSize > size)
        return false;
    int64_t width, height;
    uint32_t bits, compression = 0, imageSize = 0, colours = 0;
    if (headerSize == 12)
    {
        width = LE16(data + 18);
        height = int16_t(LE16(data + 20));
        bits = LE16(data + 24);
    }
    else
    {
        if (headerSize < 40)
            return false;
        width = int32_t(LE32(data + 18));
        height = int32_t(LE32(data + 22));
        bits = LE16(data + 28);
        compression = LE32(data + 30);
        imageSize = LE32(data + 34);
        colours = LE32(data + 46);
    }
    if (height < 0)
        height = -height;
    if (width <= 0 || !PictureSizeAllowed(uint64_t(width), uint64_t(height)))
        return false;
    measured = {uint32_t(width), uint32_t(height)};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Run-length pictures are 8 or 4 bits deep by definition; the library
    // reads the colour table of either by its stated count, whatever the depth.
    constexpr uint32_t kRle8 = 1, kRle4 = 2, kMaxColours = 256;
    if ((compression == kRle8 && bits != 8) || (compression == kRle4 && bits != 4) || colours > kMaxColours)
        return false;
    if (bits <= 8)
    {
        const uint64_t count = colours ? colours : (1u << bits);
        if (14 + headerSize + count * (headerSize == 12 ? 3 : 4) > size)
            return false;
    }
    if (offset < 14 + headerSize || offset > size)
        return false;
    uint64_t pixelBytes;
    if (compression == 0 || compression == 3)
        pixelBytes = (uint64_t(width) * bits + 31) / 32 * 4 * uint64_t(height);
    else if (compression == kRle8 || compression == kRle4)
        pixelBytes = imageSize;
    else
        return false;
    if (pixelBytes == 0 || offset + pixelBytes > size)
        return false;
    if (compression == kRle8 || compression == kRle4)
        return RunsStayInside(data + offset, size_t(pixelBytes), uint64_t(width), uint64_t(height),
                              compression == kRle4);
    return true;
}

bool CheckTga(const unsigned char* data, size_t size, PictureSize& measured)
{
    if (size < 18)
        return false;
    const uint64_t idLength = data[0];
    const unsigned mapType = data[1];
    const unsigned imageType = data[2];
    const uint64_t mapLength = LE16(data + 5);
    const uint64_t mapEntryBits = data[7];
    const uint64_t width = LE16(data + 12);
    const uint64_t height = LE16(data + 14);
    const unsigned bits = data[16];
    if (mapType > 1 || !PictureSizeAllowed(width, height))
        return false;
    measured = {uint32_t(width), uint32_t(height)};
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // The library reads a colour table for colour-mapped types whatever the
    // map type says, and sizes it from the header's numbers: only a table
    // that 8-bit indices can reach, in an entry size it knows, is read.
    constexpr unsigned kMapped = 1, kMappedRle = 9;
    constexpr uint64_t kMaxMapEntries = 256;
    const uint64_t firstEntry = LE16(data + 3);
    const bool mapped = imageType == kMapped || imageType == kMappedRle;
    if (mapped && (mapType != 1 || bits != 8 || mapLength == 0 || firstEntry + mapLength > kMaxMapEntries))
        return false;
    if (mapType == 1 && mapLength > 0 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 &&
        mapEntryBits != 32)
        return false;
    const uint64_t map = mapType ? mapLength * ((mapEntryBits + 7) / 8) : 0;
    const uint64_t headers = 18 + idLength + map;
    if (headers > size)
        return false;
    switch (imageType)
    {
    case kMapped:
    case 2:
    case 3:
        return headers + width * height * ((bits + 7) / 8) <= size;
    case kMappedRle:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

// Sub-blocks: a length byte and that many bytes, up to an empty one.
bool SkipSubBlocks(const unsigned char* data, size_t size, size_t& pos)
{
    while (pos < size)
    {
        const size_t length = data[pos++];
        if (length == 0)
            return true;
        if (length > size - pos)
            return false;
        pos += length;
    }
    return false;
}

// Where the picture library stops reading a frame's picture data, followed
// code by code. It stops at the end code, or at the first code it reads after
// the frame's last pixel; it passes over the rest of that sub-block only and
// takes one zero byte after it as the data's end. So the stop must lie in the
// last sub-block, or the library reads the sub-blocks after it as blocks of
// the file, frames placed anywhere included. Data that runs out first is read
// whole, its empty sub-block too. A clear code right after the last pixel is
// what encoders write before the end code: taken when the end code follows it
// in the same sub-block, so that the library stops in the last sub-block on
// either. A code naming no entry yet is refused: where the library stops on
// it is its own. So is a pixel naming no colour of the frame's table (of
// `colours` entries): the library would look its colour up past the table.
// `pos` is at the first sub-block and is left past the empty one;
// `lastAfterClear` is set where the frame's last pixel is the first code
// after clear codes.
bool GifDataEndsInItsLastSubBlock(const unsigned char* data, size_t size, size_t& pos, unsigned codeSize,
                                  uint64_t framePixels, uint32_t colours,
                                  std::optional<GifPixelAfterClear>& lastAfterClear)
{
    constexpr unsigned kMaxCodeBits = kGifMaxCodeBits;
    constexpr uint32_t kTableEntries = 1u << kMaxCodeBits;
    const uint32_t clear = 1u << codeSize;
    const uint32_t end = clear + 1;
    std::array<uint16_t, kTableEntries> lengths{}; // each entry's run of pixels
    uint32_t next = clear + 2;
    unsigned width = codeSize + 1;
    uint32_t previousLength = 0; // none since the last clear code
    uint64_t pixels = 0;

    size_t blockLeft = 0; // data bytes left in the sub-block `pos` is in
    size_t subBlocks = 0;  // sub-blocks begun so far
    std::optional<size_t> clearedAfterLast; // the sub-block of a clear code after the last pixel
    uint32_t bits = 0;
    unsigned bitCount = 0;
    uint64_t codeBits = 0; // the data's bits read as codes so far
    std::optional<GifPixelAfterClear> cleared; // the state before the clear codes just read
    while (true)
    {
        while (bitCount < width)
        {
            if (blockLeft == 0)
            {
                if (pos >= size)
                    return false;
                blockLeft = data[pos++];
                if (blockLeft == 0)
                    return true; // ran out: read whole, the empty sub-block too
                if (blockLeft > size - pos)
                    return false;
                ++subBlocks;
            }
            bits |= uint32_t(data[pos++]) << bitCount;
            bitCount += 8;
            --blockLeft;
        }
        const uint32_t code = bits & ((1u << width) - 1);
        bits >>= width;
        bitCount -= width;
        codeBits += width;

        if (code == clear && pixels >= framePixels && !clearedAfterLast)
        {
            clearedAfterLast = subBlocks;
            width = codeSize + 1;
            continue;
        }
        if (clearedAfterLast && (code != end || subBlocks != *clearedAfterLast))
            return false;
        if (code == end || pixels >= framePixels)
        {
            // The stop's sub-block must be the last: the empty one follows it.
            pos += blockLeft;
            return code != clear && pos < size && data[pos++] == 0;
        }
        if (code == clear)
        {
            if (!cleared)
                cleared = GifPixelAfterClear{codeBits - width, width, next, previousLength != 0, 0};
            next = clear + 2;
            width = codeSize + 1;
            previousLength = 0;
            continue;
        }
        // Every pixel comes from a code of one pixel, once made.
        if (code < clear && code >= colours)
            return false;
        uint32_t length = 1;
        if (previousLength == 0)
        {
            if (code > clear)
                return false;
        }
        else
        {
            if (code > next)
                return false;
            length = code < clear ? 1 : code == next ? previousLength + 1 : lengths[code];
            // A full table stays as it is until a clear code.
            if (next < kTableEntries)
                lengths[next++] = uint16_t(previousLength + 1);
            if (next == (1u << width) && width < kMaxCodeBits)
                ++width;
        }
        previousLength = length;
        pixels += length;
        if (cleared && pixels >= framePixels)
        {
            cleared->pixel = code;
            lastAfterClear = cleared;
        }
        cleared.reset();
    }
}

// Bit 0x80 of a GIF flag byte: a colour table of 2^(n+1) entries follows.
constexpr uint64_t kBytesPerColour = 3;
uint64_t GifTableBytes(unsigned flags) { return (flags & 0x80) ? kBytesPerColour * (2u << (flags & 7)) : 0; }

// The library writes every frame into the logical screen without clipping it:
// a frame must lie inside the screen, and every block inside the file. It
// makes a whole screen for every frame, so the frames share the pixel cap.
// `first` is set to the first frame.
bool CheckGif(const unsigned char* data, size_t size, PictureSize& measured, GifFirstFrame& first)
{
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return false;
    const uint32_t width = LE16(data + 6);
    const uint32_t height = LE16(data + 8);
    if (!PictureSizeAllowed(width, height))
        return false;
    measured = {width, height};
    const uint64_t table = GifTableBytes(data[10]);
    if (13 + table > size)
        return false;
    constexpr unsigned kExtension = 0x21, kImage = 0x2C, kGraphicControl = 0xF9;
    // Length byte, four bytes of data and the empty sub-block that ends it.
    constexpr size_t kGraphicControlBytes = 6;
    constexpr size_t kDescriptorBytes = 10;
    constexpr unsigned kMinCodeSize = 2, kMaxCodeSize = 8;
    size_t pos = size_t(13 + table);
    uint64_t framePixels = 0;
    uint32_t frames = 0;
    while (pos < size)
    {
        const unsigned block = data[pos];
        if (block == kGifTrailer)
            return true;
        if (block == kExtension)
        {
            if (size - pos < 2)
                return false;
            const unsigned label = data[pos + 1];
            pos += 2; // introducer and label
            // The library reads a graphic control block as six fixed bytes
            // whatever its length byte says: any other shape would make it
            // read the rest of the file out of step with this walk.
            if (label == kGraphicControl)
            {
                if (kGraphicControlBytes > size - pos || data[pos] != kGraphicControlBytes - 2 ||
                    data[pos + kGraphicControlBytes - 1] != 0)
                    return false;
                pos += kGraphicControlBytes;
                continue;
            }
            if (!SkipSubBlocks(data, size, pos))
                return false;
            continue;
        }
        if (block != kImage || kDescriptorBytes > size - pos)
            return false;
        const uint32_t left = LE16(data + pos + 1);
        const uint32_t top = LE16(data + pos + 3);
        const uint32_t frameWidth = LE16(data + pos + 5);
        const uint32_t frameHeight = LE16(data + pos + 7);
        if (frameWidth == 0 || frameHeight == 0 || left + frameWidth > width || top + frameHeight > height)
            return false;
        framePixels += uint64_t(width) * height;
        if (framePixels > kMaxPicturePixels || ++frames > kMaxGifFrames)
            return false;
        const uint64_t localTable = GifTableBytes(data[pos + 9]);
        const uint32_t colours = uint32_t((localTable ? localTable : table) / kBytesPerColour);
        pos += kDescriptorBytes;
        if (localTable + 1 > size - pos)
            return false;
        pos += size_t(localTable);
        const unsigned codeSize = data[pos++];
        const size_t dataBegin = pos;
        std::optional<GifPixelAfterClear> lastAfterClear;
        if (codeSize < kMinCodeSize || codeSize > kMaxCodeSize ||
            !GifDataEndsInItsLastSubBlock(data, size, pos, codeSize, uint64_t(frameWidth) * frameHeight,
                                          colours, lastAfterClear))
            return false;
        if (frames == 1)
            first = {pos, dataBegin, codeSize, lastAfterClear};
    }
    // Cut after a whole block: the frames read so far are all there is.
    return true;
}

// Marker bytes that start a frame header (all SOFn but DHT, JPG and DAC).
bool IsFrameMarker(unsigned marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM, RSTn, SOI, EOI.
bool IsStandaloneMarker(unsigned marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9); }

// The library's reader loops without end on a segment that runs past the end
// of the file, so every segment must lie inside it; the frame's sides size
// the library's allocations, so a file without a frame header (its size
// unknown) is refused; every scan is a pass over the whole picture, so the
// scans are counted. Bytes between segments (the scan data, or stray
// ones) are passed over as the decoder passes over them, and a file cut in
// its scan data is left to the decoder, which ends such a scan cleanly.
bool CheckJpg(const unsigned char* data, size_t size, PictureSize& measured)
{
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    constexpr unsigned kStuffedZero = 0x00, kFill = 0xFF, kEndOfImage = 0xD9, kStartOfScan = 0xDA;
    constexpr size_t kFrameHeaderLength = 7; // length, precision, height, width
    size_t pos = 2;
    bool framed = false;
    uint32_t scans = 0;
    while (pos < size)
    {
        if (data[pos] != 0xFF)
        {
            ++pos;
            continue;
        }
        if (size - pos < 2)
            return framed;
        const unsigned marker = data[pos + 1];
        if (marker == kFill)
        {
            ++pos;
            continue;
        }
        if (marker == kEndOfImage)
            return framed;
        if (marker == kStuffedZero || IsStandaloneMarker(marker))
        {
            pos += 2;
            continue;
        }
        if (size - pos < 4)
            return false;
        const size_t length = BE16(data + pos + 2);
        if (length < 2 || length > size - pos - 2)
            return false;
        if (IsFrameMarker(marker))
        {
            if (length < kFrameHeaderLength || !PictureSizeAllowed(BE16(data + pos + 7), BE16(data + pos + 5)))
                return false;
            measured = {BE16(data + pos + 7), BE16(data + pos + 5)};
            framed = true;
        }
        if (marker == kStartOfScan && ++scans > kMaxJpegScans)
            return false;
        pos += 2 + length;
    }
    return framed;
}
} // namespace

std::optional<PictureSize> MeasurePicture(PictureKind kind, const unsigned char* data, size_t size)
{
    if (!data)
        return std::nullopt;
    PictureSize measured;
    bool sound = false;
    switch (kind)
    {
    case PictureKind::Bmp:
        sound = CheckBmp(data, size, measured);
        break;
    case PictureKind::Gif:
    {
        GifFirstFrame first;
        sound = CheckGif(data, size, measured, first);
        break;
    }
    case PictureKind::Jpg:
        sound = CheckJpg(data, size, measured);
        break;
    case PictureKind::Png:
        sound = CheckPng(data, size, measured);
        break;
    case PictureKind::Tga:
        sound = CheckTga(data, size, measured);
        break;
    }
    if (!sound)
        return std::nullopt;
    return measured;
}

bool CheckPictureStructure(PictureKind kind, const unsigned char* data, size_t size)
{
    return MeasurePicture(kind, data, size).has_value();
}

std::optional<GifFirstFrame> FindGifFirstFrame(const unsigned char* data, size_t size)
{
    PictureSize measured;
    GifFirstFrame first;
    if (!data || !CheckGif(data, size, measured, first))
        return std::nullopt;
    return first;
}

bool PictureKindOf(const wchar_t* extension, PictureKind& kind)
{
    static const struct
    {
        const char* letters;
        PictureKind kind;
    } kKinds[] = {{"bmp", PictureKind::Bmp},
                  {"gif", PictureKind::Gif},
                  {"jpg", PictureKind::Jpg},
                  {"png", PictureKind::Png},
                  {"tga", PictureKind::Tga}};
    for (const auto& entry : kKinds)
    {
        if (ImageLoader::ExtensionIs(extension, entry.letters))
        {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}
} // namespace render
