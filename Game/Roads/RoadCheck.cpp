/*
 * Checks a level's roads in a fixed order. Point ids must be unique and on the map, and each
 * link's ends must exist with its anchor on the map. A point must be marked goal, and each
 * distinct wave spawn needs an existing start that is not the goal and that the links connect to
 * it. The first problem is returned as a sentence; empty means there is none.
 */
#include "Game/Roads/RoadCheck.h"

#include "Game/Data/FindById.h"
#include "Game/Data/NQParamSet.h"
#include "Game/Roads/NQLink.h"
#include "Game/Roads/NQPoint.h"

#include <cmath>
#include <set>

namespace
{
// The spawn id with which a wave names the first point marked spawn instead of a point id.
constexpr int32_t kMarkedSpawn = -1;

bool OnTheMap(float x, float y)
{
    return std::fabs(x) <= kMaxRoadCoordinate && std::fabs(y) <= kMaxRoadCoordinate;
}

bool IsCheckedPointMarked(const NQPoint* point, const char* name)
{
    const auto found = point->mParams->GetFloats().find(name);
    // Marked only when the float parameter of that name is exactly 1; an absent one or any other
    // value leaves the point unmarked.
    return found != point->mParams->GetFloats().end() && found->second == 1.0f;
}

const NQPoint* FirstMarked(const std::vector<NQPoint*>& points, const char* name)
{
    // The earliest marked point in list order wins, so of two goals only the first counts.
    for (const NQPoint* point : points)
        if (IsCheckedPointMarked(point, name))
            return point;
    return nullptr;
}

// The ids the links reach from the start, in either direction.
std::set<int32_t> Reachable(int32_t start, const std::vector<NQLink*>& links)
{
    // Repeats whole passes over the links until one adds nothing, taking each link both ways. E.g.
    // from point 1, links 1-2 then 3-2 add 2 and then 3 in a single pass; the second pass adds
    // nothing and ends the loop.
    std::set<int32_t> reached = {start};
    for (bool grew = true; grew;)
    {
        grew = false;
        for (const NQLink* link : links)
        {
            const bool fromStart = reached.count(link->mSid) > 0;
            const bool fromEnd = reached.count(link->mEid) > 0;
            // Only a link with exactly one end reached adds its other end; a link with both ends
            // reached adds nothing.
            if (fromStart != fromEnd)
            {
                reached.insert(fromStart ? link->mEid : link->mSid);
                grew = true;
            }
        }
    }
    return reached;
}

std::wstring Point(int32_t id)
{
    return L"point " + std::to_wstring(id);
}
} // namespace

std::wstring CheckRoads(const std::vector<NQPoint*>& points, const std::vector<NQLink*>& links,
                        const std::vector<int32_t>& waveSpawns)
{
    // A link or a wave names a point by its id: of two, one road would never be walked.
    std::set<int32_t> ids;
    for (const NQPoint* point : points)
    {
        // The insert's second member is false for an id already seen.
        if (!ids.insert(point->mId).second)
            return Point(point->mId) + L" twice";
        if (!OnTheMap(point->mX, point->mY))
            return Point(point->mId) + L" off the map";
    }
    for (const NQLink* link : links)
    {
        if (!FindById(points, link->mSid) || !FindById(points, link->mEid))
            return L"a link from " + Point(link->mSid) + L" to " + Point(link->mEid) + L" that does not exist";
        if (!OnTheMap(link->mAnchorX, link->mAnchorY))
            return L"a link from " + Point(link->mSid) + L" bent off the map";
    }
    // Enemies walk to the first goal.
    const NQPoint* goal = FirstMarked(points, "goal");
    if (!goal)
        return L"no goal point";
    // Spawns are deduplicated and visited in ascending order, so -1 comes first.
    for (const int32_t spawn : std::set<int32_t>(waveSpawns.begin(), waveSpawns.end()))
    {
        const NQPoint* start = spawn == kMarkedSpawn ? FirstMarked(points, "spawn") : FindById(points, spawn);
        if (!start)
            return spawn == kMarkedSpawn ? L"no spawn point" : L"a wave from " + Point(spawn) + L" that does not exist";
        // Its enemies would have no road to walk: given up at once, the level won unseen.
        if (start->mId == goal->mId)
            return L"a wave from " + Point(start->mId) + L", the goal itself";
        // Reachability is worked out again for each distinct spawn.
        if (Reachable(start->mId, links).count(goal->mId) == 0)
            return L"no road from " + Point(start->mId) + L" to the goal";
    }
    return std::wstring();
}
