/*
 * Checks the bitmap font: parsing its XML description, the glyph metrics and kerning it keeps,
 * text layout and loading a font with its page pictures through the data root. MakeFnt builds a
 * six-glyph description from FntOptions, and each parse case changes one option to reach one rule
 * of the reader. LoadedFont parses the default description once and shares it with every layout
 * test. Measure lays text out and also checks that DrawText's measure-only path and a measuring
 * text record return the same width and height. The BMFontFile tests write .fnt and PNG files into
 * the fixture's folder and call Init, SetRender, DoLoad and DoUnLoad in that order.
 */
#include "Core/File/FileTestSupport.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DrawTextParam.h"
#include "PictureFixtures.h"
#include "RecordingRender.h"
#include "Core/Base/TextEncoding.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Default values give a description that parses; each field is the raw text put into the XML, so a
// case can make it empty, wrong or out of range.
struct FntOptions
{
    std::string charset = "charset=\"\"";
    std::string unicode = "1";
    std::string padding = "0,0,0,0";
    // Alpha 0 and red, green and blue 4, the only channel setup the parse cases accept.
    std::string channels = "packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"";
    std::string pages = "1";
    std::string pageId = "0";
    std::string kerningSecond = "86";
    std::string spacing = "1,1";
    std::string lineHeight = "22";
    std::string extraChars;    // after the six glyphs
    std::string extraKernings; // after A->V
    std::string extraMarkup;   // inside <font>, ignored by the reader
    // When false, no common element is written, which the reader refuses.
    bool common = true;
    // When false, the pages element is written empty, with no page entry.
    bool pageElement = true;
};

// Every glyph is 8x16 at y 0, offset by (1, 2), on page 0 with channel 15; only its id, x and
// advance vary.
std::string Char(int id, int x, int advance)
{
    return "<char id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x) +
           "\" y=\"0\" width=\"8\" height=\"16\" xoffset=\"1\" yoffset=\"2\" xadvance=\"" + std::to_string(advance) +
           "\" page=\"0\" chnl=\"15\"/>";
}

// A char element with one attribute's value replaced.
std::string CharWith(const std::string& attribute, const std::string& value)
{
    // A 'z' glyph at x 60. The search includes the leading space and the equals sign, so "x" finds
    // x= and not xoffset=; adding 3 skips the space, the equals sign and the opening quote, and
    // the replaced length runs to the closing quote.
    std::string c = Char('z', 60, 10);
    const size_t at = c.find(" " + attribute + "=\"") + attribute.size() + 3;
    c.replace(at, c.find('"', at) - at, value);
    return c;
}

std::string Kerning(unsigned first, unsigned second, const std::string& amount)
{
    return "<kerning first=\"" + std::to_string(first) + "\" second=\"" + std::to_string(second) + "\" amount=\"" +
           amount + "\"/>";
}

// count copies of item; a count of 0 gives an empty string.
std::string Repeated(const std::string& item, int count)
{
    std::string out;
    out.reserve(item.size() * size_t(count));
    for (int i = 0; i < count; ++i)
        out += item;
    return out;
}

// 'a' and 'A'/'V' advance 10, the space 10, 'W' 150, 'r' (replacement) 10; kerning A->V -2.
std::string MakeFnt(const FntOptions& o = {})
{
    std::string s = "<?xml version=\"1.0\"?><font><info face=\"Test\" size=\"20\" bold=\"0\" italic=\"0\" " +
                    o.charset + " unicode=\"" + o.unicode + "\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"" +
                    o.padding + "\" spacing=\"" + o.spacing + "\" outline=\"0\"/>" + o.extraMarkup;
    if (o.common)
        s += "<common lineHeight=\"" + o.lineHeight + "\" base=\"16\" scaleW=\"256\" scaleH=\"256\" pages=\"" +
             o.pages + "\" " + o.channels + "/>";
    s += o.pageElement ? "<pages><page id=\"" + o.pageId + "\" file=\"page0.png\"/></pages>" : "<pages/>";
    // The count attribute stays 6 even when extraChars adds glyphs.
    s += "<chars count=\"6\">";
    s += Char(32, 0, 10) + Char('a', 10, 10) + Char('A', 20, 10) + Char('V', 30, 10) + Char('W', 40, 150) +
         Char('r', 50, 10) + o.extraChars;
    // The single default kerning pair has first 65 ('A') and, by default, second 86 ('V'), with
    // amount -2.
    s += "</chars><kernings count=\"1\"><kerning first=\"65\" second=\"" + o.kerningSecond + "\" amount=\"-2\"/>" +
         o.extraKernings + "</kernings></font>";
    return s;
}

