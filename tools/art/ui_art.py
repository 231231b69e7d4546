#!/usr/bin/env python3
"""The UI's art: panels, buttons, bars, toggles, icons and a timer disc.

    python3 tools/art/ui_art.py        (also run by make_art.py)

Writes content/art/ui/. Everything is flat: a navy outline (#2B2D42), palette
faces, a darker lip under buttons so they look pressable, a soft shadow under
panels. Stretchable pieces are drawn for nine-slice use: their corners stay
inside the borders the game slices them with (noted per piece below).
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import darker, lighter, fmt, svg_doc  # noqa: E402
from levelkit import ART, OUTLINE, WHITE, CREAM, LEAF, SKY, TOMATO, SUN, PINK, GRAPE, write  # noqa: E402

UI = os.path.join(ART, "ui")
GREY = "#C9C6D6"


def rect(x, y, w, h, r, fill, stroke=None, sw=0, extra=""):
    s = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" ry="%s" fill="%s"' % (
        fmt(x), fmt(y), fmt(w), fmt(h), fmt(r), fmt(r), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, fmt(sw))
    return s + extra + "/>\n"


def path(d, fill="none", stroke=None, sw=0, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += (' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'
              % (stroke, fmt(sw)))
    return s + extra + "/>\n"


def circle(cx, cy, r, fill, stroke=None, sw=0):
    s = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (fmt(cx), fmt(cy), fmt(r), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, fmt(sw))
    return s + "/>\n"


def line(x1, y1, x2, y2, stroke, sw):
    return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n'
            % (fmt(x1), fmt(y1), fmt(x2), fmt(y2), stroke, fmt(sw)))


def panel():
    """Cream card, 240 x 240; slice with a 72 border on every side."""
    body = rect(8, 18, 224, 216, 56, OUTLINE, extra=' fill-opacity="0.18"')
    body += rect(8, 6, 224, 216, 56, CREAM, OUTLINE, 6)
    body += rect(24, 22, 192, 184, 42, "none", "#F1E4CC", 4)
    return svg_doc(240, 240, body)


def button(color):
    """Chunky button, 240 x 160: face over a darker lip; slice with borders 64 (sides), 56 (top),
    64 (bottom)."""
    body = rect(6, 22, 228, 132, 52, darker(color, 0.28), OUTLINE, 6)
    body += rect(6, 6, 228, 128, 52, color, OUTLINE, 6)
    body += path("M40 38 Q44 24 62 22 L120 22", stroke=lighter(color, 0.55), sw=9)
    return svg_doc(240, 160, body)


def chip():
    """A white chip, 240 x 160, shaped like a button: tinted by the game to show a colour; slice like
    a button."""
    body = rect(6, 22, 228, 132, 52, "#D9D6E2", OUTLINE, 6)
    body += rect(6, 6, 228, 128, 52, WHITE, OUTLINE, 6)
    return svg_doc(240, 160, body)


def bar_back():
    """The track of a progress bar, 400 x 60; slice with a 30 border left and right."""
    return svg_doc(400, 60, rect(3, 3, 394, 54, 27, "#E6E0F0", OUTLINE, 6)
                   + rect(16, 12, 368, 10, 5, "#F2EEF8"))


def bar_fill(color):
    """The filling of a progress bar, 400 x 60 (drawn inside the track, filled from the left)."""
    return svg_doc(400, 60, rect(3, 3, 394, 54, 27, color, OUTLINE, 6)
                   + rect(18, 12, 364, 10, 5, lighter(color, 0.45)))


def toggle(on):
    """A switch, 160 x 90: green with the knob right when on, grey with the knob left when off."""
    track = LEAF if on else GREY
    body = rect(4, 4, 152, 82, 41, track, OUTLINE, 6)
    kx = 114 if on else 46
    body += circle(kx, 48, 30, darker(WHITE, 0.12))
    body += circle(kx, 44, 30, WHITE, OUTLINE, 6)
    return svg_doc(160, 90, body)


def glyph(shapes, off):
    """An icon, 128 x 128: white (grey when off) shapes with the navy outline, and a slash when
    off. `shapes` yields (kind, args) drawn twice: navy wide first, then the face."""
    face = GREY if off else WHITE
    body = ""
    for kind, a in shapes:
        if kind == "path":
            body += path(a, fill=OUTLINE, stroke=OUTLINE, sw=16)
        elif kind == "stroke":
            body += path(a, stroke=OUTLINE, sw=30)
        elif kind == "circle":
            body += circle(a[0], a[1], a[2] + 8, OUTLINE)
        elif kind == "rect":
            body += rect(a[0] - 8, a[1] - 8, a[2] + 16, a[3] + 16, a[4] + 8, OUTLINE)
    for kind, a in shapes:
        if kind == "path":
            body += path(a, fill=face, stroke=face, sw=2)
        elif kind == "stroke":
            body += path(a, stroke=face, sw=16)
        elif kind == "circle":
            body += circle(a[0], a[1], a[2], face)
        elif kind == "rect":
            body += rect(a[0], a[1], a[2], a[3], a[4], face)
    for kind, a in shapes:
        if kind == "hole":
            body += circle(a[0], a[1], a[2], OUTLINE)
    if off:
        body += line(24, 24, 104, 104, OUTLINE, 26)
        body += line(24, 24, 104, 104, TOMATO, 12)
    return svg_doc(128, 128, body)


def gear_d(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (0, 1) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in pts) + "Z"


def icons():
    play = [("path", "M44 30 L98 64 L44 98 Z")]
    pause = [("rect", (34, 28, 22, 72, 8)), ("rect", (72, 28, 22, 72, 8))]
    gear = [("path", gear_d(64, 64, 50, 36, 8)), ("hole", (64, 64, 15))]
    close = [("stroke", "M36 36 L92 92 M92 36 L36 92")]
    note = [("circle", (44, 94, 16)), ("circle", (90, 84, 16)), ("path", "M52 94 L52 34 L106 22 L106 84 L98 84 "
                                                                        "L98 38 L60 46 L60 94 Z")]
    speaker = [("path", "M22 50 L44 50 L70 26 L70 102 L44 78 L22 78 Z"),
               ("stroke", "M84 48 Q96 64 84 80"), ("stroke", "M96 36 Q116 64 96 92")]
    phone = [("rect", (44, 22, 40, 84, 10)), ("stroke", "M24 48 Q16 64 24 80"),
             ("stroke", "M104 48 Q112 64 104 80")]
    home = [("path", "M64 22 L110 62 L96 62 L96 104 L32 104 L32 62 L18 62 Z")]
    gallery = [("stroke", "M26 32 L102 32 L102 96 L26 96 Z"),
               ("path", "M36 88 L58 58 L72 74 L82 64 L94 88 Z"), ("circle", (82, 48, 7))]
    lock = [("stroke", "M44 62 L44 46 Q44 26 64 26 Q84 26 84 46 L84 62"),
            ("rect", (30, 58, 68, 50, 12)), ("hole", (64, 82, 8))]
    out = {"icon_home": (home, False), "icon_gallery": (gallery, False), "icon_lock": (lock, False),
           "icon_play": (play, False), "icon_pause": (pause, False), "icon_settings": (gear, False),
           "icon_close": (close, False), "icon_music": (note, False), "icon_music_off": (note, True),
           "icon_sound": (speaker, False), "icon_sound_off": (speaker, True),
           "icon_vibration": (phone, False), "icon_vibration_off": (phone, True)}
    return {name: glyph(shapes, off) for name, (shapes, off) in out.items()}


def timer_disc():
    """A sun-coloured disc, 128 x 128, for round timers (filled radially)."""
    return svg_doc(128, 128, circle(64, 64, 58, SUN, OUTLINE, 8) + circle(64, 64, 40, lighter(SUN, 0.4)))


def build():
    write(os.path.join(UI, "panel.svg"), panel())
    for name, color in (("green", LEAF), ("blue", SKY), ("pink", PINK), ("grape", GRAPE)):
        write(os.path.join(UI, "button_%s.svg" % name), button(color))
    write(os.path.join(UI, "chip.svg"), chip())
    write(os.path.join(UI, "bar_back.svg"), bar_back())
    write(os.path.join(UI, "bar_fill.svg"), bar_fill(LEAF))
    write(os.path.join(UI, "toggle_on.svg"), toggle(True))
    write(os.path.join(UI, "toggle_off.svg"), toggle(False))
    for name, text in icons().items():
        write(os.path.join(UI, name + ".svg"), text)
    write(os.path.join(UI, "timer_disc.svg"), timer_disc())


if __name__ == "__main__":
    build()
