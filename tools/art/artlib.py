"""Geometry helpers for the Brushline art generator (standard library only).

Shapes are made of closed rings of straight and cubic segments in absolute
coordinates.  The same ring data produces the SVG path text, the flattened
polygon used for point-in-shape tests, sweeps and the inside checks of the
highlight/shade decorations.
"""
import math

OUTLINE = "#2B2D42"


# ----------------------------------------------------------------- vectors
def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def length(a):
    return math.hypot(a[0], a[1])


def norm(a):
    l = length(a)
    return (a[0] / l, a[1] / l) if l > 1e-9 else (0.0, 0.0)


def fmt(v):
    s = "%.1f" % v
    if s.endswith(".0"):
        s = s[:-2]
    if s == "-0":
        s = "0"
    return s


def pt(p):
    return fmt(p[0]) + " " + fmt(p[1])


# ------------------------------------------------------------------ colour
def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(r):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in r)


def mix(c1, c2, t):
    a, b = hex_rgb(c1), hex_rgb(c2)
    return rgb_hex([a[i] + (b[i] - a[i]) * t for i in range(3)])


def lighter(c, t=0.45):
    return mix(c, "#FFFFFF", t)


def darker(c, t=0.2):
    return mix(c, OUTLINE, t)


# ------------------------------------------------------------------- rings
class Ring:
    """A closed ring: start point and segments ('L', p) or ('C', c1, c2, p)."""

    def __init__(self, start, segs):
        self.start = tuple(start)
        self.segs = list(segs)
        self._flat = None

    def end(self):
        return self.segs[-1][-1] if self.segs else self.start

    def d(self):
        out = ["M" + pt(self.start)]
        for s in self.segs:
            if s[0] == "L":
                out.append("L" + pt(s[1]))
            else:
                out.append("C" + pt(s[1]) + " " + pt(s[2]) + " " + pt(s[3]))
        out.append("Z")
        return "".join(out)

    def flat(self, step=1.5):
        if self._flat is not None:
            return self._flat
        pts = [self.start]
        cur = self.start
        for s in self.segs:
            if s[0] == "L":
                p = s[1]
                n = max(1, int(length(sub(p, cur)) / step))
                for i in range(1, n + 1):
                    pts.append(lerp(cur, p, i / n))
                cur = p
            else:
                c1, c2, p = s[1], s[2], s[3]
                est = length(sub(c1, cur)) + length(sub(c2, c1)) + length(sub(p, c2))
                n = max(2, int(est / step))
                for i in range(1, n + 1):
                    t = i / n
                    mt = 1 - t
                    x = mt ** 3 * cur[0] + 3 * mt * mt * t * c1[0] + 3 * mt * t * t * c2[0] + t ** 3 * p[0]
                    y = mt ** 3 * cur[1] + 3 * mt * mt * t * c1[1] + 3 * mt * t * t * c2[1] + t ** 3 * p[1]
                    pts.append((x, y))
                cur = p
        # drop the closing duplicate
        if length(sub(pts[-1], pts[0])) < 1e-6:
            pts.pop()
        # drop consecutive duplicates
        clean = [pts[0]]
        for q in pts[1:]:
            if length(sub(q, clean[-1])) > 1e-6:
                clean.append(q)
        self._flat = clean
        return clean

    def area(self):
        p = self.flat()
        a = 0.0
        for i in range(len(p)):
            x1, y1 = p[i]
            x2, y2 = p[(i + 1) % len(p)]
            a += x1 * y2 - x2 * y1
        return a / 2.0

    def reversed(self):
        pts = [self.start] + [s[-1] for s in self.segs]
        # pts[k] is the start of segment k, pts[k+1] its end
        segs = []
        n = len(self.segs)
        for k in range(n - 1, -1, -1):
            s = self.segs[k]
            a = pts[k]
            if s[0] == "L":
                segs.append(("L", a))
            else:
                segs.append(("C", s[2], s[1], a))
        r = Ring(pts[n], segs)
        # if the ring was not explicitly closed, the implied closing line is kept by Z
        return r

    def transformed(self, f):
        segs = []
        for s in self.segs:
            segs.append((s[0],) + tuple(f(q) for q in s[1:]))
        return Ring(f(self.start), segs)

    def bbox(self):
        p = self.flat()
        xs = [q[0] for q in p]
        ys = [q[1] for q in p]
        return (min(xs), min(ys), max(xs), max(ys))


