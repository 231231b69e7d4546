#!/usr/bin/env python3
"""Writes the source pictures of chapters 2 and 3 (standard library only).

    python3 tools/art/make_pictures.py            all pictures and chapters.json
    python3 tools/art/make_pictures.py cat owl    only these pictures
    python3 tools/art/make_pictures.py --check    fail when a committed file differs from its drawing

Each picture is a flat SVG in the 512 x 512 frame, in the shape the level importer reads:
`<g id="color">` holds the flat fills, one colour per paintable part (2 to 5 parts, a part may be
several touching shapes of its colour), and `<g id="line">` holds the dark line art drawn above
them. A picture is a list of layers painted in order, later ones over earlier ones; the line
group strokes every layer's outline where no later layer covers it (so the seams between parts
are always under a line and no hidden edge shows), then adds the picture's details (faces,
patterns...) in the outline colour.

The pictures are written to tools/art/pictures/<slug>.svg with chapters.json beside them; the
importer turns them into levels. `python3 tools/art/paint_check.py tools/art/pictures/*.svg`
measures each part (share of the picture, pieces, the widest disc inside, what the brush misses).
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelkit import *  # noqa: E402,F401,F403

OUT = os.path.join(HERE, "pictures")
MARGIN = 24
LINE_W = SW          # outline width, as the shipped levels
DETAIL_W = 9         # inner details (mouths, patterns)

LIME = "#A8D84E"
WAFFLE = "#F2A65A"
LAVENDER = "#B79CF0"
AQUA = "#7FD3F7"
SAND = "#F7C873"
STONE = "#9AA5B8"


# ------------------------------------------------------------ the picture model
class Layer:
    def __init__(self, color, shape, merge=False):
        self.color = color
        self.shape = shape if isinstance(shape, Shape) else Shape([shape])
        self.merge = merge   # no outline where it lies over an earlier layer of its colour


class Picture:
    def __init__(self, slug, title, layers, details=""):
        self.slug = slug
        self.title = title
        self.layers = layers
        self.details = details


PICTURES = []  # functions in chapter order
PER_CHAPTER = 12


def picture(fn):
    PICTURES.append(fn)
    return fn


def L(color, *rings, holes=(), merge=False):
    return Layer(color, Shape(list(rings), list(holes)), merge)


def _simplify(pts, tol=0.35):
    """Douglas-Peucker on an open polyline."""
    if len(pts) < 3:
        return pts
    keep = [False] * len(pts)
    keep[0] = keep[-1] = True
    stack = [(0, len(pts) - 1)]
    while stack:
        a, b = stack.pop()
        ax, ay = pts[a]
        bx, by = pts[b]
        dx, dy = bx - ax, by - ay
        ln = math.hypot(dx, dy) or 1e-9
        best, bi = 0.0, -1
        for i in range(a + 1, b):
            d = abs((pts[i][0] - ax) * dy - (pts[i][1] - ay) * dx) / ln
            if d > best:
                best, bi = d, i
        if best > tol:
            keep[bi] = True
            stack += [(a, bi), (bi, b)]
    return [p for p, k in zip(pts, keep) if k]


def visible_outline(pic, i):
    """Path data of layer i's outline where no later layer (nor, for a merging layer, an earlier
    one of its colour) covers it."""
    lay = pic.layers[i]
    covers = [l.shape for l in pic.layers[i + 1:]]
    if lay.merge:
        covers += [l.shape for l in pic.layers[:i] if l.color == lay.color]
    out = []
    for ring in lay.shape.rings:
        pts = ring.flat(1.0)
        vis = [not any(c.contains(p) for c in covers) for p in pts]
        if all(vis):
            out.append(ring.d())
            continue
        if not any(vis):
            continue
        n = len(pts)
        k0 = vis.index(False)  # start the walk on a hidden point so runs do not wrap
        run = []
        for k in range(1, n + 1):
            j = (k0 + k) % n
            if vis[j]:
                run.append(pts[j])
            if (not vis[j] or k == n) and run:
                if len(run) > 2:
                    run = _simplify(run)
                    out.append("M" + pt(run[0]) + "".join("L" + pt(q) for q in run[1:]))
                run = []
    return "".join(out)


def check_margin(pic):
    for lay in pic.layers:
        b = lay.shape.bbox()
        if b[0] < MARGIN - 1 or b[1] < MARGIN - 1 or b[2] > FRAME - MARGIN + 1 or b[3] > FRAME - MARGIN + 1:
            raise SystemExit("%s: a %s shape reaches into the margin: %s"
                             % (pic.slug, lay.color, [round(v) for v in b]))
    colours = []
    for lay in pic.layers:
        if lay.color not in colours:
            colours.append(lay.color)
    if not 2 <= len(colours) <= 5:
        raise SystemExit("%s: %d colours; a picture has 2 to 5 parts" % (pic.slug, len(colours)))


def picture_svg(pic):
    check_margin(pic)
    color = "".join('<path d="%s" fill="%s"/>\n' % (lay.shape.d(), lay.color) for lay in pic.layers)
    line = ""
    for i in range(len(pic.layers)):
        d = visible_outline(pic, i)
        if d:
            line += s_path(d, sw=LINE_W)
    line += pic.details
    return svg_doc(FRAME, FRAME, '<g id="color">\n' + color + '</g>\n<g id="line">\n' + line + "</g>\n")


# ------------------------------------------------------------ detail snippets
def dot_eye(x, y, rx=11, ry=14):
    return s_ellipse(x, y, rx, ry, OUTLINE)


def arc(x0, y0, cx, cy, x1, y1, sw=DETAIL_W):
    return s_path("M%s %sQ%s %s %s %s" % (fmt(x0), fmt(y0), fmt(cx), fmt(cy), fmt(x1), fmt(y1)), sw=sw)


def grin(x, y, w=36, h=12, sw=DETAIL_W):
    return smile(x, y, w, h, sw)


def stroke(points, sw=DETAIL_W):
    return s_path(smooth_open_d(points), sw=sw)


def dots(points, r=7):
    return "".join(s_circle(x, y, r, OUTLINE) for x, y in points)


def clipped(d_points, shapes, sw=DETAIL_W, extra=""):
    """A smooth detail line through d_points, left out where it crosses any of shapes."""
    shapes = [sh if isinstance(sh, Shape) else Shape([sh]) for sh in shapes]
    ring = PathBuilder(d_points[0]).cr(d_points[1:]).ring()
    pts = ring.flat(1.0)
    out, run = "", []
    for q in pts + [None]:
        if q is not None and not any(sh.contains(q) for sh in shapes):
            run.append(q)
            continue
        if len(run) > 2:
            run = _simplify(run)
            out += s_path("M" + pt(run[0]) + "".join("L" + pt(v) for v in run[1:]), sw=sw, extra=extra)
        run = []
    return out


def side_of(ring, a, b, mids, right=True):
    """The piece of ring cut off by a smooth curve from a through mids to b (a and b on the ring):
    the piece to the right of the curve (larger x at its middle) or to the left."""
    pieces = []
    for direction in (1, -1):
        pieces.append(PathBuilder(a).cr(list(mids) + [b]).along(ring, b, a, direction=direction).ring())
    cx = [(r.bbox()[0] + r.bbox()[2]) / 2 for r in pieces]
    pick = cx.index(max(cx)) if right else cx.index(min(cx))
    return pieces[pick]


def below(ring, a, b, mids):
    """The piece of ring under a smooth curve from a through mids to b (a and b on the ring)."""
    pieces = []
    for direction in (1, -1):
        pieces.append(PathBuilder(a).cr(list(mids) + [b]).along(ring, b, a, direction=direction).ring())
    cy = [(r.bbox()[1] + r.bbox()[3]) / 2 for r in pieces]
    return pieces[cy.index(max(cy))]


def waves(y, x0=36, x1=476, amp=10, n=5, bottom=484, r=24):
    """A band of sea from a wavy top edge at y down to bottom."""
    pts = [(x0, y + amp)]
    for i in range(1, 2 * n):
        pts.append((x0 + (x1 - x0) * i / (2 * n), y + (amp if i % 2 == 0 else -amp)))
    pts.append((x1, y + amp))
    b = PathBuilder(pts[0]).cr(pts[1:])
    b.corner((x1, bottom), (x0, bottom), r).corner((x0, bottom), (x0, y), r)
    return b.ring()


def nearest(ring, p):
    return min(ring.flat(1.0), key=lambda q: length(sub(q, p)))


def rrect_line(x, y, w, h, r, sw=DETAIL_W):
    return s_path(rrect(x, y, w, h, r).d(), sw=sw)


def leaf_ring(a, b, bulge):
    """A pointed leaf from a to b, each side bowing out by bulge (fraction of its length)."""
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    dx, dy = b[0] - a[0], b[1] - a[1]
    nx, ny = -dy * bulge, dx * bulge
    return (PathBuilder(a).Q((mx + nx * 2, my + ny * 2), b).Q((mx - nx * 2, my - ny * 2), a).ring())


# ================================================================ chapter 2: the garden
@picture
def cat():
    body = smooth([(256, 236), (322, 262), (356, 324), (364, 382), (340, 412), (256, 420),
                   (172, 412), (148, 382), (156, 324), (190, 262)])
    tail = (PathBuilder((330, 330)).cr([(372, 320), (398, 282), (404, 226), (392, 182)])
            .cr([(430, 168), (458, 200), (462, 262), (440, 320), (392, 362), (344, 380)]).ring())
    head = smooth([(256, 92), (318, 104), (360, 150), (366, 204), (336, 248), (256, 266),
                   (176, 248), (146, 204), (152, 150), (194, 104)])
    ear_l = rpoly([(156, 170), (150, 58), (244, 104)], [14, 16, 14])
    ear_r = ear_l.transformed(mirror_x(256))
    cushion = smooth([(60, 410), (110, 382), (256, 376), (402, 382), (452, 410), (456, 452),
                      (402, 478), (256, 484), (110, 478), (56, 452)])
    details = (dot_eye(212, 178) + dot_eye(300, 178)
               + s_path("M246 204L266 204L256 216Z", fill=OUTLINE, sw=6)
               + arc(232, 222, 244, 236, 256, 220) + arc(256, 220, 268, 236, 280, 222)
               + s_path("M120 196L170 204M118 226L170 218M392 196L342 204M394 226L342 218", sw=6)
               + stroke([(214, 324), (220, 362), (216, 400)], 8) + stroke([(298, 324), (292, 362), (296, 400)], 8)
               + s_path("M92 452Q102 444 112 452M400 452Q410 444 420 452M250 470Q262 462 274 470", sw=7))
    return Picture("cat", "Cat Nap", [
        L(ORANGE, tail),
        L(SKY, cushion),
        L(ORANGE, body, merge=True),
        L(ORANGE, ear_l), L(ORANGE, ear_r),
        L(ORANGE, head, merge=True),
    ], details)


@picture
def owl():
    branch = rpoly([(36, 384), (476, 368), (478, 462), (36, 476)], 34)
    body = smooth([(256, 64), (350, 84), (412, 150), (428, 260), (408, 350), (344, 410), (256, 424),
                   (168, 410), (104, 350), (84, 260), (100, 150), (162, 84)])
    tuft_l = rpoly([(120, 130), (100, 36), (210, 84)], [10, 14, 10])
    tuft_r = tuft_l.transformed(mirror_x(256))
    mask_l, mask_r = circle(210, 186, 58), circle(302, 186, 58)
    belly = smooth([(256, 270), (310, 288), (334, 336), (316, 382), (256, 398), (196, 382), (178, 336), (202, 288)])
    details = (s_circle(208, 184, 26, OUTLINE) + s_circle(304, 184, 26, OUTLINE)
               + s_path("M240 232L272 232L256 262Z", fill=OUTLINE, sw=8)
               + arc(214, 318, 228, 334, 242, 318, 7) + arc(270, 318, 284, 334, 298, 318, 7)
               + arc(242, 352, 256, 368, 270, 352, 7)
               + s_path("M200 416L196 446M222 420L220 446M290 420L292 446M312 416L316 446", sw=10)
               + s_path("M60 430Q76 418 92 432M420 420Q436 408 452 420", sw=7)
               + s_path("M112 250Q104 300 132 344M400 250Q408 300 380 344", sw=8)
               + sparkle_line(448, 92, 16) + sparkle_line(70, 210, 11))
    return Picture("owl", "Night Owl", [
        L(LIME, branch),
        L(BROWN, tuft_l), L(BROWN, tuft_r),
        L(BROWN, body, merge=True),
        L(PEACH, belly),
        L(SUN, mask_l), L(SUN, mask_r, merge=True),
    ], details)


def sparkle_line(x, y, s):
    return s_path(sparkle_d(x, y, s), fill=OUTLINE, sw=4)


@picture
def snail():
    ground = smooth([(44, 412), (96, 378), (256, 370), (416, 378), (468, 412), (462, 462), (256, 480), (50, 462)])
    body = (PathBuilder((96, 376)).cr([(88, 324), (96, 264), (112, 212), (138, 194), (164, 212), (172, 268),
                                       (184, 328), (250, 354), (380, 352), (450, 368)])
            .cr([(452, 396), (400, 408), (256, 408), (140, 402)]).ring())
    shell = circle(296, 234, 128)
    details = (stroke([(296, 234), (318, 220), (328, 248), (300, 272), (262, 256), (258, 208), (300, 180),
                       (352, 194), (374, 244), (356, 298), (302, 322), (240, 308)], 10)
               + s_path("M118 204Q104 142 78 112M150 204Q156 142 176 106", sw=9)
               + s_circle(78, 108, 12, OUTLINE) + s_circle(178, 102, 12, OUTLINE)
               + dot_eye(118, 258, 9, 12) + dot_eye(150, 258, 9, 12) + arc(118, 290, 134, 306, 152, 290, 8)
               + s_path("M62 440Q74 430 86 440M420 446Q432 436 444 446M250 452Q262 442 274 452", sw=7)
               + sparkle_line(446, 80, 15) + sparkle_line(60, 60, 10))
    return Picture("snail", "Snail", [
        L(LEAF, ground),
        L(SUN, body),
        L(GRAPE, shell),
    ], details)


@picture
def ladybug():
    leaf = leaf_ring((34, 330), (478, 318), 0.27)
    head = circle(256, 124, 70)
    shell = smooth([(256, 146), (326, 160), (376, 214), (388, 290), (358, 356), (256, 392),
                    (154, 356), (124, 290), (136, 214), (186, 160)])
    details = (s_path("M256 152L256 388", sw=10)
               + dots([(198, 226), (316, 220), (172, 302), (340, 298), (214, 352), (298, 350)], 19)
               + s_path("M226 60Q212 30 184 24M286 60Q300 30 328 24", sw=8)
               + s_circle(182, 26, 10, OUTLINE) + s_circle(330, 26, 10, OUTLINE)
               + s_circle(230, 112, 13, OUTLINE) + s_circle(282, 112, 13, OUTLINE)
               + arc(238, 138, 256, 152, 274, 138, 8)
               + clipped([(70, 330), (256, 326), (440, 320)], [shell], 8, ' opacity="0.45"')
               + clipped([(150, 300), (120, 270), (100, 262)], [shell], 7, ' opacity="0.45"')
               + clipped([(362, 300), (392, 268), (412, 258)], [shell], 7, ' opacity="0.45"'))
    return Picture("ladybug", "Ladybug", [
        L(LEAF, leaf),
        L(GRAPE, head),
        L(TOMATO, shell),
    ], details)


@picture
def frog():
    pad = (PathBuilder((256, 380)).L((300, 340)).cr([(380, 344), (450, 370), (476, 414), (444, 462), (256, 484),
                                                       (68, 462), (36, 414), (66, 370), (206, 342)]).ring())
    body = smooth([(256, 170), (346, 188), (404, 248), (414, 326), (384, 390), (300, 412), (256, 414),
                   (212, 412), (128, 390), (98, 326), (108, 248), (166, 188)])
    bump_l, bump_r = circle(186, 164, 60), circle(326, 164, 60)
    belly = smooth([(256, 290), (314, 306), (338, 350), (316, 392), (256, 404), (196, 392), (174, 350), (198, 306)])
    crown = rpoly([(182, 120), (176, 30), (218, 72), (256, 26), (294, 72), (336, 30), (330, 120)],
                  [10, 8, 6, 8, 6, 8, 10])
    details = (s_circle(186, 160, 24, OUTLINE) + s_circle(326, 160, 24, OUTLINE)
               + s_path("M172 252Q256 300 340 252", sw=10)
               + s_path("M142 398Q156 416 186 416M370 398Q356 416 326 416", sw=9)
               + s_path("M232 344Q256 356 280 344M238 374Q256 384 274 374", sw=7, extra=' opacity="0.5"')

               + s_path("M70 440Q90 428 110 440M404 446Q424 434 444 446", sw=7)
               + s_circle(256, 80, 11, OUTLINE) + sparkle_line(452, 120, 14) + sparkle_line(60, 150, 11))
    return Picture("frog", "Frog Prince", [
        L(TEAL, pad),
        L(LEAF, body), L(LEAF, bump_l, merge=True), L(LEAF, bump_r, merge=True),
        L(SUN, crown),
        L(LIME, belly),
    ], details)


@picture
def bee():
    k, tx, ty = 0.8, -20.0, 0.0

    def f(p):
        return (p[0] * k + tx, p[1] * k + ty)
    wing_l = ellipse(206, 140, 74, 104, rot=-28).transformed(f)
    wing_r = ellipse(318, 136, 70, 100, rot=24).transformed(f)
    body = smooth([(256, 206), (340, 218), (408, 262), (424, 312), (396, 358), (320, 384), (220, 382),
                   (140, 360), (100, 312), (118, 262), (180, 220)]).transformed(f)
    flower = polar(370, 380, lambda a: 74 + 26 * abs(math.cos(2.5 * (a + 0.3))) ** 0.8, n=90)
    petals = smooth(flower[::2])
    g = '<g transform="matrix(%s 0 0 %s %s %s)">\n' % (fmt(k), fmt(k), fmt(tx), fmt(ty))
    details = (g + s_path("M206 214Q186 300 206 380M262 206Q242 296 262 384M318 212Q300 300 318 380", sw=30)
               + s_circle(140, 292, 14, OUTLINE) + arc(114, 324, 126, 340, 142, 328, 10)
               + s_path("M118 262Q94 216 70 204M142 250Q132 200 120 178", sw=10)
               + s_circle(68, 202, 12, OUTLINE) + s_circle(118, 176, 12, OUTLINE)
               + s_path("M424 312L456 318", sw=12) + "</g>\n"
               + s_circle(370, 380, 30, OUTLINE, extra=' fill-opacity="0"', sw=10)
               + dots([(362, 372), (380, 388), (376, 366)], 6)
               + s_path("M330 100Q350 80 340 60M420 170Q446 160 452 136", sw=7, extra=' opacity="0.5"')
               + s_path("M60 420Q80 408 100 420M140 452Q160 440 180 452", sw=7))
    return Picture("bee", "Busy Bee", [
        L(AQUA, wing_l), L(AQUA, wing_r),
        L(SUN, body),
        L(PINK, petals),
    ], details)


@picture
def strawberry():
    plate = ellipse(256, 430, 222, 54)
    berry = smooth([(256, 150), (330, 124), (398, 150), (424, 214), (404, 292), (350, 362), (256, 424),
                    (162, 362), (108, 292), (88, 214), (114, 150), (182, 124)])
    calyx = rpoly(star_points(256, 136, 116, 62, n=5, phase=-90 + 36), 14)
    seeds = ""
    for x, y, a in ((170, 220, -20), (340, 222, 20), (210, 300, -10), (304, 304, 10), (146, 280, -30),
                    (370, 282, 30), (256, 354, 0), (206, 372, -10), (306, 370, 10), (256, 250, 0)):
        seeds += s_ellipse(x, y, 6, 10, OUTLINE, extra=' transform="rotate(%d %d %d)"' % (a, x, y))
    details = (seeds
               + dot_eye(222, 258, 9, 12) + dot_eye(290, 258, 9, 12) + arc(240, 282, 256, 296, 272, 282, 8)
               + s_path("M80 440Q110 470 170 478M432 440Q402 470 342 478", sw=7, extra=' opacity="0.4"')
               + sparkle_line(446, 90, 15) + sparkle_line(66, 130, 11))
    return Picture("strawberry", "Strawberry", [
        L(SKY, plate),
        L(TOMATO, berry),
        L(LEAF, calyx),
    ], details)


@picture
def carrot():
    ground = smooth([(40, 420), (110, 376), (256, 364), (402, 376), (472, 420), (462, 468), (256, 484), (50, 468)])
    root = (PathBuilder((96, 424)).cr([(150, 356), (230, 264), (300, 196)])
            .cr([(334, 178), (370, 196), (384, 232), (372, 264)])
            .cr([(294, 330), (194, 398), (104, 440)]).ring())
    f1 = leaf_ring((346, 200), (320, 36), 0.27)
    f2 = leaf_ring((356, 206), (462, 66), 0.27)
    f3 = leaf_ring((366, 216), (478, 226), 0.3)
    details = (s_path("M212 300L244 328M160 360L184 382M250 262L270 280", sw=9)
               + dot_eye(286, 262, 8, 11) + dot_eye(318, 240, 8, 11)
               + s_path("M292 292Q314 296 330 276", sw=8)
               + clipped([(338, 190), (330, 130), (326, 76)], [root], 7, ' opacity="0.45"')
               + clipped([(372, 190), (404, 140), (436, 100)], [root], 7, ' opacity="0.45"')
               + clipped([(386, 218), (420, 220), (452, 224)], [root], 7, ' opacity="0.45"')
               + s_path("M96 448Q110 436 124 448M380 446Q394 434 408 446M226 462Q240 450 254 462", sw=7)
               + sparkle_line(90, 110, 15) + sparkle_line(190, 64, 10))
    return Picture("carrot", "Carrot", [
        L(BROWN, ground),
        L(LEAF, f1), L(LEAF, f2), L(LEAF, f3),
        L(ORANGE, root),
    ], details)


@picture
def cactus():
    trunk = (PathBuilder((196, 330)).L((196, 170)).C((196, 120), (224, 96), (256, 96)).C((288, 96), (316, 120), (316, 170))
             .L((316, 330)).ring())
    arm_l = (PathBuilder((200, 270)).L((144, 270)).C((112, 270), (96, 250), (96, 220)).L((96, 150))
             .C((96, 126), (112, 112), (136, 112)).C((160, 112), (176, 126), (176, 150)).L((176, 200)).L((200, 200)).ring())
    arm_r = (PathBuilder((312, 240)).L((368, 240)).C((400, 240), (416, 220), (416, 190)).L((416, 130))
             .C((416, 106), (400, 92), (376, 92)).C((352, 92), (336, 106), (336, 130)).L((336, 170)).L((312, 170)).ring())
    pot = rpoly([(148, 340), (364, 340), (338, 476), (174, 476)], [4, 4, 26, 26])
    rim = rrect(122, 290, 268, 80, 24)
    flower = smooth(polar(256, 88, lambda a: 46 + 18 * abs(math.cos(2.5 * a)), n=60)[::2])
    details = (s_path("M226 150L226 270M286 150L286 270M136 150L136 230M376 130L376 200", sw=7, extra=' opacity="0.4"')
               + s_path("M210 190L196 186M300 220L316 216M110 180L96 176M404 160L418 156", sw=6)
               + dot_eye(226, 416, 9, 12) + dot_eye(286, 416, 9, 12) + arc(242, 440, 256, 452, 270, 440, 8)
               + s_circle(256, 88, 14, OUTLINE)
               + sparkle_line(70, 330, 15) + sparkle_line(450, 330, 11) + sparkle_line(440, 460, 9))
    return Picture("cactus", "Cactus", [
        L(LEAF, trunk), L(LEAF, arm_l, merge=True), L(LEAF, arm_r, merge=True),
        L(TOMATO, pot),
        L(PEACH, rim),
        L(PINK, flower),
    ], details)


@picture
def chick():
    grass = smooth([(40, 420), (66, 370), (256, 356), (446, 370), (472, 420), (462, 468), (256, 486), (50, 468)])
    body = circle(256, 228, 150)
    tuft = leaf_ring((250, 84), (286, 28), 0.26)
    zig = []
    for k in range(9):
        x = 92 + k * 41
        zig.append((x, 280 if k % 2 == 0 else 322))
    shell = (PathBuilder((92, 280)))
    for q in zig[1:]:
        shell.L(q)
    shell = shell.cr([(430, 336), (414, 396), (340, 428), (256, 434), (172, 428), (98, 396), (82, 336), (92, 280)]).ring()
    details = (dot_eye(212, 196, 12, 16) + dot_eye(300, 196, 12, 16)
               + s_path("M234 224L278 224L256 252Z", fill=OUTLINE, sw=10)
               + s_path("M120 214Q98 240 112 270M392 214Q414 240 400 270", sw=9)
               + dots([(150, 364), (222, 384), (290, 384), (362, 364)], 11)
               + s_path("M60 452Q72 442 84 452M428 452Q440 442 452 452", sw=7)
               + sparkle_line(74, 90, 15) + sparkle_line(440, 96, 12))
    return Picture("chick", "Little Chick", [
        L(LEAF, grass),
        L(SUN, tuft),
        L(SUN, body, merge=True),
        L(SKY, shell),
    ], details)


@picture
def bunny():
    hill = smooth([(36, 430), (100, 390), (256, 378), (412, 390), (476, 430), (466, 472), (256, 486), (46, 472)])
    ear_l = ellipse(202, 128, 46, 92, rot=-12)
    ear_r = ellipse(310, 128, 46, 92, rot=12)
    body = smooth([(256, 270), (330, 290), (372, 344), (370, 398), (326, 426), (256, 432), (186, 426),
                   (142, 398), (140, 344), (182, 290)])
    head = ellipse(256, 226, 112, 92)
    tummy = ellipse(256, 364, 56, 50)
    details = (dot_eye(214, 220, 11, 14) + dot_eye(298, 220, 11, 14)
               + s_ellipse(256, 246, 14, 10, OUTLINE)
               + arc(232, 262, 244, 276, 256, 260) + arc(256, 260, 268, 276, 280, 262)
               + s_path("M204 60Q196 110 206 170M310 60Q318 110 308 170", sw=7, extra=' opacity="0.4"')
               + s_path("M172 414Q188 398 210 414M302 414Q324 398 340 414", sw=8)
               + s_path("M70 448Q82 438 94 448M420 452Q432 442 444 452", sw=7)
               + sparkle_line(76, 120, 15) + sparkle_line(446, 300, 11))
    return Picture("bunny", "Bunny", [
        L(LEAF, hill),
        L(LAVENDER, ear_l), L(LAVENDER, ear_r),
        L(LAVENDER, body),
        L(LAVENDER, head, merge=True),
        L(PINK, tummy),
    ], details)


@picture
def hedgehog():
    ground = smooth([(40, 436), (100, 402), (256, 392), (412, 402), (472, 436), (462, 472), (256, 484), (50, 472)])
    spikes = []
    n = 12
    for i in range(n + 1):
        a = math.pi * 1.25 + math.pi * 0.75 * i / n
        r = 192 if i % 2 == 0 else 156
        spikes.append((272 + r * math.cos(a) * 1.0, 330 + r * math.sin(a) * 0.95))
    spines = rpoly(spikes + [(452, 420), (180, 420)], [6] * (n + 1) + [20, 20])
    face = smooth([(84, 330), (110, 262), (168, 234), (236, 262), (262, 330), (244, 396), (190, 428),
                   (120, 424), (84, 390)])
    apple = circle(340, 256, 56)

    details = (dot_eye(140, 312, 10, 13) + dot_eye(200, 312, 10, 13)
               + s_circle(96, 344, 13, OUTLINE) + arc(146, 360, 170, 378, 194, 360, 8)
               + s_path("M344 206Q348 184 362 172", sw=10) + s_path("M356 184Q386 172 402 188Q376 202 356 184Z", sw=7, fill=OUTLINE)
               + s_path("M290 300L310 272M400 330L424 306M320 370L346 350M260 210L278 186", sw=8, extra=' opacity="0.45"')

               + s_path("M150 438L150 460M220 438L220 460M330 432L330 460M400 432L400 460", sw=12)
               + sparkle_line(446, 100, 15) + sparkle_line(80, 140, 11))
    return Picture("hedgehog", "Hedgehog", [
        L(LIME, ground),
        L(BROWN, spines),
        L(PEACH, face),
        L(TOMATO, apple),
    ], details)


# ================================================================ chapter 3: the seaside town
@picture
def whale():
    body = smooth([(56, 290), (80, 200), (160, 146), (260, 140), (346, 180), (392, 260), (380, 340),
                   (320, 400), (210, 418), (110, 392), (64, 346)])
    tail = smooth([(318, 330), (372, 290), (398, 230), (392, 170), (346, 126), (358, 92), (410, 116),
                   (444, 70), (472, 96), (456, 160), (440, 240), (412, 310), (350, 372)])
    a = boundary_point(body, x=76, pick="max")
    b = boundary_point(body, x=372, pick="max")
    belly = below(body, a, b, [(150, 330), (260, 346), (340, 332)])
    sea = waves(408, amp=12, n=4)
    details = (dot_eye(150, 262, 12, 15) + arc(104, 300, 124, 318, 146, 306, 9)
               + s_path("M180 356Q190 340 204 356M240 366Q250 350 264 366M300 360Q310 344 324 360", sw=7, extra=' opacity="0.45"')
               + s_path("M230 130Q218 90 190 70M246 126L250 66M262 130Q282 90 310 72", sw=10)
               + s_path("M104 452Q124 440 144 452M226 462Q246 450 266 462M352 452Q372 440 392 452", sw=7)
               + sparkle_line(80, 90, 15) + sparkle_line(390, 60, 11))
    return Picture("whale", "Happy Whale", [
        L(SKY, tail),
        L(SKY, body, merge=True),
        L(AQUA, belly),
        L(TEAL, sea),
    ], details)


@picture
def crab():
    sand = smooth([(40, 430), (100, 396), (256, 386), (412, 396), (472, 430), (462, 470), (256, 484), (50, 470)])
    body = ellipse(236, 300, 150, 96)
    claw_l = smooth([(96, 236), (70, 180), (84, 120), (130, 96), (150, 130), (122, 156), (164, 160), (170, 200), (140, 240)])
    claw_r = claw_l.transformed(mirror_x(236))
    arm_l = PathBuilder((110, 230)).L((142, 214)).L((184, 262)).L((152, 286)).ring()
    arm_r = arm_l.transformed(mirror_x(236))
    shell = (PathBuilder((342, 458)).cr([(348, 390), (392, 346), (438, 356), (462, 404), (454, 458)]).ring())
    details = (s_path("M92 316Q64 318 50 346M100 350Q74 362 66 392", sw=14)
               + clipped([(380, 316), (408, 318), (422, 346)], [shell], 14)
               + clipped([(372, 350), (398, 362), (406, 392)], [shell], 14)
               + s_path("M200 210L192 160M272 210L280 160", sw=9)
               + s_circle(190, 152, 17, OUTLINE) + s_circle(282, 152, 17, OUTLINE)
               + arc(200, 312, 236, 340, 272, 312, 10)
               + s_path("M372 446Q380 400 396 372M404 450Q412 406 428 380", sw=7, extra=' opacity="0.5"')
               + s_path("M64 452Q76 442 88 452M250 462Q262 452 274 462", sw=7)
               + sparkle_line(440, 90, 15) + sparkle_line(60, 60, 10))
    return Picture("crab", "Beach Crab", [
        L(SAND, sand),
        L(TOMATO, arm_l), L(TOMATO, arm_r, merge=True),
        L(TOMATO, claw_l, merge=True), L(TOMATO, claw_r, merge=True),
        L(TOMATO, body, merge=True),
        L(PINK, shell),
    ], details)


@picture
def octopus():
    sand = smooth([(40, 436), (100, 404), (256, 396), (412, 404), (472, 436), (462, 472), (256, 484), (50, 472)])
    weed = (PathBuilder((60, 420)).cr([(40, 340), (80, 270), (58, 190), (90, 120)])
            .cr([(130, 150), (132, 210), (150, 280), (128, 350), (146, 420)]).ring())
    head = smooth([(300, 56), (372, 76), (418, 140), (424, 220), (410, 270), (190, 270), (176, 220), (182, 140), (228, 76)])
    legs = []
    for i, x in enumerate((196, 250, 304, 358, 412)):
        legs.append((x, 430 if i % 2 == 0 else 400))
    skirt = PathBuilder((176, 250)).L((424, 250)).cr([(440, 330), (460, 380), (430, 420)])
    for i in range(4, -1, -1):
        x, y = legs[i]
        skirt.Q((x + 8, y + 28), (x - 27, y - 12))
    skirt = skirt.cr([(150, 380), (160, 320), (176, 250)]).ring()
    details = (dot_eye(264, 200, 12, 16) + dot_eye(338, 200, 12, 16)
               + arc(276, 236, 300, 258, 326, 236, 10)
               + s_path("M370 120Q390 140 394 170", sw=9, extra=' opacity="0.4"')
               + s_circle(440, 70, 18, OUTLINE, 7, ' fill-opacity="0"') + s_circle(470, 120, 10, OUTLINE, 6, ' fill-opacity="0"')
               + s_circle(160, 60, 12, OUTLINE, 6, ' fill-opacity="0"')
               + dots([(220, 330), (262, 350), (304, 330), (346, 350), (388, 330)], 8)
               + s_path("M96 150Q110 230 100 300", sw=7, extra=' opacity="0.4"'))
    return Picture("octopus", "Octopus", [
        L(SAND, sand),
        L(LEAF, weed),
        L(PINK, skirt),
        L(PINK, head, merge=True),
    ], details)


@picture
def lighthouse():
    sea = waves(378, amp=12, n=4)
    tower = rpoly([(196, 196), (316, 196), (348, 414), (164, 414)], [4, 4, 10, 10])
    lamp = rrect(186, 116, 140, 96, 16)
    dome = (PathBuilder((166, 130)).C((166, 70), (206, 34), (256, 34)).C((306, 34), (346, 70), (346, 130))
            .corner((346, 140), (256, 140), 8).L((256, 140)).corner((166, 140), (166, 130), 8).ring())
    details = (s_path("M236 116L236 212M276 116L276 212", sw=9)
               + s_path("M178 286L334 286M170 356L342 356", sw=10)
               + s_path("M232 390L232 330Q256 310 280 330L280 390", sw=9)
               + s_path("M150 150L70 120M150 178L62 196M362 150L442 120M362 178L450 196", sw=9, extra=' opacity="0.55"')
               + s_circle(256, 24, 10, OUTLINE)
               + s_path("M70 446Q90 434 110 446M400 446Q420 434 440 446M236 462Q256 450 276 462", sw=7)
               + sparkle_line(80, 300, 13) + sparkle_line(430, 300, 11))
    return Picture("lighthouse", "Lighthouse", [
        L(TEAL, sea),
        L(TOMATO, tower),
        L(SUN, lamp),
        L(GRAPE, dome),
    ], details)


@picture
def beachball():
    sand = smooth([(40, 432), (100, 398), (256, 388), (412, 398), (472, 432), (462, 470), (256, 484), (50, 470)])
    ball = circle(256, 238, 196)
    top, bot = (256, 42), (256, 434)
    # the yellow gore's tips reach 3 px past the ball, under its outline, so no sliver of the
    # blue or red gore shows between them at the poles
    tip_t, tip_b = (256, 39), (256, 437)
    mid = (PathBuilder(tip_t).cr([(176, 140), (168, 238), (176, 336), tip_b])
           .cr([(336, 336), (344, 238), (336, 140), tip_t]).ring())

    right = side_of(ball, top, bot, [(322, 140), (330, 238), (322, 336)], right=True)
    details = (s_ellipse(256, 238, 34, 22, OUTLINE, extra=' fill-opacity="0"', sw=8)
               + s_path("M120 140Q140 110 170 96", sw=10, extra=' opacity="0.4"')
               + s_path("M64 452Q76 442 88 452M420 452Q432 442 444 452", sw=7)
               + sparkle_line(470, 60, 13) + sparkle_line(46, 70, 10))
    return Picture("beachball", "Beach Ball", [
        L(SAND, sand),
        L(TOMATO, ball),
        L(SKY, right),
        L(SUN, mid),
    ], details)


@picture
def bucket():
    sand = smooth([(40, 420), (100, 378), (256, 366), (412, 378), (472, 420), (462, 470), (256, 484), (50, 470)])
    pail = rpoly([(110, 170), (330, 170), (308, 414), (132, 414)], [4, 4, 22, 22])
    rim = rrect(92, 140, 256, 76, 22)
    blade = (PathBuilder((372, 240)).cr([(420, 250), (456, 290), (458, 350), (430, 400), (396, 390), (376, 330)])
             .cr([(360, 290), (372, 240)]).ring())
    details = (s_path("M100 176C84 90 356 90 340 176", sw=10)
               + s_path("M392 246L360 60", sw=18) + s_circle(358, 52, 14, OUTLINE)
               + s_path("M220 282C200 252 150 266 166 304C178 330 210 346 220 360C230 346 262 330 274 304C290 266 240 252 220 282Z",
                        fill=OUTLINE, sw=4)

               + s_path("M64 452Q76 442 88 452M420 452Q432 442 444 452M240 466Q252 456 264 466", sw=7)
               + sparkle_line(60, 90, 14) + sparkle_line(450, 110, 11))
    return Picture("bucket", "Sand Pail", [
        L(SAND, sand),
        L(SKY, pail),
        L(SUN, rim),
        L(PINK, blade),
    ], details)


@picture
def parasol():
    sand = smooth([(40, 410), (100, 366), (256, 356), (412, 366), (472, 410), (462, 468), (256, 484), (50, 468)])
    apex = (256, 56)
    dome = PathBuilder((50, 262)).C((50, 138), (146, 56), apex).C((366, 56), (462, 138), (462, 262))
    n = 6
    w = (462 - 50) / n
    for i in range(n):
        x1 = 462 - w * (i + 1)
        dome.Q((x1 + w / 2, 310), (x1, 262))
    dome = dome.ring()
    lx, rx = 50 + w * 2, 50 + w * 4
    mid = (PathBuilder(apex).cr([(204, 130), (lx, 262)]).along(dome, (lx, 262), (rx, 262))
           .cr([(308, 130), apex]).ring())
    right = side_of(dome, apex, (rx + 0.5, 262), [(300, 130)], right=True)
    details = (s_path("M256 300L256 430", sw=16) + s_path("M256 430Q256 456 282 456", sw=12)
               + s_circle(256, 44, 12, OUTLINE)
               + s_path("M330 452Q342 442 354 452M410 430Q422 420 434 430M90 420Q102 410 114 420M150 456Q162 446 174 456", sw=7)
               + s_path("M120 398L150 388M340 392L372 400", sw=7, extra=' opacity="0.4"')
               + sparkle_line(60, 80, 14) + sparkle_line(452, 80, 11))
    return Picture("parasol", "Beach Parasol", [
        L(SAND, sand),

        L(TEAL, dome),
        L(PINK, right),
        L(SUN, mid),
    ], details)


@picture
def sandcastle():
    ground = smooth([(40, 410), (100, 370), (256, 362), (412, 370), (472, 410), (462, 468), (256, 484), (50, 468)])
    pts = [(70, 404), (70, 170), (98, 170), (98, 196), (124, 196), (124, 170), (152, 170), (152, 196), (178, 196),
           (178, 170), (206, 170), (206, 240), (306, 240), (306, 170), (334, 170), (334, 196), (360, 196), (360, 170),
           (388, 170), (388, 196), (414, 196), (414, 170), (442, 170), (442, 404)]
    castle = rpoly(pts, 5)
    door = (PathBuilder((206, 404)).L((206, 330)).C((206, 280), (306, 280), (306, 330)).L((306, 404)).ring())
    flag = (PathBuilder((262, 60)).cr([(310, 44), (356, 66), (392, 56)]).L((380, 100)).L((394, 146))
            .cr([(356, 152), (310, 132), (262, 148)]).ring())
    details = (s_path("M256 240L256 58", sw=12)
               + s_path("M108 256L108 300Q124 286 140 300L140 256M372 256L372 300Q388 286 404 300L404 256", sw=8)
               + s_path("M100 360Q116 350 132 360M380 360Q396 350 412 360M226 270Q256 256 286 270", sw=7, extra=' opacity="0.45"')
               + s_path("M60 452Q72 442 84 452M420 452Q432 442 444 452", sw=7)
               + sparkle_line(70, 80, 15) + sparkle_line(462, 110, 11) + sparkle_line(170, 110, 9))
    return Picture("sandcastle", "Sandcastle", [
        L(PEACH, ground),
        L(SAND, castle),
        L(BROWN, door),
        L(TOMATO, flag),
    ], details)


@picture
def car():
    road = rrect(36, 396, 440, 88, 26)
    body = (PathBuilder((60, 300)).cr([(70, 264), (120, 252)]).L((140, 252)).cr([(164, 180), (204, 128), (270, 118), (336, 124)])
            .cr([(380, 158), (408, 236), (424, 252)]).cr([(446, 262), (456, 300)]).L((456, 360))
            .corner((456, 392), (256, 392), 24).L((256, 392)).corner((60, 392), (60, 360), 24).ring())
    glass = rpoly([(180, 250), (224, 168), (332, 164), (384, 250)], [20, 34, 34, 20])

    details = (s_path("M280 166L280 250", sw=12) + s_circle(150, 396, 46, OUTLINE) + s_circle(370, 396, 46, OUTLINE)
               + s_path("M294 282L326 282M140 282L172 282", sw=9)
               + s_path("M440 292Q446 310 440 326", sw=9)
               + s_path("M212 204Q222 184 240 176", sw=8, extra=' opacity="0.4"')

               + s_path("M96 444L150 444M220 444L292 444M362 444L416 444", sw=9, extra=' opacity="0.5"')
               + s_path("M40 150Q52 140 64 150Q76 140 88 150M420 110Q432 100 444 110Q456 100 468 110", sw=7)
               + sparkle_line(110, 70, 13) + sparkle_line(440, 190, 10))
    return Picture("car", "Little Car", [
        L(STONE, road),
        L(TOMATO, body),
        L(SKY, glass),
    ], details)


@picture
def balloon():
    env = smooth([(256, 32), (354, 54), (424, 130), (432, 220), (392, 292), (320, 336), (256, 344),
                  (192, 336), (120, 292), (80, 220), (88, 130), (158, 54)])
    top, bot = (256, 32), (256, 344)
    mid = PathBuilder(top).cr([(190, 100), (180, 200), (206, 300), bot]).cr([(306, 300), (332, 200), (322, 100), top]).ring()
    right = side_of(env, top, bot, [(310, 100), (320, 200), (296, 300)], right=True)
    basket = rpoly([(190, 396), (322, 396), (308, 476), (204, 476)], [12, 12, 18, 18])
    details = (s_path("M206 330L206 396M306 330L306 396M240 344L240 396M272 344L272 396", sw=8)
               + s_path("M200 424L312 424", sw=7, extra=' opacity="0.45"')
               + s_path("M60 390Q72 378 86 382Q96 364 116 372Q136 366 140 390Z", sw=7, fill="none")
               + s_path("M372 420Q384 408 398 412Q408 394 428 402Q448 396 452 420Z", sw=7, fill="none")
               + sparkle_line(60, 80, 15) + sparkle_line(456, 300, 11) + sparkle_line(470, 60, 9))
    return Picture("balloon", "Hot-Air Balloon", [
        L(GRAPE, env),
        L(TOMATO, right),
        L(SUN, mid),
        L(BROWN, basket),
    ], details)


@picture
def kite():
    t, r, b, l = (266, 36), (446, 190), (238, 404), (70, 206)
    c = (256, 198)
    kite_ring = rpoly([t, r, b, l], 14)
    tl = Shape([rpoly([t, c, l], [14, 0, 14])])

    def quarter(p, q):
        return PathBuilder(c).L(nearest(kite_ring, p)).along(kite_ring, p, q).L(c).ring()
    tr, br, bl = quarter(t, r), quarter(r, b), quarter(b, l)
    bows = "".join(s_path("M%d %dL%d %dL%d %dZM%d %dL%d %dL%d %dZ" % (x - 18, y - 11, x, y, x - 18, y + 11,
                                                                  x + 18, y - 11, x, y, x + 18, y + 11),
                          fill=OUTLINE, sw=6) for x, y in ((196, 446), (124, 424)))
    details = (s_path("M238 404C228 440 214 448 196 446C170 444 150 414 124 424C104 432 96 448 90 464", sw=8)
               + bows

               + dot_eye(226, 174, 9, 12) + dot_eye(290, 170, 9, 12) + arc(238, 214, 258, 232, 280, 212, 8)
               + s_path("M380 420Q392 408 406 412Q416 394 436 402Q456 396 460 420Z", sw=7, fill="none")
               + s_path("M70 90Q82 78 96 82Q106 64 126 72Q146 66 150 90Z", sw=7, fill="none")
               + sparkle_line(430, 60, 13) + sparkle_line(70, 300, 10))
    return Picture("kite", "Kite", [
        L(TOMATO, kite_ring),
        Layer(SUN, tr), Layer(SKY, br), Layer(LEAF, bl),
    ], details)


@picture
def bus():
    road = rrect(36, 404, 440, 80, 24)
    body = rrect(44, 96, 424, 298, 40)
    a, b = (44.5, 318), (467.5, 318)
    stripe = below(body, a, b, [(256, 318)])
    glass = rpoly([(44, 172), (360, 172), (360, 258), (44, 258)], [0, 16, 16, 0])
    details = (s_path("M126 172L126 258M208 172L208 258M290 172L290 258", sw=10)
               + rrect_line(384, 140, 62, 176, 14)
               + s_circle(128, 402, 42, OUTLINE) + s_circle(384, 402, 42, OUTLINE)
               + s_path("M396 236L396 252", sw=10)
               + s_path("M70 188Q84 180 100 182", sw=8, extra=' opacity="0.4"')
               + s_path("M112 132L300 132", sw=9, extra=' opacity="0.4"')

               + s_path("M96 448L150 448M230 448L290 448M370 448L420 448", sw=9, extra=' opacity="0.5"')
               + s_path("M60 64Q72 52 86 56Q96 38 116 46Q136 40 140 64Z", sw=7, fill="none")
               + sparkle_line(440, 60, 14) + sparkle_line(260, 50, 10))

    return Picture("bus", "Town Bus", [
        L(STONE, road),
        L(SUN, body),
        L(TOMATO, stripe),
        L(SKY, glass),
    ], details)


# ---------------------------------------------------------------------------- main
def chapters_json(pics):
    if len(pics) != 2 * PER_CHAPTER:
        raise SystemExit("%d pictures; chapters 2 and 3 hold %d each" % (len(pics), PER_CHAPTER))
    # chapter 2 follows the twelve shipped levels (0-11), chapter 3 follows chapter 2
    lines = []
    for k, (num, name) in enumerate(((2, "Garden Friends"), (3, "Seaside Town"))):
        part = pics[k * PER_CHAPTER:(k + 1) * PER_CHAPTER]
        entries = ",\n".join("    " + json.dumps({"slug": p.slug, "title": p.title}) for p in part)
        lines.append('  {"chapter": %d, "name": %s, "firstLevel": %d, "pictures": [\n%s\n  ]}'
                     % (num, json.dumps(name), 12 + k * PER_CHAPTER, entries))
    text = '{"chapters": [\n' + ",\n".join(lines) + "\n]}\n"
    json.loads(text)
    return text


def main():
    check = "--check" in sys.argv
    only = [a for a in sys.argv[1:] if not a.startswith("--")]
    pics = [fn() for fn in PICTURES]
    slugs = [p.slug for p in pics]
    if len(set(slugs)) != len(slugs):
        raise SystemExit("two pictures share a name: %s" % ", ".join(sorted(s for s in slugs if slugs.count(s) > 1)))
    for s in only:
        if s not in slugs:
            raise SystemExit("no picture named %s (have: %s)" % (s, ", ".join(slugs)))
    files = [(p.slug + ".svg", picture_svg(p)) for p in pics if not only or p.slug in only]
    files.append(("chapters.json", chapters_json(pics)))
    if check:
        stale = []
        for name, text in files:
            path = os.path.join(OUT, name)
            if not os.path.exists(path) or open(path).read() != text:
                stale.append(name)
        if stale:
            raise SystemExit("make_pictures: these differ from what the generator writes: %s\n"
                             "run 'python3 tools/art/make_pictures.py' and commit the result" % ", ".join(stale))
        print("make_pictures: the %d files match their generator" % len(files))
        return
    for name, text in files:
        write(os.path.join(OUT, name), text)
    print("make_pictures: wrote %d files to %s" % (len(files), os.path.relpath(OUT)))

if __name__ == "__main__":
    main()
