// A GIF frame's picture data is read where the picture library reads it. The
// library stops at the end code or at the code after the frame's last pixel,
// passes over the rest of that sub-block only, and reads whatever follows as
// blocks of the file: a frame hidden in the sub-blocks after that stop would
// be placed wherever it says, outside the picture included. So the data must
// stop in its last sub-block; data that runs out is read whole.
#include "PictureFixtures.h"

#include "Core/Render/PictureCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using fixtures::Bytes;

namespace
{
constexpr uint32_t kMaxCodeBits = 12;
constexpr uint32_t kTableEntries = 1u << kMaxCodeBits;
constexpr uint8_t kSmallCodeSize = 2; // four colours: clear 4, end 5, 3-bit codes
constexpr uint32_t kClear = 4, kEnd = 5;

void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Codes packed low bit first, each at its own width.
struct CodeWriter
{
    Bytes bytes;
    uint32_t acc = 0;
    uint32_t bits = 0;
    void Put(uint32_t code, uint32_t width)
    {
        acc |= code << bits;
        for (bits += width; bits >= 8; bits -= 8, acc >>= 8)
            bytes.push_back(uint8_t(acc));
    }
    Bytes Done()
    {
        if (bits)
            bytes.push_back(uint8_t(acc));
        return bytes;
    }
};

// 3-bit codes of the four-colour table; the callers clear before the table grows.
Bytes SmallCodes(const std::vector<uint32_t>& codes)
{
    CodeWriter writer;
    for (const uint32_t code : codes)
        writer.Put(code, 3);
    return writer.Done();
}

// A standard LZW encoder, as picture programs write GIF data: codes widen as
// the table grows, and a full table is cleared, or kept as it is when
// `clearWhenFull` is false (a deferred clear). Some encoders clear once more
// after the last pixel, before the end code (`clearBeforeEnd`).
Bytes Compress(const std::vector<uint8_t>& indices, uint32_t codeSize, bool clearWhenFull = true,
               bool clearBeforeEnd = false)
{
    const uint32_t clear = 1u << codeSize, end = clear + 1;
    CodeWriter writer;
    std::map<std::pair<uint32_t, uint8_t>, uint32_t> table;
    uint32_t next = clear + 2, width = codeSize + 1;
    auto reset = [&] {
        table.clear();
        next = clear + 2;
        width = codeSize + 1;
    };
    writer.Put(clear, width);
    uint32_t prefix = indices.at(0);
    for (size_t i = 1; i < indices.size(); ++i)
    {
        const auto found = table.find({prefix, indices[i]});
        if (found != table.end())
        {
            prefix = found->second;
            continue;
        }
        writer.Put(prefix, width);
        if (next < kTableEntries)
        {
            table[{prefix, indices[i]}] = next++;
            if (next > (1u << width) && width < kMaxCodeBits)
                ++width;
        }
        else if (clearWhenFull)
        {
            writer.Put(clear, width);
            reset();
        }
        prefix = indices[i];
    }
    writer.Put(prefix, width);
    if (clearBeforeEnd)
    {
        writer.Put(clear, width);
        width = codeSize + 1;
    }
    writer.Put(end, width);
    return writer.Done();
}

// The data in sub-blocks of the given sizes, the rest in full ones, then any
// further raw sub-blocks, then the empty one.
Bytes SubBlocks(const Bytes& data, std::vector<size_t> sizes = {}, const Bytes& after = {})
{
    Bytes out;
    size_t at = 0;
    while (at < data.size())
    {
        const size_t n = std::min(data.size() - at, sizes.empty() ? size_t(255) : std::min<size_t>(255, sizes.front()));
        if (!sizes.empty())
            sizes.erase(sizes.begin());
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
        at += n;
    }
    out.insert(out.end(), after.begin(), after.end());
    out.push_back(0);
    return out;
}

// Sizes of sub-blocks for `total` bytes: full ones, then the last `last` bytes alone.
std::vector<size_t> EndingIn(size_t total, size_t last)
{
    std::vector<size_t> sizes;
    for (size_t at = 0; at < total - last; at += sizes.back())
        sizes.push_back(std::min<size_t>(255, total - last - at));
    sizes.push_back(last);
    return sizes;
}

// 2^codeSize grey levels, as a colour table.
Bytes GreyTable(uint32_t codeSize)
{
    Bytes table;
    for (uint32_t i = 0; i < (1u << codeSize); ++i)
        table.insert(table.end(), 3, uint8_t(i * 255 / ((1u << codeSize) - 1)));
    return table;
}

// How a frame after the first is put over the one before it, in its graphic
// control block.
enum class Disposal : uint8_t
{
    NoBlock, // no graphic control block: the library keeps the frame before
    Unspecified = 0,
    Keep = 1,
    Background = 2,
};

// Where a frame lies on the screen; of no width, the whole screen.
struct Place
{
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A frame: its sub-blocks, its own colour table (empty: the global one),
// what its graphic control block says, and where it lies.
struct Frame
{
    Bytes subBlocks;
    Bytes localTable = {};
    Disposal disposal = Disposal::NoBlock;
    Place place = {};
};

// Frames, the global table of 2^codeSize grey levels, then the trailer.
Bytes AnimatedGif(uint32_t width, uint32_t height, uint32_t codeSize, const std::vector<Frame>& frames)
{
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, width);
    Put16(b, height);
    b.push_back(uint8_t(0x80 | (codeSize - 1)));
    b.push_back(0);
    b.push_back(0);
    const Bytes greys = GreyTable(codeSize);
    b.insert(b.end(), greys.begin(), greys.end());
    for (const Frame& frame : frames)
    {
        if (frame.disposal != Disposal::NoBlock)
            b.insert(b.end(), {0x21, 0xF9, 4, uint8_t(uint8_t(frame.disposal) << 2), 0, 0, 0, 0});
        const Place place = frame.place.width ? frame.place : Place{0, 0, width, height};
        b.push_back(0x2C);
        Put16(b, place.left);
        Put16(b, place.top);
        Put16(b, place.width);
        Put16(b, place.height);
        // Tables of 2^codeSize entries, as the global one.
        b.push_back(frame.localTable.empty() ? 0 : uint8_t(0x80 | (codeSize - 1)));
        b.insert(b.end(), frame.localTable.begin(), frame.localTable.end());
        b.push_back(uint8_t(codeSize));
        b.insert(b.end(), frame.subBlocks.begin(), frame.subBlocks.end());
    }
    b.push_back(0x3B);
    return b;
}

// One frame over the whole screen, its table global (of 2^codeSize grey
// levels), with the given sub-blocks, then the trailer.
Bytes Gif(uint32_t width, uint32_t height, uint32_t codeSize, const Bytes& subBlocks)
{
    return AnimatedGif(width, height, codeSize, {Frame{subBlocks}});
}

// A sub-block of 0x2C bytes: its length byte reads as a frame's start, and
// its bytes as the rest of a 2 x 2 frame at row 28,160 of the picture.
Bytes HiddenFrame()
{
    Bytes frame{0x2C};
    Put16(frame, 0);
    Put16(frame, 0x6E00);
    Put16(frame, 2);
    Put16(frame, 2);
    frame.push_back(0);
    frame.push_back(kSmallCodeSize);
    const Bytes pixels = SmallCodes({kClear, 1, 1, kClear, 1, 1, kEnd});
    frame.push_back(uint8_t(pixels.size()));
    frame.insert(frame.end(), pixels.begin(), pixels.end());
    frame.push_back(0);
    frame.push_back(0x3B);
    frame.resize(size_t(0x2C) + 1, 0);
    return frame;
}

std::optional<std::vector<uint32_t>> Load(const Bytes& gif) { return fixtures::LoadPixels(gif, L".gif"); }

bool Checked(const Bytes& gif) { return render::CheckPictureStructure(render::PictureKind::Gif, gif.data(), gif.size()); }

// Grey levels of a table of 2^codeSize entries, as Gif() writes them.
std::vector<uint32_t> Greys(const std::vector<uint8_t>& indices, uint32_t codeSize)
{
    std::vector<uint32_t> pixels;
    for (const uint8_t index : indices)
    {
        const uint32_t grey = index * 255u / ((1u << codeSize) - 1);
        pixels.push_back(0xFF000000u | grey << 16 | grey << 8 | grey);
    }
    return pixels;
}

// A 160 x 120 picture of 256 levels varied enough to fill the table several times.
std::vector<uint8_t> Varied()
{
    std::vector<uint8_t> indices;
    uint32_t state = 12345;
    for (int i = 0; i < 160 * 120; ++i)
    {
        state = state * 1103515245u + 12345u;
        indices.push_back(uint8_t((i % 160) / 8 * 13 + (state >> 24) % 5));
    }
    return indices;
}
} // namespace

