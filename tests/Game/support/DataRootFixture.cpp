/*
 * Builds test data for a temporary data root: layered-image folders as a "layers.xml" plus
 * solid-colour PNGs, the fixture bitmap font with its glyph page, PNGs with a shortened pixel
 * chunk, and PNG and JPEG files padded to one byte under the picture size cap. The picture
 * builders splice raw chunks or segments into bytes made by the fixtures library, recomputing each
 * length and chunk check sum they touch. DataRoot owns the temp folder and holds the current
 * directory on it while it lives. LoadFixtureFont then reads a written font back through the
 * resource manager.
 */
#include "DataRootFixture.h"

#include "FontFixtures.h"
#include "PictureFixtures.h"

#include "Core/File/DataFile.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"

#include <algorithm>

namespace gametest
{
namespace
{
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 12;
constexpr int kPageWidth = 128;
constexpr int kPageHeight = 64;
// Each glyph cell is 8 x 12, so a 128-wide page holds 16 cells per row.
constexpr int kGlyphsPerRow = kPageWidth / kGlyphWidth;

std::vector<fixtures::FontGlyph> FixtureGlyphs(int advance)
{
    // 39 characters in all ('$', '#', space, ten digits and 26 letters), so three rows of 12 px
    // fit the 64 px page.
    std::string characters = "$# 0123456789";
    for (char c = 'a'; c <= 'z'; ++c)
        characters += c;
    std::vector<fixtures::FontGlyph> glyphs;
    int slot = 0;
    for (char c : characters)
    {
        // Cells fill rows left to right; slot 17 lands at x 8, y 12.
        const int x = (slot % kGlyphsPerRow) * kGlyphWidth;
        const int y = (slot / kGlyphsPerRow) * kGlyphHeight;
        // The space keeps its advance but gets a zero-size rectangle, so it draws nothing.
        const bool blank = c == ' ';
        glyphs.push_back({c, x, y, blank ? 0 : kGlyphWidth, blank ? 0 : kGlyphHeight, 1, 4,
                          advance, 0});
        ++slot;
    }
    return glyphs;
}

// Escapes the three characters that would break a double-quoted XML attribute value.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}
} // namespace

std::string LayersXml(const std::vector<FixtureLayer>& layers)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Layers>\n";
    for (size_t i = 0; i < layers.size(); ++i)
    {
        const FixtureLayer& l = layers[i];
        // An index of -1 takes the layer's list position, so the third such layer gets ind="2".
        const int index = l.index < 0 ? static_cast<int>(i) : l.index;
        xml += "  <Layer name=\"" + Escaped(l.name) + "\" x=\"" + std::to_string(l.x) + "\" y=\"" +
               std::to_string(l.y) + "\" width=\"" + std::to_string(l.w) + "\" height=\"" + std::to_string(l.h) +
               "\" opacity=\"255\" ind=\"" + std::to_string(index) + "\"" + (l.picture ? "" : " marker=\"1\"") +
               "/>\n";
    }
    return xml + "</Layers>\n";
}

std::string SolidPng(int w, int h, uint32_t argb)
{
    // Every pixel gets the same ARGB value; w * h is multiplied in size_t.
    const fixtures::Bytes png = fixtures::MakePng(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
    return std::string(png.begin(), png.end());
}

namespace
{
// The check sum each PNG chunk carries, computed bit by bit over the chunk type and data, starting
// from all ones and inverted at the end.
uint32_t ChunkCrc(const std::string& typeAndData)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : typeAndData)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Four bytes, most significant first, the way PNG stores chunk lengths and check sums.
std::string BigEndian32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}
} // namespace

std::string WithPixelDataCut(const std::string& png)
{
    const size_t type = png.find("IDAT");
    // The four length bytes sit just before the type, so no match, or a match under offset 4,
    // returns the PNG unchanged.
    if (type == std::string::npos || type < 4)
        return png;
    const auto byte = [&png](size_t at) { return uint32_t(static_cast<unsigned char>(png[at])); };
    const uint32_t length = byte(type - 4) << 24 | byte(type - 3) << 16 | byte(type - 2) << 8 | byte(type - 1);
    // A 250-byte chunk keeps 25 data bytes; a 5-byte chunk keeps 1.
    const uint32_t kept = std::max<uint32_t>(1, length / 10);
    const std::string typeAndData = png.substr(type, 4 + kept);
    // The tail resumes after the old type, data and check sum, so every later chunk follows
    // unchanged.
    return png.substr(0, type - 4) + BigEndian32(kept) + typeAndData + BigEndian32(ChunkCrc(typeAndData)) +
           png.substr(type + 4 + length + 4);
}

namespace
{
constexpr int kCapSide = 4096;
// One byte under the picture files' size cap.
constexpr size_t kAtCapBytes = size_t(file::kMaxPictureBytes) - 1;

// Pixels of a fixed noise in the first rows, one colour below.
std::vector<uint32_t> NoiseRows(int rows)
{
    // Pixels past the first `rows` rows keep one flat colour; the picture is always 4096 x 4096.
    std::vector<uint32_t> pixels(size_t(kCapSide) * kCapSide, 0xFF804020u);
    uint32_t state = 0x2545F491u;
    // Each step shifts and xors the state word from a fixed start, so every call yields the same
    // pixels.
    for (size_t i = 0; i < size_t(rows) * kCapSide; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        pixels[i] = state;
    }
    return pixels;
}
} // namespace

