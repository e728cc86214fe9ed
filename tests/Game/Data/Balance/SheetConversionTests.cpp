// Balance sheets into "unit" elements: header, cells, decimal commas, line
// ends and the one-level nesting by "parent".
#include "Game/Data/ConvertSheetToXml.h"

#include "Core/Base/TextEncoding.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>
#include <tinyxml2.h>

namespace
{
// The section's rows as "{name=value,...}" in attribute order, children in
// "(...)" right after their row.
std::string Describe(const tinyxml2::XMLElement* parent)
{
    // Each row becomes "{name=value,...}" with its attributes in document order. Children are
    // described by recursion in parentheses right after their row, so one level of nesting reads
    // as "{id=1,parent=-1}({id=2,parent=1})".
    std::string text;
    for (const tinyxml2::XMLElement* row = parent->FirstChildElement(); row != nullptr;
         row = row->NextSiblingElement())
    {
        // An element with a tag other than "unit" is marked, so a wrong tag fails the string
        // comparison instead of looking like a good row.
        text += std::string(row->Name()) == "unit" ? "{" : "<wrong tag>{";
        for (const tinyxml2::XMLAttribute* a = row->FirstAttribute(); a != nullptr; a = a->Next())
        {
            text += a->Name();
            text += "=";
            text += a->Value();
            // A comma goes only between attributes, never after the last one, e.g.
            // "{id=7,strength=3.5}".
            if (a->Next() != nullptr)
                text += ",";
        }
        text += "}";
        if (row->FirstChildElement() != nullptr)
            text += "(" + Describe(row) + ")";
    }
    return text;
}

// Each call starts from a fresh document with an empty "towers" section, so no rows carry over
// between cases. The message BuildSheetXml returns is not checked here, only the tree it builds.
std::string Convert(const std::string& sheet)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* section = doc.NewElement("towers");
    doc.InsertEndChild(section);
    BuildSheetXml(sheet, section, &doc);
    return Describe(section);
}

// The label names the generated test, the sheet is the input text, and the tree is the expected
// Describe string.
struct SheetCase
{
    const char* label;
    const char* sheet;
    const char* tree;
};

// gtest prints a failing parameter by its label instead of dumping the raw sheet bytes.
void PrintTo(const SheetCase& c, std::ostream* os)
{
    *os << c.label;
}

class SheetCases : public testing::TestWithParam<SheetCase>
{
};

TEST_P(SheetCases, BuildsTree)
{
    EXPECT_EQ(Convert(GetParam().sheet), GetParam().tree);
}

// Nesting is one level by parent id. In "parent_is_later_row" the parent row comes after row 2, so
// row 2 stays at the top. In "parent_is_nested_row" row 3 names row 2, which is itself a child, so
// row 3 stays at the top. In "row_without_id_counts_as_zero" the empty id matches parent 0, so row
// 5 nests under it.
const SheetCase kCases[] = {
    {"decimal_comma", "id;strength\n7;3,5\n", "{id=7,strength=3.5}"},
    {"crlf_and_blank_crlf_lines", "id;parent\r\n\r\n1;-1\r\n  \r\n2;1\r\n", "{id=1,parent=-1}({id=2,parent=1})"},
    {"blank_lines_before_header", "\n \t\n\nid;r\n1;2\n", "{id=1,r=2}"},
    {"header_cells_trimmed", " id ;\tr\t; special\n1;2;big gun\n", "{id=1,r=2,special=big gun}"},
    {"cells_trimmed_inner_blanks_kept", "id;psd\n 1 ;  towers/a b \n", "{id=1,psd=towers/a b}"},
    {"repeated_header_later_column_wins", "id;r;r\n1;2;3\n", "{id=1,r=3}"},
    {"empty_cell_kept_as_empty_value", "id;r;cost\n1;;5\n", "{id=1,r=,cost=5}"},
    {"parent_is_later_row", "id;parent\n2;1\n1;-1\n", "{id=2,parent=1}{id=1,parent=-1}"},
    {"parent_is_nested_row", "id;parent\n1;-1\n2;1\n3;2\n", "{id=1,parent=-1}({id=2,parent=1}){id=3,parent=2}"},
    {"parent_minus_one", "id;parent\n1;-1\n", "{id=1,parent=-1}"},
    {"parent_empty", "id;parent\n0;-1\n1;\n", "{id=0,parent=-1}{id=1,parent=}"},
    {"parent_not_a_number", "id;parent\n0;-1\n1;x\n", "{id=0,parent=-1}{id=1,parent=x}"},
    {"parent_absent_column", "id\n0\n1\n", "{id=0}{id=1}"},
    {"row_without_id_counts_as_zero", "id;parent\n;-1\n5;0\n", "{id=,parent=-1}({id=5,parent=0})"},
    {"more_cells_than_header", "id;r\n1;2;3;4;5\n", "{id=1,r=2}"},
    {"fewer_cells_than_header", "id;r;cost\n1\n", "{id=1}"},
    {"header_only", "id;r\n", ""},
    {"empty_text", "", ""},
    {"blanks_only", " \t\r\n\r\n", ""},
};