// Files a picture program writes load, with every pixel where it belongs.
TEST(GifPictureData, EncodedDataIsReadWhole)
{
    const std::vector<uint8_t> varied = Varied();
    const Bytes data = Compress(varied, 8);
    ASSERT_GT(data.size(), 3 * 255u) << "spans several sub-blocks";
    const std::vector<uint8_t> small = {0, 1, 2, 3, 3, 2};
    const Bytes smallData = Compress(small, kSmallCodeSize);
    struct Case
    {
        const char* what;
        Bytes gif;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"widening codes, the table filled and cleared", Gif(160, 120, 8, SubBlocks(data)), Greys(varied, 8)},
        {"the table kept full (a deferred clear)", Gif(160, 120, 8, SubBlocks(Compress(varied, 8, false))),
         Greys(varied, 8)},
        {"the end code alone in the last sub-block", Gif(160, 120, 8, SubBlocks(data, EndingIn(data.size(), 1))),
         Greys(varied, 8)},
        {"sub-blocks of one byte", Gif(3, 2, kSmallCodeSize, SubBlocks(smallData, std::vector<size_t>(64, 1))),
         Greys(small, kSmallCodeSize)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Checked(c.gif));
        const auto pixels = Load(c.gif);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(*pixels, c.pixels);
    }
}