# ----------------------------------------------------------- ring builders
K = 0.5522847


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ellipse(cx, cy, rx, ry, rot=0.0):
    kx, ky = rx * K, ry * K
    p = [(cx + rx, cy), (cx, cy + ry), (cx - rx, cy), (cx, cy - ry)]
    segs = [
        ("C", (cx + rx, cy + ky), (cx + kx, cy + ry), p[1]),
        ("C", (cx - kx, cy + ry), (cx - rx, cy + ky), p[2]),
        ("C", (cx - rx, cy - ky), (cx - kx, cy - ry), p[3]),
        ("C", (cx + kx, cy - ry), (cx + rx, cy - ky), p[0]),
    ]
    r = Ring(p[0], segs)
    if rot:
        r = r.transformed(rotator(rot, (cx, cy)))
    return r


def rotator(deg, c=(0, 0)):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)

    def f(p):
        x, y = p[0] - c[0], p[1] - c[1]
        return (c[0] + x * ca - y * sa, c[1] + x * sa + y * ca)
    return f


def mirror_x(cx):
    return lambda p: (2 * cx - p[0], p[1])


def cr_segments(points, closed, tension=1.0):
    """Catmull-Rom through points -> cubic segments (no start point)."""
    n = len(points)
    segs = []
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if closed or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else points[n - 1]
        if not closed and i == 0:
            p0 = sub(mul(p1, 2), p2)
        if not closed and i + 2 >= n:
            p3 = sub(mul(p2, 2), p1)
        c1 = add(p1, mul(sub(p2, p0), tension / 6.0))
        c2 = sub(p2, mul(sub(p3, p1), tension / 6.0))
        segs.append(("C", c1, c2, p2))
    return segs


def smooth(points, tension=1.0):
    return Ring(points[0], cr_segments(points, True, tension))


def rpoly(points, r):
    """Polygon with rounded corners; r is a number or a per-vertex list."""
    n = len(points)
    rs = r if isinstance(r, (list, tuple)) else [r] * n
    corners = []
    for i in range(n):
        a, v, b = points[i - 1], points[i], points[(i + 1) % n]
        ri = rs[i]
        if ri <= 0:
            corners.append((v, v, v))
            continue
        da, db = length(sub(a, v)), length(sub(b, v))
        d = min(ri, da * 0.5, db * 0.5)
        p1 = add(v, mul(norm(sub(a, v)), d))
        p2 = add(v, mul(norm(sub(b, v)), d))
        corners.append((p1, v, p2))
    segs = []
    start = corners[0][2]
    for i in range(1, n + 1):
        p1, v, p2 = corners[i % n]
        segs.append(("L", p1))
        if p1 != p2:
            segs.append(("C", lerp(p1, v, 0.6), lerp(p2, v, 0.6), p2))
    return Ring(start, segs)


def rrect(x, y, w, h, r):
    return rpoly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], r)


