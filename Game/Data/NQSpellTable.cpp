/*
 * Reads the spell sheet into NQSpellEntry records that the table owns. The constructor reads the
 * file, and Read splits it into rows of semicolon-separated cells, checks each row, and loads both
 * pictures of each entry. The first problem found is kept in mDamage; rows with bad numbers or
 * repeated ids or slots are still added. FindBySlot scans the entries in sheet order. The
 * destructor deletes the entries, and each entry's destructor releases its pictures.
 */
#include "Game/Data/NQSpellTable.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/PlainText.h"
#include "Core/Base/RepeatedKeys.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/Image.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/ConvertSheetToXml.h"
#include "Game/Data/NQSpellEntry.h"
#include "Game/Data/PlayValueRanges.h"
#include "Game/Data/TableFile.h"
#include "Game/Data/ReleasePicture.h"

#include <cstdlib>
#include <utility>

namespace
{
// Stripping carriage returns lets sheets saved with CRLF line endings split cleanly on newlines.
constexpr const char* kTrimmed = " \t\r";
// A row whose first cell, after trimming, is exactly this is skipped.
constexpr const char* kSkippedName = "#";
// Cell positions in a row: for "Fire;12;a.png;b.png;3;0" the name is Fire, the proto 12 and the
// slot 3.
enum SpellColumn : size_t
{
    kName = 0,
    kProto = 1,
    kFirstPicture = 2,
    kSecondPicture = 3,
    kSlot = 4,
    kExtra = 5,
};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(kTrimmed);
    if (first == std::string::npos)
        return std::string();
    // For example, "  a b \r" gives "a b"; an all-blank text gives an empty string.
    return text.substr(first, text.find_last_not_of(kTrimmed) - first + 1);
}

// Split at the separator; empty pieces are kept.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // For example, "a;;b" gives a, an empty piece and b; an empty text gives one empty piece, so
    // cells[kName] always exists.
    for (;;)
    {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

std::string Cell(const std::vector<std::string>& cells, size_t column)
{
    // Missing columns of a short row read as empty.
    return column < cells.size() ? cells[column] : std::string();
}

// The leading digits after an optional sign; 0 when none.
int32_t CellInt(const std::vector<std::string>& cells, size_t column)
{
    return int32_t(std::atoi(Cell(cells, column).c_str()));
}

// The first damaged cell of a row, named with the row's spell.
std::wstring CheckSpellRow(const std::vector<std::string>& cells)
{
    // The extra column is reported under the name n and checked with the id range.
    const struct
    {
        size_t column;
        const char* name;
        PlayValueRange range;
    } numbers[] = {
        {kProto, "id", playvalues::kId},
        {kSlot, "slot", playvalues::kSpellSlot},
        {kExtra, "n", playvalues::kId},
    };
    // Columns are checked in the listed order, and only the first failure is returned, prefixed
    // with the spell's name.
    for (const auto& number : numbers)
        if (std::wstring why = playvalues::CheckWholeNumber(number.name, Cell(cells, number.column), number.range);
            !why.empty())
            return L"spell " + base::Utf8ToWide(Cell(cells, kName)) + L": " + why;
    return std::wstring();
}
} // namespace

NQSpellEntry::~NQSpellEntry()
{
    ReleasePicture(firstPicture);
    ReleasePicture(secondPicture);
}

NQSpellTable::NQSpellTable()
{
    TableFile file = ReadTableFile(kSheetPath);
    // A refused file leaves the table empty, with the refusal as its damage.
    if (!file.refusal.empty())
    {
        mDamage = std::move(file.refusal);
        return;
    }
    const std::string& text = file.text;
    // The check for a cut-short last row only logs, and only when Read found no damage, so mDamage
    // keeps the first problem.
    Read(text);
    // A sheet cut short still offers its whole spells, but says so.
    if (mDamage.empty())
        if (const std::wstring cut = FindShortLastRow(text); !cut.empty())
            file::LogDamagedDataFile(kSheetPath, cut);
}

NQSpellTable::~NQSpellTable() { base::DeleteAll(mEntries); }

void NQSpellTable::Read(const std::string& text)
{
    // Random bytes would read as spells of their own.
    if (std::wstring why = base::FindNonTextByte(text); !why.empty())
    {
        mDamage = why;
        return;
    }
    base::RepeatedKeys ids(L"id");
    base::RepeatedKeys slots(L"slot");
    // Trimming the whole text first drops leading and trailing blank lines; each line is trimmed
    // again to remove its carriage return.
    for (const std::string& rawLine : Split(Trim(text), '\n'))
    {
        const std::string line = Trim(rawLine);
        if (line.empty())
            continue;
        std::vector<std::string> cells = Split(line, ';');
        for (std::string& cell : cells)
            cell = Trim(cell);
        if (cells[kName] == kSkippedName)
            continue;
        // Only the sheet's first problem is kept, and the row is still added below.
        if (std::wstring why = CheckSpellRow(cells); !why.empty() && mDamage.empty())
            mDamage = why;
        // Spells are found by id and by slot: the first of two would win silently.
        for (auto& [keys, column] : {std::pair{&ids, kProto}, std::pair{&slots, kSlot}})
        {
            // A row cut short before the cell names no key.
            if (Cell(cells, column).empty())
                continue;
            // Keys are the decimal text of the parsed number, so "07" and "7" count as the same
            // id.
            if (std::wstring why = keys->Add(std::to_string(CellInt(cells, column))); !why.empty() && mDamage.empty())
                mDamage = L"spell " + base::Utf8ToWide(Cell(cells, kName)) + L": " + why;
        }
        auto* entry = new NQSpellEntry;
        entry->firstPicturePath = Cell(cells, kFirstPicture);
        entry->secondPicturePath = Cell(cells, kSecondPicture);
        entry->protoId = CellInt(cells, kProto);
        entry->slot = CellInt(cells, kSlot);
        entry->extra = CellInt(cells, kExtra);
        // Pictures are loaded for every row, damaged rows included.
        entry->firstPicture = LoadGamePicture(base::Utf8ToWide(entry->firstPicturePath), nullptr);
        entry->secondPicture = LoadGamePicture(base::Utf8ToWide(entry->secondPicturePath), nullptr);
        mEntries.push_back(entry);
    }
}

// With a repeated slot, the first row in sheet order wins.
NQSpellEntry* NQSpellTable::FindBySlot(int32_t slot) const
{
    for (NQSpellEntry* entry : mEntries)
        if (entry->slot == slot)
            return entry;
    return nullptr;
}
