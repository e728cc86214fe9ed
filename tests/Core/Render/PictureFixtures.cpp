/*
 * Builds picture files in memory for the decoder tests and decodes them back to pixels. Most
 * writers take pixels as 0xAARRGGBB words and lay them out in each format's own byte order: PNG
 * and JPEG go through libpng and libjpeg, while BMP, TGA, GIF, DDS and the indexed PNG are
 * assembled byte by byte from small helpers that append little-endian fields, big-endian fields,
 * CRC-checked PNG chunks and stored zlib streams. The `Claiming` builders start from a valid file
 * and overwrite its header sides so a small file announces a large picture. `LoadPixels` runs any
 * of them through the program's own loader.
 */
#include "PictureFixtures.h"

#include "Core/Base/MemoryStream.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"

#include <png.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace fixtures
{
namespace
{
// Appends the low 16 bits little-endian, as BMP, TGA, GIF and DDS store them: 0x1234 becomes 34
// 12.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Appends 32 bits little-endian, low half first; an ARGB word thus lands as B, G, R, A.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// libpng's write callback: the I/O pointer is the output `Bytes` set in `MakePng`, so every piece
// libpng emits is appended in order.
void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Nothing to flush: the output already lives in memory.
void PngFlush(png_structp) {}

// Overwrites four bytes at `at` big-endian, as PNG stores its integers; `at + 3` must already be
// inside `b`.
void PutBE32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// Bitwise reflected CRC-32 as PNG requires; `0u - (crc & 1u)` is all ones when the low bit is set,
// so the polynomial is XORed in only then, with no branch.
uint32_t Crc32(const unsigned char* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void AppendBE32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (24 - 8 * i)));
}

// Writes one PNG chunk: its length, then type and data, then a CRC over the type and data only
// (from `start`), not over the length.
void PutPngChunk(Bytes& b, const char type[4], const Bytes& data)
{
    AppendBE32(b, uint32_t(data.size()));
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    AppendBE32(b, Crc32(b.data() + start, b.size() - start));
}

// A zlib stream of stored (uncompressed) blocks.
Bytes StoredZlib(const Bytes& data)
{
    // A stored block carries at most 65535 bytes, its length field being 16 bits.
    constexpr size_t kMaxStored = 65535;
    Bytes z{0x78, 0x01};
    size_t pos = 0;
    // A do-while so that empty data still gets one final, empty stored block; 70000 bytes become a
    // block of 65535 and a final one of 4465.
    do
    {
        const size_t n = std::min(kMaxStored, data.size() - pos);
        // Block header byte: bit 0 marks the last block, type bits 00 mean stored; the rest pads
        // to the byte boundary, since stored data starts byte-aligned.
        z.push_back(pos + n == data.size() ? 1 : 0);
        Put16(z, uint32_t(n));
        // NLEN, the ones' complement of the length, which inflaters check against LEN.
        Put16(z, uint32_t(~n & 0xFFFF));
        z.insert(z.end(), data.begin() + long(pos), data.begin() + long(pos + n));
        pos += n;
    } while (pos < data.size());
    // Adler-32 of the uncompressed data, closing the zlib stream big-endian.
    uint32_t a = 1, b = 0;
    for (const unsigned char c : data)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    AppendBE32(z, b << 16 | a);
    return z;
}

// The size field of a GIF table of `colours` entries: 2^(field + 1) entries.
uint8_t GifTableField(size_t colours)
{
    // Smallest field whose table holds the colours: 4 colours give field 1 (2 << 1 = 4 entries),
    // 256 give field 7.
    uint8_t field = 0;
    while ((size_t(2) << field) < colours)
        ++field;
    return field;
}

void PutRgbTriples(Bytes& b, const std::vector<uint32_t>& palette)
{
    for (const uint32_t colour : palette)
    {
        b.push_back(uint8_t(colour >> 16));
        b.push_back(uint8_t(colour >> 8));
        b.push_back(uint8_t(colour));
    }
}
} // namespace

