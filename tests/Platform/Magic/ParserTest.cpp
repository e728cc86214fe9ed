/*
 * Checks the particle-library parser from both sides: texts that must each be refused with a given
 * line and message part, and texts at or inside the bounds that must be read with the right
 * values. Fixed refusal texts are kept as strings in kCases and referred to by position from
 * kRefusals. The cap cases own their texts because they are generated from the limits in Limits.h.
 * Fixed refusals go through both magic::ParseLibrary and the fixture's Open, so the open path is
 * held to the same rules as the parser.
 */
#include "MagicFixture.h"

#include "Platform/Magic/Limits.h"
#include "Platform/Magic/Parser.h"
#include "Xml/BoundedParse.h"

#include <functional>

namespace {

// One row of the fixed refusal table: a test name, the library text, the line the parser must
// report and a fragment its message must contain. The text is a borrowed pointer, so whatever it
// points into must outlive the test run.
struct Refusal {
    const char* what;
    const char* text;
    int line;             // expected line of the message
    const char* message;  // expected part of the message
};

// Line 1 is the root; the body starts on line 2.
std::string Doc(const std::string& body) {
    return "<particles version=\"1\">\n<atlas file=\"a.png\"/>\n" + body + "\n</particles>\n";
}

class ParserRefusal : public MagicTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ParserRefusal, RefusesWithLineAndReason) {
    const Refusal& r = GetParam();
    // A refusal must leave no library, report the expected line and contain the expected reason.
    // The parser's full message is streamed on each failing check so a mismatch shows what it did
    // say.
    magic::ParseResult p = magic::ParseLibrary(r.text);
    EXPECT_EQ(p.library, nullptr);
    EXPECT_EQ(p.line, r.line) << p.Message();
    EXPECT_NE(p.Message().find(r.message), std::string::npos) << p.Message();
    // The same text through the fixture's Open must also come back as 0, so the open path refuses
    // whatever the parser refuses.
    EXPECT_EQ(Open(r.text), 0);
}

// An empty type takes every default, so each case differs from an accepted library only in the one
// thing it tests.
const std::string kType = "<type/>";
// kRefusals points into these strings by position, so a new case goes at the end or every later
// index in kRefusals must shift with it. As namespace-scope objects the strings live for the whole
// run, which keeps those c_str pointers valid.
const std::string kCases[] = {
    "<particles version=\"1\">\n<emitter name=\"a\">\n<type>\n</particles>",
    "<effects version=\"1\"/>",
    "<particles version=\"2\"/>",
    "<particles/>",
    Doc("<emitter name=\"a\">\n<type colr=\"FFFFFFFF\"/></emitter>"),
    Doc("<emitter name=\"a\"><type color0=\"FF00\"/></emitter>"),
    Doc("<emitter name=\"a\"><type color0=\"GG000000\"/></emitter>"),
    Doc("<emitter name=\"a\" interval1=\"500\" interval2=\"500\">" + kType + "</emitter>"),
    Doc("<emitter name=\"a\" interval1=\"500\" interval2=\"100\">" + kType + "</emitter>"),
    Doc("<emitter name=\"a\">\n<type atlas=\"1\"/></emitter>"),
    Doc("<emitter name=\"a\">" + kType + "</emitter>\n<emitter name=\"a\">" + kType + "</emitter>"),
    Doc("<folder name=\"f\"/>\n<folder name=\"f\"/>"),
    "<particles version=\"1\">\n<atlas file=\"b\xC3\xA4.png\"/>\n</particles>",
    "",
    Doc("<emitter>" + kType + "</emitter>"),
    Doc("<folder name=\"\"/>"),
    Doc("<emitter name=\"a/b\">" + kType + "</emitter>"),
    Doc("<folder name=\"..\"/>"),
    Doc("<emitter name=\"a\"><type rate=\"1,5\"/></emitter>"),
    Doc("<emitter name=\"a\"><type life=\"nan\"/></emitter>"),
    Doc("<emitter name=\"a\"><type speed=\"inf\"/></emitter>"),
    Doc("<emitter name=\"a\"><type size_var=\"1\"/></emitter>"),
    Doc("<emitter name=\"a\"><type max=\"0\"/></emitter>"),
    Doc("<emitter name=\"a\"><type max=\"10001\"/></emitter>"),
    Doc("<emitter name=\"a\"><type spread=\"361\"/></emitter>"),
    Doc("<emitter name=\"a\"><type burst=\"2.5\"/></emitter>"),
    Doc("<emitter name=\"a\"><type life=\"0.5\"/></emitter>"),
    Doc("<emitter name=\"a\"><type u1=\"1.5\"/></emitter>"),
    Doc("<emitter name=\"a\"><type intense=\"2\"/></emitter>"),
    Doc("<emitter name=\"a\" seed=\"-1\">" + kType + "</emitter>"),
    Doc("<emitter name=\"a\" shape=\"star\">" + kType + "</emitter>"),
    Doc("<emitter name=\"a\" shape_w=\"-1\">" + kType + "</emitter>"),
    Doc("<emitter name=\"a\" interval1=\"-1\">" + kType + "</emitter>"),
    Doc("<emitter name=\"a\"><type rate=\"5\" rate=\"6\"/></emitter>"),
    Doc("<emitter name=\"a\"></emitter>"),
    Doc("<emitter name=\"a\"><particle/></emitter>"),
    Doc("<emitter name=\"a\"><type><type/></type></emitter>"),
    Doc("<folder name=\"f\"><atlas file=\"c.png\"/></folder>"),
    Doc("<emitter name=\"a\">fire" + kType + "</emitter>"),
    Doc("<atlas/>"),
    Doc("<atlas file=\"\"/>"),
    "<particles version=\"1\"/>\n<particles version=\"1\"/>",
    Doc("<sprite name=\"a\"/>"),
    Doc("<emitter name=\"a\"><type" + [] {
        // Builds xml::kMaxAttributes + 1 attributes with distinct names u0, u1 and so on, since a
        // repeated name is refused as not well-formed XML, as AttributeTwice shows.
        std::string many;
        for (size_t i = 0; i <= xml::kMaxAttributes; ++i) many += " u" + std::to_string(i) + "=\"0\"";
        return many;
    }() + "/></emitter>"),
};

