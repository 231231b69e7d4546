"""Shared pieces of the art generator: palette, SVG snippets, the level
stage model and the writer of a level's files (see make_art.py)."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import *  # noqa: E402,F401,F403
import artlib  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
ART = os.path.join(CONTENT, "art")
FRAME = 512
SW = 14  # outline width in the level frame

TOMATO = "#FF6B6B"
SUN = "#FFD93D"
LEAF = "#6BCB77"
SKY = "#4D96FF"
GRAPE = "#9B5DE5"
PEACH = "#FF9F68"
PINK = "#F15BB5"
BROWN = "#A0674B"
ORANGE = "#FF9F1C"
TEAL = "#2EC4B6"
WHITE = "#FFFFFF"
BLUSH = "#FF8FAB"
CREAM = "#FFF8EC"


# ------------------------------------------------------------ svg snippets
def a_stroke(sw):
    return ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (OUTLINE, fmt(sw))


def s_circle(cx, cy, r, fill, sw=None, extra=""):
    s = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (fmt(cx), fmt(cy), fmt(r), fill)
    if sw:
        s += a_stroke(sw)
    return s + extra + "/>\n"


def s_ellipse(cx, cy, rx, ry, fill, sw=None, extra=""):
    s = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (fmt(cx), fmt(cy), fmt(rx), fmt(ry), fill)
    if sw:
        s += a_stroke(sw)
    return s + extra + "/>\n"


def s_path(d, fill="none", sw=None, stroke=None, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if sw:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke or OUTLINE, fmt(sw))
    return s + extra + "/>\n"


def s_line(x1, y1, x2, y2, sw, stroke=OUTLINE, extra=""):
    return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"%s/>\n'
            % (fmt(x1), fmt(y1), fmt(x2), fmt(y2), stroke, fmt(sw), extra))


def eye(x, y, r=13):
    return s_circle(x, y, r, OUTLINE) + s_circle(x - r * 0.32, y - r * 0.36, r * 0.36, WHITE)


def happy_eye(x, y, w=22, sw=9):
    return s_path("M%s %sQ%s %s %s %s" % (fmt(x - w / 2), fmt(y + 4), fmt(x), fmt(y - w * 0.55), fmt(x + w / 2), fmt(y + 4)), sw=sw)


def smile(x, y, w=40, h=16, sw=9):
    return s_path("M%s %sQ%s %s %s %s" % (fmt(x - w / 2), fmt(y), fmt(x), fmt(y + h * 2), fmt(x + w / 2), fmt(y)), sw=sw)


def blush(x, y, rx=16, ry=10):
    return s_ellipse(x, y, rx, ry, BLUSH, extra=' fill-opacity="0.55"')


def star_points(cx, cy, r_out, r_in, n=5, phase=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(phase + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sparkle_d(x, y, s):
    """Four-point twinkle centred on (x, y), half-size s."""
    k = s * 0.22
    return ("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        fmt(x), fmt(y - s), fmt(x + k), fmt(y - k), fmt(x + s), fmt(y),
        fmt(x + k), fmt(y + k), fmt(x), fmt(y + s),
        fmt(x - k), fmt(y + k), fmt(x - s), fmt(y),
        fmt(x - k), fmt(y - k), fmt(x), fmt(y - s)))


def sparkle(x, y, s, fill=WHITE, sw=6):
    return s_path(sparkle_d(x, y, s), fill=fill, sw=sw)


# ------------------------------------------------------------------ levels
class Stage:
    def __init__(self, name, color, shape, shade=None, hl=None):
        self.name = name
        self.color = color
        self.shape = shape
        self.shade_opts = shade if shade is not None else {}
        self.hl_opts = hl if hl is not None else {}


class Subject:
    def __init__(self, name, title, stages, under="", over="", back="", order=None, tutorial=False):
        self.name = name
        self.title = title
        self.stages = stages
        self.under = under      # end.svg: after the colour fills, below outlines
        self.over = over        # end.svg: on top of everything
        self.back = back        # end.svg: behind everything
        self.order = order      # draw order names for end.svg (default play order)
        self.tutorial = tutorial


def stage_decor(st):
    """Returns (shade_svg, highlight_svg) for a stage's done look."""
    sh = ""
    hl = ""
    so = dict(st.shade_opts)
    ho = dict(st.hl_opts)
    if so.get("ring") is not None:
        ring = so["ring"]
    elif so.get("off"):
        ring = None
    else:
        so.pop("ring", None)
        ring = shade_band(st.shape, **so)
    if ring is not None:
        for q in ring.flat(2.0):
            if not st.shape.contains(q) and st.shape.dist(q) > 1.0:
                raise ValueError("%s: shade leaves the silhouette at %s" % (st.name, q))
        sh = s_path(ring.d(), fill=darker(st.color, 0.2))
    if ho.get("pts") is not None:
        pts, w = ho["pts"], ho.get("width", 12)
    elif ho.get("off"):
        pts = None
    else:
        res = highlight_stroke(st.shape, **ho)
        pts, w = res if res else (None, 0)
    if pts:
        for q in pts:
            if not st.shape.contains(q) or st.shape.dist(q) < w / 2 + 1:
                raise ValueError("%s: highlight too close to the edge at %s" % (st.name, q))
        hl = s_path(smooth_open_d(pts), sw=w, stroke=lighter(st.color, 0.45))
    return sh, hl


