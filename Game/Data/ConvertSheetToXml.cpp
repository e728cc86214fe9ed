#include "Game/Data/ConvertSheetToXml.h"

#include "Core/Base/PlainText.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Game/Data/TableFile.h"

#include <algorithm>
#include <vector>

#include <tinyxml2.h>

namespace
{
const int kUtf8 = 1;
const int32_t kTopLevel = -1;
// Every balance sheet keys its rows by this column.
const char* const kIdColumn = "id";

// The line without one final '\r', trimmed: CR LF sheets read as LF ones.
std::string CleanLine(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    base::TrimBlanks(line);
    return line;
}

// The non-empty lines of the sheet, cleaned.
std::vector<std::string> SplitLines(std::string text)
{
    base::TrimBlanks(text);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = CleanLine(text.substr(start, end - start));
        if (!line.empty())
            lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Cells split at ';', each trimmed, empty ones kept.
std::vector<std::string> SplitCells(const std::string& line)
{
    std::vector<std::string> cells;
    base::StringTokenizer tokenizer(line, ';', false);
    std::string cell;
    while (tokenizer.Next(cell))
        cells.push_back(cell);
    return cells;
}
std::wstring TooMany(const wchar_t* what, uint64_t count, uint64_t limit)
{
    return std::to_wstring(count) + L" " + what + L", above the limit " + std::to_wstring(limit);
}
} // namespace

std::wstring ConvertSheetToXml(const std::string& path, tinyxml2::XMLElement* section, tinyxml2::XMLDocument* doc)
{
    const std::wstring file = base::ToWide(path, kUtf8);
    const TableFile read = ReadTableFile(file);
    if (!read.refusal.empty())
        return read.refusal;
    const std::string& text = read.text;
    const std::wstring why = BuildSheetXml(text, section, doc);
    // A sheet cut short still plays its whole rows, but says so.
    if (why.empty())
        if (const std::wstring cut = FindShortLastRow(text); !cut.empty())
            file::LogDamagedDataFile(file, cut);
    return why;
}

std::wstring FindShortLastRow(const std::string& text)
{
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < 2)
        return std::wstring();
    const size_t header = SplitCells(lines.front()).size();
    const size_t last = SplitCells(lines.back()).size();
    if (last >= header)
        return std::wstring();
    return L"its last row has " + std::to_wstring(last) + L" of the header's " + std::to_wstring(header) +
           L" cells (cut short?)";
}

std::wstring BuildSheetXml(const std::string& text, tinyxml2::XMLElement* section, tinyxml2::XMLDocument* doc)
{
    if (text.size() > kMaxSheetBytes)
        return TooMany(L"bytes", text.size(), kMaxSheetBytes);
    // Random bytes split into rows of their own: refused before any is built.
    if (std::wstring why = base::FindNonTextByte(text); !why.empty())
        return why;
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty())
        return std::wstring();
    if (lines.size() - 1 > kMaxSheetRows)
        return TooMany(L"rows", lines.size() - 1, kMaxSheetRows);
    // Counted before any row is built: each cell is an attribute, and each
    // attribute set looks through the ones before it.
    for (const std::string& line : lines)
    {
        const size_t cells = size_t(std::count(line.begin(), line.end(), ';')) + 1;
        if (cells > kMaxSheetColumns)
            return TooMany(L"columns", cells, kMaxSheetColumns);
    }
    const std::vector<std::string> header = SplitCells(lines[0]);
    if (lines.size() > 1 && std::find(header.begin(), header.end(), kIdColumn) == header.end())
        return L"its first line is no header: it has no \"" + base::Utf8ToWide(kIdColumn) + L"\" column";
    for (size_t i = 1; i < lines.size(); ++i)
    {
        // Decimal commas read as points; no value may hold a comma.
        std::string line = lines[i];
        std::replace(line.begin(), line.end(), ',', '.');
        const std::vector<std::string> cells = SplitCells(line);
        tinyxml2::XMLElement* row = doc->NewElement("unit");
        // Cells beyond the header have no name to go under.
        const size_t count = std::min(cells.size(), header.size());
        for (size_t c = 0; c < count; ++c)
            row->SetAttribute(header[c].c_str(), cells[c].c_str());

        int parent = kTopLevel;
        if (row->QueryIntAttribute("parent", &parent) != tinyxml2::XML_SUCCESS)
            parent = kTopLevel;
        tinyxml2::XMLElement* owner = parent == kTopLevel ? nullptr : FindSheetRowById(parent, section);
        if (owner != nullptr)
            owner->InsertEndChild(row);
        else
            section->InsertEndChild(row);
    }
    return std::wstring();
}

tinyxml2::XMLElement* FindSheetRowById(int32_t id, const tinyxml2::XMLElement* parent)
{
    for (const tinyxml2::XMLElement* child = parent->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        int childId = 0;
        if (child->QueryIntAttribute("id", &childId) != tinyxml2::XML_SUCCESS)
            childId = 0;
        // The rows belong to the caller's document, which it may change.
        if (childId == id)
            return const_cast<tinyxml2::XMLElement*>(child);
    }
    return nullptr;
}
