// The road graph of the level object: neighbours, weights, routes and the
// lane-path table.
#include "Core/Base/DeleteAll.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Game/Data/FindById.h"
#include "Game/Data/NQParamSet.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveEntry.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/NQWaveProto.h"
#include "Game/Roads/BezierCurve.h"
#include "Game/Roads/DijkstraSearch.h"
#include "Game/Roads/LinkGeometry.h"
#include "Game/Roads/MapExtractor.h"
#include "Game/Roads/NQLink.h"
#include "Game/Roads/NQLinkLanes.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Roads/PathWalk.h"

namespace
{
// Samples per link: about 21 points from its start to its end.
constexpr int32_t kLaneSteps = 20;

// A point counts as marked only when its parameter reads exactly 1.0; any other value leaves it
// unmarked.
bool IsRoutePointMarked(NQPoint* point, const char* name) { return point->mParams->GetFloat(name) == 1.0f; }
} // namespace

// Links count in both directions: each link touching the point gives its other end. Ends that no
// point in mPoints carries are skipped, and two links between the same pair give one neighbour.
std::vector<NQPoint*> NQMap::GetNeighbours(const NQPoint* point) const
{
    std::vector<NQPoint*> neighbours;
    for (const NQLink* link : *mLinks)
    {
        int32_t id;
        if (link->mEid == point->mId)
            id = link->mSid;
        else if (link->mSid == point->mId)
            id = link->mEid;
        else
            continue;
        // A link to a point that does not exist joins nothing.
        NQPoint* candidate = FindById(*mPoints, id);
        // The second lookup keeps the list free of duplicates, at the cost of a scan of the list
        // so far for each link.
        if (!candidate || FindById(neighbours, id))
            continue;
        neighbours.push_back(candidate);
    }
    return neighbours;
}

// The weight is the distance between the two points' coordinates, not the length of the link's
// curve. It is -1 when no link joins them in either direction.
float NQMap::GetLinkWeight(const NQPoint* a, const NQPoint* b) const
{
    for (const NQLink* link : *mLinks)
    {
        if ((link->mSid == a->mId && link->mEid == b->mId) || (link->mSid == b->mId && link->mEid == a->mId))
            return PointDistance(a->mX, a->mY, b->mX, b->mY);
    }
    return -1.0f;
}

// A new extractor is built from the whole map on each call, so every route reflects the points and
// links as they are now. BuildRoutes reads the result as consecutive point ids.
std::vector<int32_t> NQMap::FindRoute(const NQPoint* start, const NQPoint* goal)
{
    MapExtractor* extractor = new MapExtractor;
    extractor->Extract(this);
    DijkstraSearch search(extractor, this);
    return search.FindPath(start, goal);
}

// Routes are remembered per wave, keyed by the start id alone; the goal is not part of the key. A
// null wave searches every time.
std::vector<int32_t> NQMap::FindWaveRoute(NQWaveProto* wave, const NQPoint* start, const NQPoint* goal)
{
    if (!wave)
        return FindRoute(start, goal);
    const auto found = wave->mRoutes.find(start->mId);
    if (found != wave->mRoutes.end())
        return found->second;
    // Whatever FindRoute returns, empty or not, is stored and returned from then on for this
    // start.
    return wave->mRoutes[start->mId] = FindRoute(start, goal);
}

// Takes the first goal in point order, or null; BuildRoutes keeps the last one instead.
NQPoint* NQMap::FindGoalPoint() const
{
    for (NQPoint* point : *mPoints)
        if (IsRoutePointMarked(point, "goal"))
            return point;
    return nullptr;
}

NQPoint* NQMap::FindSpawnPoint() const
{
    for (NQPoint* point : *mPoints)
        if (IsRoutePointMarked(point, "spawn"))
            return point;
    return nullptr;
}

// Same matching in both directions as GetLinkWeight; the first such link in mLinks wins.
NQLink* NQMap::FindLink(const NQPoint* a, const NQPoint* b) const
{
    for (NQLink* link : *mLinks)
    {
        if ((link->mSid == a->mId && link->mEid == b->mId) || (link->mSid == b->mId && link->mEid == a->mId))
            return link;
    }
    return nullptr;
}

