#pragma once

// The numbers of the balance sheets' rows, checked once the sheet is built
// and before any prototype is made of it: every numeric column has the range
// of its kind (PlayValueRanges), so nan, infinities, negative or absurd
// values never reach play.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

enum class SheetRows
{
    // Towers and ammo: a shot speed may be -1 (teleports).
    kTowersOrAmmo,
    // Enemies: every row walks and can be killed, so health and speed are
    // required and speed is a walk.
    kEnemies,
};

// Why the section's rows (and the rows nested under them) are refused,
// naming the row's id and the column; empty when every value is sane.
std::wstring CheckSheetRows(const tinyxml2::XMLElement* section, SheetRows rows);

// Every row of the section and every row nested under one, in order.
std::vector<const tinyxml2::XMLElement*> AllSheetRows(const tinyxml2::XMLElement* section);
// The ids of those rows (an unreadable id counts as 0).
std::set<int32_t> SheetRowIds(const tinyxml2::XMLElement* section);