// Inserts one chunk just before the 12-byte closing chunk, sized so the result is exactly `bytes`
// long; its lower-case first type letter marks it ancillary under PNG's rules.
std::string PaddedPng(const std::string& png, size_t bytes)
{
    constexpr size_t kEnd = 12; // the closing chunk
    constexpr size_t kChunkFrame = 12;
    // When even an empty padding chunk would overshoot the target, the PNG comes back unpadded.
    if (png.size() + kChunkFrame > bytes)
        return png;
    // Example: a 1000-byte PNG padded to 2000 gets 988 zero data bytes, a chunk of 1000 bytes in
    // all.
    const std::string typeAndData = "paDd" + std::string(bytes - png.size() - kChunkFrame, '\0');
    return png.substr(0, png.size() - kEnd) + BigEndian32(uint32_t(typeAndData.size() - 4)) + typeAndData +
           BigEndian32(ChunkCrc(typeAndData)) + png.substr(png.size() - kEnd);
}

std::string PngAtCap()
{
    // About 30 MiB of noise, then a chunk no decoder reads to the byte.
    constexpr int kNoiseRows = 1800;
    // Only 1800 noise rows here, while the JPEG below takes noise in all 4096.
    const fixtures::Bytes made = fixtures::MakePng(kCapSide, kCapSide, NoiseRows(kNoiseRows));
    return PaddedPng(std::string(made.begin(), made.end()), kAtCapBytes);
}

std::string JpegAtCap()
{
    const fixtures::Bytes made = fixtures::MakeJpeg(kCapSide, kCapSide, NoiseRows(kCapSide));
    std::string jpeg(made.begin(), made.end());
    // Comment segments after the start mark fill it up.
    constexpr size_t kSegmentMost = 0xFFFF + 2;
    constexpr size_t kSegmentLeast = 4;
    std::string comments;
    // need starts at the bytes missing up to the cap, or zero when the JPEG already reaches it.
    for (size_t need = kAtCapBytes - std::min(jpeg.size(), kAtCapBytes); need > 0;)
    {
        // A segment is two marker bytes plus a length field that counts itself and the data, so it
        // spans at most 65537 bytes and at least 4.
        size_t take = std::min(need, kSegmentMost);
        // A remainder of 1 to 3 bytes could not form a segment, so this one gives up 4: need 65539
        // takes 65533 and leaves 6, a final segment with 2 data bytes.
        if (need - take > 0 && need - take < kSegmentLeast)
            take -= kSegmentLeast;
        const size_t length = take - 2;
        comments += std::string{char(0xFF), char(0xFE), char(length >> 8), char(length & 0xFF)} +
                    std::string(take - kSegmentLeast, '\0');
        need -= take;
    }
    // The segments go right after the two-byte start mark, ahead of everything the encoder wrote.
    return jpeg.substr(0, 2) + comments + jpeg.substr(2);
}

std::vector<FixtureLayer> SpriteSetLayers(const std::string& prefix)
{
    // An empty prefix puts every layer at the root with no leading slash.
    const std::string p = prefix.empty() ? std::string() : prefix + "/";
    return {
        {p + "idle/i0", 10, 10, 20, 30, 0xFFFF0000u},
        {p + "idle/i1", 12, 10, 20, 30, 0xFF00FF00u},
        {p + "idle/deep/x", 0, 0, 4, 4, 0xFF0000FFu},
        {p + "idle/i2", 14, 10, 20, 30, 0xFF0000FFu},
        {p + "s_point/anchor", 40, 20, 2, 2, 0xFFFFFFFFu},
        {p + "base_a", 0, 0, 16, 16, 0xFF808080u},
        {p + "Walk/w0", 0, 0, 8, 8, 0xFF00FFFFu},
        {p + "special/showInvisible_01", 5, 6, 7, 8, 0xFFFF00FFu},
        {p + "base_b", 16, 0, 16, 16, 0xFF404040u},
    };
}

DataRoot::DataRoot() : mCurrent(std::make_unique<hvtest::CurrentDirectory>(mFolder.Folder())) {}

// Ends the current-directory guard explicitly, ahead of the temp folder member.
DataRoot::~DataRoot() { mCurrent.reset(); }

void DataRoot::WriteLayeredImage(const std::string& folder, const std::vector<FixtureLayer>& layers) const
{
    mFolder.Write(folder + "/layers.xml", LayersXml(layers));
    for (const FixtureLayer& layer : layers)
    {
        if (layer.picture)
            mFolder.Write(folder + "/" + layer.name + ".png", SolidPng(layer.w, layer.h, layer.argb));
    }
}

void DataRoot::WriteFixtureFont(const std::string& path, int advance) const
{
    const std::vector<fixtures::FontGlyph> glyphs = FixtureGlyphs(advance);
    mFolder.Write(path + ".fnt", fixtures::MakeFontXml(glyphs, 1, {0}));
    // A path with no slash yields an empty folder, so the page lands at the root.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    const fixtures::Bytes page = fixtures::MakeGlyphPage(kPageWidth, kPageHeight, glyphs, 0);
    mFolder.Write(folder + "page0.png", std::string(page.begin(), page.end()));
}

resource::ResourceHandle<render::Font> LoadFixtureFont(const std::wstring& path, render::Render* render)
{
    resource::ResourceManager* manager = resource::ResourceManager::Instance();
    resource::ResourceHandle<render::BMFont> font = manager->Get<render::BMFont>(path);
    // Either failure here or in the load below gives an empty handle.
    if (!font)
        return {};
    font->SetRender(render);
    // The renderer is set before Load, which runs only when the font is not loaded yet.
    if (!font->IsLoaded() && font->Load() != HV_OK)
        return {};
    // The handle shares the manager's count of the font.
    auto& entry = manager->GetMap<render::BMFont>()[path];
    // The count is raised for the new Font-typed handle, built from the same entry's pointer and
    // count.
    ++*entry.second;
    return resource::ResourceHandle<render::Font>(entry.first, entry.second);
}
} // namespace gametest
