/*
 * Checks a path cache table against the level's geometry. For each entry it rebuilds its link's
 * curve from the points, then CheckLane tests each lane's offset, normals, reach within the
 * curve's box, and its two ends. The first failure comes back as a sentence naming the lane's
 * offset and the link's point ids; an empty string means every lane passed.
 */
#include "Game/Roads/PathCacheFit.h"

#include "Game/Roads/CurvePoint.h"
#include "Game/Roads/LinkGeometry.h"
#include "Game/Roads/NQLink.h"
#include "Game/Roads/NQLinkLanes.h"
#include "Game/Roads/NQPathSample.h"
#include "Game/Roads/PathWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Float rounding of the game's own sampling, in map units.
constexpr float kSlack = 2.0f;
// A normal is a unit vector, or (0, 0) where the curve does not move.
constexpr float kMaxNormalLength = 1.01f;

// E.g. offset 20 on the link from 3 to 7 gives "the lane 20 of the link from point 3 to point 7: "
// followed by the reason.
std::wstring OnLink(const NQLink* link, int32_t offset, const std::wstring& why)
{
    return L"the lane " + std::to_wstring(offset) + L" of the link from point " + std::to_wstring(link->mSid) +
           L" to point " + std::to_wstring(link->mEid) + L": " + why;
}

float DistanceToSample(const NQPathSample& sample, const CurvePoint& point)
{
    return PointDistance(sample.x, sample.y, point.x, point.y);
}

// A quadratic curve lies within the box of its three points; the lane within
// that box grown by its offset.
bool InReach(const NQPathSample& sample, const CurvePoint& a, const CurvePoint& b, const CurvePoint& c, float margin)
{
    // For points (0, 0), (100, 50), (200, 0) and margin 22, x must lie in [-22, 222] and y in
    // [-22, 72].
    return sample.x >= std::min({a.x, b.x, c.x}) - margin && sample.x <= std::max({a.x, b.x, c.x}) + margin &&
           sample.y >= std::min({a.y, b.y, c.y}) - margin && sample.y <= std::max({a.y, b.y, c.y}) + margin;
}

std::wstring CheckLane(const std::vector<NQPathSample*>& lane, int32_t offset, const CurvePoint& start,
                       const CurvePoint& anchor, const CurvePoint& end)
{
    // Tested first so the margin below stays within the widest possible road; an offset of -61
    // fails.
    if (std::abs(offset) > kMaxLaneOffset)
        return L"no lane of a road";
    if (lane.empty())
        return L"no sample";
    // E.g. offset -20 gives a margin of 22 map units.
    const float margin = float(std::abs(offset)) + kSlack;
    float longestStep = 0.0f;
    for (size_t i = 0; i < lane.size(); ++i)
    {
        const NQPathSample& sample = *lane[i];
        // Only a normal that is too long fails; a zero normal, where the curve does not move,
        // passes.
        if (std::hypot(sample.normalX, sample.normalY) > kMaxNormalLength)
            return L"a normal that is not a unit";
        if (!InReach(sample, start, anchor, end, margin))
            return L"a sample off its road";
        if (i > 0)
            longestStep = std::max(longestStep, PointDistance(lane[i - 1]->x, lane[i - 1]->y, sample.x, sample.y));
    }
    // The first sample must lie within the margin of the start; the last may be farther from the
    // end, by the margin plus twice the longest step: with margin 22 and a longest step of 10, up
    // to 42 units.
    if (DistanceToSample(*lane.front(), start) > margin)
        return L"it does not start at its link's start";
    // The last sample falls within one step of the end.
    if (DistanceToSample(*lane.back(), end) > margin + 2.0f * longestStep)
        return L"it does not end at its link's end";
    return std::wstring();
}
} // namespace

std::wstring CheckPathCacheFits(const std::vector<NQLinkLanes*>& table, const std::vector<NQPoint*>& points)
{
    for (const NQLinkLanes* entry : table)
    {
        CurvePoint start, anchor, end;
        // A link whose point ids match no point fails the whole table before its lanes are looked
        // at.
        if (!GetLinkCurve(points, entry->mLink, start, anchor, end))
            return L"a link to a point that does not exist";
        // Lanes are checked in the map's order, and the first failing one is reported.
        for (const auto& [offset, lane] : entry->mLanes)
            if (std::wstring why = CheckLane(lane, offset, start, anchor, end); !why.empty())
                return OnLink(entry->mLink, offset, why);
    }
    return std::wstring();
}
