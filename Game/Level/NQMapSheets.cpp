// The balance sheets and the episode setup.
#include "Game/Level/NQMap.h"

#include "Core/Base/PlainText.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/WholeNumber.h"
#include "Core/File/DataFile.h"
#include "Game/Data/BalanceSheetCheck.h"
#include "Game/Data/ConvertSheetToXml.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQSpellEntry.h"
#include "Game/Data/NQSpellTable.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Data/NQUpgrade.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Data/PlayValueRanges.h"
#include "Game/Data/TableFile.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <tinyxml2.h>

namespace
{
constexpr float kSellFactor = 0.5f;
const wchar_t* const kSetupSheet = L"nq/setup_sheet.csv";
// episode; levels; hardcore levels; stars to open; unused
constexpr int kSetupCells = 5;
constexpr int32_t kSkippedEpisode = -1;
constexpr int32_t kMissing = -1;
constexpr int32_t kStarsPerLevel = 3;
// Easy, normal and hard.
constexpr int64_t kDifficulties = 3;
constexpr int32_t kAllEpisodes = -1;

// Sums of sheet numbers, held within the int32_t range.
int32_t Clamp(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Why a row's cells are damaged: each is a whole number of its range, which
// the lenient read below would not see ("nan" reads 0, 2147483648 wraps).
std::wstring CheckSetupCells(const std::string& packed)
{
    static constexpr struct
    {
        const char* name;
        PlayValueRange range;
    } kCells[kSetupCells] = {
        {"episode", playvalues::kId},
        {"levels", playvalues::kId},
        {"hardcore levels", playvalues::kId},
        {"stars to open", playvalues::kStarsToOpen},
        {"unused", playvalues::kId},
    };
    base::StringTokenizer cells(packed, ';', false);
    std::string cell;
    for (const auto& c : kCells)
    {
        cells.Next(cell);
        if (std::wstring why = playvalues::CheckWholeNumber(c.name, cell, c.range); !why.empty())
            return why;
    }
    return std::wstring();
}

// Reads the setup sheet into the map, replacing the records it names and
// keeping the others; why it was refused, empty when it was read. A row of
// the wrong cell count is left out and the first one described in shortRow;
// the first episode named twice or without levels is described in badRow.
std::wstring ReadSetupSheet(std::map<int32_t, NQEpisodeSetup>& setup, std::wstring& shortRow, std::wstring& badRow)
{
    const TableFile read = ReadTableFile(kSetupSheet);
    if (!read.refusal.empty())
        return read.refusal;
    const std::string& text = read.text;
    if (std::wstring why = base::FindNonTextByte(text); !why.empty())
        return why;
    base::StringTokenizer lines(text, '\n', true);
    std::string line;
    size_t rows = 0;
    std::set<int32_t> episodes;
    while (lines.Next(line))
    {
        if (++rows > kMaxSheetRows)
            return L"rows above the limit " + std::to_wstring(kMaxSheetRows);
        std::string packed;
        base::RemoveChar(line, ' ', packed);
        base::StringTokenizer cells(packed, ';', false);
        if (cells.CountTokens() != kSetupCells)
        {
            if (shortRow.empty() && !IsBlank(packed))
                shortRow = L"row " + std::to_wstring(rows) + L" has " + std::to_wstring(cells.CountTokens()) +
                           L" cells, not " + std::to_wstring(kSetupCells);
            continue;
        }
        if (std::wstring why = CheckSetupCells(packed); !why.empty())
            return L"row " + std::to_wstring(rows) + L": " + why;
        int episode = 0;
        NQEpisodeSetup record;
        int unused = 0;
        cells.NextInt(episode).NextInt(record.levels).NextInt(record.hardcoreLevels).NextInt(record.starsToOpen);
        cells.NextInt(unused);
        if (episode == kSkippedEpisode)
            continue;
        for (const int32_t levels : {record.levels, record.hardcoreLevels})
        {
            if (levels < 0 || levels > NQEpisodeSetup::kMaxLevels)
                return L"episode " + std::to_wstring(episode) + L" has " + std::to_wstring(levels) +
                       L" levels, outside 0 to " + std::to_wstring(NQEpisodeSetup::kMaxLevels);
        }
        // The later row would win silently; an episode without levels locks the campaign from there on.
        if (badRow.empty() && !episodes.insert(episode).second)
            badRow = L"episode " + std::to_wstring(episode) + L" twice";
        if (badRow.empty() && record.levels == 0)
            badRow = L"episode " + std::to_wstring(episode) + L" has no levels";
        setup[episode] = record;
    }
    return std::wstring();
}

// A balance sheet and the section it is converted under.
struct BalanceSheet
{
    const char* path;
    const char* section;
};
constexpr BalanceSheet kTowersSheet = {"nq/towers_sheet.csv", "towers"};
constexpr BalanceSheet kUnitsSheet = {"nq/units_sheet.csv", "units"};
constexpr BalanceSheet kAmmoSheet = {"nq/ammo_sheet.csv", "ammo"};
constexpr int kSheetUtf8 = 1;
// Names every id, in unlocks and upgrade targets.
constexpr int32_t kEverySheetId = -1;
// A tower without ammo.
constexpr int32_t kNoAmmo = 0;

// Why an id named elsewhere is refused: not among the known ids.
std::wstring CheckNamed(const std::wstring& what, int32_t id, const std::set<int32_t>& known)
{
    if (id == kEverySheetId || known.count(id) > 0)
        return std::wstring();
    return what + L" names " + std::to_wstring(id) + L", which no sheet has";
}

// A tower whose ammo is missing fires nothing.
std::wstring CheckTowerAmmo(const tinyxml2::XMLElement* towers, const std::set<int32_t>& ammo)
{
    for (const tinyxml2::XMLElement* tower : AllSheetRows(towers))
    {
        const int32_t id = tower->IntAttribute("ammoid", kNoAmmo);
        if (id != kNoAmmo && ammo.count(id) == 0)
            return L"tower " + std::to_wstring(tower->IntAttribute("id")) + L": ammo " + std::to_wstring(id) +
                   L", which the ammo sheet lacks";
    }
    return std::wstring();
}
} // namespace

void NQMap::NoteDamagedSheet(const std::wstring& path, const std::wstring& why)
{
    file::LogDamagedDataFile(path, why);
    if (mDamagedData.empty())
        mDamagedData = path;
}

void NQMap::ConvertSheet(const char* path, tinyxml2::XMLElement* section, tinyxml2::XMLDocument* doc, bool required,
                         SheetRows rows)
{
    const std::wstring name = base::ToWide(path, kSheetUtf8);
    std::wstring why = ConvertSheetToXml(path, section, doc);
    if (why.empty())
        why = CheckSheetRows(section, rows);
    if (!why.empty())
    {
        NoteDamagedSheet(name, why);
        // Not one prototype of a damaged sheet: the game stops on the message.
        section->DeleteChildren();
    }
    else if (required && section->FirstChildElement() == nullptr)
        NoteDamagedSheet(name, L"no rows");
}

void NQMap::CheckPlayTables(const std::set<int32_t>* protoIds)
{
    if (mSpellTable)
    {
        std::wstring why = mSpellTable->GetDamage();
        for (const NQSpellEntry* entry : mSpellTable->mEntries)
            if (why.empty() && protoIds)
                why = CheckNamed(L"a spell", entry->protoId, *protoIds);
        if (!why.empty())
            NoteDamagedSheet(NQSpellTable::kSheetPath, why);
    }
    if (mUnlockTable)
    {
        std::wstring why = mUnlockTable->GetDamage();
        for (const int32_t id : mUnlockTable->GetNamedIds())
            if (why.empty() && protoIds)
                why = CheckNamed(L"an unlock", id, *protoIds);
        if (!why.empty())
            NoteDamagedSheet(NQUnlockTable::kFileName, why);
    }
    if (mUpgradeTable)
    {
        std::wstring why = mUpgradeTable->GetDamage();
        for (const NQUpgrade* upgrade : mUpgradeTable->mUpgrades)
            for (const int32_t id : upgrade->targets)
                if (why.empty() && protoIds)
                    why = CheckNamed(L"upgrade " + std::to_wstring(upgrade->id), id, *protoIds);
        if (!why.empty())
            NoteDamagedSheet(mUpgradeTable->GetPath(), why);
    }
}

tinyxml2::XMLElement* NQMap::ReadSheets(tinyxml2::XMLDocument& doc, std::map<int32_t, NQEpisodeSetup>& setup)
{
    mDamagedData.clear();
    tinyxml2::XMLElement* data = doc.NewElement("data");
    tinyxml2::XMLElement* towers = doc.NewElement(kTowersSheet.section);
    tinyxml2::XMLElement* units = doc.NewElement(kUnitsSheet.section);
    tinyxml2::XMLElement* ammo = doc.NewElement(kAmmoSheet.section);
    // Without towers no ring ever opens, without units the waves pass empty;
    // ammo only some towers need.
    ConvertSheet(kTowersSheet.path, towers, &doc, true, SheetRows::kTowersOrAmmo);
    ConvertSheet(kUnitsSheet.path, units, &doc, true, SheetRows::kEnemies);
    ConvertSheet(kAmmoSheet.path, ammo, &doc, false, SheetRows::kTowersOrAmmo);
    const std::set<int32_t> enemyIds = SheetRowIds(units);
    // References are judged against whole sheets only: a damaged or missing
    // one is named already. The ammo sheet is needed as far as the towers
    // name ammunition: emptied, it is the damaged one. The tables' own damage
    // is named whatever the sheets hold.
    const std::set<int32_t> ammoIds = SheetRowIds(ammo);
    if (mDamagedData.empty())
        if (const std::wstring why = CheckTowerAmmo(towers, ammoIds); !why.empty())
            NoteDamagedSheet(base::ToWide(ammoIds.empty() ? kAmmoSheet.path : kTowersSheet.path, kSheetUtf8), why);
    if (mDamagedData.empty())
    {
        std::set<int32_t> protoIds = SheetRowIds(towers);
        protoIds.insert(ammoIds.begin(), ammoIds.end());
        protoIds.insert(enemyIds.begin(), enemyIds.end());
        CheckPlayTables(&protoIds);
    }
    else
        CheckPlayTables(nullptr);
    data->InsertEndChild(towers);
    data->InsertEndChild(units);
    data->InsertEndChild(ammo);
    doc.InsertEndChild(data);

    std::wstring shortRow;
    std::wstring badRow;
    const std::wstring why = ReadSetupSheet(setup, shortRow, badRow);
    if (!why.empty())
        NoteDamagedSheet(kSetupSheet, why);
    else if (setup.empty()) // nothing to choose on the episode select
        NoteDamagedSheet(kSetupSheet, L"no episode");
    else if (!badRow.empty())
        NoteDamagedSheet(kSetupSheet, badRow);
    else if (!shortRow.empty()) // a sheet cut short plays its whole rows, but says so
        file::LogDamagedDataFile(kSetupSheet, shortRow);
    return data;
}

void NQMap::LoadSheets()
{
    tinyxml2::XMLDocument doc;
    UseSheets(ReadSheets(doc, mEpisodeSetup));
}

void NQMap::UseSheets(const tinyxml2::XMLElement* data)
{
    // Every prototype pointer taken before a reload dies here.
    if (mUnitDatabase == nullptr)
        mUnitDatabase = new NQUnitDatabase(data);
    else
    {
        mUnitDatabase->Clear();
        mUnitDatabase->Load(data);
    }
    mSellFactor = kSellFactor;
    mDefaultGems = 0;
}

int32_t NQMap::GetEpisodeCount() const
{
    return static_cast<int32_t>(mEpisodeSetup.size());
}

int32_t NQMap::GetLevelCount(int32_t episode) const
{
    const auto found = mEpisodeSetup.find(episode);
    return found == mEpisodeSetup.end() ? kMissing : found->second.levels;
}

int32_t NQMap::GetHardcoreLevelCount(int32_t episode) const
{
    const auto found = mEpisodeSetup.find(episode);
    return found == mEpisodeSetup.end() ? kMissing : found->second.hardcoreLevels;
}

int32_t NQMap::GetStarsToOpenEpisode(int32_t episode) const
{
    const auto found = mEpisodeSetup.find(episode);
    return found == mEpisodeSetup.end() ? kMissing : found->second.starsToOpen;
}

// Sums `count` of the episodes 0, 1, 2 ... up to the first one the sheet
// lacks; an episode without levels of its own adds nothing.
template <class Count>
int32_t SumOverEpisodes(const std::map<int32_t, NQEpisodeSetup>& setup, Count count)
{
    int64_t total = 0;
    for (int32_t episode = 0;; ++episode)
    {
        const auto found = setup.find(episode);
        if (found == setup.end())
            return Clamp(total);
        if (found->second.levels > 0)
            total += count(found->second);
    }
}

int32_t NQMap::GetTotalLevelCount() const
{
    return SumOverEpisodes(mEpisodeSetup, [](const NQEpisodeSetup& episode) {
        return static_cast<int64_t>(episode.levels) + episode.hardcoreLevels;
    });
}

int32_t NQMap::GetStarsToEarn() const
{
    // Each level of an episode is played in every difficulty; a hardcore
    // level has only its own.
    return SumOverEpisodes(mEpisodeSetup, [](const NQEpisodeSetup& episode) {
        return static_cast<int64_t>(kStarsPerLevel) *
               (static_cast<int64_t>(kDifficulties) * episode.levels + std::max(episode.hardcoreLevels, 0));
    });
}

bool NQMap::IsEpisodeOpen(int32_t episode) const
{
    if (GetLevelCount(episode) <= 0)
        return false;
    return mProgress != nullptr && mProgress->GetStars(kAllEpisodes) >= GetStarsToOpenEpisode(episode);
}

int32_t NQMap::GetStarsToOpenHardcore(int32_t episode) const
{
    return kStarsPerLevel * GetLevelCount(episode);
}

bool NQMap::IsEpisodeFullyStarred(int32_t episode) const
{
    if (mProgress == nullptr)
        return false;
    return mProgress->GetStars(episode) >= GetStarsToOpenHardcore(episode);
}