def polar(cx, cy, fn, n=120, phase=0.0):
    pts = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        r = fn(a)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class PathBuilder:
    """Build a ring piece by piece; .ring() closes it."""

    def __init__(self, start):
        self.start = tuple(start)
        self.cur = tuple(start)
        self.segs = []

    def L(self, p):
        self.segs.append(("L", tuple(p)))
        self.cur = tuple(p)
        return self

    def C(self, c1, c2, p):
        self.segs.append(("C", tuple(c1), tuple(c2), tuple(p)))
        self.cur = tuple(p)
        return self

    def Q(self, c, p):
        c1 = lerp(self.cur, c, 2.0 / 3.0)
        c2 = lerp(p, c, 2.0 / 3.0)
        return self.C(c1, c2, p)

    def corner(self, v, p, r):
        """Line towards corner v then round it, heading to p (not reached)."""
        d1 = min(r, length(sub(v, self.cur)) * 0.5)
        d2 = min(r, length(sub(p, v)) * 0.5)
        a = add(v, mul(norm(sub(self.cur, v)), d1))
        b = add(v, mul(norm(sub(p, v)), d2))
        self.L(a)
        self.C(lerp(a, v, 0.6), lerp(b, v, 0.6), b)
        return self

    def cr(self, points, tension=1.0):
        """Smooth open curve from the current point through points."""
        segs = cr_segments([self.cur] + [tuple(q) for q in points], False, tension)
        for s in segs:
            self.segs.append(s)
        self.cur = segs[-1][-1]
        return self

    def segs_from(self, segs):
        for s in segs:
            self.segs.append(s)
        self.cur = segs[-1][-1]
        return self

    def along(self, ring, p_from, p_to, direction=0):
        """Follow another ring's flattened boundary from near p_from to near
        p_to.  direction +1 = ring order, -1 = reverse, 0 = shorter way."""
        pts = ring.flat(1.0)
        n = len(pts)
        i0 = min(range(n), key=lambda i: length(sub(pts[i], p_from)))
        i1 = min(range(n), key=lambda i: length(sub(pts[i], p_to)))
        fwd = (i1 - i0) % n
        back = (i0 - i1) % n
        if direction == 0:
            direction = 1 if fwd <= back else -1
        idx = []
        i = i0
        while True:
            idx.append(i)
            if i == i1:
                break
            i = (i + direction) % n
        for k, i in enumerate(idx):
            if k % 3 == 0 or k == len(idx) - 1:
                self.L(pts[i])
        return self

    def ring(self):
        return Ring(self.start, self.segs)


# ------------------------------------------------------------------- shapes
class Shape:
    """Filled region: outers minus holes (nonzero fill via winding)."""

    def __init__(self, outers, holes=()):
        self.rings = []
        for r in outers:
            self.rings.append(r if r.area() > 0 else r.reversed())
        for r in holes:
            self.rings.append(r if r.area() < 0 else r.reversed())
        self._segs = None

    def d(self):
        return "".join(r.d() for r in self.rings)

    def edges(self):
        if self._segs is None:
            segs = []
            for r in self.rings:
                p = r.flat()
                for i in range(len(p)):
                    segs.append((p[i], p[(i + 1) % len(p)]))
            self._segs = segs
        return self._segs

    def bbox(self):
        bs = [r.bbox() for r in self.rings]
        return (min(b[0] for b in bs), min(b[1] for b in bs), max(b[2] for b in bs), max(b[3] for b in bs))

    def intervals(self, y):
        """Inside intervals [(x0, x1)] on the horizontal line y (nonzero)."""
        xs = []
        for (a, b) in self.edges():
            y1, y2 = a[1], b[1]
            if y1 == y2:
                continue
            if (y1 <= y < y2) or (y2 <= y < y1):
                t = (y - y1) / (y2 - y1)
                x = a[0] + (b[0] - a[0]) * t
                xs.append((x, 1 if y2 > y1 else -1))
        xs.sort()
        out = []
        w = 0
        x_start = None
        for x, dw in xs:
            prev = w
            w += dw
            if prev == 0 and w != 0:
                x_start = x
            elif prev != 0 and w == 0:
                if x > x_start:
                    out.append((x_start, x))
        return out

    def contains(self, p):
        for (x0, x1) in self.intervals(p[1]):
            if x0 <= p[0] <= x1:
                return True
        return False

    def dist(self, p):
        best = 1e18
        px, py = p
        for (a, b) in self.edges():
            ax, ay = a
            dx, dy = b[0] - ax, b[1] - ay
            l2 = dx * dx + dy * dy
            t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / l2))
            qx, qy = ax + dx * t - px, ay + dy * t - py
            d2 = qx * qx + qy * qy
            if d2 < best:
                best = d2
        return math.sqrt(best)

    def eroded_intervals(self, y, r):
        """Intervals of points on line y at least r from outside (disk erosion)."""
        cur = None
        steps = max(1, int(math.ceil(r)))
        for k in range(-steps, steps + 1):
            dy = r * k / steps
            half = math.sqrt(max(0.0, r * r - dy * dy))
            iv = [(a + half, b - half) for (a, b) in self.intervals(y + dy) if b - a > 2 * half]
            cur = iv if cur is None else intersect_iv(cur, iv)
            if not cur:
                return []
        return cur

    def area(self, step=2.0):
        b = self.bbox()
        tot = 0.0
        y = b[1] + step / 2
        while y < b[3]:
            tot += sum(x1 - x0 for x0, x1 in self.intervals(y)) * step
            y += step
        return tot


