#pragma once

// A data file's XML text made a document through the bounded parse, with the
// refusal logged as damage of the file named as the player has it.
#include <string>

namespace tinyxml2
{
class XMLDocument;
}

namespace file
{
// False, with "<file> is damaged: <why>" in the log, when the text is not
// well-formed or holds an element of more attributes than any file needs.
bool ParseDataXml(tinyxml2::XMLDocument& document, const std::string& text, const std::wstring& path);
} // namespace file
