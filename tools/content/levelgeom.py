"""Road graph of a map: points, links with their curve anchors, sampled
curves and the build spots placed beside the roads."""
import math

LANE = 20            # lanes run up to this far either side of a road's middle
ROAD_HALF = 34       # painted half width: the lanes plus a verge
SPOT_OFFSET = 78     # distance of a spot from the road's middle
SPOT_CLEAR = 64      # no road closer than this to a spot centre
SPOT_GAP = 96        # between spot centres
SPOT_AREA = (60, 90, 964, 700)   # where spots may stand (clear of the HUD strips)
MAX_SPOTS = 11
SPOT_SHIFT = 64       # how far a spot moves off a wave marker, at most, before it takes another place
SHIFT_STEP = 2
CURVE_STEPS = 24
SPOT_FRAME = (76, 56)   # the closed spot picture (art_ui.spot), centred on the spot
# A tower standing on a spot reaches this far from the spot's centre (the
# first tower's picture: 88 wide, 91 above and 13 below the centre); a panel
# may hide no more than the top TOWER_HIDDEN of it.
TOWER_HALF_WIDTH = 44
TOWER_ABOVE = 91
TOWER_BELOW = 13
TOWER_HIDDEN = 30
# The wave marker at a road's start as the game places it: its picture's top
# left at the spawn point, kept inside the play area between the HUD strips,
# and the "Next wave in N" text beside it, towards the middle of the screen.
MARKER_SIZE = 56        # the marker picture (art_ui "ui/wave_hint")
MARKER_AREA = (1024, 768)
MARKER_TOP = 100
MARKER_BOTTOM = 668
MARKER_TEXT_GAP = 32    # from the marker's centre to the text's near end
MARKER_LINE_SPACING = 25   # each later marker of a wave group writes a row higher
SCREEN_MIDDLE_X = 512
# The widest screen (16:9) shows the map from x -171 to 1195. A road's start
# that lies in sight there would begin in the open: a spawn within the road's
# half width of it is led in straight from this far beyond its nearer side.
WIDEST_SCREEN = (-171, 0, 1195, 768)
LEAD_BEYOND = 80


def in_sight(point):
    """Whether a road ending at the point shows its end on the widest screen."""
    x0, y0, x1, y1 = WIDEST_SCREEN
    return x0 - ROAD_HALF < point[0] < x1 + ROAD_HALF and y0 - ROAD_HALF < point[1] < y1 + ROAD_HALF


def lead_in(point):
    """Where a road starting at the point comes in from, out of sight."""
    x0, _, x1, _ = WIDEST_SCREEN
    x = x0 - ROAD_HALF - LEAD_BEYOND if point[0] < SCREEN_MIDDLE_X else x1 + ROAD_HALF + LEAD_BEYOND
    return (x, point[1])


def wave_marker_rects(point, text_width, line_height, row=0):
    """The marker picture's and its text's rectangles (x0, y0, x1, y1) at a
    spawn point, for a text of that width on one line of that height, written
    in that row of its wave group."""
    x = min(max(int(point[0]), 0), MARKER_AREA[0])
    y = min(max(int(point[1]), 0), MARKER_AREA[1])
    if x + MARKER_SIZE > MARKER_AREA[0]:
        x = MARKER_AREA[0] - MARKER_SIZE
    if y < MARKER_TOP:
        y = MARKER_TOP
    elif y + MARKER_SIZE > MARKER_BOTTOM:
        y = MARKER_BOTTOM - MARKER_SIZE
    cx, cy = x + MARKER_SIZE / 2, y + MARKER_SIZE / 2
    # The text is centred on the marker's height, whole units up.
    top = cy - line_height // 2 - MARKER_LINE_SPACING * row
    if x < SCREEN_MIDDLE_X:
        text = (cx + MARKER_TEXT_GAP, top, cx + MARKER_TEXT_GAP + text_width, top + line_height)
    else:
        text = (cx - MARKER_TEXT_GAP - text_width, top, cx - MARKER_TEXT_GAP, top + line_height)
    return [(x, y, x + MARKER_SIZE, y + MARKER_SIZE), text]


def spot_frame(spot):
    w, h = SPOT_FRAME
    return (spot[0] - w / 2, spot[1] - h / 2, spot[0] + w / 2, spot[1] + h / 2)


def tower_shown(spot):
    """The part of a tower standing on the spot that stays in view (x0, y0,
    x1, y1): all but its top TOWER_HIDDEN, so that it shows what it is."""
    x, y = spot
    return (x - TOWER_HALF_WIDTH, y - TOWER_ABOVE + TOWER_HIDDEN, x + TOWER_HALF_WIDTH, y)


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def quad(p0, c, p1, t):
    u = 1 - t
    return (u * u * p0[0] + 2 * u * t * c[0] + t * t * p1[0],
            u * u * p0[1] + 2 * u * t * c[1] + t * t * p1[1])


