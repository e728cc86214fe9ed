// make_path_cache LEVEL.xml OUT.cache: writes the lane-path table that the
// game builds when the level starts without a cache, in the cache's layout.
//
// The table is built as the level start builds it: for every spawn point in
// point order its shortest route to the (last) goal, over links weighted by
// the straight distance between their points, ties kept by the point reached
// first; then, for every wave of that spawn in file order and every entry of
// the wave, the entry's lane sampled on every link of the route that has no
// such lane yet. Entries are in the order their links were first sampled.
#include "Game/Data/LevelAttributes.h"
#include "Game/Roads/BezierCurve.h"
#include "Game/Roads/NQLink.h"
#include "Game/Roads/NQLinkLanes.h"
#include "Game/Roads/PathWalk.h"
#include "PathCacheWriter.h"

#include <tinyxml2.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Samples per link, as the level start takes them.
constexpr int32_t kLaneSteps = 20;
// The distance of a point the search has not reached, and the bound above it.
constexpr float kUnreached = 10000000.0f;
// The pick below takes any unvisited point under this bound, so points never reached, still at
// kUnreached, are picked too, and the search runs until every point is visited. From such a point,
// kUnreached plus a distance never beats a stored distance, so it changes nothing.
constexpr float kPickBound = 10000001.0f;

// A point as read from the file: its id, its position, and whether its spawn or goal parameter is
// set to 1.
struct Point
{
    int32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool spawn = false;
    bool goal = false;
};

// The id of the wave's spawn point and one y per child element, in file order.
struct Wave
{
    int32_t spawn = 0;
    std::vector<float> entryYs;
};

// The level owns its links, and the lane table keeps raw pointers to them, so the Level must
// outlive the table.
struct Level
{
    std::vector<Point> points;
    std::vector<std::unique_ptr<NQLink>> links;
    std::vector<Wave> waves;
};

bool Fail(const std::string& message)
{
    std::fprintf(stderr, "make_path_cache: %s\n", message.c_str());
    return false;
}

// A point's parameter as the level's parameter set reads it: "1" marks it.
bool Marked(const tinyxml2::XMLElement* point, const char* name)
{
    // Only the first param with the name decides and any later one is ignored; a value other than
    // exactly 1 counts as unmarked.
    for (const tinyxml2::XMLElement* p = point->FirstChildElement("param"); p; p = p->NextSiblingElement("param"))
    {
        const char* key = p->Attribute("name");
        if (key && std::string(key) == name)
            return LevelFloatAttribute(p, "value", 0.0f) == 1.0f;
    }
    return false;
}

// Missing sections leave their lists empty and missing attributes read as 0, so only an unreadable
// file or a missing <map> fails here.
bool ReadLevel(const char* path, Level& level)
{
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path) != tinyxml2::XML_SUCCESS)
        return Fail(std::string(path) + ": " + doc.ErrorStr());
    const tinyxml2::XMLElement* root = doc.FirstChildElement("map");
    if (!root)
        return Fail(std::string(path) + ": no <map>");
    if (const tinyxml2::XMLElement* points = root->FirstChildElement("points"))
        for (const tinyxml2::XMLElement* e = points->FirstChildElement("point"); e; e = e->NextSiblingElement("point"))
            level.points.push_back({LevelIntAttribute(e, "id", 0), LevelFloatAttribute(e, "x", 0.0f),
                                    LevelFloatAttribute(e, "y", 0.0f), Marked(e, "spawn"), Marked(e, "goal")});
    if (const tinyxml2::XMLElement* links = root->FirstChildElement("links"))
        for (const tinyxml2::XMLElement* e = links->FirstChildElement("link"); e; e = e->NextSiblingElement("link"))
        {
            auto link = std::make_unique<NQLink>();
            link->mSid = LevelIntAttribute(e, "sid", 0);
            link->mEid = LevelIntAttribute(e, "eid", 0);
            link->mAnchorX = LevelFloatAttribute(e, "anchor_x", 0.0f);
            link->mAnchorY = LevelFloatAttribute(e, "anchor_y", 0.0f);
            level.links.push_back(std::move(link));
        }
    if (const tinyxml2::XMLElement* waves = root->FirstChildElement("waves"))
        for (const tinyxml2::XMLElement* e = waves->FirstChildElement("wave"); e; e = e->NextSiblingElement("wave"))
        {
            Wave wave;
            wave.spawn = LevelIntAttribute(e, "spawn", 0);
            // Every child element counts as an entry whatever its tag, and one without a y gives
            // 0.
            for (const tinyxml2::XMLElement* u = e->FirstChildElement(); u; u = u->NextSiblingElement())
                wave.entryYs.push_back(LevelFloatAttribute(u, "y", 0.0f));
            level.waves.push_back(wave);
        }
    return true;
}

