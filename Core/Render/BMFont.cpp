/*
 * Loads a bitmap font from an XML ".fnt" description plus its page pictures, then lays text out
 * into lines and draws it as textured quads. DoLoad reads the description, ParseDescription
 * validates it and fills the glyphs, kernings and page file names, and LoadPages loads the
 * pictures from the description's folder. DrawText runs LayOut to break and measure the text, then
 * DrawLines, which opens the per-page runs counted by MakeBatches, reserves streaming vertex and
 * index space for each, and hands every filled run to Submit. MakeBatches and DrawLines skip the
 * same characters and share the same glyph cap, so the run counts match the quads that are
 * written.
 */
#include "Core/Render/BMFont.h"

#include "Core/Base/LogMessage.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/QuadVertices.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shaders/ShaderTextured.h"
#include "Core/Resource/ResourceManager.h"
#include "Xml/BoundedParse.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace render
{
namespace
{
// The application's font scale; 1 in this program.
constexpr float kAppScale = 1.0f;

// Only space and tab are spaces here; other whitespace is laid out as a glyph when the font has
// one.
bool IsSpace(wchar_t c) { return c == 32 || c == 9; }

bool ReadFloat(const tinyxml2::XMLElement* e, const char* name, float& out)
{
    return e->QueryFloatAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}
bool ReadUnsigned(const tinyxml2::XMLElement* e, const char* name, unsigned& out)
{
    return e->QueryUnsignedAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}
bool ReadBool(const tinyxml2::XMLElement* e, const char* name, bool& out)
{
    return e->QueryBoolAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}

// Written so that NaN is out of every range.
bool Within(float value, float low, float high) { return value >= low && value <= high; }
// A symmetric range from -extent to extent.
bool WithinExtent(float value, float extent) { return Within(value, -extent, extent); }

// Every element but the few fixed ones is a char, a kerning or a page; each
// starts with '<', so the count bounds the document before it is built.
constexpr size_t kMaxMarkup =
    size_t(BMFont::kMaxChars) + size_t(BMFont::kMaxKerningPairs) + BMFont::kMaxPages + 64;

// Stops counting as soon as the bound is passed, so an oversized document is refused without being
// scanned to its end.
bool MarkupWithinBound(const char* xml)
{
    size_t marks = 0;
    for (const char* c = xml; *c; ++c)
        if (*c == '<' && ++marks > kMaxMarkup)
            return false;
    return true;
}

// A character above 16 bits is a missing glyph, never its low 16 bits.
constexpr unsigned kLastCharacter = 0xFFFF;
} // namespace

// Frees the page pictures; DoUnLoad leaves nothing behind for a second call.
BMFont::~BMFont() { DoUnLoad(); }

HVResultEnum BMFont::Release() { return resource::ResourceManager::Instance()->Remove(this); }

bool BMFont::HasGlyph(uint16_t code) { return mGlyphs.count(code) != 0; }

// Reads GetName() + ".fnt" as font data; an unreadable or empty file fails before any parsing.
HVResultEnum BMFont::DoLoad()
{
    const file::DataFileRead read = file::ReadDataFile(GetName() + L".fnt", file::DataKind::Font);
    if (!read.read || read.bytes.empty())
        return HV_FAIL;
    const std::string& text = read.bytes;
    // Must be set before ParseDescription, which multiplies every glyph rectangle by this scale.
    mTextureScale = file::FileManager::Instance()->fontScale;
    const HVResultEnum result = ParseDescription(text.c_str());
    if (result != HV_OK)
        return result;
    return LoadPages();
}

// Page files are named relative to the folder of the font's own name: "fonts/ui" with page
// "ui_0.png" loads "fonts/ui_0.png", and a name without a separator loads the page by its bare
// name.
HVResultEnum BMFont::LoadPages()
{
    // Without its renderer a font cannot load its pictures.
    if (!mPageRender)
        return HV_FAIL;
    const std::wstring& name = GetName();
    const size_t slash = name.find_last_of(L"/\\");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : name.substr(0, slash + 1);
    for (size_t i = 0; i < mPages.size(); ++i)
    {
        // A slot no "page" element filled stays empty; its glyphs are not drawn.
        if (mPageFiles[i].empty())
            continue;
        // The first failing page stops the load; pages loaded before it stay in mPages until
        // DoUnLoad.
        const HVResultEnum result =
            mPageRender->LoadTexture(folder + base::Utf8ToWide(mPageFiles[i]), nullptr, &mPages[i], nullptr);
        if (result != HV_OK)
            return result;
    }
    // Without one page picture every text of the font would be invisible.
    if (std::none_of(mPages.begin(), mPages.end(), [](const Image* page) { return page != nullptr; }))
    {
        HV_LOG(L"font %s has no pages\n").SetStyle(base::LogBlockStyle()) % name;
        return HV_FAIL;
    }
    return HV_OK;
}

// Each picture is released and deleted. Clearing mPages means the destructor's call after an
// explicit unload does nothing.
HVResultEnum BMFont::DoUnLoad()
{
    for (Image* page : mPages)
        if (page)
        {
            page->Release();
            delete page;
        }
    mPages.clear();
    return HV_OK;
}

// Checks run in order: markup bound, bounded parse, the four required elements, then info, common,
// pages, chars and the optional kernings. Any failure returns HV_FAIL, possibly after some members
// were already set.
HVResultEnum BMFont::ParseDescription(const char* xml)
{
    if (!xml || !MarkupWithinBound(xml))
        return HV_FAIL;
    tinyxml2::XMLDocument doc;
    if (!xml::ParseBounded(doc, xml, std::strlen(xml)))
        return HV_FAIL;
    const tinyxml2::XMLElement* font = doc.FirstChildElement("font");
    if (!font)
        return HV_FAIL;
    const tinyxml2::XMLElement* info = font->FirstChildElement("info");
    const tinyxml2::XMLElement* common = font->FirstChildElement("common");
    const tinyxml2::XMLElement* pages = font->FirstChildElement("pages");
    const tinyxml2::XMLElement* chars = font->FirstChildElement("chars");
    if (!info || !common || !pages || !chars)
        return HV_FAIL;

    const char* face = info->Attribute("face");
    const char* charset = info->Attribute("charset");
    // The attribute spelled "chasrset" is accepted when "charset" is absent.
    if (!charset)
        charset = info->Attribute("chasrset");
    const char* padding = info->Attribute("padding");
    const char* spacing = info->Attribute("spacing");
    float size;
    bool bold, italic, unicode, smooth;
    unsigned aa, outline;
    if (!face || !charset || !padding || !spacing || !ReadFloat(info, "size", size) || !ReadBool(info, "bold", bold) ||
        !ReadBool(info, "italic", italic) || !ReadBool(info, "unicode", unicode) ||
        !ReadFloat(info, "stretchH", mStretch) || !ReadBool(info, "smooth", smooth) || !ReadUnsigned(info, "aa", aa) ||
        !ReadUnsigned(info, "outline", outline))
        return HV_FAIL;
    // Only unicode fonts are accepted, since glyphs are keyed by the character codes of the text.
    if (!unicode)
        return HV_FAIL;
    int pad[4];
    char tail;
    // The trailing %c makes extra text fail: "1,2,3,4" scans 4 values, "1,2,3,4x" scans 5 and
    // "1,2,3" scans 3, and both of the latter are refused.
    if (std::sscanf(padding, "%d,%d,%d,%d%c", &pad[0], &pad[1], &pad[2], &pad[3], &tail) != 4)
        return HV_FAIL;
    float space[2];
    if (std::sscanf(spacing, "%f,%f%c", &space[0], &space[1], &tail) != 2)
        return HV_FAIL;
    // Size and spacing must lie within plus or minus kMaxGlyphExtent; the stretch only needs to be
    // finite.
    if (!WithinExtent(size, kMaxGlyphExtent) || !WithinExtent(space[0], kMaxGlyphExtent) ||
        !WithinExtent(space[1], kMaxGlyphExtent) || !std::isfinite(mStretch))
        return HV_FAIL;
    // The info members are written only after every info check has passed.
    mFace = face;
    mCharset = charset;
    mBold = bold;
    mItalic = italic;
    mSmooth = smooth;
    mAntiAliasing = aa;
    mOutline = outline;
    std::copy(pad, pad + 4, mPadding);
    std::copy(space, space + 2, mSpacing);
    mLineHeight = size * kAppScale;

    unsigned pageCount, packed, alpha, red, green, blue;
    if (!ReadFloat(common, "lineHeight", mCommonLineHeight) || !ReadFloat(common, "base", mBase) ||
        !ReadFloat(common, "scaleW", mScaleWidth) || !ReadFloat(common, "scaleH", mScaleHeight) ||
        !ReadUnsigned(common, "pages", pageCount) || !ReadUnsigned(common, "packed", packed) ||
        !ReadUnsigned(common, "alphaChnl", alpha) || !ReadUnsigned(common, "redChnl", red) ||
        !ReadUnsigned(common, "greenChnl", green) || !ReadUnsigned(common, "blueChnl", blue))
        return HV_FAIL;
    // Line height and page sizes must be non-negative, while the base may be negative; NaN fails
    // each check.
    if (!Within(mCommonLineHeight, 0, kMaxGlyphExtent) || !WithinExtent(mBase, kMaxGlyphExtent) ||
        !Within(mScaleWidth, 0, kMaxPageExtent) || !Within(mScaleHeight, 0, kMaxPageExtent))
        return HV_FAIL;
    mCommonLineHeight *= kAppScale;
    mBase *= kAppScale;
    // Only unpacked fonts whose alpha channel is 0 and whose colour channels are all 4 are
    // accepted.
    if (packed != 0 || alpha != 0 || red != 4 || green != 4 || blue != 4)
        return HV_FAIL;
    // A stray count would allocate billions of slots.
    if (pageCount > kMaxPages)
        return HV_FAIL;
    // Both vectors have one slot per page, so LoadPages can pair mPageFiles[i] with mPages[i].
    mPages.assign(pageCount, nullptr);
    mPageFiles.assign(pageCount, std::string());

    for (auto* page = pages->FirstChildElement("page"); page; page = page->NextSiblingElement("page"))
    {
        unsigned id;
        const char* file = page->Attribute("file");
        // An id outside the page count fails the font; a repeated id overwrites the earlier file
        // name.
        if (!ReadUnsigned(page, "id", id) || !file || id >= pageCount)
            return HV_FAIL;
        mPageFiles[id] = file;
    }

    // Every char element counts toward kMaxChars, including those later dropped for ids above 16
    // bits.
    int charCount = 0;
    for (auto* c = chars->FirstChildElement("char"); c; c = c->NextSiblingElement("char"))
    {
        unsigned id;
        Glyph g;
        if (++charCount > kMaxChars || !ReadUnsigned(c, "id", id) || !ReadFloat(c, "x", g.x) ||
            !ReadFloat(c, "y", g.y) || !ReadFloat(c, "width", g.width) || !ReadFloat(c, "height", g.height) ||
            !ReadFloat(c, "xoffset", g.xOffset) || !ReadFloat(c, "yoffset", g.yOffset) ||
            !ReadFloat(c, "xadvance", g.xAdvance) || !ReadUnsigned(c, "page", g.page) ||
            !ReadUnsigned(c, "chnl", g.channel))
            return HV_FAIL;
        // One absurd glyph would move or hide every label that holds it.
        if (!Within(g.x, 0, kMaxPageExtent) || !Within(g.y, 0, kMaxPageExtent) ||
            !Within(g.width, 0, kMaxGlyphExtent) || !Within(g.height, 0, kMaxGlyphExtent) ||
            !WithinExtent(g.xOffset, kMaxGlyphExtent) || !WithinExtent(g.yOffset, kMaxGlyphExtent) ||
            !WithinExtent(g.xAdvance, kMaxGlyphExtent))
            return HV_FAIL;
        // Checked before being dropped, so an invalid glyph with a large id still fails the whole
        // font.
        if (id > kLastCharacter)
            continue;
        // The atlas rectangle is scaled by the texture scale, while the offsets and advance are
        // not. With mTextureScale 2, a width of 10 is stored as 20: DrawLines draws a quad 20 / 2
        // = 10 units wide over 20 page pixels.
        const float rectScale = mTextureScale * kAppScale;
        g.x *= rectScale;
        g.y *= rectScale;
        g.width *= rectScale;
        g.height *= rectScale;
        g.xOffset *= kAppScale;
        g.yOffset *= kAppScale;
        g.xAdvance *= kAppScale;
        // A repeated id replaces the earlier glyph.
        mGlyphs[uint16_t(id)] = g;
    }

    if (const tinyxml2::XMLElement* kernings = font->FirstChildElement("kernings"))
    {
        int pairCount = 0;
        for (auto* k = kernings->FirstChildElement("kerning"); k; k = k->NextSiblingElement("kerning"))
        {
            unsigned first, second;
            float amount;
            if (++pairCount > kMaxKerningPairs || !ReadUnsigned(k, "first", first) ||
                !ReadUnsigned(k, "second", second) || !ReadFloat(k, "amount", amount) ||
                !WithinExtent(amount, kMaxGlyphExtent))
                return HV_FAIL;
            // Pairs with a character the font cannot hold have nothing to move.
            if (first > kLastCharacter || second > kLastCharacter)
                continue;
            // The amount is stored on the second glyph, keyed by the first, because LayOut looks
            // up the previous character in the current glyph's table. The first glyph need not
            // exist, but a missing second glyph fails the font.
            auto glyph = mGlyphs.find(uint16_t(second));
            if (glyph == mGlyphs.end())
                return HV_FAIL;
            glyph->second.kernings[uint16_t(first)] = amount * kAppScale;
        }
    }
    return HV_OK;
}

// A replacement of 0, or one the font has no glyph for, means there is no fallback.
const BMFont::Glyph* BMFont::Fallback(const TextLayout& layout) const
{
    if (layout.replacement == 0)
        return nullptr;
    auto it = mGlyphs.find(layout.replacement);
    return it == mGlyphs.end() ? nullptr : &it->second;
}

// Characters outside 16 bits, or without a glyph, get the fallback, which may be null.
const BMFont::Glyph* BMFont::Find(wchar_t c, const Glyph* fallback) const
{
    if (c < 0 || c > 0xFFFF)
        return fallback;
    auto it = mGlyphs.find(uint16_t(c));
    return it == mGlyphs.end() ? fallback : &it->second;
}

bool BMFont::PageHasPicture(uint32_t page) const { return page < mPages.size() && mPages[page] != nullptr; }

// Breaks text into lines and measures them. committed is the width up to the end of the last word
// before the current run of spaces, pending is that run's width, and word is the current word's
// width, which starts at the indent on a paragraph's first line. breakPos is the space after the
// last committed word; runSpaces counts the spaces of the latest run. Example with no indent, wrap
// 100, glyphs 20 wide and a space 10 wide, text "aaa bbb": the second b makes 60 + 10 + 40 = 110,
// so a line of 3 characters and width 60 closes, and "bbb" starts a new line at 4 with width 40.
void BMFont::LayOut(const std::wstring& text, const TextLayout& layout, Lines& lines, float size[2])
{
    const Glyph* fallback = Fallback(layout);
    const float indent = layout.firstLineIndent;
    const int n = int(text.size());

    int first = 0;
    int breakPos = -1;
    int wordStart = 0;
    int spacesSeen = 0;
    int runSpaces = 0;
    float committed = 0, pending = 0, word = indent;
    bool paragraph = true;
    bool afterSpace = false; // the last placed character was a space
    bool inWord = false;     // the last placed character was a glyph

    auto startLine = [&](int at, float wordWidth, bool beginsParagraph) {
        first = at;
        wordStart = at;
        breakPos = -1;
        spacesSeen = 0;
        runSpaces = 0;
        committed = 0;
        pending = 0;
        word = wordWidth;
        paragraph = beginsParagraph;
        afterSpace = false;
        inWord = false;
    };
    // After a trailing space run with a break on the line, the trailing spaces are left out of
    // both width and count; otherwise everything up to index counts.
    auto closeAtBreak = [&](int index) {
        TextLine line;
        if (afterSpace && breakPos >= first)
        {
            line.width = committed + word;
            line.count = breakPos - first;
        }
        else
        {
            line.width = committed + pending + word;
            line.count = index - first;
        }
        line.first = first;
        line.startOffset = paragraph ? indent : 0.0f;
        lines.Add(line);
    };

    for (int i = 0; i < n; ++i)
    {
        const wchar_t c = text[size_t(i)];
        // A line break closes the line even when it is empty, and the next line starts a new
        // paragraph.
        if (c == wchar_t(layout.lineBreak))
        {
            closeAtBreak(i);
            startLine(i + 1, indent, true);
            continue;
        }
        const Glyph* glyph = Find(c, fallback);
        // A character with neither a glyph nor a fallback takes no width.
        if (!glyph)
            continue;
        if (IsSpace(c))
        {
            if (inWord)
            {
                committed += pending + word;
                word = 0;
                pending = 0;
                breakPos = i;
                runSpaces = 0;
            }
            pending += glyph->xAdvance + layout.letterSpacing;
            ++spacesSeen;
            ++runSpaces;
            afterSpace = true;
            inWord = false;
            continue;
        }
        if (afterSpace)
            wordStart = i;
        // The previous character is taken from the text as it stands, whatever it is, including a
        // space.
        const wchar_t prev = i > 0 ? text[size_t(i - 1)] : 0;
        float kerning = 0;
        if (prev != 0 && prev >= 0 && prev <= 0xFFFF)
        {
            auto k = glyph->kernings.find(uint16_t(prev));
            if (k != glyph->kernings.end())
                kerning = k->second;
        }
        const float advance = glyph->xAdvance + layout.letterSpacing + kerning;
        word += advance;
        afterSpace = false;
        inWord = true;
        if (layout.wrapWidth > 0 && committed + pending + word > layout.wrapWidth)
        {
            TextLine line;
            line.first = first;
            // Breaking at the last space: the line drops its trailing spaces, its spaces exclude
            // the run at the break, and the current word, with its width so far, moves to the new
            // line.
            if (breakPos > first)
            {
                line.width = committed;
                line.count = breakPos - first;
                line.spaces = spacesSeen - runSpaces;
                line.startOffset = paragraph ? indent : 0.0f;
                line.justify = 1;
                lines.Add(line);
                const float carried = word;
                startLine(wordStart, carried, false);
                inWord = true;
            }
            else if (i == first + 1)
            {
                line.width = committed + word;
                line.count = 1;
                lines.Add(line);
                startLine(i, 0.0f, false);
                inWord = true;
            }
            else
            {
                line.width = committed + word - advance;
                line.count = i - first;
                line.startOffset = paragraph ? indent : 0.0f;
                line.justify = 1;
                lines.Add(line);
                startLine(i, glyph->xAdvance + layout.letterSpacing, false);
                inWord = true;
            }
        }
    }
    // Empty text, or a last line with nothing measured, adds no line.
    if (committed + word > 0)
        closeAtBreak(n);

    float width = 0;
    for (int i = 0; i < lines.Size(); ++i)
        width = std::max(width, lines[i].width);
    // With wrapping, the width is the wrap width unless measureToText asks for the widest line.
    if (!layout.measureToText && layout.wrapWidth > 0)
        width = layout.wrapWidth;
    const int count = lines.Size();
    // Zero or one line is a single line height; 3 lines with advance 20, extra spacing 2 and line
    // height 18 give 22 * 2 + 18 = 62.
    const float height = count <= 1 ? GetLineHeight()
                                    : (GetLineAdvance() + layout.extraLineSpacing) * float(count - 1) + GetLineHeight();
    size[0] = width;
    size[1] = height;
}

// Groups the drawable glyphs, in drawing order, into runs on one page; a new run starts on a page
// change or when a run reaches kMaxBatchGlyphs. Spaces, line breaks, glyphless characters and
// pages without a picture are skipped, as DrawLines skips them.
void BMFont::MakeBatches(const std::wstring& text, const TextLayout& layout, Lines& lines, Batches& batches)
{
    const Glyph* fallback = Fallback(layout);
    int counted = 0;
    for (int l = 0; l < lines.Size() && counted < kMaxDrawnGlyphs; ++l)
    {
        const TextLine& line = lines[l];
        for (int i = line.first; i < line.first + line.count && i < int(text.size()) && counted < kMaxDrawnGlyphs;
             ++i)
        {
            const wchar_t c = text[size_t(i)];
            if (c == wchar_t(layout.lineBreak) || IsSpace(c))
                continue;
            const Glyph* glyph = Find(c, fallback);
            if (!glyph || !PageHasPicture(glyph->page))
                continue;
            if (batches.Size() == 0 || batches.Back().page != glyph->page ||
                batches.Back().count >= kMaxBatchGlyphs)
                batches.Add(GlyphBatch{0, glyph->page});
            ++batches.Back().count;
            ++counted;
        }
    }
}

// Measures into size when it is given and draws only when there is a context; with neither, or
// without text or layout, it does nothing and returns HV_OK.
int BMFont::DrawText(Graphics* context, DrawTextParam* body, const std::wstring* text, const TextLayout* layout,
                     float size[2])
{
    if ((!context && !size) || !text || !layout)
        return HV_OK;
    Lines lines;
    float measured[2];
    LayOut(*text, *layout, lines, measured);
    if (size)
    {
        size[0] = measured[0];
        size[1] = measured[1];
    }
    if (!context || lines.Size() == 0)
        return HV_OK;
    return DrawLines(context, body, *text, *layout, lines, measured[0]);
}

// One page run of glyph quads in the streaming caches.
struct BMFont::Batch
{
    Image* page = nullptr;
    ShaderTextured* shader = nullptr;
    SVertex2D* vertices = nullptr;
    uint16_t* indices = nullptr;
    BufferRange<VertexBuffer<SVertex2D>> vertexRange;
    BufferRange<IndexBuffer<unsigned short>> indexRange;
    int left = 0;    // quads reserved and not yet written
    int written = 0; // quads written
};

// Draws the laid-out lines at width: each run from MakeBatches gets reserved cache space, is
// filled quad by quad, and is submitted when full or at the end.
int BMFont::DrawLines(Graphics* context, DrawTextParam* body, const std::wstring& text, const TextLayout& layout,
                      Lines& lines, float width)
{
    Attach(context);
    ShaderTextured* shader = context->mTexturedShader;
    auto* vertexCache = GetVertexCache<SVertex2D>(mRender);
    auto* indexCache = mRender->GetIndexCache16();
    if (!shader || !vertexCache || !indexCache)
        return HV_FAIL;
    SetShader(shader->GetImpl());
    int result = SetProjection(shader);
    if (result != HV_OK)
        return result;
    const float* colour = context->mColor;
    const float tint = context->mTint;

    Batches batches;
    MakeBatches(text, layout, lines, batches);
    const Glyph* fallback = Fallback(layout);
    Batch batch;
    batch.shader = shader;
    int next = 0; // the next batch to open
    float texWidth = 1, texHeight = 1;
    // The first line's top is mFirstLineOffset; each further line moves down by the line advance
    // plus the extra spacing.
    float top = mFirstLineOffset;
    const float lineStep = GetLineAdvance() + layout.extraLineSpacing;

    int drawn = 0;
    for (int l = 0; l < lines.Size() && drawn < kMaxDrawnGlyphs; ++l, top += lineStep)
    {
        const TextLine& line = lines[l];
        const float free = width - line.width;
        float pen = line.startOffset;
        float extraSpace = 0, extraGlyph = 0;
        // Alignment 1 puts the line's end at width and ignores the indent, 2 centres with the
        // shift rounded up, and 3 spreads the free width over the spaces of lines marked justify:
        // free 30 over 3 spaces adds 10 each. With letterJustify and no spaces, it goes between
        // glyphs instead.
        if (layout.alignment == 1)
            pen = free;
        else if (layout.alignment == 2)
            pen = std::ceil(free * 0.5f) + line.startOffset;
        else if (layout.alignment == 3 && line.justify)
        {
            extraSpace = line.spaces > 0 ? free / float(line.spaces) : 0.0f;
            if (layout.letterJustify && line.spaces == 0 && line.count >= 2)
                extraGlyph = free / float(line.count - 1);
        }
        for (int i = line.first; i < line.first + line.count && i < int(text.size()) && drawn < kMaxDrawnGlyphs;
             ++i)
        {
            const wchar_t c = text[size_t(i)];
            if (c == wchar_t(layout.lineBreak))
                continue;
            const Glyph* glyph = Find(c, fallback);
            if (!glyph)
                continue;
            if (IsSpace(c))
            {
                pen += glyph->xAdvance + layout.letterSpacing + extraSpace;
                continue;
            }
            // A glyph on a page without picture only moves the pen, so the
            // drawing keeps the measured layout.
            if (PageHasPicture(glyph->page))
            {
                // A finished run is submitted before the next one opens; running out of runs here
                // means MakeBatches counted fewer glyphs than are being drawn.
                if (batch.left == 0)
                {
                    if (batch.written > 0)
                    {
                        result = Submit(body, batch);
                        if (result != HV_OK)
                            return result;
                    }
                    if (next >= batches.Size())
                        return HV_FAIL;
                    const GlyphBatch& run = batches[next++];
                    batch.page = mPages[run.page];
                    batch.left = run.count;
                    batch.written = 0;
                    // Each glyph takes 4 vertices and 6 indices.
                    result = vertexCache->Reserve(uint32_t(4 * run.count), &batch.vertices, batch.vertexRange);
                    if (result == HV_OK)
                        result = indexCache->Reserve(uint32_t(6 * run.count), &batch.indices, batch.indexRange);
                    if (result != HV_OK)
                        return result;
                    // Page size in pixels, used to normalise the atlas rectangle into texture
                    // coordinates.
                    texWidth = float(batch.page->GetWidth()) * kAppScale;
                    texHeight = float(batch.page->GetHeight()) * kAppScale;
                }
                const float c0[4] = {pen + glyph->xOffset, top + glyph->yOffset, 0, 1};
                // The stored rectangle is divided by the texture scale to return to layout units.
                const float c1[4] = {c0[0] + glyph->width / mTextureScale, c0[1] + glyph->height / mTextureScale, 0,
                                     1};
                const float t0[2] = {glyph->x / texWidth, glyph->y / texHeight};
                const float t1[2] = {(glyph->x + glyph->width) / texWidth, (glyph->y + glyph->height) / texHeight};
                SVertex2D* quad = batch.vertices + 4 * batch.written;
                // Index values are offset by the run's first vertex in the cache, plus four for
                // each quad already written.
                FillQuadVertices(quad, batch.indices + 6 * batch.written,
                                 int(batch.vertexRange.mFirst) + 4 * batch.written, c0, c1, t0, t1);
                FillVertexColour(quad, 4, colour);
                FillVertexTint(quad, 4, tint);
                ++batch.written;
                --batch.left;
                ++drawn;
            }
            // Every non-space glyph moves the pen, drawn or not, plus the per-glyph justify share.
            pen += glyph->xAdvance + layout.letterSpacing + extraGlyph;
        }
    }
    // The last, partly filled run is drawn here.
    return batch.written > 0 ? Submit(body, batch) : HV_OK;
}

// The optional body aligns the vertices before the half-pixel offset; then the page texture, the
// buffers and the state are set, and two triangles are drawn per glyph.
int BMFont::Submit(DrawTextParam* body, Batch& batch)
{
    const unsigned count = unsigned(4 * batch.written);
    int result = body ? body->AlignAndSubmit(batch.vertices, &SVertex2D::Format, count) : HV_OK;
    if (result == HV_OK)
        result = ApplyHalfPixelOffset(batch.vertices, &SVertex2D::Format, count);
    if (result != HV_OK)
        return result;
    batch.shader->SetTexture(batch.page);
    SetVertexBuffer(batch.vertexRange.mBuffer->mImpl);
    SetIndexBuffer(batch.indexRange.mBuffer->mImpl);
    result = ApplyState();
    if (result != HV_OK)
        return result;
    return mRender->DrawIndexedPrimitive(kPrimitiveTriangles, batch.indexRange.mFirst, uint32_t(2 * batch.written),
                                         batch.vertexRange.mFirst, count);
}
} // namespace render
