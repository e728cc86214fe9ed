"""The level's fixed interface (the panels and buttons of "nq/ui") hides
what lies under it: no road's width and no build spot may reach under it.
A road may only cross a strip at the screen's edge on its way in or out,
by about the shortest way (it comes out from under the strip at once).
Every road starts out of sight, even on the widest screen."""
import math

from content import levelgeom

INTERFACE = "nq/ui"
# The "ui/" group holds the level's sprite frames, not the panel.
SPRITE_GROUP = "ui/"
PLAY_AREA = (0, 0, 1024, 768)
CURVE_STEPS = 64
SAMPLE_STEP = 4.0
# A road crossing a strip at the edge may take this much more than the
# strip's depth and its own half width to come out from under it.
CROSSING_SLACK = 1.5
# The closed spot picture of the sprite set "nq/spots", centred on the spot.
SPOT_PICTURE = ("nq/data/ui_parts", "spots/s")


def areas(cc, where):
    """The interface's pictures as (name, (x0, y0, x1, y1)); one per place."""
    image = cc.image(INTERFACE, where)
    if image is None:
        return []
    out = {}
    for l in image.layers:
        if l.is_picture and not l.name.startswith(SPRITE_GROUP):
            out.setdefault((l.x, l.y, l.x + l.w, l.y + l.h), l.name)
    return sorted((name, rect) for rect, name in out.items())


def spot_size(cc, where):
    image = cc.image(SPOT_PICTURE[0], where)
    layer = image.layer(SPOT_PICTURE[1]) if image is not None else None
    return (layer.w, layer.h) if layer is not None else levelgeom.SPOT_FRAME


def distance(p, r):
    dx = max(r[0] - p[0], 0, p[0] - r[2])
    dy = max(r[1] - p[1], 0, p[1] - r[3])
    return math.hypot(dx, dy)


def inside(p, r):
    return r[0] <= p[0] <= r[2] and r[1] <= p[1] <= r[3]


def road_samples(points, links, spawn, goal):
    """The road's middle from the spawn along the links to the goal."""
    out_links = {}
    for a, b, anchor in links:
        out_links.setdefault(a, (b, anchor))
    out, at, seen = [], spawn, set()
    while at != goal and at in out_links and at not in seen:
        seen.add(at)
        b, anchor = out_links[at]
        curve = [levelgeom.quad(points[at], anchor, points[b], i / CURVE_STEPS) for i in range(CURVE_STEPS + 1)]
        for (x0, y0), (x1, y1) in zip(curve, curve[1:]):
            n = max(1, int(math.hypot(x1 - x0, y1 - y0) / SAMPLE_STEP))
            out += [(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n) for k in range(n)]
        at = b
    out.append(points[at])
    return out


def edge_crossing(stretch, outside, area):
    """Whether a stretch from a point outside the play area crosses the area
    from the screen edge it lies on, coming out from under it in time."""
    x0, y0, x1, y1 = area
    top, bottom = PLAY_AREA[1], PLAY_AREA[3]
    if not ((y0 <= top and outside[1] < top) or (y1 >= bottom and outside[1] > bottom)):
        return False
    shown = [p for p in stretch if inside(p, PLAY_AREA)]
    length = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(shown, shown[1:]))
    return length <= CROSSING_SLACK * (y1 - y0 + levelgeom.ROAD_HALF)


def road_faults(samples, named_areas):
    """Each area the road reaches under, other than by an edge crossing."""
    # What each sample lies under, found once: the checks below ask it per area.
    under = [{name for name, r in named_areas if distance(p, r) < levelgeom.ROAD_HALF} for p in samples]

    clear = [i for i, p in enumerate(samples) if inside(p, PLAY_AREA) and not under[i]]
    if not clear:
        return sorted(set().union(*under))
    first, last = clear[0], clear[-1]
    lead_in, lead_out = samples[:first], samples[last + 1:][::-1]
    lead_in_under, lead_out_under = under[:first], under[last + 1:]
    faults = set()
    for name, r in named_areas:
        for stretch, stretch_under in ((lead_in, lead_in_under), (lead_out, lead_out_under)):
            if any(name in u for u in stretch_under) and not edge_crossing(stretch, stretch[0], r):
                faults.add(name)
        if any(name in u for u in under[first:last + 1]):
            faults.add(name)
    return sorted(faults)


def check_level(cc, rel, points, links, spawns, goal, spots):
    """points: id -> (x, y); links: (sid, eid, (anchor x, anchor y)); spots: (x, y)."""
    named = areas(cc, (rel, 0))
    for spawn in spawns:
        if levelgeom.in_sight(points[spawn]):
            x0, _, x1, _ = levelgeom.WIDEST_SCREEN
            cc.error(rel, 0, "spawn point %d at (%d, %d) is in sight on the widest screen (x %d to %d): its road "
                     "would start in the open" % (spawn, points[spawn][0], points[spawn][1], x0, x1))
        for name in road_faults(road_samples(points, links, spawn, goal), named):
            cc.error(rel, 0, "the road from point %d reaches under the interface's %s" % (spawn, name))
    w, h = spot_size(cc, (rel, 0))
    for i, (x, y) in enumerate(spots):
        frame = (x - w / 2, y - h / 2, x + w / 2, y + h / 2)
        for name, r in named:
            if levelgeom.overlaps(frame, r):
                cc.error(rel, 0, "spot #%d at (%d, %d) lies under the interface's %s" % (i, x, y, name))
            elif levelgeom.overlaps(levelgeom.tower_shown((x, y)), r):
                cc.error(rel, 0, "a tower on spot #%d at (%d, %d) would stand under the interface's %s"
                         % (i, x, y, name))
