"""The game's icon: a painted apple on a sky-blue tile, the brush still on it.

    python3 tools/art/icon_art.py          # writes packaging/brushline.svg and brushline.png

The SVG is the scalable icon; the PNG is the same drawing at 256 x 256, rasterised
by rsvg-convert (Debian package librsvg2-bin, installed by scripts/install-deps).
Both files are committed; run this again after changing the drawing."""
import math
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelkit import CREAM, LEAF, SKY, SUN, TOMATO, WHITE  # noqa: E402
from artlib import OUTLINE, fmt  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "packaging"))
SIZE = 256
PNG_SIZE = 256
SW = 11  # outline width

# The apple's body: a circle, painted up to a wavy edge a little below its middle.
CX, CY, R = 118.0, 150.0, 70.0
PAINT_Y = 156.0


def apple_paint():
    """The painted part of the body: the circle below PAINT_Y, with a wavy top edge
    that only rises above PAINT_Y, so it stays inside the circle."""
    dx = math.sqrt(R * R - (PAINT_Y - CY) ** 2)
    x0, x1 = CX - dx, CX + dx
    d = "M %s %s " % (fmt(x0), fmt(PAINT_Y))
    d += "A %s %s 0 0 0 %s %s " % (fmt(R), fmt(R), fmt(x1), fmt(PAINT_Y))
    waves = 3
    step = (x1 - x0) / waves
    for i in range(waves):
        a = x1 - i * step
        b = a - step
        d += "C %s %s %s %s %s %s " % (fmt(a - step * 0.3), fmt(PAINT_Y - 16), fmt(b + step * 0.3),
                                       fmt(PAINT_Y - 16), fmt(b), fmt(PAINT_Y))
    return d + "Z"


def brush():
    """A round brush leaning on the apple, its wet tip at the paint's edge."""
    ang = math.radians(-50)  # the handle goes up and to the right
    ux, uy = math.cos(ang), math.sin(ang)
    px, py = -uy, ux  # across the handle
    tipx, tipy = CX + 34, PAINT_Y - 14

    def quad(a, b, half_a, half_b):
        pts = [(tipx + ux * a + px * half_a, tipy + uy * a + py * half_a),
               (tipx + ux * b + px * half_b, tipy + uy * b + py * half_b),
               (tipx + ux * b - px * half_b, tipy + uy * b - py * half_b),
               (tipx + ux * a - px * half_a, tipy + uy * a - py * half_a)]
        return "M " + " L ".join("%s %s" % (fmt(x), fmt(y)) for x, y in pts) + " Z"

    stroke = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
        OUTLINE, fmt(SW * 0.8))
    tip_end = 34
    # The tip: a teardrop from the point to the ferrule.
    tip = "M %s %s " % (fmt(tipx), fmt(tipy))
    tip += "C %s %s %s %s %s %s " % (
        fmt(tipx + ux * 10 + px * 12), fmt(tipy + uy * 10 + py * 12),
        fmt(tipx + ux * 24 + px * 13), fmt(tipy + uy * 24 + py * 13),
        fmt(tipx + ux * tip_end + px * 11), fmt(tipy + uy * tip_end + py * 11))
    tip += "L %s %s " % (fmt(tipx + ux * tip_end - px * 11), fmt(tipy + uy * tip_end - py * 11))
    tip += "C %s %s %s %s %s %s Z" % (
        fmt(tipx + ux * 24 - px * 13), fmt(tipy + uy * 24 - py * 13),
        fmt(tipx + ux * 10 - px * 12), fmt(tipy + uy * 10 - py * 12), fmt(tipx), fmt(tipy))
    parts = [
        '<path d="%s" fill="%s"%s/>' % (quad(tip_end + 26, 150, 9, 12), SUN, stroke),  # handle
        '<path d="%s" fill="%s"%s/>' % (quad(tip_end, tip_end + 26, 11, 11), "#C9CED6", stroke),
        '<path d="%s" fill="%s"%s/>' % (tip, TOMATO, stroke),
    ]
    return "\n".join(parts)


def icon_svg():
    o = []
    o.append('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (SIZE, SIZE, SIZE, SIZE))
    # Tile with a darker lip below it, like the game's buttons.
    o.append('<rect x="8" y="14" width="240" height="236" rx="56" fill="#2F6FD6"/>')
    o.append('<rect x="8" y="6" width="240" height="232" rx="56" fill="%s"/>' % SKY)
    # Paper card under the apple.
    o.append('<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.35"/>'
             % (fmt(CX), fmt(CY + 4), fmt(R + 22), WHITE))
    # Leaf and stem, behind the body's outline.
    o.append('<path d="M 120 84 C 112 66 122 50 136 42" fill="none" stroke="%s" stroke-width="%s" '
             'stroke-linecap="round"/>' % (OUTLINE, fmt(SW)))
    o.append('<path d="M 126 66 C 140 44 170 44 180 56 C 166 76 140 80 126 66 Z" fill="%s" '
             'stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (LEAF, OUTLINE, fmt(SW * 0.8)))
    # Body: unpainted cream, the painted part, a highlight, then the outline above the paint.
    o.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(CX), fmt(CY), fmt(R), CREAM))
    o.append('<path d="%s" fill="%s"/>' % (apple_paint(), TOMATO))
    o.append('<path d="M %s %s A %s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="9" '
             'stroke-linecap="round" opacity="0.9"/>'
             % (fmt(CX - 46), fmt(CY - 22), fmt(R - 18), fmt(R - 18), fmt(CX - 18), fmt(CY - 50), WHITE))
    o.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>'
             % (fmt(CX), fmt(CY), fmt(R), OUTLINE, fmt(SW)))
    o.append(brush())
    o.append("</svg>")
    return "\n".join(o) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    svg_path = os.path.join(OUT, "brushline.svg")
    png_path = os.path.join(OUT, "brushline.png")
    with open(svg_path, "w") as f:
        f.write(icon_svg())
    tool = shutil.which("rsvg-convert")
    if not tool:
        sys.exit("icon_art: rsvg-convert not found (scripts/install-deps installs librsvg2-bin)")
    subprocess.run([tool, "-w", str(PNG_SIZE), "-h", str(PNG_SIZE), "-o", png_path, svg_path],
                   check=True)
    print("icon_art: wrote %s and %s" % (svg_path, png_path))


if __name__ == "__main__":
    main()
