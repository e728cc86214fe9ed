/*
 * Checks base::FindNonTextByte against a table of byte strings. Plain ASCII with tabs and line
 * ends, and well-formed 2-, 3- and 4-byte UTF-8, must give an empty reason. Anything else must
 * give a message naming the decimal value and zero-based offset of the first byte refused.
 */
#include "Core/Base/PlainText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct TextCase
{
    const char* name;
    std::string bytes;
    const wchar_t* why; // empty: text
};

class PlainText : public testing::TestWithParam<TextCase>
{
};

TEST_P(PlainText, TellsTextFromOtherBytes)
{
    EXPECT_EQ(base::FindNonTextByte(GetParam().bytes), GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainText,
    testing::Values(TextCase{"Empty", "", L""},
                    TextCase{"SheetWithTabsAndLineEnds", "id;r\r\n1;\t2\n", L""},
                    TextCase{"TwoThreeAndFourByteLetters", "caf\xC3\xA9;\xE2\x82\xAC;\xF0\x9F\x8E\xB5\n", L""},
                    TextCase{"NulByte", std::string("id\0;r", 5), L"byte 0 at offset 2 is not text"},
                    TextCase{"ControlByte", "id;\x01r", L"byte 1 at offset 3 is not text"},
                    TextCase{"Delete", "id\x7F", L"byte 127 at offset 2 is not text"},
                    TextCase{"LoneContinuation", "a\x80", L"byte 128 at offset 1 is not text"},
                    TextCase{"OverlongLead", "\xC0\xAF", L"byte 192 at offset 0 is not text"},
                    TextCase{"LeadAboveTheRange", "\xF5\x80\x80\x80", L"byte 245 at offset 0 is not text"},
                    TextCase{"SequenceCutAtTheEnd", "ok\xE2\x82", L"byte 226 at offset 2 is not text"},
                    TextCase{"SequenceBrokenInside", "\xE2(\x82", L"byte 40 at offset 1 is not text"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });
} // namespace