Bytes MakePng(int width, int height, const std::vector<uint32_t>& argb)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the jump becomes an exception.
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("png");
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // ARGB is reordered to libpng's RGBA bytes, alpha last.
            const uint32_t p = argb[size_t(y * width + x)];
            row[size_t(x) * 4 + 0] = uint8_t(p >> 16);
            row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 4 + 2] = uint8_t(p);
            row[size_t(x) * 4 + 3] = uint8_t(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes PngClaiming(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType)
{
    // Starts from a valid 1x1 PNG, so only the header's claims differ from a real file.
    Bytes png = MakePng(1, 1, {0xFF102030u});
    // The header chunk: length, type, sides at 16 and 20, depth and colour
    // type at 24 and 25, its checksum at 29.
    PutBE32(png, 16, width);
    PutBE32(png, 20, height);
    png[24] = depth;
    png[25] = colourType;
    // The header chunk's CRC covers its type and 13 data bytes, 17 bytes from offset 12; without
    // it the forged sides would fail the check.
    PutBE32(png, 29, Crc32(png.data() + 12, 17));
    return png;
}

Bytes JpegClaiming(uint32_t width, uint32_t height)
{
    Bytes jpg = MakeJpeg(8, 8, std::vector<uint32_t>(64, 0xFF808080u));
    // Scans past the start marker for the baseline frame marker FF C0; `i + 9 <= size` keeps `i +
    // 8` in range. After the marker come a 2-byte length and 1-byte precision, then height and
    // width big-endian.
    for (size_t i = 2; i + 9 <= jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0)
        {
            jpg[i + 5] = uint8_t(height >> 8), jpg[i + 6] = uint8_t(height);
            jpg[i + 7] = uint8_t(width >> 8), jpg[i + 8] = uint8_t(width);
            return jpg;
        }
    // Reached only if the encoder wrote no baseline frame header.
    throw std::runtime_error("jpeg without a frame header");
}

Bytes MakeJpeg(int width, int height, const std::vector<uint32_t>& argb)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows `buffer` itself; it is copied out and then freed with
    // `std::free`.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    // Three RGB components: the alpha byte of each pixel is dropped.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality 100 keeps the coded pixels as close as this encoder gets to the input.
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = argb[size_t(y * width + x)];
            row[size_t(x) * 3 + 0] = uint8_t(p >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(p);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

namespace
{
// The file header and a 40-byte info header; rows follow at once.
void PutBmpHeaders(Bytes& b, int width, int height, uint16_t bits, uint32_t imageSize)
{
    constexpr uint32_t kHeadersBytes = 54, kInfoBytes = 40;
    // File size is the 54 bytes of both headers plus the pixel data, which starts right after
    // them.
    Put32(b, kHeadersBytes + imageSize);
    Put32(b, 0);
    Put32(b, kHeadersBytes);
    Put32(b, kInfoBytes);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height)); // negative: top-down
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);
    Put32(b, imageSize);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
}
} // namespace

Bytes MakeBmp(int width, int height, const std::vector<uint32_t>& argb)
{
    // BMP rows pad to a multiple of 4 bytes: a width of 3 gives 9 bytes of pixels and a row of 12.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) / 4 * 4;
    Bytes b{'B', 'M'};
    PutBmpHeaders(b, width, height, 24, rowBytes * uint32_t(height));
    // Rows are stored bottom-up, last picture row first, matching the positive height.
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = argb[size_t(y * width + x)];
            b.push_back(uint8_t(p));
            b.push_back(uint8_t(p >> 8));
            b.push_back(uint8_t(p >> 16));
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < rowBytes; ++pad)
            b.push_back(0);
    }
    return b;
}

Bytes MakeBmp32(int width, int height, const std::vector<uint32_t>& argb, bool topDown)
{
    Bytes b{'B', 'M'};
    // A top-down file is told by a negative height; the rows then go in picture order.
    PutBmpHeaders(b, width, topDown ? -height : height, 32, uint32_t(width) * uint32_t(height) * 4);
    for (int row = 0; row < height; ++row)
    {
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x)
            Put32(b, argb[size_t(y * width + x)]); // B, G, R, A
    }
    return b;
}

Bytes MakeTga(int width, int height, const std::vector<uint32_t>& argb, bool topDown)
{
    // Image type 2, uncompressed true colour, with no ID field and no colour map.
    Bytes b{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, uint32_t(width));
    Put16(b, uint32_t(height));
    b.push_back(32);
    b.push_back(topDown ? 0x28 : 8); // 8 alpha bits, origin top-left or bottom-left
    for (int row = 0; row < height; ++row)
    {
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x)
            Put32(b, argb[size_t(y * width + x)]); // B, G, R, A
    }
    return b;
}

