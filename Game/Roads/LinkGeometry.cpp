/*
 * Turns a road link into the three control points of its quadratic curve, looking up its start and
 * end points by id, and derives a unit normal at a curve parameter. It finds the normal by
 * stepping a little ahead along that curve. GetLinkNormal builds on GetLinkCurve and gives (0, 0)
 * for a missing link, point or a curve that does not move.
 */
#include "Game/Roads/LinkGeometry.h"

#include "Core/Math/MathFunctions.h"
#include "Game/Data/FindById.h"
#include "Game/Roads/BezierCurve.h"
#include "Game/Roads/NQLink.h"
#include "Game/Roads/NQPoint.h"

namespace
{
// The parameter step ahead used to estimate the curve's direction at t.
constexpr float kLinkNormalStep = 0.01f;
} // namespace

bool GetLinkCurve(const std::vector<NQPoint*>& points, const NQLink* link, CurvePoint& start, CurvePoint& anchor,
                  CurvePoint& end)
{
    if (!link)
        return false;
    const NQPoint* from = FindById(points, link->mSid);
    const NQPoint* to = FindById(points, link->mEid);
    if (!from || !to)
        return false;
    start = {from->mX, from->mY};
    anchor = {link->mAnchorX, link->mAnchorY};
    end = {to->mX, to->mY};
    return true;
}

CurvePoint GetLinkNormal(const std::vector<NQPoint*>& points, const NQLink* link, float t)
{
    CurvePoint start, anchor, end;
    if (!GetLinkCurve(points, link, start, anchor, end) || IsPointCurve(start, anchor, end))
        return {};
    const float at = t > 1.0f ? 1.0f : t;
    const CurvePoint p = BezierPoint(start, anchor, end, at);
    const CurvePoint q = BezierPoint(start, anchor, end, at + kLinkNormalStep);
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float length = math::Sqrt(dx * dx + dy * dy);
    if (length == 0.0f)
        return {};
    // The direction (dx, dy) turned a quarter: for dx = 3, dy = 4 and length 5 the normal is
    // (-0.8, 0.6).
    return {-dy / length, dx / length};
}
