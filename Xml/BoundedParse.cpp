#include "Xml/BoundedParse.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace xml
{
namespace
{
// Where `end` next stands at or after `from`, past its last byte; the end of the text when nowhere.
size_t After(std::string_view text, size_t from, std::string_view end)
{
    const size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// The first start tag, by its '<', of more attributes than the bound; npos
// when none is. The parser checks each attribute against those before it on
// its element, so the text is counted before it is parsed: each '=' outside a
// quoted value of a start tag is one attribute of a well-formed document, and
// a document that is not well-formed fails the parse either way.
size_t FirstTagOverBound(std::string_view text)
{
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos)
    {
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--"))
            pos = After(text, pos + 4, "-->");
        else if (rest.starts_with("<![CDATA["))
            pos = After(text, pos + 9, "]]>");
        else if (rest.starts_with("<?"))
            pos = After(text, pos + 2, "?>");
        else if (rest.starts_with("<!") || rest.starts_with("</"))
            pos = After(text, pos + 2, ">");
        else
        {
            const size_t tag = pos;
            size_t attributes = 0;
            for (++pos; pos < text.size() && text[pos] != '>'; ++pos)
            {
                const char c = text[pos];
                if (c == '"' || c == '\'')
                    pos = std::min(text.find(c, pos + 1), text.size() - 1);
                else if (c == '=' && ++attributes > kMaxAttributes)
                    return tag;
            }
        }
    }
    return std::string_view::npos;
}
} // namespace

bool ParseBounded(tinyxml2::XMLDocument& document, const char* text, size_t size, std::string* why)
{
    const std::string_view whole(text ? text : "", text ? strnlen(text, size) : 0);
    const size_t over = FirstTagOverBound(whole);
    if (over != std::string_view::npos)
    {
        document.Clear();
        if (why)
            *why = "an element on line " + std::to_string(1 + std::count(whole.begin(), whole.begin() + long(over), '\n')) +
                   " has more than " + std::to_string(kMaxAttributes) + " attributes";
        return false;
    }
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS)
    {
        if (why)
            *why = std::string("not well-formed XML: ") + document.ErrorName();
        return false;
    }
    return true;
}
} // namespace xml