def intersect_iv(a, b):
    out = []
    i = j = 0
    while i < len(a) and j < len(b):
        lo = max(a[i][0], b[j][0])
        hi = min(a[i][1], b[j][1])
        if lo < hi:
            out.append((lo, hi))
        if a[i][1] < b[j][1]:
            i += 1
        else:
            j += 1
    return out


def merge_iv(iv):
    iv = sorted(iv)
    out = []
    for a, b in iv:
        if out and a <= out[-1][1]:
            out[-1] = (out[-1][0], max(out[-1][1], b))
        else:
            out.append((a, b))
    return out


# ------------------------------------------------------------------ sweeps
SWEEP_SPACING = 18.0
SWEEP_INSET = 6.0
BRUSH_R = 16.0


def _segment_inside(shape, a, b, r):
    n = max(2, int(length(sub(b, a)) / 3.0))
    for i in range(n + 1):
        p = lerp(a, b, i / n)
        ok = False
        for (x0, x1) in shape.eroded_intervals(p[1], r):
            if x0 - 0.5 <= p[0] <= x1 + 0.5:
                ok = True
                break
        if not ok:
            return False
    return True


class _Grid:
    def __init__(self, shape, r, cell=3.0):
        self.cell = cell
        b = shape.bbox()
        self.x0 = b[0] - cell
        self.y0 = b[1] - cell
        self.w = int((b[2] - b[0]) / cell) + 3
        self.h = int((b[3] - b[1]) / cell) + 3
        self.ok = set()
        for j in range(self.h):
            y = self.y0 + (j + 0.5) * cell
            for (a, c) in shape.eroded_intervals(y, r):
                i0 = int(math.ceil((a - self.x0) / cell - 0.5))
                i1 = int(math.floor((c - self.x0) / cell - 0.5))
                for i in range(i0, i1 + 1):
                    self.ok.add((i, j))

    def cell_of(self, p):
        i = int((p[0] - self.x0) / self.cell)
        j = int((p[1] - self.y0) / self.cell)
        if (i, j) in self.ok:
            return (i, j)
        best, bd = None, 1e18
        for (ci, cj) in self.ok:
            d = (ci - i) ** 2 + (cj - j) ** 2
            if d < bd:
                best, bd = (ci, cj), d
        return best

    def center(self, c):
        return (self.x0 + (c[0] + 0.5) * self.cell, self.y0 + (c[1] + 0.5) * self.cell)

    def path(self, a, b):
        ca, cb = self.cell_of(a), self.cell_of(b)
        if ca is None or cb is None:
            return None
        prev = {ca: None}
        frontier = [ca]
        while frontier and cb not in prev:
            nxt = []
            for c in frontier:
                for di in (-1, 0, 1):
                    for dj in (-1, 0, 1):
                        q = (c[0] + di, c[1] + dj)
                        if q in self.ok and q not in prev:
                            prev[q] = c
                            nxt.append(q)
            frontier = nxt
        if cb not in prev:
            return None
        cells = []
        c = cb
        while c is not None:
            cells.append(c)
            c = prev[c]
        cells.reverse()
        return [self.center(c) for c in cells]


def _simplify_los(shape, pts, r):
    if len(pts) <= 2:
        return pts
    out = [pts[0]]
    i = 0
    while i < len(pts) - 1:
        j = len(pts) - 1
        while j > i + 1 and not _segment_inside(shape, pts[i], pts[j], r):
            j -= 1
        out.append(pts[j])
        i = j
    return out