render::BMFont& LoadedFont()
{
    // Parsed once on the first call and kept for the whole run; each call still reports a failed
    // parse.
    static render::BMFont font;
    static bool loaded = font.ParseDescription(MakeFnt().c_str()) == HV_OK;
    EXPECT_TRUE(loaded);
    return font;
}

struct Measured
{
    float width, height;
    std::vector<render::BMFont::TextLine> lines;
};

Measured Measure(const std::wstring& text, const render::TextLayout& layout)
{
    auto lines = std::make_unique<render::BMFont::Lines>();
    // Preset to -1 so a size left unwritten cannot match a real measurement.
    float size[2] = {-1, -1};
    LoadedFont().LayOut(text, layout, *lines, size);
    Measured m{size[0], size[1], {}};
    for (int i = 0; i < lines->Size(); ++i)
        m.lines.push_back((*lines)[i]);
    // The measure-only path of DrawText agrees with the layout.
    float drawn[2] = {-1, -1};
    EXPECT_EQ(LoadedFont().DrawText(nullptr, nullptr, &text, &layout, drawn), HV_OK);
    EXPECT_EQ(drawn[0], size[0]);
    EXPECT_EQ(drawn[1], size[1]);
    // So does a measuring record.
    float recorded[2] = {-1, -1};
    {
        // The braces end the record before its outputs are read: the checks expect the width and
        // height written by then.
        auto record = LoadedFont().Text(text);
        record->GetLayout() = layout;
        record->SetWidthOut(&recorded[0]);
        record->SetHeightOut(&recorded[1]);
    }
    EXPECT_EQ(recorded[0], size[0]);
    EXPECT_EQ(recorded[1], size[1]);
    return m;
}

render::TextLayout Wrap(float width, float indent = 0)
{
    render::TextLayout l;
    l.wrapWidth = width;
    l.firstLineIndent = indent;
    return l;
}
} // namespace

TEST(BMFontLoad, DescriptionTable)
{
    // Applies one change to the default options and builds the description from them.
    auto with = [](auto change) {
        FntOptions o;
        change(o);
        return MakeFnt(o);
    };
    // The page-id case is refused because with one page only id 0 is valid. The kerning case names
    // 66, a glyph the font lacks. With 1000 pages the parse fails, with 256 it succeeds. An
    // advance of -1024 is accepted but an x offset of -1025 is not.
    struct Case
    {
        const char* name;
        std::string xml;
        bool ok;
    } cases[] = {
        {"valid", MakeFnt(), true},
        {"chasrset only", with([](FntOptions& o) { o.charset = "chasrset=\"ANSI\""; }), true},
        {"no charset", with([](FntOptions& o) { o.charset = ""; }), false},
        {"unicode 0", with([](FntOptions& o) { o.unicode = "0"; }), false},
        {"alphaChnl 1", with([](FntOptions& o) {
             o.channels = "packed=\"0\" alphaChnl=\"1\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"";
         }),
         false},
        {"redChnl 0", with([](FntOptions& o) {
             o.channels = "packed=\"0\" alphaChnl=\"0\" redChnl=\"0\" greenChnl=\"4\" blueChnl=\"4\"";
         }),
         false},
        {"missing blueChnl", with([](FntOptions& o) {
             o.channels = "packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\"";
         }),
         false},
        {"three-value padding", with([](FntOptions& o) { o.padding = "1,2,3"; }), false},
        {"page id at count", with([](FntOptions& o) { o.pageId = "1"; }), false},
        {"kerning on missing glyph", with([](FntOptions& o) { o.kerningSecond = "66"; }), false},
        {"no common", with([](FntOptions& o) { o.common = false; }), false},
        {"pages 1000", with([](FntOptions& o) { o.pages = "1000"; }), false},
        {"pages 256", with([](FntOptions& o) { o.pages = "256"; }), true},
        {"not xml", "<font><info", false},
        {"advance 3e38", with([](FntOptions& o) { o.extraChars = CharWith("xadvance", "3e38"); }), false},
        {"advance nan", with([](FntOptions& o) { o.extraChars = CharWith("xadvance", "nan"); }), false},
        {"advance at the bound", with([](FntOptions& o) { o.extraChars = CharWith("xadvance", "-1024"); }), true},
        {"x offset far left", with([](FntOptions& o) { o.extraChars = CharWith("xoffset", "-1025"); }), false},
        {"y offset inf", with([](FntOptions& o) { o.extraChars = CharWith("yoffset", "inf"); }), false},
        {"width 1e9", with([](FntOptions& o) { o.extraChars = CharWith("width", "1e9"); }), false},
        {"negative height", with([](FntOptions& o) { o.extraChars = CharWith("height", "-1"); }), false},
        {"x past the largest page", with([](FntOptions& o) { o.extraChars = CharWith("x", "16385"); }), false},
        {"line height 1e30", with([](FntOptions& o) { o.lineHeight = "1e30"; }), false},
        {"spacing 1e30", with([](FntOptions& o) { o.spacing = "1e30,1"; }), false},
        {"kerning amount 3e38", with([](FntOptions& o) { o.extraKernings = Kerning('a', 'V', "3e38"); }), false},
        {"kerning of a character above 16 bits",
         with([](FntOptions& o) { o.extraKernings = Kerning(0x10041, 'V', "-1") + Kerning('A', 0x10056, "-1"); }),
         true},
        {"most kerning pairs",
         with([](FntOptions& o) { o.extraKernings = Repeated(Kerning('a', 'V', "1"), render::BMFont::kMaxKerningPairs - 1); }),
         true},
        {"one kerning pair too many",
         with([](FntOptions& o) { o.extraKernings = Repeated(Kerning('a', 'V', "1"), render::BMFont::kMaxKerningPairs); }),
         false},
        {"too many chars",
         with([](FntOptions& o) { o.extraChars = Repeated(Char('z', 60, 10), render::BMFont::kMaxChars - 5); }), false},
        {"nested 100000 deep", with([](FntOptions& o) { o.extraMarkup = Repeated("<pad>", 100000); }), false},
        {"markup past the bound",
         with([](FntOptions& o) {
             o.extraMarkup = Repeated("<pad/>", render::BMFont::kMaxChars + render::BMFont::kMaxKerningPairs + 400);
         }),
         false},
    };
    for (auto& c : cases)
    {
        // A fresh font per case, so a half-filled font from a failed case cannot affect the next.
        render::BMFont font;
        EXPECT_EQ(font.ParseDescription(c.xml.c_str()) == HV_OK, c.ok) << c.name;
    }
}