Bytes MakeGif(int width, int height, const uint32_t palette[4], const std::vector<uint8_t>& indices)
{
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, uint32_t(width));
    Put16(b, uint32_t(height));
    // Global table flag with size field 1: four RGB entries follow.
    b.push_back(0x81); // global table of 4 entries
    b.push_back(0);
    b.push_back(0);
    for (int i = 0; i < 4; ++i)
    {
        b.push_back(uint8_t(palette[i] >> 16));
        b.push_back(uint8_t(palette[i] >> 8));
        b.push_back(uint8_t(palette[i]));
    }
    // Graphic control extension whose packed byte 1 sets the transparency flag, with transparent
    // index 0.
    const unsigned char gce[] = {0x21, 0xF9, 4, 1, 0, 0, 0, 0};
    b.insert(b.end(), gce, gce + sizeof gce);
    b.push_back(0x2C);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, uint32_t(width));
    Put16(b, uint32_t(height));
    b.push_back(0);
    // With a minimum code size of 2, the clear code is 4, the end code 5 and codes start 3 bits
    // wide.
    b.push_back(2); // minimum code size
    // 3-bit codes; a clear code before every pair keeps the table from growing.
    Bytes lzw;
    uint32_t acc = 0;
    int bits = 0;
    // Packs codes least significant bit first, flushing whole bytes; 16 indices make 8 clears, 16
    // codes and an end, 75 bits, so 10 bytes.
    auto emit = [&](uint32_t code) {
        acc |= code << bits;
        bits += 3;
        while (bits >= 8)
        {
            lzw.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i)
    {
        if (i % 2 == 0)
            emit(4);
        emit(indices[i]);
    }
    emit(5);
    if (bits)
        lzw.push_back(uint8_t(acc));
    // Image data goes out in sub-blocks of at most 255 bytes, each led by its length; a zero block
    // and the trailer 0x3B follow.
    for (size_t i = 0; i < lzw.size(); i += 255)
    {
        const size_t n = std::min<size_t>(255, lzw.size() - i);
        b.push_back(uint8_t(n));
        b.insert(b.end(), lzw.begin() + long(i), lzw.begin() + long(i + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

Bytes MakeIndexedBmp(const Indexed& p, bool runLength)
{
    const uint32_t rowBytes = (uint32_t(p.width) + 3) / 4 * 4;
    Bytes pixels;
    for (int y = p.height - 1; y >= 0; --y)
    {
        for (int x = 0; x < p.width; ++x)
        {
            // In RLE8 each pixel is a run of count 1 followed by its index.
            if (runLength)
                pixels.push_back(1); // a run of one
            pixels.push_back(p.indices[size_t(y * p.width + x)]);
        }
        if (runLength)
            pixels.insert(pixels.end(), {0, uint8_t(y == 0 ? 1 : 0)}); // end of the row, or of the picture
        else
            pixels.resize(pixels.size() + rowBytes - uint32_t(p.width));
    }
    // Pixel data starts after both headers and the palette, 4 bytes per entry.
    const uint32_t offset = 54 + 4 * uint32_t(p.palette.size());
    Bytes b{'B', 'M'};
    Put32(b, offset + uint32_t(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, uint32_t(p.width));
    Put32(b, uint32_t(p.height)); // positive: bottom-up
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, runLength ? 1 : 0);
    Put32(b, uint32_t(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, uint32_t(p.palette.size()));
    Put32(b, 0);
    for (const uint32_t colour : p.palette)
        Put32(b, colour); // blue, green, red, 0
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

Bytes MakeMappedTga(const Indexed& p, bool runLength)
{
    constexpr uint8_t kMapped = 1, kMappedRle = 9, kTopLeft = 0x20;
    // Colour-mapped image, type 1 or its run-length form 9; the two zero bytes are the first map
    // index.
    Bytes b{0, 1, runLength ? kMappedRle : kMapped, 0, 0};
    Put16(b, uint32_t(p.palette.size()));
    b.push_back(24);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, uint32_t(p.width));
    Put16(b, uint32_t(p.height));
    b.push_back(8);
    b.push_back(kTopLeft);
    for (const uint32_t colour : p.palette)
        b.insert(b.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
    for (const uint8_t index : p.indices)
    {
        // A run-length packet header 0x80 holds count minus one, so this is a run of one pixel.
        if (runLength)
            b.push_back(0x80); // a run of one
        b.push_back(index);
    }
    return b;
}

Bytes MakeIndexedPng(const Indexed& p)
{
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBE32(header, uint32_t(p.width));
    AppendBE32(header, uint32_t(p.height));
    // Depth 8, colour type 3 (palette), default compression, filter and no interlace.
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8-bit indices into PLTE
    PutPngChunk(b, "IHDR", header);
    Bytes palette;
    PutRgbTriples(palette, p.palette);
    PutPngChunk(b, "PLTE", palette);
    Bytes rows;
    for (int y = 0; y < p.height; ++y)
    {
        // Each PNG row starts with its filter type byte.
        rows.push_back(0); // no filter
        rows.insert(rows.end(), p.indices.begin() + long(y) * p.width, p.indices.begin() + long(y + 1) * p.width);
    }
    PutPngChunk(b, "IDAT", StoredZlib(rows));
    PutPngChunk(b, "IEND", {});
    return b;
}

Bytes MakeIndexedGif(const std::vector<uint32_t>& globalPalette, const std::vector<Indexed>& frames)
{
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    // The logical screen takes the first frame's sides; `at` throws on an empty frame list.
    Put16(b, uint32_t(frames.at(0).width));
    Put16(b, uint32_t(frames.at(0).height));
    // An empty palette leaves the table flag clear, so no table follows.
    b.push_back(globalPalette.empty() ? 0 : uint8_t(0x80 | GifTableField(globalPalette.size())));
    b.push_back(0);
    b.push_back(0);
    PutRgbTriples(b, globalPalette);
    for (const Indexed& frame : frames)
    {
        const unsigned char gce[] = {0x21, 0xF9, 4, 0, 0, 0, 0, 0}; // opaque
        b.insert(b.end(), gce, gce + sizeof gce);
        b.push_back(0x2C);
        Put16(b, 0);
        Put16(b, 0);
        Put16(b, uint32_t(frame.width));
        Put16(b, uint32_t(frame.height));
        // The frame's own local table, present only when it has entries.
        b.push_back(frame.palette.empty() ? 0 : uint8_t(0x80 | GifTableField(frame.palette.size())));
        PutRgbTriples(b, frame.palette);
        // Minimum code size 8, so any byte is a code of its own; 9-bit codes,
        // a clear code before every pair keeps the table from growing.
        constexpr uint32_t kClear = 256, kEnd = 257, kBits = 9;
        b.push_back(8);
        Bytes lzw;
        uint32_t acc = 0, bits = 0;
        auto emit = [&](uint32_t code) {
            acc |= code << bits;
            bits += kBits;
            for (; bits >= 8; bits -= 8, acc >>= 8)
                lzw.push_back(uint8_t(acc));
        };
        for (size_t i = 0; i < frame.indices.size(); ++i)
        {
            if (i % 2 == 0)
                emit(kClear);
            emit(frame.indices[i]);
        }
        emit(kEnd);
        if (bits)
            lzw.push_back(uint8_t(acc));
        for (size_t i = 0; i < lzw.size(); i += 255)
        {
            const size_t n = std::min<size_t>(255, lzw.size() - i);
            b.push_back(uint8_t(n));
            b.insert(b.end(), lzw.begin() + long(i), lzw.begin() + long(i + n));
        }
        b.push_back(0);
    }
    b.push_back(0x3B);
    return b;
}

Bytes MakeDds(const DdsHeader& h, const Bytes& data)
{
    Bytes b{'D', 'D', 'S', ' '};
    Put32(b, 124);
    // Header flags, with the mipmap-count flag added only when there is more than one level.
    Put32(b, 0x1007 | (h.mipCount > 1 ? 0x20000 : 0));
    // DDS stores height before width.
    Put32(b, h.height);
    Put32(b, h.width);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, h.mipCount);
    for (int i = 0; i < 11; ++i)
        Put32(b, 0);
    Put32(b, 32);
    // A four-character code describes the data; otherwise an uncompressed format follows with its
    // bit count and channel masks.
    if (h.fourCC)
    {
        Put32(b, 0x4);
        b.insert(b.end(), h.fourCC, h.fourCC + 4);
        for (int i = 0; i < 5; ++i)
            Put32(b, 0);
    }
    else
    {
        Put32(b, 0x41);
        Put32(b, 0);
        Put32(b, h.bitCount);
        for (uint32_t m : h.masks)
            Put32(b, m);
    }
    Put32(b, 0x1000);
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Argb32(const std::vector<uint32_t>& argb)
{
    // Copies the words in the machine's own byte order; on a little-endian machine each pixel
    // becomes B, G, R, A.
    Bytes b(argb.size() * 4);
    std::memcpy(b.data(), argb.data(), b.size());
    return b;
}
// Decodes through the program's loader into tightly packed 32-bit pixels, with no hit mask; a
// refused picture or a failed decode gives no pixels.
std::optional<std::vector<uint32_t>> LoadPixels(const Bytes& bytes, const wchar_t* extension)
{
    base::MemoryStream stream(bytes.data(), bytes.size());
    std::unique_ptr<render::ImageData> picture(
        render::ImageLoader::Instance()->CreateImageData(&stream, extension, nullptr));
    if (!picture)
        return std::nullopt;
    std::vector<uint32_t> pixels(size_t(picture->GetWidth()) * size_t(picture->GetHeight()));
    if (picture->Decode(uint32_t(picture->GetWidth()) * 4, pixels.data(), nullptr) != HV_OK)
        return std::nullopt;
    return pixels;
}
} // namespace fixtures
