"""The painter who stands beside the canvas, in separate parts for animation."""
import json
import os
import re

from levelkit import (ART, OUTLINE, WHITE, SKY, GRAPE, TOMATO, SUN, LEAF, BROWN, PINK, BLUSH, CREAM,
                      write, svg_doc, s_circle, s_ellipse, s_path, s_line, fmt)
from artlib import (Ring, Shape, rpoly, rrect, smooth, ellipse, circle, PathBuilder, boundary_point,
                    lighter, darker)

CHAR = os.path.join(ART, "character")
SW = 8
SKIN = "#FFD2AE"
SHIRT = SKY
PANTS = GRAPE
HAIR = "#7A4B35"
BERET = TOMATO
WOOD = "#EDB872"

BODY_W, BODY_H = 240, 300
HEAD_W, HEAD_H = 200, 200
ARM_W, ARM_H = 60, 170
BRUSH_W, BRUSH_H = 40, 160

NECK = (120, 34)          # body coords where the head's pivot sits
HEAD_PIVOT = (100, 172)   # head coords (under the chin)
SHOULDER = (174, 62)      # body coords of the brush arm's shoulder
ARM_PIVOT = (30, 26)      # arm coords (top centre)
HAND = (30, 146)          # arm coords of the gripping hand
BRUSH_PIVOT = (20, 134)   # brush coords where the hand grips it
BRUSH_TIP = (20, 10)      # brush coords of the bristle tip


def filled(d, fill, sw=SW, extra=""):
    return s_path(d, fill=fill, sw=sw, extra=extra)


def capsule(x1, y1, x2, y2, w, fill):
    """A round-ended bar drawn as outline + fill strokes."""
    d = "M%s %sL%s %s" % (fmt(x1), fmt(y1), fmt(x2), fmt(y2))
    return s_path(d, sw=w + 2 * SW, stroke=OUTLINE) + s_path(d, sw=w, stroke=fill)


def body():
    out = ""
    # legs and shoes
    for x in (86, 126):
        out += filled(rrect(x, 214, 30, 66, 10).d(), PANTS)
    out += filled(ellipse(92, 284, 28, 13).d(), BROWN)
    out += filled(ellipse(148, 284, 28, 13).d(), BROWN)
    out += s_path("M80 280Q88 276 96 278", sw=4, stroke=WHITE, extra=' opacity="0.5"')
    out += s_path("M136 280Q144 276 152 278", sw=4, stroke=WHITE, extra=' opacity="0.5"')
    # neck
    out += filled(rrect(106, 18, 28, 34, 10).d(), SKIN)
    # shirt
    torso = rpoly([(70, 40), (170, 40), (190, 232), (50, 232)], [30, 30, 18, 18])
    out += filled(torso.d(), SHIRT)
    out += s_path("M104 42Q120 58 136 42", fill=SKIN, sw=6)
    # apron with straps and pocket
    out += s_path("M96 96L102 46M144 96L138 46", sw=14, stroke=OUTLINE)
    out += s_path("M96 96L102 46M144 96L138 46", sw=6, stroke=CREAM)
    apron = rpoly([(88, 92), (152, 92), (172, 242), (68, 242)], [12, 12, 14, 14])
    out += filled(apron.d(), CREAM)
    out += filled(rrect(100, 170, 40, 32, 8).d(), "#F6E9D2", sw=6)
    out += s_circle(112, 122, 8, TOMATO) + s_circle(128, 134, 5, SUN) + s_circle(150, 214, 6, LEAF)
    out += s_circle(86, 224, 4, SKY) + s_circle(140, 108, 4, PINK)
    # resting arm with the palette
    out += capsule(66, 64, 44, 150, 30, SHIRT)
    pal = smooth([(6, 178), (20, 150), (62, 140), (104, 152), (114, 178), (96, 196), (74, 190),
                  (64, 206), (36, 212), (12, 200)])
    out += filled(pal.d(), WOOD)
    out += s_ellipse(80, 176, 9, 7, "#E0A55E", sw=5)
    for (x, y, c) in ((28, 172, TOMATO), (46, 158, SUN), (72, 154, SKY), (94, 162, LEAF), (40, 194, PINK)):
        out += s_circle(x, y, 8, c, 5)
    out += s_circle(46, 168, 14, SKIN, SW)   # hand holding it
    return svg_doc(BODY_W, BODY_H, out)