const Refusal kRefusals[] = {
    {"NotXml", kCases[0].c_str(), 3, "not well-formed XML"},
    {"WrongRoot", kCases[1].c_str(), 1, "root element is <effects>"},
    {"Version2", kCases[2].c_str(), 1, "unsupported version '2'"},
    {"NoVersion", kCases[3].c_str(), 1, "has no version"},
    {"UnknownAttribute", kCases[4].c_str(), 4, "unknown attribute 'colr' in <type>"},
    {"ShortColour", kCases[5].c_str(), 3, "'FF00' is not a colour"},
    {"NonHexColour", kCases[6].c_str(), 3, "'GG000000' is not a colour"},
    {"EqualIntervals", kCases[7].c_str(), 3, "interval2 must be at least interval1 + 1"},
    {"BackwardIntervals", kCases[8].c_str(), 3, "interval2 must be at least interval1 + 1"},
    {"AtlasOutOfRange", kCases[9].c_str(), 4, "atlas 1 is not declared"},
    {"DuplicateEmitters", kCases[10].c_str(), 4, "two emitters named 'a'"},
    {"DuplicateFolders", kCases[11].c_str(), 4, "two folders named 'f'"},
    {"NonAsciiAtlas", kCases[12].c_str(), 2, "is not printable ASCII"},
    {"EmptyText", kCases[13].c_str(), 0, "not well-formed XML"},
    {"MissingName", kCases[14].c_str(), 3, "<emitter> has no name"},
    {"EmptyName", kCases[15].c_str(), 3, "<folder> has an empty name"},
    {"SlashInName", kCases[16].c_str(), 3, "contains '/'"},
    {"ParentFolderName", kCases[17].c_str(), 3, "reserved for the parent folder"},
    {"LocaleComma", kCases[18].c_str(), 3, "'1,5' is not a number"},
    {"NaN", kCases[19].c_str(), 3, "'nan' is not a number"},
    {"Infinity", kCases[20].c_str(), 3, "'inf' is not a number"},
    {"SizeVarOne", kCases[21].c_str(), 3, "out of range (0 to below 1)"},
    {"MaxZero", kCases[22].c_str(), 3, "out of range (1 to 10000)"},
    {"MaxTooLarge", kCases[23].c_str(), 3, "out of range (1 to 10000)"},
    {"SpreadTooWide", kCases[24].c_str(), 3, "out of range (0 to 360)"},
    {"FractionalBurst", kCases[25].c_str(), 3, "'2.5' is not a whole number"},
    {"LifeBelowOneMs", kCases[26].c_str(), 3, "out of range (1 to 3600000)"},
    {"UvOutsideAtlas", kCases[27].c_str(), 3, "out of range (0 to 1)"},
    {"FlagTwo", kCases[28].c_str(), 3, "'2' is not 0 or 1"},
    {"NegativeSeed", kCases[29].c_str(), 3, "not an unsigned 32-bit number"},
    {"UnknownShape", kCases[30].c_str(), 3, "'star' is not point, rect, circle or line"},
    {"NegativeShapeSize", kCases[31].c_str(), 3, "out of range"},
    {"NegativeInterval", kCases[32].c_str(), 3, "out of range"},
    {"AttributeTwice", kCases[33].c_str(), 3, "not well-formed XML"},
    {"NoType", kCases[34].c_str(), 3, "emitter 'a' has no <type>"},
    {"UnknownChild", kCases[35].c_str(), 3, "unknown element <particle> in <emitter>"},
    {"NestedType", kCases[36].c_str(), 3, "unknown element <type> in <type>"},
    {"AtlasInFolder", kCases[37].c_str(), 3, "unknown element <atlas> in <folder>"},
    {"TextContent", kCases[38].c_str(), 3, "unexpected text in <emitter>"},
    {"AtlasWithoutFile", kCases[39].c_str(), 3, "<atlas> has no file"},
    {"AtlasEmptyFile", kCases[40].c_str(), 3, "<atlas> has no file"},
    {"TwoRoots", kCases[41].c_str(), 2, "more than one root element"},
    {"UnknownElement", kCases[42].c_str(), 3, "unknown element <sprite> in <particles>"},
    {"AttributesBeyondAnyElement", kCases[43].c_str(), 0, "on line 3 has more than 64 attributes"},
};

