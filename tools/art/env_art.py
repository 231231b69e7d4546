"""Play-field dressing: background, canvas card, sparkle, sights, confetti,
rosette, tutorial hand and result stars."""
import math
import os
import random

from levelkit import (ART, OUTLINE, WHITE, SUN, CREAM, write, svg_doc, s_circle, s_ellipse, s_path, s_line,
                      star_points, sparkle_d, fmt)
from artlib import Shape, rpoly, rrect, shade_band, highlight_stroke, smooth_open_d, lighter, darker, ellipse

ENV = os.path.join(ART, "env")


def background():
    w, h = 1080, 1920
    rnd = random.Random(7)
    body = '<rect x="0" y="0" width="%d" height="%d" fill="#F4EFFA"/>\n' % (w, h)
    # soft big blobs in neighbouring light tones, kept to the sides so the
    # middle (behind the canvas) stays calm
    blobs = [(40, 150, 270, "#EEE7F8"), (900, 40, 170, "#FBF5EE"), (1050, 470, 240, "#F8F0F7"),
             (20, 930, 210, "#FBF5EE"), (1060, 1180, 290, "#EEE7F8"), (180, 1450, 190, "#F7EFF6"),
             (560, -80, 220, "#F8F3FC"), (640, 1420, 120, "#F1ECF9")]
    for x, y, r, tone in blobs:
        body += s_circle(x, y, r, tone)
    # gentle waves at the bottom
    for k, (y0, tone) in enumerate(((1600, "#EFE8F8"), (1700, "#EAE2F6"), (1800, "#F1EBF9"))):
        d = "M0 %d" % y0
        x = 0
        while x < w:
            d += "Q%d %d %d %d" % (x + 90, y0 - 40 + (k % 2) * 80, x + 180, y0)
            x += 180
        d += "L%d %dL0 %dZ" % (w, h, h)
        body += s_path(d, fill=tone)
    # confetti dots and tiny rings
    for i in range(90):
        x = rnd.uniform(20, w - 20)
        y = rnd.uniform(20, h - 20)
        r = rnd.uniform(5, 12)
        if i % 4 == 0:
            body += ('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#E6DDF3" stroke-width="4"/>\n'
                     % (fmt(x), fmt(y), fmt(r + 4)))
        else:
            body += s_circle(x, y, r, rnd.choice(["#EBE3F6", "#F9F0E6", "#E9E4F7", "#F3E8F3"]))
    for i in range(10):
        x = rnd.uniform(60, w - 60)
        y = rnd.uniform(60, h - 60)
        body += s_path(sparkle_d(x, y, rnd.uniform(14, 22)), fill="#ECE4F7")
    return svg_doc(w, h, body)


def canvas_card():
    """Paper card: face x 10..590, y 8..588 (centre 300, 298), shadow below."""
    body = ('<rect x="10" y="18" width="580" height="580" rx="44" ry="44" fill="%s" fill-opacity="0.16"/>\n' % OUTLINE
            + '<rect x="10" y="8" width="580" height="580" rx="44" ry="44" fill="%s" stroke="%s" stroke-width="5"/>\n'
            % (CREAM, OUTLINE)
            + '<rect x="28" y="26" width="544" height="544" rx="30" ry="30" fill="none" stroke="#F1E4CC" stroke-width="4"/>\n')
    # two bits of tape at the top corners
    for cx, ang in ((72, -35), (528, 35)):
        body += ('<rect x="-44" y="-13" width="88" height="26" rx="5" ry="5" fill="#FFE9A8" fill-opacity="0.85" '
                 'transform="translate(%s 38) rotate(%s)"/>\n' % (fmt(cx), fmt(ang)))
    return svg_doc(600, 600, body)


def light():
    body = (s_circle(32, 32, 31, "#FFF3B8", extra=' fill-opacity="0.22"')
            + s_circle(32, 32, 22, "#FFF6CC", extra=' fill-opacity="0.35"')
            + s_circle(32, 32, 13, WHITE, extra=' fill-opacity="0.6"')
            + s_path(sparkle_d(32, 32, 30), fill=WHITE)
            + s_path(sparkle_d(32, 32, 14), fill="#FFF8D6"))
    return svg_doc(64, 64, body)


def sights():
    c = 48
    body = ('<circle cx="48" cy="48" r="28" fill="none" stroke="%s" stroke-width="12"/>\n' % OUTLINE
            + '<circle cx="48" cy="48" r="28" fill="none" stroke="#FFFFFF" stroke-width="5"/>\n')
    for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
        x1, y1 = c + dx * 35, c + dy * 35
        x2, y2 = c + dx * 41, c + dy * 41
        body += s_line(x1, y1, x2, y2, 11)
        body += s_line(x1, y1, x2, y2, 4, stroke=WHITE)
    body += s_circle(48, 48, 6, WHITE, 4)
    return svg_doc(96, 96, body)


