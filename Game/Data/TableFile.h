#pragma once

// The one way a table of play is read: the towers, units, ammo and setup
// sheets, the spells, the unlocks and the upgrades. A file the guard refuses
// (above its cap, not a regular file, cut short while read) is damage of the
// table, named by the damaged-data message like any other damage of it, never
// read as an empty table. A missing file is no damage here: its reader says
// whether the table may be empty.
#include <string>

struct TableFile
{
    // The text, a leading byte-order mark dropped; empty when the file is
    // missing or refused.
    std::string text;
    // Why the file was refused, for the table's damage; empty when it was
    // read or is missing.
    std::wstring refusal;
};

// Every table has the sheets' cap.
TableFile ReadTableFile(const std::wstring& path);