// gtest requires these test names to be unique and made only of letters, digits and underscores,
// so every label in the table must be too.
INSTANTIATE_TEST_SUITE_P(Table, SheetCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.label); });

// Random bytes split into rows and cells like any text; a header without
// "id" is no balance sheet's. Either is refused before a row is built.
TEST(SheetConversion, BytesThatAreNoSheetAreRefusedWhole)
{
    struct Case
    {
        const char* what;
        std::string sheet;
        const wchar_t* why;
    };
    // The byte lengths are given explicitly so that the embedded NUL is kept. In the second case
    // "id;r\n" is 5 bytes and "1;2" is 3 more, so the NUL sits at offset 8.
    const Case cases[] = {
        {"random bytes", std::string("\xd3\x1f;\x87\n\x02;9\n", 9), L"byte 31 at offset 1 is not text"},
        {"a NUL byte in a row", std::string("id;r\n1;2\0\n", 10), L"byte 0 at offset 8 is not text"},
        {"a header without id", "cost;r\n70;180\n", L"no \"id\" column"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* section = doc.NewElement("towers");
        doc.InsertEndChild(section);
        const std::wstring why = BuildSheetXml(c.sheet, section, &doc);
        // The message is a wide string; it is searched for the expected part and printed as UTF-8
        // on failure.
        EXPECT_NE(why.find(c.why), std::wstring::npos) << base::WideToUtf8(why);
        // Refused whole: the section has no child at all, not even the rows before the bad byte.
        EXPECT_EQ(section->FirstChildElement(), nullptr);
    }
}

TEST(SheetConversion, ALastRowShortOfCellsIsTold)
{
    // Only a last row with fewer cells than the header is reported, here 2 of 3.
    EXPECT_EQ(FindShortLastRow("id;r;cost\n1;2;3\n2;5\n"), L"its last row has 2 of the header's 3 cells (cut short?)");
    // Short rows before the last are the sheet's own style.
    EXPECT_EQ(FindShortLastRow("id;r;cost\n1\n2;5;7\n"), L"");
    // Extra cells are not a short row.
    EXPECT_EQ(FindShortLastRow("id;r\n1;2;3\n"), L"");
    // A sheet with only a header, and empty text, have no last row to report.
    EXPECT_EQ(FindShortLastRow("id;r\n"), L"");
    EXPECT_EQ(FindShortLastRow(""), L"");
}

TEST(SheetConversion, ReadsFileWithByteOrderMarkThroughFileSystem)
{
    hvtest::TempFolder folder;
    // The three leading bytes are the UTF-8 byte order mark. The expected tree starts with "id",
    // so the mark must not end up in the header name, and the CRLF ends must not end up in the
    // cells.
    folder.Write("nq/towers_sheet.csv", "\xEF\xBB\xBFid;parent\r\n10000;-1\r\n10001;10000\r\n");
    hvtest::CurrentDirectory inside(folder.Folder());
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* section = doc.NewElement("towers");
    doc.InsertEndChild(section);
    // The relative path resolves inside the temporary folder only while `inside` is alive.
    ConvertSheetToXml("nq/towers_sheet.csv", section, &doc);
    EXPECT_EQ(Describe(section), "{id=10000,parent=-1}({id=10001,parent=10000})");
}

TEST(SheetConversion, MissingFileAddsNothing)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory inside(folder.Folder());
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* section = doc.NewElement("ammo");
    doc.InsertEndChild(section);
    // The file does not exist, so the section stays empty.
    ConvertSheetToXml("nq/ammo_sheet.csv", section, &doc);
    EXPECT_EQ(section->FirstChildElement(), nullptr);
}