def head(mood):
    out = ""
    # ears and hair behind the face
    out += s_circle(34, 118, 15, SKIN, SW) + s_circle(166, 118, 15, SKIN, SW)
    out += s_path("M34 118Q34 112 38 110", sw=5, extra=' opacity="0.4"')
    out += filled(ellipse(46, 86, 22, 26, rot=-20).d(), HAIR)
    out += filled(ellipse(154, 86, 22, 26, rot=20).d(), HAIR)
    # face
    out += filled(circle(100, 112, 66).d(), SKIN)
    out += s_path("M60 100Q58 70 84 58", sw=8, stroke=WHITE, extra=' opacity="0.35"')
    # beret
    beret = smooth([(22, 72), (40, 40), (92, 22), (150, 28), (182, 56), (176, 74), (120, 80), (60, 82)])
    out += filled(beret.d(), BERET)
    out += s_path("M44 70Q100 60 166 62", sw=7, stroke=darker(BERET, 0.25), extra=' opacity="0.8"')
    out += s_path("M60 44Q90 30 124 32", sw=7, stroke=lighter(BERET, 0.45))
    out += s_path("M104 22Q104 10 114 6", sw=8)
    out += s_circle(114, 7, 6, OUTLINE)
    # cheeks
    if mood != "sad":
        out += s_ellipse(62, 142, 13, 8, BLUSH, extra=' fill-opacity="%s"' % ("0.8" if mood == "happy" else "0.55"))
        out += s_ellipse(138, 142, 13, 8, BLUSH, extra=' fill-opacity="%s"' % ("0.8" if mood == "happy" else "0.55"))
    # nose
    out += s_ellipse(100, 132, 9, 7, darker(SKIN, 0.12))
    if mood == "neutral":
        out += s_circle(76, 114, 8, OUTLINE) + s_circle(73, 111, 3, WHITE)
        out += s_circle(124, 114, 8, OUTLINE) + s_circle(121, 111, 3, WHITE)
        out += s_path("M62 96Q74 90 86 94M114 94Q126 90 138 96", sw=6)
        out += s_path("M82 150Q100 164 118 150", sw=7)
    elif mood == "happy":
        out += s_path("M64 118Q76 102 88 118M112 118Q124 102 136 118", sw=8)
        out += s_path("M60 92Q74 84 88 90M112 90Q126 84 140 92", sw=6)
        mouth = "M72 146Q100 150 128 146Q126 182 100 182Q74 182 72 146Z"
        out += s_path(mouth, fill=OUTLINE, sw=6)
        out += s_path("M86 172Q100 162 114 172Q108 180 100 180Q92 180 86 172Z", fill="#FF7B8E")
        out += s_path("M78 150L122 150", sw=5, stroke=WHITE)
    else:
        out += s_circle(76, 118, 8, OUTLINE) + s_circle(73, 115, 3, WHITE)
        out += s_circle(124, 118, 8, OUTLINE) + s_circle(121, 115, 3, WHITE)
        out += s_path("M62 100Q76 100 86 92M114 92Q124 100 138 100", sw=6)
        out += s_path("M82 162Q100 148 118 162", sw=7)
        out += s_path("M132 128Q142 142 142 150Q142 158 134 158Q126 158 126 150Q126 142 132 128Z", fill="#8EC5FF", sw=5)
        out += s_circle(134, 150, 2.5, WHITE)
    return svg_doc(HEAD_W, HEAD_H, out)


def arm():
    out = ""
    out += capsule(30, 84, 30, 136, 24, SKIN)
    out += capsule(30, 26, 30, 78, 36, SHIRT)
    out += s_path("M20 34L20 64", sw=6, stroke=WHITE, extra=' opacity="0.35"')
    out += s_circle(30, 146, 17, SKIN, SW)
    out += s_path("M18 142Q30 136 42 142", sw=5, extra=' opacity="0.45"')
    return svg_doc(ARM_W, ARM_H, out)


def _bristles():
    return Ring((20, 6), [("C", (34, 20), (36, 40), (33, 56)), ("L", (7, 56)), ("C", (4, 40), (6, 20), (20, 6))])


def _tip(br):
    a = boundary_point(br, y=32, pick="min")
    b = boundary_point(br, y=32, pick="max")
    pb = PathBuilder(b).Q((26, 38), (20, 33)).Q((14, 28), a).along(br, a, b, 0)
    return pb.ring()


def brush():
    out = ""
    # handle
    out += filled("M11 78L29 78L26 148Q20 156 14 148Z", BROWN, sw=6)
    out += s_path("M16 86L17 140", sw=3.5, stroke=WHITE, extra=' opacity="0.35"')
    # bristles with a wet tip
    br = _bristles()
    out += s_path(br.d(), fill="#F3DDB0")
    out += s_path(_tip(br).d(), fill=TOMATO)
    out += s_path(br.d(), sw=6)
    # ferrule
    out += filled(rrect(8, 52, 24, 28, 5).d(), "#C9CCDA", sw=6)
    out += s_line(10, 64, 30, 64, 3.5, extra=' opacity="0.45"')
    return svg_doc(BRUSH_W, BRUSH_H, out)


def brush_tip():
    """Only the wet tip, white, same frame as brush.svg (tint it at run time)."""
    return svg_doc(BRUSH_W, BRUSH_H, s_path(_tip(_bristles()).d(), fill=WHITE))


def build():
    write(os.path.join(CHAR, "body.svg"), body())
    for mood in ("neutral", "happy", "sad"):
        write(os.path.join(CHAR, "head_%s.svg" % mood), head(mood))
    write(os.path.join(CHAR, "arm.svg"), arm())
    write(os.path.join(CHAR, "brush.svg"), brush())
    write(os.path.join(CHAR, "brush_tip.svg"), brush_tip())
    rig = {
        "body": {"file": "body.svg", "w": BODY_W, "h": BODY_H},
        "head": {"file": "head_neutral.svg", "files": {"neutral": "head_neutral.svg", "happy": "head_happy.svg", "sad": "head_sad.svg"},
                 "w": HEAD_W, "h": HEAD_H, "neck": list(NECK), "pivot": list(HEAD_PIVOT)},
        "arm": {"file": "arm.svg", "w": ARM_W, "h": ARM_H, "shoulder": list(SHOULDER), "pivot": list(ARM_PIVOT)},
        "brush": {"file": "brush.svg", "tip_file": "brush_tip.svg", "w": BRUSH_W, "h": BRUSH_H,
                  "hand": list(HAND), "pivot": list(BRUSH_PIVOT), "tip": list(BRUSH_TIP)},
        "draw_order": ["body", "head", "arm", "brush"],
    }
    text = json.dumps(rig, indent=2)
    # keep coordinate pairs on one line
    text = re.sub(r"\[\s+(-?[0-9.]+),\s+(-?[0-9.]+)\s+\]", r"[\1, \2]", text)
    text = re.sub(r'\[\s+("body"),\s+("head"),\s+("arm"),\s+("brush")\s+\]', r"[\1, \2, \3, \4]", text)
    write(os.path.join(CHAR, "rig.json"), text + "\n")