// Each row's what becomes the test name, so names must stay unique and use only characters a test
// name allows.
INSTANTIATE_TEST_SUITE_P(Table, ParserRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.what); });

// Bounds on what one library may ask for; each case is one past its bound.
struct CapRefusal {
    // The cap rows own their text as std::string because it is generated when the suite is
    // instantiated, and no static storage holds it.
    const char* what;
    std::string text;
    int line;
    std::string message;
};

// count lines of text made by item(i), one per line.
std::string Lines(int count, const std::function<std::string(int)>& item) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += item(i) + "\n";
    return out;
}

// An emitter with a single default type is the least an emitter needs to be accepted, since NoType
// shows an emitter without <type> is refused.
std::string Emitter(const std::string& name) { return "<emitter name=\"" + name + "\">" + kType + "</emitter>"; }

class ParserCapRefusal : public MagicTest, public ::testing::WithParamInterface<CapRefusal> {};

TEST_P(ParserCapRefusal, RefusesWithLineAndReason) {
    const CapRefusal& r = GetParam();
    magic::ParseResult p = magic::ParseLibrary(r.text.c_str());
    EXPECT_EQ(p.library, nullptr);
    EXPECT_EQ(p.line, r.line) << p.Message();
    EXPECT_NE(p.Message().find(r.message), std::string::npos) << p.Message();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParserCapRefusal,
    ::testing::Values(
        CapRefusal{"Emitters",
                   Doc(Lines(magic::kMaxEmitters + 1, [](int i) { return Emitter("e" + std::to_string(i)); })),
                   3 + magic::kMaxEmitters, "more than 4096 emitters"},
        // Spread over folders, the count is still the library's.
        CapRefusal{"EmittersInFolders",
                   Doc(Lines(magic::kMaxEmitters / 8 + 1,
                             [](int i) {
                                 // Eight emitters per folder across kMaxEmitters / 8 + 1 folders
                                 // gives, with the 4096 the message names, 513 folders and 4104
                                 // emitters. The refusal falls on the last folder's line, 3 + 512.
                                 // The names a to h repeat in every folder, which is allowed
                                 // across folders.
                                 std::string folder = "<folder name=\"f" + std::to_string(i) + "\">";
                                 for (char name = 'a'; name < 'a' + 8; ++name)
                                     folder += Emitter(std::string(1, name));
                                 return folder + "</folder>";
                             })),
                   3 + magic::kMaxEmitters / 8, "more than 4096 emitters"},
        CapRefusal{"Folders",
                   Doc(Lines(magic::kMaxFolders + 1,
                             [](int i) { return "<folder name=\"f" + std::to_string(i) + "\"/>"; })),
                   3 + magic::kMaxFolders, "more than 1024 folders"},
        CapRefusal{"Atlases",
                   Doc(Lines(magic::kMaxAtlases, [](int i) { return "<atlas file=\"" + std::to_string(i) + ".png\"/>"; })),
                   2 + magic::kMaxAtlases, "more than 256 atlases"},
        // The XML reader bounds the nesting that the folder walks recurse through.
        CapRefusal{"FoldersNestedTooDeep",
                   Doc(Lines(1, [](int) {
                       // The folders are opened and never closed, so the reader's depth bound ends
                       // the read and the refusal carries the XML layer's own error name.
                       std::string nested;
                       for (int i = 0; i < 100000; ++i)
                           nested += "<folder name=\"f\">";
                       return nested;
                   })),
                   3, "XML_ELEMENT_DEPTH_EXCEEDED"},
        CapRefusal{"AtlasIndex", Doc("<emitter name=\"a\"><type atlas=\"256\"/></emitter>"), 3, "out of range (0 to 255)"},
        CapRefusal{"Types", Doc("<emitter name=\"a\">\n" + Lines(magic::kMaxTypesPerEmitter + 1, [](int) { return kType; }) + "</emitter>"),
                   4 + magic::kMaxTypesPerEmitter, "more than 64 <type>s"},
        CapRefusal{"PreSimulationOfAnHour",
                   Doc("<emitter name=\"a\" interval1=\"3600000\" interval2=\"3600001\">" + kType + "</emitter>"), 3,
                   "out of range (0 to 60000)"},
        CapRefusal{"PreSimulationBirths",
                   Doc("<emitter name=\"a\" interval1=\"60000\" interval2=\"70000\"><type rate=\"2000\"/></emitter>"), 3,
                   "120000 births before it shows"},
        CapRefusal{"BirthRateOfManyTypes",
                   Doc("<emitter name=\"a\">" + Lines(11, [](int) { return "<type rate=\"10000\"/>"; }) + "</emitter>"), 3,
                   "110000 births a second"},
        CapRefusal{"BurstEveryMillisecond",
                   Doc("<emitter name=\"a\" interval1=\"0\" interval2=\"1\"><type rate=\"0\" burst=\"101\"/></emitter>"),
                   3, "101000 births a second"}),
    [](const auto& info) { return std::string(info.param.what); });