def outline_el(shape):
    return s_path(shape.d(), sw=SW)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def build_subject(sub, check):
    d = os.path.join(ART, "levels", sub.name)
    os.makedirs(d, exist_ok=True)
    for fn in os.listdir(d):
        if fn.endswith(".svg") or fn == "stages.json":
            os.remove(os.path.join(d, fn))
    looks = {}
    stages_json = []
    for st in sub.stages:
        b = st.shape.bbox()
        if b[0] < 24 - 1 or b[1] < 24 - 1 or b[2] > FRAME - 24 + 1 or b[3] > FRAME - 24 + 1:
            print("  note: %s/%s reaches into the margin: %s" % (sub.name, st.name, [round(v) for v in b]))
        sh, hl = stage_decor(st)
        base = s_path(st.shape.d(), fill=st.color)
        looks[st.name] = (base + sh + hl, outline_el(st.shape))
        write(os.path.join(d, st.name + "_outline.svg"), svg_doc(FRAME, FRAME, outline_el(st.shape)))
        write(os.path.join(d, st.name + "_fill.svg"), svg_doc(FRAME, FRAME, s_path(st.shape.d(), fill=WHITE)))
        write(os.path.join(d, st.name + "_done.svg"),
              svg_doc(FRAME, FRAME, base + sh + hl + outline_el(st.shape)))
        sweep = make_sweep(st.shape)
        cov = sweep_coverage(st.shape, sweep)
        bad = sweep_outside(st.shape, sweep)
        msg = "  %-11s %-9s area=%6.0f bbox=%s sweep=%3d pts coverage=%.3f inset_short=%.1f" % (
            sub.name, st.name, st.shape.area(), [round(v) for v in b], len(sweep), cov, bad)
        if check or cov < 0.97:
            print(msg)
        if cov < 0.97:
            raise SystemExit("sweep coverage too low for %s/%s" % (sub.name, st.name))
        stages_json.append({
            "name": st.name,
            "color": st.color,
            "bbox": [round(b[0]), round(b[1]), round(b[2]), round(b[3])],
            "sweep": [[round(p[0], 1), round(p[1], 1)] for p in sweep],
        })
    order = sub.order or [s.name for s in sub.stages]
    body = sub.back
    body += "".join(looks[n][0] for n in order)
    body += sub.under
    body += "".join(looks[n][1] for n in order)
    body += sub.over
    write(os.path.join(d, "end.svg"), svg_doc(FRAME, FRAME, body))
    js = {"subject": sub.name, "title": sub.title, "stages": stages_json}
    if sub.tutorial:
        js["tutorial"] = tutorial_path(sub.stages[0].shape)
    text = json.dumps(js, separators=(",", ":"))
    # one stage per line keeps diffs readable
    text = text.replace('{"name"', '\n  {"name"').replace(']}]', ']}\n]')
    write(os.path.join(d, "stages.json"), text + "\n")


def tutorial_path(shape):
    b = shape.bbox()
    pts = []
    fr = (0.3, 0.5, 0.7)
    for k, f in enumerate(fr):
        y = b[1] + (b[3] - b[1]) * f
        iv = shape.eroded_intervals(y, 60)
        iv = max(iv, key=lambda t: t[1] - t[0])
        a, c = (iv[0], y), (iv[1], y)
        pts += [a, c] if k % 2 == 0 else [c, a]
    return [[round(p[0]), round(p[1])] for p in pts]


SUBJECTS = {}  # level index -> the function that draws the subject


def subject(level):
    """Registers a level picture under its level index: @subject(level=12).

    The index is written next to each subject so that adding, moving or removing a subject in
    subjects.py never renumbers the others (a player's progress is a level index)."""
    if not isinstance(level, int) or isinstance(level, bool) or level < 0:
        raise SystemExit("@subject needs level=N with N a level index from 0, got %r" % (level,))

    def register(fn):
        if level in SUBJECTS:
            raise SystemExit("level %d is taken by %s and %s" % (level, SUBJECTS[level].__name__, fn.__name__))
        SUBJECTS[level] = fn
        return fn
    return register


def picture_order():
    """The source pictures of the imported levels, in play order (pictures/chapters.json): their
    levels follow the drawn subjects."""
    path = os.path.join(HERE, "pictures", "chapters.json")
    if not os.path.exists(path):
        return []
    chapters = json.load(open(path))["chapters"]
    return [p for ch in sorted(chapters, key=lambda c: c["firstLevel"]) for p in ch["pictures"]]


def slug_of(title):
    """The folder name the game's importer gives a title (SlugFromTitle)."""
    out = ""
    for c in title.lower():
        if ("a" <= c <= "z") or ("0" <= c <= "9"):
            out += c
        elif out and out[-1] != "-":
            out += "-"
    out = out.strip("-")[:48].strip("-")
    return out or "picture"


def level_order():
    """The subjects' functions by level index; the indexes must run from 0 without gaps."""
    order = sorted(SUBJECTS)
    missing = sorted(set(range(len(order))) - set(order))
    if missing:
        raise SystemExit("no subject for level(s) %s: level indexes run from 0 without gaps"
                         % ", ".join(map(str, missing)))
    return [SUBJECTS[i] for i in order]