const Point* FindPoint(const Level& level, int32_t id)
{
    for (const Point& p : level.points)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Matches the pair in either direction; when several links match, the first in file order wins.
NQLink* FindLink(const Level& level, int32_t a, int32_t b)
{
    for (const auto& link : level.links)
        if ((link->mSid == a && link->mEid == b) || (link->mSid == b && link->mEid == a))
            return link.get();
    return nullptr;
}

// Returns neighbours in link file order, with no repeats and no ids that name no point; this order
// decides which of two equal routes the search keeps.
std::vector<int32_t> Neighbours(const Level& level, int32_t id)
{
    std::vector<int32_t> out;
    for (const auto& link : level.links)
    {
        int32_t other;
        if (link->mEid == id)
            other = link->mSid;
        else if (link->mSid == id)
            other = link->mEid;
        else
            continue;
        if (!FindPoint(level, other))
            continue;
        bool known = false;
        for (int32_t n : out)
            known = known || n == other;
        if (!known)
            out.push_back(other);
    }
    return out;
}

// The shortest route as point indices from start to goal; empty when the goal
// is out of reach.
std::vector<size_t> FindRoute(const Level& level, size_t start, size_t goal)
{
    const size_t n = level.points.size();
    std::vector<float> distance(n, kUnreached);
    std::vector<bool> visited(n, false);
    // A value of n means no predecessor yet, and the route rebuild stops at it.
    std::vector<size_t> previous(n, n);
    auto indexOf = [&level](int32_t id) {
        for (size_t i = 0; i < level.points.size(); ++i)
            if (level.points[i].id == id)
                return i;
        return level.points.size();
    };
    // The search works on the index of the first point with an id, so with duplicate ids it starts
    // from the first point bearing the start's id.
    size_t current = indexOf(level.points[start].id);
    distance[current] = 0.0f;
    while (current < n)
    {
        visited[current] = true;
        const Point& a = level.points[current];
        for (int32_t id : Neighbours(level, a.id))
        {
            const size_t next = indexOf(id);
            if (next >= n || visited[next])
                continue;
            const Point& b = level.points[next];
            const float reached = distance[current] + PointDistance(a.x, a.y, b.x, b.y);
            // The strict comparison keeps the earlier predecessor on a tie: if C is first reached
            // from A at 5.0 and later from B at 5.0, previous stays A.
            if (distance[next] > reached)
            {
                previous[next] = current;
                distance[next] = reached;
            }
        }
        // The next point is the nearest unvisited one, the lowest index on a tie; n ends the loop
        // once every point is visited.
        current = n;
        float best = kPickBound;
        for (size_t i = 0; i < n; ++i)
            if (!visited[i] && distance[i] < best)
            {
                best = distance[i];
                current = i;
            }
    }
    // Walks previous back from the goal; reaching a point with no predecessor before the start
    // means the goal is out of reach. When start and goal are the same point, the route is that
    // one index.
    std::vector<size_t> route{indexOf(level.points[goal].id)};
    while (route.back() != indexOf(level.points[start].id))
    {
        if (previous[route.back()] >= n)
            return {};
        route.push_back(previous[route.back()]);
    }
    return {route.rbegin(), route.rend()};
}

void StoreLane(std::vector<NQLinkLanes*>& table, const Level& level, NQLink* link, int32_t offset)
{
    NQLinkLanes* entry = nullptr;
    for (NQLinkLanes* candidate : table)
        if (!entry && candidate->mLink == link)
            entry = candidate;
    // Only the first table entry for the link is looked at. A lane already stored for this offset
    // is kept, so the first wave to ask for it decides its samples.
    if (entry && entry->mLanes.count(offset))
        return;
    const Point* start = FindPoint(level, link->mSid);
    const Point* end = FindPoint(level, link->mEid);
    // A link whose end ids name no point is skipped without error.
    if (!start || !end)
        return;
    std::vector<NQPathSample*> samples;
    SampleOffsetBezier({start->x, start->y}, {link->mAnchorX, link->mAnchorY}, {end->x, end->y}, float(offset),
                       kLaneSteps, samples);
    // The entry is created only once samples exist, so entries appear in the order their links
    // were first sampled; the table owns each entry and main deletes it.
    if (!entry)
    {
        entry = new NQLinkLanes(link);
        table.push_back(entry);
    }
    entry->SetLane(offset, samples);
}

bool BuildTable(const Level& level, std::vector<NQLinkLanes*>& table)
{
    // The last point marked goal wins, because later matches overwrite earlier ones.
    size_t goal = level.points.size();
    for (size_t i = 0; i < level.points.size(); ++i)
        if (level.points[i].goal)
            goal = i;
    if (goal == level.points.size())
        return Fail("the level has no goal point");
    for (size_t s = 0; s < level.points.size(); ++s)
    {
        if (!level.points[s].spawn)
            continue;
        const std::vector<size_t> route = FindRoute(level, s, goal);
        if (route.empty())
            return Fail("spawn point " + std::to_string(level.points[s].id) + " does not reach the goal");
        std::vector<NQLink*> links;
        // Turns consecutive route points back into links; a pair with no link adds nothing.
        for (size_t i = 1; i < route.size(); ++i)
            if (NQLink* link = FindLink(level, level.points[route[i - 1]].id, level.points[route[i]].id))
                links.push_back(link);
        for (const Wave& wave : level.waves)
        {
            if (wave.spawn != level.points[s].id)
                continue;
            // Each entry's lane is stored on every link of the route before the next entry is
            // taken.
            for (float y : wave.entryYs)
                for (NQLink* link : links)
                    StoreLane(table, level, link, GetLaneOffset(y));
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: make_path_cache LEVEL.xml OUT.cache\n");
        return 2;
    }
    Level level;
    if (!ReadLevel(argv[1], level))
        return 1;
    std::vector<NQLinkLanes*> table;
    const bool built = BuildTable(level, table);
    std::vector<NQLink*> links;
    for (const auto& link : level.links)
        links.push_back(link.get());
    // The cache is serialised before the entries are freed, since the table holds them by pointer;
    // on a failed build the bytes are dropped.
    const std::string bytes = pathcache::WritePathCache(table, links);
    for (NQLinkLanes* entry : table)
        delete entry;
    if (!built)
        return 1;
    std::ofstream out(argv[2], std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the check lets a failure to open or to flush the file show in the stream
    // state.
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "make_path_cache: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