def make_sweep(shape, spacing=SWEEP_SPACING, inset=SWEEP_INSET, frame=512, max_step=24.0):
    """Zig-zag raster path covering the shape, staying `inset` inside it."""
    b = shape.bbox()
    ys = []
    y = math.floor(b[1])
    while y <= b[3]:
        if shape.eroded_intervals(y + 0.5, inset):
            ys.append(y + 0.5)
        y += 1
    if not ys:
        raise ValueError("shape too thin for a sweep")
    ymin, ymax = ys[0], ys[-1]
    n = max(1, int(math.ceil((ymax - ymin) / spacing)) + 1)
    rows = [ymin + (ymax - ymin) * (k / (n - 1) if n > 1 else 0.5) for k in range(n)]
    passes = []
    for ri, ry in enumerate(rows):
        for (x0, x1) in shape.eroded_intervals(ry, inset):
            passes.append((ri, (x0, ry), (x1, ry)))
    grid = None
    todo = list(range(len(passes)))
    # start at the top-left pass
    first = min(todo, key=lambda k: (passes[k][0], passes[k][1][0]))
    todo.remove(first)
    path = [passes[first][1], passes[first][2]]
    cur_row = passes[first][0]
    while todo:
        cur = path[-1]
        cands = []
        for k in todo:
            ri, a, c = passes[k]
            for end, other in ((a, c), (c, a)):
                d = length(sub(end, cur)) + (0 if abs(ri - cur_row) <= 1 else 40 * abs(ri - cur_row))
                cands.append((d, k, end, other))
        cands.sort(key=lambda t: t[0])
        chosen = None
        for d, k, end, other in cands[:6]:
            if _segment_inside(shape, cur, end, inset - 0.5):
                chosen = (k, [end], other)
                break
        if chosen is None:
            if grid is None:
                grid = _Grid(shape, inset - 0.5)
            for d, k, end, other in cands:
                route = grid.path(cur, end)
                if route:
                    route = _simplify_los(shape, [cur] + route[1:-1] + [end], inset - 1.5)
                    chosen = (k, route[1:], other)
                    break
        if chosen is None:
            d, k, end, other = cands[0]
            chosen = (k, [end], other)
        k, route, other = chosen
        todo.remove(k)
        path.extend(route)
        path.append(other)
        cur_row = passes[k][0]
    # visit pockets the raster missed (corners, narrow tips)
    given_up = []
    for _ in range(40):
        miss = [q for q in uncovered_points(shape, path, BRUSH_R - 1.0)
                if all(length(sub(q, g)) > 20 for g in given_up)]
        if len(miss) < 3:
            break
        if grid is None:
            grid = _Grid(shape, inset - 0.5)
        cur = path[-1]
        u = min(miss, key=lambda q: length(sub(q, cur)))
        cell = min(grid.ok, key=lambda c: length(sub(grid.center(c), u)))
        target = grid.center(cell)
        if length(sub(target, u)) > BRUSH_R - 2:
            given_up.append(u)
            continue
        if _segment_inside(shape, cur, target, inset - 0.5):
            path.append(target)
        else:
            route = grid.path(cur, target)
            if not route:
                given_up.append(u)
                continue
            route = _simplify_los(shape, [cur] + route[1:-1] + [target], inset - 1.5)
            path.extend(route[1:])
    # densify, clamp to frame
    out = [path[0]]
    for p in path[1:]:
        a = out[-1]
        L = length(sub(p, a))
        if L < 0.5:
            continue
        m = max(1, int(math.ceil(L / max_step)))
        for i in range(1, m + 1):
            out.append(lerp(a, p, i / m))
    out = [(min(frame, max(0.0, p[0])), min(frame, max(0.0, p[1]))) for p in out]
    return out


def _stamp_rows(path, r, step):
    rows = {}
    def stamp(p):
        j0 = int(math.floor((p[1] - r) / step))
        j1 = int(math.ceil((p[1] + r) / step))
        for j in range(j0, j1 + 1):
            yc = (j + 0.5) * step
            dy = yc - p[1]
            if abs(dy) <= r:
                h = math.sqrt(r * r - dy * dy)
                rows.setdefault(j, []).append((p[0] - h, p[0] + h))
    prev = path[0]
    stamp(prev)
    for p in path[1:]:
        L = length(sub(p, prev))
        m = max(1, int(math.ceil(L / 1.0)))
        for i in range(1, m + 1):
            stamp(lerp(prev, p, i / m))
        prev = p
    return rows


