// The bounded parse: a document passes whole or not at all, and an element of
// more attributes than the bound is found wherever it stands in the tree.
#include "Xml/BoundedParse.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <string>

namespace
{
std::string Attributes(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return text;
}

TEST(BoundedParse, AnElementOfTooManyAttributesRefusesTheDocument)
{
    const std::string atLimit = Attributes(xml::kMaxAttributes);
    const std::string over = Attributes(xml::kMaxAttributes + 1);
    const struct
    {
        const char* what;
        std::string text;
        const char* why; // empty: parsed
    } cases[] = {
        {"every element at the limit", "<r" + atLimit + "><c" + atLimit + "/><c" + atLimit + "/></r>", ""},
        {"the root over it", "<r" + over + "/>", "an element on line 1 has more than 64 attributes"},
        {"a leaf deep down over it", "<r>\n<a><b><c/></b><b>\n<c/><c" + over + "/></b></a></r>",
         "an element on line 3 has more than 64 attributes"},
        {"the last sibling of the root's last child over it", "<r><a/><a/>\n\n<a" + over + "/></r>",
         "an element on line 3 has more than 64 attributes"},
        {"200,000 on one element", "<r" + Attributes(200000) + "/>", "has more than 64 attributes"},
        {"not well-formed", "<r><a></r>", "not well-formed XML: XML_ERROR_MISMATCHED_ELEMENT"},
        {"empty", "", "not well-formed XML: XML_ERROR_EMPTY_DOCUMENT"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tinyxml2::XMLDocument document;
        std::string why;
        const bool parsed = xml::ParseBounded(document, c.text, &why);
        EXPECT_EQ(parsed, *c.why == '\0');
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // Refused whole: no reader finds a part of it.
        EXPECT_EQ(document.RootElement() != nullptr, parsed);
    }
}
} // namespace