def confetti():
    rect = svg_doc(24, 40, '<rect x="1" y="1" width="22" height="38" rx="5" ry="5" fill="#FFFFFF"/>\n')
    circ = svg_doc(28, 28, s_circle(14, 14, 13, WHITE))
    star = svg_doc(40, 40, s_path(rpoly(star_points(20, 21.5, 19, 8.5), [3, 2] * 5).d(), fill=WHITE))
    return rect, circ, star


def rosette():
    cx = cy = 450
    n = 14
    body = ""
    for layer, (r, op) in enumerate(((430, 0.22), (360, 0.22), (290, 0.22), (215, 0.24), (140, 0.26))):
        d = ""
        for i in range(n):
            a0 = 2 * math.pi * i / n
            a1 = a0 + math.pi / n
            # slightly rounded tip through the arc midpoint
            am = (a0 + a1) / 2
            p0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
            p1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))
            pm = (cx + r * 1.03 * math.cos(am), cy + r * 1.03 * math.sin(am))
            d += "M%s %sL%s %sQ%s %s %s %sZ" % (fmt(cx), fmt(cy), fmt(p0[0]), fmt(p0[1]), fmt(pm[0]), fmt(pm[1]),
                                                 fmt(p1[0]), fmt(p1[1]))
        body += s_path(d, fill=WHITE, extra=' fill-opacity="%s"' % op)
    body += s_circle(cx, cy, 120, WHITE, extra=' fill-opacity="0.25"')
    body += s_circle(cx, cy, 70, WHITE, extra=' fill-opacity="0.35"')
    return svg_doc(900, 900, body)


def hand():
    sw = 8
    glove = WHITE
    body = ""
    # index finger, fingertip at the top centre (80, 8)
    body += '<rect x="61" y="8" width="38" height="126" rx="19" ry="19" fill="%s" stroke="%s" stroke-width="%d"/>\n' % (
        glove, OUTLINE, sw)
    # curled fingers peeking over the fist
    body += '<rect x="96" y="84" width="28" height="44" rx="14" ry="14" fill="%s" stroke="%s" stroke-width="%d"/>\n' % (
        glove, OUTLINE, sw)
    body += '<rect x="118" y="94" width="26" height="42" rx="13" ry="13" fill="%s" stroke="%s" stroke-width="%d"/>\n' % (
        glove, OUTLINE, sw)
    fist = rpoly([(44, 104), (146, 110), (148, 170), (50, 174)], [26, 22, 26, 26])
    body += s_path(fist.d(), fill=glove, sw=sw)
    body += s_path("M100 128Q118 132 140 128", sw=6, extra=' opacity="0.5"')
    # thumb across the front
    thumb = ellipse(70, 134, 32, 15, rot=12)
    body += s_path(thumb.d(), fill=glove, sw=sw)
    # cuff
    body += s_path(rrect(50, 164, 92, 30, 11).d(), fill="#E9E3F6", sw=sw)
    body += s_line(62, 179, 130, 179, 5, extra=' opacity="0.35"')
    # nail hint and shine
    body += s_path("M72 26Q80 20 88 26", sw=5, extra=' opacity="0.35"')
    return svg_doc(160, 200, body)


def star(full):
    pts = star_points(64, 69, 58, 27)
    ring = rpoly(pts, [10, 6] * 5)
    shp = Shape([ring])
    col = SUN if full else "#DCD9E6"
    body = s_path(ring.d(), fill=col)
    band = shade_band(shp, width=12, under=2.0)
    if band is not None:
        body += s_path(band.d(), fill=darker(col, 0.18))
    hl = highlight_stroke(shp, inset=11, width=7, thresh=0.4)
    if hl and full:
        body += s_path(smooth_open_d(hl[0]), sw=hl[1], stroke=lighter(col, 0.5))
    body += s_path(ring.d(), sw=8)
    return svg_doc(128, 128, body)


def build():
    write(os.path.join(ENV, "background.svg"), background())
    write(os.path.join(ENV, "canvas_card.svg"), canvas_card())
    write(os.path.join(ENV, "light.svg"), light())
    write(os.path.join(ENV, "sights.svg"), sights())
    r, c, s = confetti()
    write(os.path.join(ENV, "confetti_rect.svg"), r)
    write(os.path.join(ENV, "confetti_circle.svg"), c)
    write(os.path.join(ENV, "confetti_star.svg"), s)
    write(os.path.join(ENV, "rosette.svg"), rosette())
    write(os.path.join(ENV, "hand.svg"), hand())
    write(os.path.join(ENV, "star_full.svg"), star(True))
    write(os.path.join(ENV, "star_empty.svg"), star(False))