def uncovered_points(shape, path, r=BRUSH_R, step=3.0):
    rows = _stamp_rows(path, r, step)
    b = shape.bbox()
    out = []
    for j in range(int(math.floor(b[1] / step)), int(math.ceil(b[3] / step)) + 1):
        yc = (j + 0.5) * step
        cov = merge_iv(rows.get(j, []))
        for (x0, x1) in shape.intervals(yc):
            x = (math.floor(x0 / step) + 0.5) * step
            while x < x1:
                if x >= x0 and not any(a <= x <= c for a, c in cov):
                    out.append((x, yc))
                x += step
    return out


def sweep_coverage(shape, path, r=BRUSH_R, step=2.0):
    """Fraction of the shape's area within r of the polyline path."""
    rows = _stamp_rows(path, r, step)
    b = shape.bbox()
    tot = cov = 0.0
    j0 = int(math.floor(b[1] / step))
    j1 = int(math.ceil(b[3] / step))
    for j in range(j0, j1 + 1):
        yc = (j + 0.5) * step
        iv = shape.intervals(yc)
        if not iv:
            continue
        tot += sum(x1 - x0 for x0, x1 in iv)
        if j in rows:
            cov += sum(x1 - x0 for x0, x1 in intersect_iv(merge_iv(iv), merge_iv(rows[j])))
    return cov / tot if tot else 0.0


def sweep_outside(shape, path, inset=SWEEP_INSET):
    """Largest shortfall of sweep points from the inset (0 = all fine)."""
    worst = 0.0
    for p in path:
        if not shape.contains(p):
            worst = max(worst, inset + shape.dist(p))
        else:
            worst = max(worst, inset - shape.dist(p))
    return worst


# ------------------------------------------------------- done decorations
LIGHT = norm((-0.55, -0.83))


def _outer_samples(shape, spacing=2.0):
    main = max((r for r in shape.rings if r.area() > 0), key=lambda r: r.area())
    pts = main.flat(1.0)
    # resample
    res = [pts[0]]
    acc = 0.0
    for i in range(1, len(pts) + 1):
        q = pts[i % len(pts)]
        acc += length(sub(q, pts[i - 1]))
        if acc >= spacing:
            res.append(q)
            acc = 0.0
    n = len(res)
    samples = []
    for i in range(n):
        a, b = res[i - 1], res[(i + 1) % n]
        t = norm(sub(b, a))
        nrm = (t[1], -t[0])
        probe = add(res[i], mul(nrm, 2.0))
        if shape.contains(probe):
            nrm = mul(nrm, -1)
        samples.append((res[i], nrm))
    return samples


def _runs(flags):
    """Longest cyclic run of True in flags -> list of indices."""
    n = len(flags)
    if all(flags):
        return list(range(n))
    start = flags.index(False)
    best, cur = [], []
    for k in range(1, n + 1):
        i = (start + k) % n
        if flags[i]:
            cur.append(i)
            if len(cur) > len(best):
                best = list(cur)
        else:
            cur = []
    return best


def _smooth_pts(pts, k=2, closed=False):
    out = []
    n = len(pts)
    for i in range(n):
        acc = [0.0, 0.0]
        c = 0
        for j in range(i - k, i + k + 1):
            if closed:
                q = pts[j % n]
            else:
                q = pts[min(n - 1, max(0, j))]
            acc[0] += q[0]
            acc[1] += q[1]
            c += 1
        out.append((acc[0] / c, acc[1] / c))
    return out