class RoadGraph:
    def __init__(self, map_def):
        self.points = []      # (x, y)
        self.kinds = {}       # index -> "spawn" | "goal"
        self.links = []       # (a, b, anchor)
        self.spawns = []      # point index per road
        index = {}

        def point(xy):
            key = (int(xy[0]), int(xy[1]))
            if key not in index:
                index[key] = len(self.points)
                self.points.append(key)
            return index[key]

        for road in map_def["roads"]:
            pts = [point(p) for p in road["points"]]
            self.spawns.append(pts[0])
            bend = road.get("bend", 0)
            for k in range(len(pts) - 1):
                a, b = pts[k], pts[k + 1]
                if any(l[0] == a and l[1] == b for l in self.links):
                    continue
                (ax, ay), (bx, by) = self.points[a], self.points[b]
                mx, my = (ax + bx) / 2, (ay + by) / 2
                length = math.hypot(bx - ax, by - ay) or 1
                nx, ny = -(by - ay) / length, (bx - ax) / length
                s = bend * (1 if k % 2 == 0 else -1)
                self.links.append((a, b, (round(mx + nx * s), round(my + ny * s))))
        # The first road ends at the goal; the others join it.
        self.goal = point(map_def["roads"][0]["points"][-1])
        # A start in sight comes in from beyond the screen's side. The lead's
        # point and link come last and its spot places all lie off the play
        # area, so the map's other points and its spots stay as they were.
        leads = {}
        for k, s in enumerate(self.spawns):
            if s not in leads and in_sight(self.points[s]):
                lead = point(lead_in(self.points[s]))
                (ax, ay), (bx, by) = self.points[lead], self.points[s]
                self.links.append((lead, s, (round((ax + bx) / 2), round((ay + by) / 2))))
                leads[s] = lead
            self.spawns[k] = leads.get(s, s)
        for s in self.spawns:
            self.kinds[s] = "spawn"
        self.kinds[self.goal] = "goal"

    def curve(self, link, steps=CURVE_STEPS):
        a, b, c = link
        return [quad(self.points[a], c, self.points[b], i / steps) for i in range(steps + 1)]

    def samples(self, step=8.0):
        out = []
        for link in self.links:
            pts = self.curve(link, 64)
            for i in range(len(pts) - 1):
                (x0, y0), (x1, y1) = pts[i], pts[i + 1]
                n = max(1, int(math.hypot(x1 - x0, y1 - y0) / step))
                for k in range(n):
                    t = k / n
                    out.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
        return out

    def distance_to_road(self, x, y, samples):
        return min(math.hypot(x - sx, y - sy) for sx, sy in samples)

    def spot_candidates(self):
        """Spot places on either side of every link, round robin over the
        links so that the spots spread along the whole road."""
        per_link = []
        for link in self.links:
            candidates = []
            per_link.append(candidates)
            pts = self.curve(link, 12)
            for i in range(1, len(pts) - 1):
                (px, py), (qx, qy) = pts[i - 1], pts[i + 1]
                d = math.hypot(qx - px, qy - py) or 1
                nx, ny = -(qy - py) / d, (qx - px) / d
                for side in ((1, -1) if i % 2 else (-1, 1)):
                    cx, cy = pts[i][0] + nx * SPOT_OFFSET * side, pts[i][1] + ny * SPOT_OFFSET * side
                    candidates.append((round(cx), round(cy)))
        longest = max(len(c) for c in per_link)
        return [c[i] for i in range(longest) for c in per_link if i < len(c)]

    def place_spots(self, fixed=(), keep_clear=(), keep_shown=()):
        """The fixed spots, then up to MAX_SPOTS placed ones; none of the
        placed ones has its frame over a rectangle of keep_clear, nor the
        shown part of a tower on it under one of keep_shown."""
        samples = self.samples()
        x0, y0, x1, y1 = SPOT_AREA

        def fits(c, others):
            cx, cy = c
            if not (x0 <= cx <= x1 and y0 <= cy <= y1):
                return False
            if any(math.hypot(cx - sx, cy - sy) < SPOT_GAP for sx, sy in others):
                return False
            return self.distance_to_road(cx, cy, samples) >= SPOT_CLEAR

        def covers(c):
            return (any(overlaps(spot_frame(c), r) for r in keep_clear) or
                    any(overlaps(tower_shown(c), r) for r in keep_shown))

        candidates = self.spot_candidates()
        spots = [tuple(p) for p in fixed]
        for c in candidates:
            if len(spots) >= MAX_SPOTS:
                break
            if fits(c, spots):
                spots.append(c)
        # A spot under a kept-clear rectangle moves to the nearest free place
        # (the map plays the same with the spot where it was) and keeps its
        # number, as the other spots keep theirs: the tutorial's, the locked
        # and the boosted spots are numbers.
        for k in range(len(fixed), len(spots)):
            if not covers(spots[k]):
                continue
            others = [s for s in spots[:k] + spots[k + 1:] if s is not None]
            was = spots[k]
            nearby = sorted(((was[0] + dx, was[1] + dy) for dx in range(-SPOT_SHIFT, SPOT_SHIFT + 1, SHIFT_STEP)
                             for dy in range(-SPOT_SHIFT, SPOT_SHIFT + 1, SHIFT_STEP)),
                            key=lambda c: (math.hypot(c[0] - was[0], c[1] - was[1]), c))
            spots[k] = next((c for c in nearby + candidates if not covers(c) and fits(c, others)), None)
        return [s for s in spots if s is not None]