TEST(SheetConversion, FindSheetRowByIdTakesFirstDirectChild)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<s><unit id="3"><unit id="4"/></unit><unit/><unit id="3" x="second"/></s>)"),
              tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* section = doc.RootElement();
    // Of the two rows with id 3, the first in document order is returned.
    EXPECT_EQ(FindSheetRowById(3, section), section->FirstChildElement());
    EXPECT_EQ(FindSheetRowById(4, section), nullptr); // not a direct child
    // A unit with no id attribute matches id 0.
    EXPECT_EQ(FindSheetRowById(0, section), section->FirstChildElement()->NextSiblingElement());
}
} // namespace

// A sheet beyond the limits is refused whole, before a row is built: a grown
// sheet would otherwise cost minutes and gigabytes.
TEST(SheetConversion, ASheetBeyondTheLimitsIsRefusedWhole)
{
    // Every row has parent -1, so none nest and the count of top-level rows equals the number of
    // rows written.
    const auto rows = [](size_t count) {
        std::string sheet = "id;parent\n";
        for (size_t i = 0; i < count; ++i)
            sheet += std::to_string(i + 1) + ";-1\n";
        return sheet;
    };
    // Only the header grows. The single data row has just the id cell, so one row is built.
    const auto columns = [](size_t count) {
        std::string header = "id";
        for (size_t i = 1; i < count; ++i)
            header += ";c" + std::to_string(i);
        return header + "\n1\n";
    };
    struct Case
    {
        const char* what;
        std::string sheet;
        const wchar_t* why; // empty: read
        size_t rows;
    };
    // "too large" puts kMaxSheetBytes bytes into one cell, so with the header and separators the
    // file exceeds the limit. The "at the limit" cases expect no message and every row built.
    const std::vector<Case> cases = {
        {"too large", "id\n1;" + std::string(kMaxSheetBytes, 'x') + "\n", L"bytes", 0},
        {"too many rows", rows(kMaxSheetRows + 1), L"rows", 0},
        {"too many columns", columns(kMaxSheetColumns + 1), L"columns", 0},
        {"rows at the limit", rows(kMaxSheetRows), L"", kMaxSheetRows},
        {"columns at the limit", columns(kMaxSheetColumns), L"", 1},
    };
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory inside(folder.Folder());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        folder.Write("nq/units_sheet.csv", c.sheet);
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* section = doc.NewElement("units");
        doc.InsertEndChild(section);
        const std::wstring why = ConvertSheetToXml("nq/units_sheet.csv", section, &doc);
        size_t built = 0;
        for (const tinyxml2::XMLElement* row = section->FirstChildElement(); row; row = row->NextSiblingElement())
            ++built;
        EXPECT_EQ(built, c.rows);
        // An empty expected reason means the sheet must be read with no message at all.
        if (*c.why == L'\0')
            EXPECT_EQ(why, L"");
        else
            EXPECT_NE(why.find(c.why), std::wstring::npos) << base::WideToUtf8(why);
    }
}
