#pragma once

// The one way XML text becomes a document. tinyxml2 looks an attribute up by
// walking its element's list, and so does its parser for each attribute it
// reads (a name may not come twice): an element of n attributes costs n
// squared, and a file of a few megabytes holds the game for minutes. The
// text is counted in one pass before it is parsed, and a document with an
// element of more attributes than any kind of file needs is refused whole.
#include <cstddef>
#include <string>

namespace tinyxml2
{
class XMLDocument;
}

namespace xml
{
// The most any element of the game's files carries is about twenty (a
// particle emitter's type); every kind shares this one generous bound.
constexpr size_t kMaxAttributes = 64;

// Parses `size` bytes of text into the document. False when the text is not
// well-formed or an element has more than kMaxAttributes attributes: the
// document is then left empty and `why` (when given) says which, in words fit
// for a log line.
bool ParseBounded(tinyxml2::XMLDocument& document, const char* text, size_t size, std::string* why = nullptr);
inline bool ParseBounded(tinyxml2::XMLDocument& document, const std::string& text, std::string* why = nullptr)
{
    return ParseBounded(document, text.data(), text.size(), why);
}
} // namespace xml
