#pragma once

// Balance sheets (semicolon-separated text, first non-empty line the header of
// attribute names) turned into "unit" elements of an XML section, children
// nested one level under the row their "parent" names.
#include "Core/File/DataFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
}

// Far above the shipped sheets (2 KB, 34 rows, 33 columns): a sheet beyond
// them is damaged, and building it would cost minutes and gigabytes.
constexpr uint64_t kMaxSheetBytes = file::kMaxSheetBytes;
constexpr size_t kMaxSheetRows = 1000;
constexpr size_t kMaxSheetColumns = 200;

// Reads the sheet at path (UTF-8) through the file system and builds from its
// text; a missing file adds nothing. Returns why the sheet was refused (too
// large, too many rows or columns, not text, no "id" in its header; nothing is
// added then), empty otherwise. A last row short of cells is logged as damage
// naming the file, and its row is kept.
std::wstring ConvertSheetToXml(const std::string& path, tinyxml2::XMLElement* section, tinyxml2::XMLDocument* doc);

// The building step alone, on the sheet's text; refuses as above.
std::wstring BuildSheetXml(const std::string& text, tinyxml2::XMLElement* section, tinyxml2::XMLDocument* doc);

// Why the sheet's last row looks cut short (fewer cells than the header);
// empty when it does not.
std::wstring FindShortLastRow(const std::string& text);

// The first direct child whose integer "id" equals id (no readable "id" counts
// as 0), or null.
tinyxml2::XMLElement* FindSheetRowById(int32_t id, const tinyxml2::XMLElement* parent);
