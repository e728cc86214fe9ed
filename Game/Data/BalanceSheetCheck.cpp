/*
 * Checks each row of a balance sheet section, and each row nested one level under one, against the
 * value range of its column's kind, then checks for duplicate ids. It stops at the first problem
 * and returns a message naming the row. CheckRow covers the columns, the speed column (whose range
 * depends on the sheet kind) and, for enemies, the required columns; CheckSheetRows adds the id
 * check on top of it.
 */
#include "Game/Data/BalanceSheetCheck.h"

#include "Core/Base/RepeatedKeys.h"
#include "Core/Base/TextEncoding.h"
#include "Game/Data/PlayValueRanges.h"

#include <tinyxml2.h>

namespace
{
struct Column
{
    const char* name;
    PlayValueRange range;
};

// Every numeric column a prototype reads, by the kind of its number.
constexpr Column kColumns[] = {
    {"id", playvalues::kId},
    {"parent", playvalues::kId},
    {"type", playvalues::kId},
    {"ammoid", playvalues::kId},
    {"require", playvalues::kId},
    {"levelid", playvalues::kId},
    {"level", playvalues::kId},
    {"air", playvalues::kSmallCount},
    {"health", playvalues::kHitPoints},
    {"strength", playvalues::kDamage},
    {"explodeStr", playvalues::kDamage},
    {"debufftower", playvalues::kDamage},
    {"r", playvalues::kRadius},
    {"explodeRadius", playvalues::kRadius},
    {"cooldown", playvalues::kSeconds},
    {"timeout", playvalues::kSeconds},
    {"fps", playvalues::kFrameRate},
    {"cost", playvalues::kPrice},
    {"tierCost", playvalues::kPrice},
    {"goldIncome", playvalues::kPrice},
    {"tierK", playvalues::kTierFactor},
    {"tierUpdates", playvalues::kSmallCount},
    {"stars", playvalues::kSmallCount},
    {"dropChance", playvalues::kPercentChance},
};
// Both read the same column, and CheckRow picks one by the sheet kind, so a tower's shot speed is
// not judged by the walk range.
constexpr Column kShotSpeed = {"speed", playvalues::kShotSpeed};
constexpr Column kWalkSpeed = {"speed", playvalues::kWalkSpeed};
// An enemy without them would die at its first frame or never move.
constexpr const char* kRequiredOfEnemies[] = {"health", "speed"};

std::wstring InRow(const tinyxml2::XMLElement* row, const std::wstring& why)
{
    const char* id = row->Attribute("id");
    // A row whose id is absent or empty is named "?", giving messages such as "row ?: ...".
    return L"row " + base::Utf8ToWide(id && *id ? id : "?") + L": " + why;
}

std::wstring CheckRow(const tinyxml2::XMLElement* row, SheetRows rows)
{
    // Columns are checked in table order, and only the first failure is reported.
    for (const Column& column : kColumns)
        if (std::wstring why = playvalues::CheckAttribute(row, column.name, column.range); !why.empty())
            return InRow(row, why);
    const Column& speed = rows == SheetRows::kEnemies ? kWalkSpeed : kShotSpeed;
    if (std::wstring why = playvalues::CheckAttribute(row, speed.name, speed.range); !why.empty())
        return InRow(row, why);
    if (rows != SheetRows::kEnemies)
        return std::wstring();
    for (const char* name : kRequiredOfEnemies)
    {
        const char* text = row->Attribute(name);
        // An absent attribute and an empty one both count as missing.
        if (text == nullptr || *text == '\0')
            return InRow(row, L"no " + base::Utf8ToWide(name));
    }
    return std::wstring();
}
} // namespace

std::wstring CheckSheetRows(const tinyxml2::XMLElement* section, SheetRows rows)
{
    // Prototypes are found by id: of two rows with one, the first would win silently.
    base::RepeatedKeys ids;
    for (const tinyxml2::XMLElement* row : AllSheetRows(section))
    {
        if (std::wstring why = CheckRow(row, rows); !why.empty())
            return why;
        // Ids are keyed by their parsed integer, so ids written differently but equal in value,
        // such as "07" and "7", collide. A non-empty result from Add is taken as a repeat.
        if (!ids.Add(std::to_string(row->IntAttribute("id"))).empty())
            return InRow(row, L"its id twice");
    }
    return std::wstring();
}

std::vector<const tinyxml2::XMLElement*> AllSheetRows(const tinyxml2::XMLElement* section)
{
    std::vector<const tinyxml2::XMLElement*> rows;
    // Order example: rows A (holding a1 and a2) and B give A, a1, a2, B. Any element nested deeper
    // than a1 is not visited.
    for (const tinyxml2::XMLElement* row = section->FirstChildElement(); row; row = row->NextSiblingElement())
    {
        rows.push_back(row);
        // Rows nest one level only.
        for (const tinyxml2::XMLElement* child = row->FirstChildElement(); child; child = child->NextSiblingElement())
            rows.push_back(child);
    }
    return rows;
}

std::set<int32_t> SheetRowIds(const tinyxml2::XMLElement* section)
{
    std::set<int32_t> ids;
    // Duplicate ids collapse into one entry.
    for (const tinyxml2::XMLElement* row : AllSheetRows(section))
        ids.insert(row->IntAttribute("id"));
    return ids;
}