def shade_band(shape, width=22.0, light=LIGHT, thresh=0.25, under=2.5, span=1.0):
    """Crescent band hugging the side that faces away from the light."""
    s = _outer_samples(shape)
    flags = [(-(n[0] * light[0] + n[1] * light[1])) > thresh for p, n in s]
    run = _runs(flags)
    if len(run) < 6:
        return None
    if span < 1.0:
        cut = int(len(run) * (1 - span) / 2)
        run = run[cut:len(run) - cut]
    m = len(run)
    outer, inner = [], []
    for k, i in enumerate(run):
        p, n = s[i]
        t = k / (m - 1)
        w = width * (math.sin(math.pi * t) ** 0.55)
        o = sub(p, mul(n, under))
        for _ in range(6):
            if shape.contains(o) and shape.dist(o) >= under * 0.8:
                break
            o = sub(o, mul(n, 1.0))
        q = sub(p, mul(n, under + w))
        for _ in range(8):
            if w < 0.5:
                break
            if shape.contains(q) and shape.dist(q) >= (under + w) * 0.8:
                break
            w *= 0.75
            q = sub(p, mul(n, under + w))
        if not (shape.contains(o) and shape.dist(o) >= 1.0):
            continue
        if not (shape.contains(q) and shape.dist(q) >= 1.0):
            q = o
        outer.append(o)
        inner.append(q)
    sm = _smooth_pts(inner, 3)
    inner = [q if (shape.contains(q) and shape.dist(q) >= 1.5) else inner[k] for k, q in enumerate(sm)]
    pts = outer + inner[::-1]
    pts = pts[::2]
    return Ring(pts[0], [("L", q) for q in pts[1:]])


def highlight_stroke(shape, light=LIGHT, inset=18.0, width=12.0, thresh=0.55, frac=0.5, max_len=150.0):
    """A lighter streak along the lit side, as an open polyline (stroked)."""
    s = _outer_samples(shape)
    for d, w in ((inset, width), (inset * 0.8, width * 0.8), (inset * 0.62, width * 0.62), (inset * 0.5, width * 0.5)):
        flags = []
        cand = []
        for p, n in s:
            q = sub(p, mul(n, d))
            ok = (n[0] * light[0] + n[1] * light[1]) > thresh and shape.contains(q) and shape.dist(q) >= d - 1.0
            flags.append(ok)
            cand.append(q)
        run = _runs(flags)
        if len(run) < 8:
            continue
        # centre the streak on the most lit sample
        lit = [s[i][1][0] * light[0] + s[i][1][1] * light[1] for i in run]
        c = max(range(len(run)), key=lambda k: lit[k])
        L = min(int(len(run) * frac), int(max_len / 2.0))
        a = max(0, c - L // 2)
        b = min(len(run), a + L)
        a = max(0, b - L)
        pts = [cand[i] for i in run[a:b]]
        pts = _smooth_pts(pts, 3)[::3]
        if len(pts) >= 3:
            return pts, w
    return None


def polyline_d(pts):
    return "M" + pt(pts[0]) + "".join("L" + pt(q) for q in pts[1:])


def smooth_open_d(pts):
    segs = cr_segments(pts, False)
    return "M" + pt(pts[0]) + "".join("C" + pt(s[1]) + " " + pt(s[2]) + " " + pt(s[3]) for s in segs)


# --------------------------------------------------------------------- SVG
def svg_doc(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (w, h, w, h)
            + body + "</svg>\n")


def el_path(d, fill="none", stroke=None, sw=None, extra=""):
    a = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, fmt(sw))
    return a + extra + "/>\n"


def boundary_point(ring, x=None, y=None, pick="max"):
    """Point on the ring where it crosses the vertical line x (or horizontal
    line y); pick 'max'/'min' of the other coordinate among crossings."""
    pts = ring.flat(1.0)
    hits = []
    n = len(pts)
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        if x is not None:
            if (a[0] - x) * (b[0] - x) <= 0 and a[0] != b[0]:
                t = (x - a[0]) / (b[0] - a[0])
                hits.append(lerp(a, b, t))
        else:
            if (a[1] - y) * (b[1] - y) <= 0 and a[1] != b[1]:
                t = (y - a[1]) / (b[1] - a[1])
                hits.append(lerp(a, b, t))
    if not hits:
        raise ValueError("no crossing")
    k = 1 if x is not None else 0
    return max(hits, key=lambda p: p[k]) if pick == "max" else min(hits, key=lambda p: p[k])