TEST(BMFontLoad, ReadsMetricsGlyphsAndKerning)
{
    render::BMFont& font = LoadedFont();
    EXPECT_EQ(font.GetLineHeight(), 20.0f); // from info "size"
    EXPECT_EQ(font.GetBase(), 16.0f);
    // Descent is the line height 20 less the base 16.
    EXPECT_EQ(font.GetDescent(), 4.0f);
    EXPECT_EQ(font.GetPageCount(), 1u);
    EXPECT_EQ(font.GetPageFiles()[0], "page0.png");
    const auto& v = font.GetGlyphs().at('V');
    EXPECT_EQ(v.x, 30.0f);
    EXPECT_EQ(v.yOffset, 2.0f);
    EXPECT_EQ(v.channel, 15u);
    // Kerning is stored on the second glyph, keyed by the first: the A->V pair sits on 'V' under
    // 'A'.
    EXPECT_EQ(v.kernings.at('A'), -2.0f);
    EXPECT_TRUE(font.HasGlyph(uint16_t('a')));
    EXPECT_FALSE(font.HasGlyph(uint16_t('b')));
    EXPECT_TRUE(font.HasGlyph(L'a'));
    EXPECT_FALSE(font.HasGlyph(wchar_t(0x1F600)));
    EXPECT_FALSE(font.HasGlyph(wchar_t(0x10061))); // not 'a' by its low 16 bits
}

// Ids above 16 bits are glyphs the font cannot hold: they neither replace
// nor add a letter, and their kerning moves nothing.
TEST(BMFontLoad, CharactersAboveSixteenBitsAreMissingGlyphs)
{
    FntOptions o;
    o.extraChars = Char(0x10000 + 'a', 70, 99) + Char(0x10000 + 'b', 80, 99);
    o.extraKernings = Kerning(0x10000 + 'A', 'V', "-7");
    render::BMFont font;
    ASSERT_EQ(font.ParseDescription(MakeFnt(o).c_str()), HV_OK);
    // The id 0x10000 + 'a', with advance 99 at x 70, must not overwrite 'a', which keeps advance
    // 10 and x 10.
    EXPECT_EQ(font.GetGlyphs().at('a').xAdvance, 10.0f);
    EXPECT_EQ(font.GetGlyphs().at('a').x, 10.0f);
    EXPECT_FALSE(font.HasGlyph(uint16_t('b')));
    EXPECT_EQ(font.GetGlyphs().at('V').kernings.at('A'), -2.0f);
    // Still only the six glyphs of the base description.
    EXPECT_EQ(font.GetGlyphs().size(), 6u);
}