// Only the first entry for the link is looked at; StoreLanePath keeps one entry per link. On
// false, out is left as it was.
bool NQMap::FindStoredLanePath(const NQLink* link, int32_t offset, std::vector<NQPathSample*>& out) const
{
    for (const NQLinkLanes* entry : *mLanePaths)
    {
        if (entry->mLink != link)
            continue;
        const auto lane = entry->mLanes.find(offset);
        if (lane == entry->mLanes.end())
            return false;
        // The caller gets a copy of the pointer list; the samples themselves stay owned by the
        // table.
        out = lane->second;
        return true;
    }
    return false;
}

bool NQMap::SampleLanePath(NQLink* link, int32_t offset, std::vector<NQPathSample*>& out)
{
    CurvePoint start, anchor, end;
    // A link whose curve cannot be built gives false, and nothing is stored.
    if (!GetLinkCurve(*mPoints, link, start, anchor, end))
        return false;
    std::vector<NQPathSample*> samples;
    SampleOffsetBezier(start, anchor, end, float(offset), kLaneSteps, samples);
    // Stored before being handed out, so the next request for this link and offset is found in the
    // table.
    StoreLanePath(link, offset, samples);
    out = samples;
    return true;
}

bool NQMap::FindLanePath(NQLink* link, int32_t offset, std::vector<NQPathSample*>& out)
{
    if (FindStoredLanePath(link, offset, out))
        return true;
    // Walkers can ask for lanes no route building stored (spawn -1, entries
    // added during play, a cache without them): sample the lane on demand.
    return SampleLanePath(link, offset, out);
}

void NQMap::StoreLanePath(NQLink* link, int32_t offset, const std::vector<NQPathSample*>& samples)
{
    NQLinkLanes* entry = nullptr;
    for (NQLinkLanes* candidate : *mLanePaths)
    {
        if (candidate->mLink == link)
        {
            entry = candidate;
            break;
        }
    }
    // The first lane asked for a link creates that link's entry.
    if (!entry)
    {
        entry = new NQLinkLanes(link);
        mLanePaths->push_back(entry);
    }
    entry->SetLane(offset, samples);
}

void NQMap::BuildRoutes()
{
    // Cleared first, so neither the loaded cache nor a rebuild mixes with entries held before this
    // call.
    base::DeleteAll(*mLanePaths);
    // A loaded cache is taken whole: nothing is searched or sampled.
    if (LoadPathCache(*mLanePaths) == HV_OK)
        return;

    std::vector<NQPoint*> spawns;
    NQPoint* goal = nullptr;
    for (NQPoint* point : *mPoints)
    {
        if (IsRoutePointMarked(point, "spawn"))
            spawns.push_back(point);
        if (IsRoutePointMarked(point, "goal"))
            goal = point;
    }
    // Without a goal, the table stays empty and lanes are sampled later on demand by FindLanePath.
    if (!goal)
    {
        HV_LOG(L"routes: the level has no goal point\n");
        return;
    }

    for (NQPoint* spawn : spawns)
    {
        const std::vector<int32_t> route = FindRoute(spawn, goal);
        std::vector<NQLink*> links;
        // Starting at 1 pairs each id with the one before it. For the route {4, 7, 9} the pairs
        // are (4, 7) and (7, 9); a route of fewer than two ids gives no links.
        for (size_t i = 1; i < route.size(); ++i)
        {
            NQPoint* a = FindById(*mPoints, route[i - 1]);
            NQPoint* b = FindById(*mPoints, route[i]);
            NQLink* link = a && b ? FindLink(a, b) : nullptr;
            // A pair with no link between them is skipped, so the list may have gaps.
            if (link)
                links.push_back(link);
        }
        for (const NQWaveProto* wave : mWaveManager->mWaves)
        {
            if (wave->mSpawn != spawn->mId)
                continue;
            for (const NQWaveEntry* entry : wave->mEntries)
            {
                // Entries that share a lane offset sample it once; later ones find the stored
                // path.
                const int32_t offset = GetLaneOffset(entry->mY);
                for (NQLink* link : links)
                {
                    // A local vector, because only the table's copy of the samples is needed.
                    std::vector<NQPathSample*> samples;
                    if (!FindStoredLanePath(link, offset, samples))
                        SampleLanePath(link, offset, samples);
                }
            }
        }
    }
}
