/*
 * Judges a level file's text before it is played, returning an empty string when the level passes
 * and otherwise the first reason found. The checks run in order: a byte limit, a bounded parse, a
 * "map" root, and the counts of points, links, spots and waves against their limits before
 * anything inside them is read. After that come range checks on spot, budget, wave and entry
 * numbers, unit ids against the units sheet's enemy ids, the links between waves, and the presence
 * of a goal point, a road and a wave. Finally the roads are built from NQPoint and NQLink objects
 * and passed to CheckRoads along with the waves' spawn points.
 */
#include "Game/Level/LevelFileCheck.h"

#include "Core/Base/FileFunctions.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Game/Data/LevelAttributes.h"
#include "Game/Data/NQParamSet.h"
#include "Game/Data/PlayValueRanges.h"
#include "Game/Roads/NQLink.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Roads/RoadCheck.h"
#include "Xml/BoundedParse.h"

#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include <tinyxml2.h>

namespace
{
// Counts direct child elements of any name; a null parent counts 0.
size_t CountChildren(const tinyxml2::XMLElement* parent)
{
    size_t count = 0;
    for (const tinyxml2::XMLElement* e = parent ? parent->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
        ++count;
    return count;
}

// A goal only when the point's float parameter "goal" is exactly 1; a missing one or 0.5 is not a
// goal.
bool IsGoal(const tinyxml2::XMLElement* point)
{
    const NQParamSet params(point);
    const auto goal = params.GetFloats().find("goal");
    return goal != params.GetFloats().end() && goal->second == 1.0f;
}

// A wave that runs with the wave of that index (among the waves with entries).
constexpr int32_t kWaveNotLinked = -1;

// An attribute name paired with the range its value must lie in.
struct Number
{
    const char* name;
    PlayValueRange range;
};
constexpr Number kWaveNumbers[] = {
    {"timeout", playvalues::kWaveSeconds},
    {"wipeAward", playvalues::kPrice},
    {"scale", playvalues::kWaveScale},
};
// Checked on every child of a wave, whatever its element name.
constexpr Number kEntryNumbers[] = {
    {"x", playvalues::kWaveDistance},
    {"y", playvalues::kLaneY},
    {"upgrade", playvalues::kUnitTier},
};
// Matched against the "name" attribute of a spot's children, with the range then applied to that
// child's "value".
constexpr Number kSpotParams[] = {
    {"cost_gold", playvalues::kPrice},
    {"cost_real", playvalues::kPrice},
    {"type", playvalues::kSmallCount},
    {"radius_mult", playvalues::kMultiplier},
    {"damage_mult", playvalues::kMultiplier},
    {"income_mult", playvalues::kMultiplier},
    {"tower_id", playvalues::kId},
};

// Stops at the first refusal, returning playvalues::CheckAttribute's reason as it is.
std::wstring CheckNumbers(const tinyxml2::XMLElement* element, const Number* numbers, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::wstring why = playvalues::CheckAttribute(element, numbers[i].name, numbers[i].range); !why.empty())
            return why;
    return std::wstring();
}

constexpr Number kSpotPlace[] = {
    {"x", playvalues::kMapCoordinate},
    {"y", playvalues::kMapCoordinate},
};

// A spot's place, and its parameters: "name" / "value" children.
std::wstring CheckSpot(const tinyxml2::XMLElement* spot)
{
    if (std::wstring why = CheckNumbers(spot, kSpotPlace, std::size(kSpotPlace)); !why.empty())
        return L"a spot's place: " + why;
    for (const tinyxml2::XMLElement* param = spot->FirstChildElement(); param; param = param->NextSiblingElement())
    {
        const char* name = param->Attribute("name");
        // Children with no name, or with a name outside the table, are not checked.
        for (const Number& number : kSpotParams)
            if (name && std::string(name) == number.name)
                if (std::wstring why = playvalues::CheckAttribute(param, "value", number.range); !why.empty())
                    return L"a spot's " + base::Utf8ToWide(name) + L": " + why;
    }
    return std::wstring();
}

// Why a wave's numbers or the units it names are refused.
std::wstring CheckWave(const tinyxml2::XMLElement* wave, size_t index, const std::set<int32_t>& enemyIds)
{
    // Messages count waves from 1, although index is zero-based.
    const std::wstring where = L"wave " + std::to_wstring(index + 1);
    if (std::wstring why = CheckNumbers(wave, kWaveNumbers, std::size(kWaveNumbers)); !why.empty())
        return where + L": " + why;
    for (const tinyxml2::XMLElement* entry = wave->FirstChildElement(); entry; entry = entry->NextSiblingElement())
    {
        if (std::wstring why = CheckNumbers(entry, kEntryNumbers, std::size(kEntryNumbers)); !why.empty())
            return where + L": " + why;
        // The wave's reader takes a missing or unreadable id as 0.
        const int32_t id = LevelIntAttribute(entry, "id", 0);
        // Because an absent id reads as 0, an entry without an id passes only when the units sheet
        // has a unit 0.
        if (enemyIds.count(id) == 0)
            return where + L": unit " + std::to_wstring(id) + L", which the units sheet lacks";
    }
    return std::wstring();
}

// Every linked wave names a wave with entries that is not linked itself:
// any other never runs, and the level would end without it.
std::wstring CheckLinks(const std::vector<int32_t>& linked)
{
    // Indexes count only the waves with entries. For linked [-1, 0, 1], wave 2 links to wave 0,
    // which stands alone, and passes; wave 3 links to 1, which is itself linked, so it is refused
    // as "wave 3 linked to 1".
    for (size_t i = 0; i < linked.size(); ++i)
    {
        const int32_t to = linked[i];
        if (to == kWaveNotLinked)
            continue;
        if (to < 0 || size_t(to) >= linked.size() || linked[size_t(to)] != kWaveNotLinked)
            return L"wave " + std::to_wstring(i + 1) + L" linked to " + std::to_wstring(to) +
                   L", which is no wave of its own";
    }
    return std::wstring();
}

// Reads like "spots 4 above the limit 3".
std::wstring TooManyInLevel(const wchar_t* what, uint64_t count, uint64_t limit)
{
    return std::wstring(what) + L" " + std::to_wstring(count) + L" above the limit " + std::to_wstring(limit);
}

// Any float at all: how far off the map a road may lie the road check says.
constexpr PlayValueRange kAnyFloat = {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
// Any finite float passes here; whether the place is too far off the map is decided by CheckRoads.
constexpr Number kPointPlace[] = {
    {"x", kAnyFloat},
    {"y", kAnyFloat},
};
constexpr Number kLinkBend[] = {
    {"anchor_x", kAnyFloat},
    {"anchor_y", kAnyFloat},
};

// The roads as the level would read them, checked against the waves' spawn
// points. A place written as nan would be read as 0, a road across the grass.
std::wstring CheckLevelRoads(const tinyxml2::XMLElement* points, const tinyxml2::XMLElement* links,
                             const std::vector<int32_t>& waveSpawns)
{
    // The unique_ptr vectors own what the plain pointer lists hand to CheckRoads, so every point
    // and link is freed on any return, early ones included.
    std::vector<std::unique_ptr<NQPoint>> ownedPoints;
    std::vector<NQPoint*> pointList;
    for (const tinyxml2::XMLElement* e = points ? points->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
    {
        // A point is built only after its place passes, so NQPoint never reads a refused number.
        if (std::wstring why = CheckNumbers(e, kPointPlace, std::size(kPointPlace)); !why.empty())
            return L"point " + base::Utf8ToWide(e->Attribute("id") ? e->Attribute("id") : "?") + L": " + why;
        ownedPoints.push_back(std::make_unique<NQPoint>(e));
        pointList.push_back(ownedPoints.back().get());
    }
    std::vector<std::unique_ptr<NQLink>> ownedLinks;
    std::vector<NQLink*> linkList;
    for (const tinyxml2::XMLElement* e = links ? links->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
    {
        if (std::wstring why = CheckNumbers(e, kLinkBend, std::size(kLinkBend)); !why.empty())
            return L"a link's bend: " + why;
        ownedLinks.push_back(std::make_unique<NQLink>(e));
        linkList.push_back(ownedLinks.back().get());
    }
    return CheckRoads(pointList, linkList, waveSpawns);
}
} // namespace

// The text is set from the bytes read even when a refusal is returned.
std::wstring ReadLevelFile(const std::wstring& path, std::string& text)
{
    file::DataFileRead read = file::ReadDataFileForItsReader(path, file::DataKind::Level);
    text = base::UpToFirstZero(read.bytes);
    return read.refusal;
}

std::wstring CheckLevelFile(const std::string& text, const std::set<int32_t>& enemyIds)
{
    // Checked before parsing, so an oversized file is never parsed.
    if (text.size() > kMaxLevelFileBytes)
        return TooManyInLevel(L"bytes", text.size(), kMaxLevelFileBytes);
    tinyxml2::XMLDocument document;
    // An empty text and an unparsable one get the same refusal.
    if (text.empty() || !xml::ParseBounded(document, text))
        return L"not a readable level file";
    const tinyxml2::XMLElement* root = document.FirstChildElement("map");
    if (!root)
        return L"no map";

    // Counted before anything is read further, so an absurd file costs one pass.
    const tinyxml2::XMLElement* points = root->FirstChildElement("points");
    const size_t pointCount = CountChildren(points);
    // Points and links are counted whatever their element names, since CountChildren counts every
    // child.
    if (pointCount > kMaxLevelPoints)
        return TooManyInLevel(L"points", pointCount, kMaxLevelPoints);
    const size_t linkCount = CountChildren(root->FirstChildElement("links"));
    if (linkCount > kMaxLevelLinks)
        return TooManyInLevel(L"links", linkCount, kMaxLevelLinks);

    // The spots are the first "spot" and every sibling after it.
    const tinyxml2::XMLElement* spots = root->FirstChildElement("spots");
    size_t spotCount = 0;
    // Only the first child must be named "spot"; every sibling after it is counted and checked
    // under any name.
    for (const tinyxml2::XMLElement* spot = spots ? spots->FirstChildElement("spot") : nullptr; spot;
         spot = spot->NextSiblingElement())
    {
        // The count rises before the comparison, so with a limit of 3 the fourth spot is refused
        // and reported as 4.
        if (++spotCount > kMaxLevelSpots)
            return TooManyInLevel(L"spots", spotCount, kMaxLevelSpots);
        if (std::wstring why = CheckSpot(spot); !why.empty())
            return why;
    }
    if (const tinyxml2::XMLElement* budget = root->FirstChildElement("budget"))
    {
        const char* text = budget->GetText();
        // strtod reads text that is not a number as 0, and a budget with no text reads 0 as well;
        // both then face the price range.
        const double value = text ? std::strtod(text, nullptr) : 0.0;
        if (std::wstring why = playvalues::CheckNumber("budget", value, playvalues::kPrice); !why.empty())
            return why;
    }

    // The waves are the first "wave" and every sibling after it; empty ones are dropped.
    size_t waveCount = 0;
    std::vector<int32_t> waveSpawns;
    std::vector<int32_t> linked;
    const tinyxml2::XMLElement* waves = root->FirstChildElement("waves");
    if (waves)
        if (std::wstring why = playvalues::CheckAttribute(waves, "timeout", playvalues::kWaveSeconds); !why.empty())
            return L"waves: " + why;
    for (const tinyxml2::XMLElement* wave = waves ? waves->FirstChildElement("wave") : nullptr; wave;
         wave = wave->NextSiblingElement())
    {
        if (++waveCount > kMaxLevelWaves)
            return TooManyInLevel(L"waves", waveCount, kMaxLevelWaves);
        const size_t units = CountChildren(wave);
        if (units > kMaxWaveUnits)
            return TooManyInLevel(L"units in a wave", units, kMaxWaveUnits);
        // Passed the zero-based index of the wave, counting empty waves as well.
        if (std::wstring why = CheckWave(wave, waveCount - 1, enemyIds); !why.empty())
            return why;
        // Empty waves add neither a spawn nor a link, which is why link indexes count only waves
        // with entries.
        if (units > 0)
        {
            waveSpawns.push_back(LevelIntAttribute(wave, "spawn", 0));
            // As the wave reads it: absent is a wave of its own, unreadable is 0.
            linked.push_back(wave->Attribute("linked") ? LevelIntAttribute(wave, "linked", 0) : kWaveNotLinked);
        }
    }
    if (std::wstring why = CheckLinks(linked); !why.empty())
        return why;

    bool goal = false;
    // The search stops at the first goal point.
    for (const tinyxml2::XMLElement* e = points ? points->FirstChildElement() : nullptr; e && !goal;
         e = e->NextSiblingElement())
        goal = IsGoal(e);
    // The goal, the road and the wave are judged in that order, so a level lacking all three
    // reports "no goal point".
    if (!goal)
        return L"no goal point";
    if (linkCount == 0)
        return L"no road";
    if (waveSpawns.empty())
        return L"no wave";
    // Reached only when every check above has passed.
    return CheckLevelRoads(points, root->FirstChildElement("links"), waveSpawns);
}