TEST(BMFontLayout, WrapsAtSpaces)
{
    const Measured m = Measure(L"aaaa aaaa aaaa", Wrap(100));
    ASSERT_EQ(m.lines.size(), 2u);
    EXPECT_EQ(m.lines[0].width, 90.0f);
    EXPECT_EQ(m.lines[0].count, 9);
    EXPECT_EQ(m.lines[0].spaces, 1);
    EXPECT_EQ(m.lines[0].justify, 1);
    EXPECT_EQ(m.lines[1].first, 10);
    EXPECT_EQ(m.lines[1].width, 40.0f);
    EXPECT_EQ(m.width, 90.0f);
    EXPECT_EQ(m.height, 40.0f);
}

TEST(BMFontLayout, BreaksOverlongWords)
{
    // Ten of the thirteen glyphs fill 100 exactly; the remaining three make a 30-wide line.
    const Measured m = Measure(L"aaaaaaaaaaaaa", Wrap(100));
    ASSERT_EQ(m.lines.size(), 2u);
    EXPECT_EQ(m.lines[0].count, 10);
    EXPECT_EQ(m.lines[0].width, 100.0f);
    EXPECT_EQ(m.lines[1].first, 10);
    EXPECT_EQ(m.lines[1].width, 30.0f);

    // The overflowing glyph is the line's second character: the first stands alone.
    const Measured second = Measure(L"aW", Wrap(100));
    ASSERT_GE(second.lines.size(), 1u);
    EXPECT_EQ(second.lines[0].count, 1);
    EXPECT_EQ(second.lines[0].width, 160.0f);
    EXPECT_EQ(second.lines[0].justify, 0);
}

TEST(BMFontLayout, IndentOnlyOnParagraphFirstLines)
{
    // The indent of 5 counts in the width: "aaaa aaaa" gives 5 + 90 = 95, and the new paragraph's
    // "aa" gives 5 + 20 = 25.
    const Measured m = Measure(L"aaaa aaaa aaaa\naa", Wrap(100, 5));
    ASSERT_EQ(m.lines.size(), 3u);
    EXPECT_EQ(m.lines[0].startOffset, 5.0f);
    EXPECT_EQ(m.lines[0].width, 95.0f);
    EXPECT_EQ(m.lines[1].startOffset, 0.0f);
    EXPECT_EQ(m.lines[2].startOffset, 5.0f);
    EXPECT_EQ(m.lines[2].width, 25.0f);
    // Wrapped lines may be justified; lines ended by a break and the paragraph's last may not.
    EXPECT_EQ(m.lines[0].justify, 1);
    EXPECT_EQ(m.lines[1].justify, 0);
    EXPECT_EQ(m.lines[2].justify, 0);
}

TEST(BMFontLayout, EmptyTextAndSizes)
{
    struct Case
    {
        std::wstring text;
        render::TextLayout layout;
        float width, height;
    } cases[] = {
        {L"", Wrap(0), 0, 20},
        {L"", Wrap(0, 5), 5, 20},
        {L"AV", Wrap(0), 18, 20},      // kerning counts in the width
        {L"a?a", Wrap(0), 20, 20},     // missing character skipped
        {L"a\U0001F600a", Wrap(0), 20, 20},
        {L"a\na", Wrap(0), 10, 40},
    };
    render::TextLayout replaced;
    replaced.replacement = 'r';
    for (auto& c : cases)
    {
        const Measured m = Measure(c.text, c.layout);
        EXPECT_EQ(m.width, c.width) << c.text.size();
        EXPECT_EQ(m.height, c.height) << c.text.size();
    }
    // With 'r' as the replacement, the missing glyph adds 10 more, giving 30.
    EXPECT_EQ(Measure(L"a?a", replaced).width, 30.0f);
    EXPECT_EQ(Measure(L"a\U0001F600a", replaced).width, 30.0f);
    render::TextLayout fixedWidth = Wrap(300);
    // With measureToText off, the width reported is the wrap width, 300, not the 20 of the text.
    fixedWidth.measureToText = 0;
    EXPECT_EQ(Measure(L"aa", fixedWidth).width, 300.0f);
    render::TextLayout spaced;
    spaced.extraLineSpacing = 3;
    spaced.letterSpacing = 1;
    const Measured s = Measure(L"aa\naa\na", spaced);
    // A letter spacing of 1 is added per glyph: "aa" is 2 * 11 = 22. The extra 3 of line spacing
    // goes on each line but the last: 23 + 23 + 20.
    EXPECT_EQ(s.width, 22.0f);
    EXPECT_EQ(s.height, 2 * 23.0f + 20.0f);
}