// Where the data stops before its last sub-block, what follows is not read as
// the frame's: refused, whatever it holds.
TEST(GifPictureData, DataThatStopsBeforeItsLastSubBlockIsRefused)
{
    const Bytes hidden = HiddenFrame();
    const Bytes four = SmallCodes({kClear, 1, 2, kClear, 3, 1, kEnd});
    // The last pixel, then a code from the byte's spare bits, no end code.
    const Bytes noEnd = SmallCodes({kClear, 1, 2, kClear, 3, 1});
    struct Case
    {
        const char* what;
        Bytes subBlocks;
    } cases[] = {
        {"the end code, then a frame", SubBlocks(four, {}, hidden)},
        {"the last pixel and a code after it, then a frame", SubBlocks(noEnd, {}, hidden)},
        {"the end code, then a sub-block of zeros", SubBlocks(four, {}, Bytes{4, 0, 0, 0, 0})},
        {"a code that names no entry yet", SubBlocks(SmallCodes({kClear, 7, 1, 1, 1, 1, kEnd}), {}, hidden)},
        {"a code past the next entry", SubBlocks(SmallCodes({kClear, 1, 7, 1, 1, kEnd}), {}, hidden)},
        // The library may stop on the clear code, in a sub-block before the last.
        {"a clear code after the last pixel, the end code in the next sub-block, then a frame",
         SubBlocks(SmallCodes({kClear, kClear, kClear, 1, 2, kClear, 3, 1, kClear, kEnd}), {3}, hidden)},
        {"a clear code after the last pixel, then a pixel, then a frame",
         SubBlocks(SmallCodes({kClear, 1, 2, kClear, 3, 1, kClear, 1, kEnd}), {}, hidden)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes gif = Gif(2, 2, kSmallCodeSize, c.subBlocks);
        ASSERT_FALSE(Checked(gif));
        EXPECT_FALSE(Load(gif));
    }
}

// Data that runs out before the last pixel is read to its empty sub-block, as
// the library reads it; the pixels it does not reach stay as the picture began.
TEST(GifPictureData, DataThatRunsOutIsReadToItsEnd)
{
    const Bytes half = SmallCodes({kClear, 1, 2});
    for (const std::vector<size_t>& sizes : {std::vector<size_t>{}, std::vector<size_t>{1}})
    {
        const Bytes gif = Gif(2, 2, kSmallCodeSize, SubBlocks(half, sizes));
        EXPECT_TRUE(Checked(gif));
        EXPECT_TRUE(Load(gif));
    }
}

// The input fuzzing found, in the fuzz target's form (its first byte picks
// the kind): a frame 28,160 rows down read from the first frame's data.
TEST(GifPictureData, TheFuzzFindingIsRefused)
{
    std::ifstream file(std::string(HV_PICTURE_DEVIL_CORPUS) + "/gif_frame_hidden_in_picture_data_segv",
                       std::ios::binary);
    ASSERT_TRUE(file);
    const Bytes input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GT(input.size(), 1u);
    const Bytes gif(input.begin() + 1, input.end());
    ASSERT_FALSE(Checked(gif));
    EXPECT_FALSE(Load(gif));
}

// What picture programs write for an animation loads, its first frame shown
// as the same frame alone is: frames after the first with a colour table of
// their own (the library misreads those that keep the frame before), the
// same colours as the global table too, and data that clears the table once
// more after the last pixel before its end code.
TEST(GifPictureData, SoundFilesOfSeveralFramesLoadShowingTheFirst)
{
    const std::vector<uint8_t> varied = Varied();
    const Bytes variedData = SubBlocks(Compress(varied, 8));
    std::vector<uint8_t> reversed(varied.rbegin(), varied.rend());
    const Bytes reversedData = SubBlocks(Compress(reversed, 8));
    const std::vector<uint8_t> small = {0, 1, 2, 3};
    const Bytes smallData = SubBlocks(Compress(small, kSmallCodeSize));
    const Bytes otherSmall = SubBlocks(Compress({3, 3, 1, 0}, kSmallCodeSize));
    // Colours of their own, none of them grey.
    Bytes ownColours;
    for (uint32_t i = 0; i < 256; ++i)
        ownColours.insert(ownColours.end(), {uint8_t(i), 0, uint8_t(255 - i)});
    const Bytes smallOwnColours(ownColours.begin(), ownColours.begin() + 3 * 4);
    struct Case
    {
        const char* what;
        Bytes gif;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"a later frame's own table, keeping the frame before",
         AnimatedGif(2, 2, kSmallCodeSize, {{smallData}, {otherSmall, smallOwnColours, Disposal::Keep}}),
         Greys(small, kSmallCodeSize)},
        {"a later frame's own table, no graphic control",
         AnimatedGif(2, 2, kSmallCodeSize, {{smallData}, {otherSmall, smallOwnColours}}), Greys(small, kSmallCodeSize)},
        {"later frames' own tables of the global table's colours",
         AnimatedGif(2, 2, kSmallCodeSize,
                     {{smallData},
                      {otherSmall, GreyTable(kSmallCodeSize), Disposal::Keep},
                      {smallData, GreyTable(kSmallCodeSize), Disposal::Unspecified}}),
         Greys(small, kSmallCodeSize)},
        {"every frame its own table, the first's of the global table's colours",
         AnimatedGif(2, 2, kSmallCodeSize,
                     {{smallData, GreyTable(kSmallCodeSize)}, {otherSmall, smallOwnColours, Disposal::Keep}}),
         Greys(small, kSmallCodeSize)},
        {"256 colours, later frames of their own tables",
         AnimatedGif(160, 120, 8,
                     {{variedData, {}, Disposal::Keep},
                      {reversedData, ownColours, Disposal::Keep},
                      {variedData, ownColours, Disposal::Background}}),
         Greys(varied, 8)},
        {"a clear code after the last pixel",
         Gif(2, 2, kSmallCodeSize, SubBlocks(Compress(small, kSmallCodeSize, true, true))), Greys(small, kSmallCodeSize)},
        {"a clear code after the last pixel of 256 colours",
         Gif(160, 120, 8, SubBlocks(Compress(varied, 8, true, true))), Greys(varied, 8)},
        {"a clear code after the last pixel, then frames of their own tables",
         AnimatedGif(160, 120, 8,
                     {{SubBlocks(Compress(varied, 8, true, true))},
                      {SubBlocks(Compress(reversed, 8, true, true)), ownColours, Disposal::Keep}}),
         Greys(varied, 8)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Checked(c.gif));
        const auto pixels = Load(c.gif);
        EXPECT_TRUE(pixels);
        if (pixels)
        {
            EXPECT_EQ(*pixels, c.pixels);
        }
    }
}

