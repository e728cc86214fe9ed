#include "Game/Data/NQUnlockTable.h"

#include "Core/Base/PlainText.h"
#include "Core/Base/RepeatedKeys.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/WholeNumber.h"
#include "Game/Data/ConvertSheetToXml.h"
#include "Game/Data/GameModes.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/PlayValueRanges.h"
#include "Game/Data/TableFile.h"
#include "Game/Game.h"
#include "Game/Level/NQMap.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
const int32_t kEveryId = -1;
// A CR LF line whose list is empty leaves only the '\r' in the third cell.
const char* const kLoneCarriageReturn = "\r";

// The row's episode and level cells (spaces removed); empty when missing.
std::pair<std::string, std::string> PlaceCells(const std::string& packed)
{
    base::StringTokenizer cells(packed, ';', false);
    std::pair<std::string, std::string> place;
    cells.Next(place.first);
    cells.Next(place.second);
    return place;
}

// Why the row's episode or level cell is damaged; empty when both are blank
// (carried over from the row before) or sane.
std::wstring CheckPlace(const std::string& packed)
{
    const auto [episode, level] = PlaceCells(packed);
    if (std::wstring why = playvalues::CheckWholeNumber("episode", episode, playvalues::kId); !why.empty())
        return why;
    return playvalues::CheckWholeNumber("level", level, playvalues::kId);
}

// "episode;level" of a line that names both, empty for a line that carries
// either over from the row before.
std::string RowKey(const std::string& packed)
{
    const auto [episode, level] = PlaceCells(packed);
    if (IsBlank(episode) || IsBlank(level))
        return std::string();
    return std::to_string(std::atoi(episode.c_str())) + ";" + std::to_string(std::atoi(level.c_str()));
}
} // namespace

NQUnlockTable::NQUnlockTable()
{
    TableFile file = ReadTableFile(kFileName);
    if (!file.refusal.empty())
    {
        mDamage = std::move(file.refusal);
        return;
    }
    Build(file.text);
}

void NQUnlockTable::Build(const std::string& text)
{
    // Random bytes would read as rows of episode 0, level 0.
    if (std::wstring why = base::FindNonTextByte(text); !why.empty())
    {
        mDamage = why;
        return;
    }
    base::RepeatedKeys keys(L"level");
    IdList running;
    int episode = 0;
    int level = 0;
    base::StringTokenizer lines(text, '\n', true);
    std::string line;
    while (lines.Next(line))
    {
        std::string packed;
        base::RemoveChar(line, ' ', packed);
        // A second row of one level would replace the first's unlocks.
        if (const std::string key = RowKey(packed); !key.empty())
            if (std::wstring why = keys.Add(key); !why.empty() && mDamage.empty())
                mDamage = why;
        if (std::wstring why = CheckPlace(packed); !why.empty() && mDamage.empty())
            mDamage = why;
        base::StringTokenizer cells(packed, ';', false);
        // A missing cell keeps the value of the row before.
        cells.NextInt(episode).NextInt(level);
        IdList row;
        std::string list;
        if (cells.Next(list) && list != kLoneCarriageReturn)
        {
            base::StringTokenizer ids(list, ',', true);
            std::string id;
            while (ids.Next(id))
            {
                row.push_back(static_cast<int32_t>(std::atoi(id.c_str())));
                running.push_back(row.back());
                const std::wstring why = playvalues::CheckWholeNumber("id", id, playvalues::kId);
                if (!why.empty() && mDamage.empty())
                    mDamage = why;
                if (why.empty() && !IsBlank(id))
                    mNamedIds.push_back(row.back());
            }
        }
        mCumulative[episode][level] = running;
        mRows[episode][level] = row;
    }
}

bool NQUnlockTable::IsUnlocked(int32_t id) const
{
    const NQMap* map = Game::GetMap();
    if (map == nullptr)
        return false;
    return IsUnlockedAt(map->mEpisode, map->mLevel, id);
}

bool NQUnlockTable::IsUnlockedByProgress(int32_t id) const
{
    const NQMap* map = Game::GetMap();
    if (map == nullptr || map->mProgress == nullptr)
        return false;
    int episode = 0;
    int level = 0;
    map->mProgress->GetFurthestLevel(episode, level);
    return IsUnlockedAt(episode, level, id);
}

void NQUnlockTable::GetNewUnlocks(std::vector<int32_t>& ids) const
{
    const NQMap* map = Game::GetMap();
    if (map == nullptr)
        return;
    if (map->mMode != gamemode::kHardcore)
    {
        const IdList* row = FindRowList(map->mEpisode, map->mLevel);
        ids = row != nullptr ? *row : IdList();
        return;
    }
    // A hardcore game announces its own set once, at its very first level.
    if (map->mEpisode == 0 && map->mLevel == 0)
        ids.insert(ids.end(), std::begin(kHardcoreFirstUnlocks), std::end(kHardcoreFirstUnlocks));
}

bool NQUnlockTable::IsUnlockedAt(int32_t episode, int32_t level, int32_t id) const
{
    const IdList* list = Find(mCumulative, episode, level);
    if (list == nullptr)
        return false;
    return std::any_of(list->begin(), list->end(), [id](int32_t entry) { return entry == id || entry == kEveryId; });
}

const NQUnlockTable::IdList* NQUnlockTable::FindCumulativeList(int32_t episode, int32_t level) const
{
    return Find(mCumulative, episode, level);
}

const NQUnlockTable::IdList* NQUnlockTable::FindRowList(int32_t episode, int32_t level) const
{
    return Find(mRows, episode, level);
}

const NQUnlockTable::IdList* NQUnlockTable::Find(const LevelLists& lists, int32_t episode, int32_t level)
{
    const auto levels = lists.find(episode);
    if (levels == lists.end())
        return nullptr;
    const auto entry = levels->second.find(level);
    return entry == levels->second.end() ? nullptr : &entry->second;
}