// Ninety levels stay inside the reader's depth bound. Each SetCurrentFolder step into the next "f"
// must succeed, and only after all ninety steps is the innermost emitter loaded by its bare name.
TEST_F(MagicTest, FoldersNestedAsDeepAsTheReaderAllowsAreWalked) {
    std::string nested;
    for (int i = 0; i < 90; ++i)
        nested += "<folder name=\"f\">";
    nested += Emitter("deep");
    for (int i = 0; i < 90; ++i)
        nested += "</folder>";
    int f = Open(Doc(nested));
    ASSERT_GT(f, 0);
    for (int i = 0; i < 90; ++i)
        ASSERT_EQ(Magic_SetCurrentFolder(f, "f"), 1) << i;
    EXPECT_GT(Magic_LoadEmitter(f, "deep"), 0);
}

// Exactly kMaxEmitters emitters: kMaxEmitters - 1 plain ones plus "last", which also sits at the
// 60000 pre-simulation bound and carries kMaxTypesPerEmitter types. Every bound is reached but
// none is passed.
TEST_F(MagicTest, ContentWithinTheBoundsIsRead) {
    const std::string text =
        Doc(Lines(magic::kMaxEmitters - 1, [](int i) { return Emitter("e" + std::to_string(i)); }) +
            "<emitter name=\"last\" interval1=\"60000\" interval2=\"60001\">" +
            Lines(magic::kMaxTypesPerEmitter, [](int) { return "<type rate=\"1\" burst=\"1\"/>"; }) + "</emitter>");
    magic::ParseResult p = magic::ParseLibrary(text.c_str());
    ASSERT_NE(p.library, nullptr) << p.Message();
    // The library's emitter list counts every emitter, whichever folder holds it.
    EXPECT_EQ(p.library->emitters.size(), size_t(magic::kMaxEmitters));
    int f = Open(text);
    EXPECT_GT(Magic_LoadEmitter(f, "e0"), 0);
    EXPECT_GT(Magic_LoadEmitter(f, "last"), 0);
}

// Both the C entry point and the parser must answer null text with no library.
TEST_F(MagicTest, NullTextIsRefused) {
    EXPECT_EQ(Magic_OpenFileInMemory(nullptr), 0);
    EXPECT_EQ(magic::ParseLibrary(nullptr).library, nullptr);
}

// A UTF-8 byte order mark, an XML declaration, and comments before and inside the root must all be
// accepted.
TEST_F(MagicTest, AcceptsByteOrderMarkDeclarationAndComments) {
    std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- fx -->\n"
                       "<particles version=\"1\"><!-- none --><atlas file=\"a.png\"/><emitter name=\"a\"><type/></emitter></particles>\n";
    EXPECT_GT(Open(text), 0);
}