TEST(BMFontLayout, BeyondTheFixedLineArray)
{
    std::wstring text;
    // 1100 lines of "a\n" and a last "aaa" give 1101 lines; the last starts at 1100 * 2 = 2200 and
    // is 30 wide.
    for (int i = 0; i < 1100; ++i)
        text += L"a\n";
    text += L"aaa";
    const Measured m = Measure(text, Wrap(0));
    ASSERT_EQ(m.lines.size(), 1101u);
    EXPECT_EQ(m.lines[1100].first, 2200);
    EXPECT_EQ(m.lines[1100].width, 30.0f);
    EXPECT_EQ(m.height, 1100 * 20.0f + 20.0f);
}

namespace
{
class BMFontFile : public hvtest::DataRootTest
{
};
} // namespace

TEST_F(BMFontFile, LoadsTheDescriptionThroughTheFileManager)
{
    rendertest::RecordingRender render;
    ASSERT_EQ(render.Init(), HV_OK);
    const auto png = fixtures::MakePng(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
    // The page picture sits next to main.fnt; nopage.fnt is written into a folder without one.
    dir.Write("fonts/main.fnt", MakeFnt());
    dir.Write("fonts/page0.png", std::string(png.begin(), png.end()));
    // The first 200 characters only, so the XML is cut off and fails to parse.
    dir.Write("fonts/cut.fnt", MakeFnt().substr(0, 200));
    dir.Write("lost/nopage.fnt", MakeFnt());
    struct Case
    {
        const wchar_t* name;
        bool withRender;
        bool ok;
        bool parsed;
    } cases[] = {
        {L"fonts/main", true, true, true},
        {L"fonts/cut", true, false, false},
        {L"fonts/none", true, false, false},
        {L"lost/nopage", true, false, true}, // its page picture is missing
        {L"fonts/main", false, false, true}, // no renderer to load the page with
    };
    for (auto& c : cases)
    {
        render::BMFont font;
        ASSERT_EQ(font.Init(c.name), HV_OK);
        if (c.withRender)
            font.SetRender(&render);
        EXPECT_EQ(font.DoLoad() == HV_OK, c.ok) << c.ok;
        EXPECT_EQ(font.HasGlyph(uint16_t('V')), c.parsed);
        EXPECT_EQ(font.GetPageCount(), c.parsed ? 1u : 0u);
        // Unloading drops the pages whether or not the load succeeded.
        font.DoUnLoad();
        EXPECT_EQ(font.GetPageCount(), 0u);
    }
}

// A font without a page picture would draw every text invisible: its load
// fails, with a log line, so the game names it as damaged.
TEST_F(BMFontFile, AFontWithoutPagesFailsItsLoad)
{
    rendertest::RecordingRender render;
    ASSERT_EQ(render.Init(), HV_OK);
    const auto png = fixtures::MakePng(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
    dir.Write("fonts/page0.png", std::string(png.begin(), png.end()));
    FntOptions none;
    // none declares zero pages and no page entry; unfilled keeps the default of one page but
    // writes the pages element empty.
    none.pages = "0";
    none.pageElement = false;
    FntOptions unfilled;
    unfilled.pageElement = false;
    dir.Write("fonts/none.fnt", MakeFnt(none));
    dir.Write("fonts/unfilled.fnt", MakeFnt(unfilled));
    hvtest::CaptureLog();
    for (const wchar_t* name : {L"fonts/none", L"fonts/unfilled"})
    {
        SCOPED_TRACE(base::WideToUtf8(name));
        hvtest::LogLines().clear();
        render::BMFont font;
        ASSERT_EQ(font.Init(name), HV_OK);
        font.SetRender(&render);
        EXPECT_EQ(font.DoLoad(), HV_FAIL);
        EXPECT_EQ(hvtest::CountLogLinesWith(std::wstring(name) + L" has no pages"), 1);
    }
}
