#include "Game/Level/LevelFileCheck.h"

#include "Core/Base/FileFunctions.h"
#include "Game/Data/BoundedDataFile.h"
#include "Game/Data/LevelAttributes.h"
#include "Game/Data/NQParamSet.h"
#include "Game/Roads/NQLink.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Roads/RoadCheck.h"

#include <memory>
#include <vector>

#include <tinyxml2.h>

namespace
{
size_t CountChildren(const tinyxml2::XMLElement* parent)
{
    size_t count = 0;
    for (const tinyxml2::XMLElement* e = parent ? parent->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
        ++count;
    return count;
}

bool IsGoal(const tinyxml2::XMLElement* point)
{
    const NQParamSet params(point);
    const auto goal = params.GetFloats().find("goal");
    return goal != params.GetFloats().end() && goal->second == 1.0f;
}

std::wstring TooMany(const wchar_t* what, uint64_t count, uint64_t limit)
{
    return std::wstring(what) + L" " + std::to_wstring(count) + L" above the limit " + std::to_wstring(limit);
}

// The roads as the level would read them, checked against the waves' spawn points.
std::wstring CheckLevelRoads(const tinyxml2::XMLElement* points, const tinyxml2::XMLElement* links,
                             const std::vector<int32_t>& waveSpawns)
{
    std::vector<std::unique_ptr<NQPoint>> ownedPoints;
    std::vector<NQPoint*> pointList;
    for (const tinyxml2::XMLElement* e = points ? points->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
    {
        ownedPoints.push_back(std::make_unique<NQPoint>(e));
        pointList.push_back(ownedPoints.back().get());
    }
    std::vector<std::unique_ptr<NQLink>> ownedLinks;
    std::vector<NQLink*> linkList;
    for (const tinyxml2::XMLElement* e = links ? links->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
    {
        ownedLinks.push_back(std::make_unique<NQLink>(e));
        linkList.push_back(ownedLinks.back().get());
    }
    return CheckRoads(pointList, linkList, waveSpawns);
}
} // namespace

std::wstring ReadLevelFile(const std::wstring& path, std::string& text)
{
    text.clear();
    const uint64_t size = DataFileSize(path);
    if (size > kMaxLevelFileBytes)
        return TooMany(L"bytes", size, kMaxLevelFileBytes);
    text = base::ReadWholeFile(path, file::DataKind::Level);
    return std::wstring();
}

std::wstring CheckLevelFile(const std::string& text)
{
    if (text.size() > kMaxLevelFileBytes)
        return TooMany(L"bytes", text.size(), kMaxLevelFileBytes);
    tinyxml2::XMLDocument document;
    if (text.empty() || document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return L"not a readable level file";
    const tinyxml2::XMLElement* root = document.FirstChildElement("map");
    if (!root)
        return L"no map";

    // Counted before anything is read further, so an absurd file costs one pass.
    const tinyxml2::XMLElement* points = root->FirstChildElement("points");
    const size_t pointCount = CountChildren(points);
    if (pointCount > kMaxLevelPoints)
        return TooMany(L"points", pointCount, kMaxLevelPoints);
    const size_t linkCount = CountChildren(root->FirstChildElement("links"));
    if (linkCount > kMaxLevelLinks)
        return TooMany(L"links", linkCount, kMaxLevelLinks);

    // The spots are the first "spot" and every sibling after it.
    const tinyxml2::XMLElement* spots = root->FirstChildElement("spots");
    size_t spotCount = 0;
    for (const tinyxml2::XMLElement* spot = spots ? spots->FirstChildElement("spot") : nullptr; spot;
         spot = spot->NextSiblingElement())
        if (++spotCount > kMaxLevelSpots)
            return TooMany(L"spots", spotCount, kMaxLevelSpots);

    // The waves are the first "wave" and every sibling after it; empty ones are dropped.
    size_t waveCount = 0;
    std::vector<int32_t> waveSpawns;
    const tinyxml2::XMLElement* waves = root->FirstChildElement("waves");
    for (const tinyxml2::XMLElement* wave = waves ? waves->FirstChildElement("wave") : nullptr; wave;
         wave = wave->NextSiblingElement())
    {
        if (++waveCount > kMaxLevelWaves)
            return TooMany(L"waves", waveCount, kMaxLevelWaves);
        const size_t units = CountChildren(wave);
        if (units > kMaxWaveUnits)
            return TooMany(L"units in a wave", units, kMaxWaveUnits);
        if (units > 0)
            waveSpawns.push_back(ReadIntAttribute(wave, "spawn", 0));
    }

    bool goal = false;
    for (const tinyxml2::XMLElement* e = points ? points->FirstChildElement() : nullptr; e && !goal;
         e = e->NextSiblingElement())
        goal = IsGoal(e);
    if (!goal)
        return L"no goal point";
    if (linkCount == 0)
        return L"no road";
    if (waveSpawns.empty())
        return L"no wave";
    return CheckLevelRoads(points, root->FirstChildElement("links"), waveSpawns);
}