// A folder and an emitter may both be named a, and an emitter a inside the folder and one at the
// top level count as two separate emitters.
TEST_F(MagicTest, SameNameAllowedForFolderAndEmitterAndAcrossFolders) {
    magic::ParseResult p = magic::ParseLibrary(
        "<particles version=\"1\"><atlas file=\"a.png\"/><folder name=\"a\"><emitter name=\"a\"><type/></emitter></folder>"
        "<emitter name=\"a\"><type/></emitter></particles>");
    ASSERT_NE(p.library, nullptr) << p.Message();
    EXPECT_EQ(p.library->emitters.size(), 2u);
}

// Pins the values used when every optional attribute is left out. The default intervals, 0 and
// 1000, already meet the rule that interval2 be at least interval1 + 1.
TEST_F(MagicTest, MissingAttributesTakeTheirDefaults) {
    magic::ParseResult p = magic::ParseLibrary(
        "<particles version=\"1\"><atlas file=\"a.png\"/><emitter name=\"a\"><type/></emitter></particles>");
    ASSERT_NE(p.library, nullptr);
    const magic::EmitterDef& d = p.library->emitters.at(0);
    EXPECT_EQ(d.interval1, 0);
    EXPECT_EQ(d.interval2, 1000);
    EXPECT_EQ(d.seed, 1u);
    EXPECT_EQ(d.shape, magic::Shape::Point);
    const magic::ParticleType& t = d.types.at(0);
    EXPECT_EQ(t.atlas, 0);
    EXPECT_EQ(t.u1, 1.0f);
    EXPECT_EQ(t.v1, 1.0f);
    EXPECT_FALSE(t.intense);
    EXPECT_EQ(t.rate, 10);
    EXPECT_EQ(t.life, 1000);
    EXPECT_EQ(t.speed, 100);
    EXPECT_EQ(t.spread, 360);
    EXPECT_EQ(t.size0, 16);
    EXPECT_EQ(t.size1, 16);
    EXPECT_EQ(t.color0, 0xFFFFFFFFu);
    EXPECT_EQ(t.color1, 0x00FFFFFFu);
    EXPECT_EQ(t.max, 500);
}

// One value of each kind: a fractional interval, an exponent form read as 1000, the largest
// unsigned 32-bit seed, a named shape, a second atlas index, a flag, and a mixed-case hex colour
// that reads as 0x80A0B0C0. Atlas files keep their text as written, folder part included.
TEST_F(MagicTest, ReadsEveryValueKind) {
    magic::ParseResult p = magic::ParseLibrary(
        "<particles version=\"1\"><atlas file=\"x.png\"/><atlas file=\"dir/y.png\"/>"
        "<emitter name=\"a\" interval1=\"12.5\" interval2=\"1e3\" seed=\"4294967295\" shape=\"circle\" shape_w=\"3\">"
        "<type atlas=\"1\" u0=\"0.25\" intense=\"1\" size_var=\"0.5\" color0=\"80a0B0c0\" gravity_y=\"-9.5\"/>"
        "</emitter></particles>");
    ASSERT_NE(p.library, nullptr) << p.Message();
    const magic::EmitterDef& d = p.library->emitters.at(0);
    EXPECT_EQ(d.interval1, 12.5);
    EXPECT_EQ(d.interval2, 1000);
    EXPECT_EQ(d.seed, 4294967295u);
    EXPECT_EQ(d.shape, magic::Shape::Circle);
    EXPECT_EQ(d.types[0].atlas, 1);
    EXPECT_EQ(d.types[0].u0, 0.25f);
    EXPECT_TRUE(d.types[0].intense);
    EXPECT_EQ(d.types[0].sizeVar, 0.5);
    EXPECT_EQ(d.types[0].color0, 0x80A0B0C0u);
    EXPECT_EQ(d.types[0].gravityY, -9.5);
    EXPECT_EQ(p.library->atlases, (std::vector<std::string>{"x.png", "dir/y.png"}));
}

// The text ReadSample returns must be non-empty, must parse, and must declare two atlases.
TEST_F(MagicTest, SampleLibraryParses) {
    std::string text = ReadSample();
    ASSERT_FALSE(text.empty());
    magic::ParseResult p = magic::ParseLibrary(text.c_str());
    ASSERT_NE(p.library, nullptr) << p.Message();
    EXPECT_EQ(p.library->atlases.size(), 2u);
}

}  // namespace