// A frame smaller than its screen is drawn where it lies, the rest of the
// screen in the table's first colour, as the library draws every frame it
// reads: one pixel or more, anywhere on the screen, and its last pixel right
// after a clear code (as encoders write a frame of one pixel) or not.
TEST(GifPictureData, AFrameSmallerThanItsScreenIsDrawnWhereItLies)
{
    constexpr uint32_t kScreen = 64;
    // One pixel on the largest square screen the pixel cap holds a picture of.
    constexpr uint32_t kLargeScreen = 2896;
    static_assert(render::PictureSizeAllowed(kLargeScreen, kLargeScreen));
    // The clear code where the table has grown to 4-bit codes.
    CodeWriter wider;
    for (const uint32_t code : {kClear, 1u, 2u, 3u})
        wider.Put(code, 3);
    wider.Put(kClear, 4);
    wider.Put(1, 3);
    wider.Put(kEnd, 3);
    struct Case
    {
        const char* what;
        uint32_t screen;
        Place place;
        Bytes data;
        std::vector<uint8_t> indices;
    } cases[] = {
        {"one pixel at the corner, as encoders write it", kScreen, {0, 0, 1, 1}, SmallCodes({kClear, 1, kEnd}), {1}},
        {"one pixel without a clear code", kScreen, {0, 0, 1, 1}, SmallCodes({1, kEnd}), {1}},
        {"one pixel inside the screen", kScreen, {17, 40, 1, 1}, SmallCodes({kClear, 2, kEnd}), {2}},
        {"one pixel, its data ending with it", kScreen, {0, 0, 1, 1}, SmallCodes({kClear, 3}), {3}},
        {"one pixel, clear codes before it and after it", kScreen, {5, 5, 1, 1},
         SmallCodes({kClear, kClear, 2, kClear, kEnd}), {2}},
        {"one pixel on a screen of one pixel", 1, {0, 0, 1, 1}, SmallCodes({kClear, 1, kEnd}), {1}},
        {"a row ending at the far corner, its last pixel after a clear code", kScreen, {61, 63, 3, 1},
         SmallCodes({kClear, 1, 2, kClear, 3, kEnd}), {1, 2, 3}},
        {"a column, its last pixel after a clear code", kScreen, {9, 2, 1, 3},
         SmallCodes({kClear, 3, 2, kClear, 1, kEnd}), {3, 2, 1}},
        {"2 x 2 inside the screen, its last pixel after a clear code of the wider codes", kScreen, {3, 5, 2, 2},
         wider.Done(), {1, 2, 3, 1}},
        {"2 x 2 inside the screen, its last pixel not after a clear code", kScreen, {3, 5, 2, 2},
         SmallCodes({kClear, 1, 2, kClear, 3, 1, kEnd}), {1, 2, 3, 1}},
        {"one pixel on a 2896 x 2896 screen", kLargeScreen, {0, 0, 1, 1}, SmallCodes({kClear, 1, kEnd}), {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes gif = AnimatedGif(c.screen, c.screen, kSmallCodeSize, {{SubBlocks(c.data), {}, {}, c.place}});
        const std::optional<render::PictureSize> measured =
            render::MeasurePicture(render::PictureKind::Gif, gif.data(), gif.size());
        ASSERT_TRUE(measured);
        EXPECT_EQ(measured->width, c.screen);
        EXPECT_EQ(measured->height, c.screen);
        const auto pixels = Load(gif);
        EXPECT_TRUE(pixels);
        if (!pixels)
            continue;
        std::vector<uint32_t> expected(size_t(c.screen) * c.screen, Greys({0}, kSmallCodeSize)[0]);
        const std::vector<uint32_t> frame = Greys(c.indices, kSmallCodeSize);
        for (uint32_t i = 0; i < frame.size(); ++i)
            expected[size_t(c.place.top + i / c.place.width) * c.screen + c.place.left + i % c.place.width] = frame[i];
        // Compared whole, told by the first pixel that differs: a large screen's pixels are too many to print.
        const auto differ = std::mismatch(pixels->begin(), pixels->end(), expected.begin(), expected.end());
        EXPECT_TRUE(differ.first == pixels->end() && differ.second == expected.end())
            << "pixel " << (differ.first - pixels->begin()) << " of " << pixels->size();
    }
}

// A frame smaller than its screen that its screen or its data do not hold is refused as any.
TEST(GifPictureData, AFrameSmallerThanItsScreenIsRefusedWhereItIsDamaged)
{
    struct Case
    {
        const char* what;
        Place place;
        Bytes subBlocks;
    } cases[] = {
        {"one pixel past the screen's edge", {64, 0, 1, 1}, SubBlocks(SmallCodes({kClear, 1, kEnd}))},
        {"its last pixel after a clear code, then a frame in the sub-blocks after the stop", {0, 0, 1, 1},
         SubBlocks(SmallCodes({kClear, 1, kEnd}), {}, HiddenFrame())},
        {"a code that names no entry yet after a clear code", {0, 0, 1, 1}, SubBlocks(SmallCodes({kClear, 7, kEnd}))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes gif = AnimatedGif(64, 64, kSmallCodeSize, {{c.subBlocks, {}, {}, c.place}});
        EXPECT_FALSE(Checked(gif));
        EXPECT_FALSE(Load(gif));
    }
}
