#!/usr/bin/env python3
"""Structural check of the generated art (standard library only).

    python3 tools/art/check_art.py

Verifies every SVG under content/art uses only the elements and attributes the
game's SVG rasteriser handles, has the expected frame, and that each level's
stages.json agrees with its files (names, colours, sweeps inside the frame).
"""
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.normpath(os.path.join(HERE, "..", "..", "content", "art"))
NS = "{http://www.w3.org/2000/svg}"
ELEMENTS = {"svg", "g", "path", "rect", "circle", "ellipse", "polygon", "polyline", "line"}
ATTRS = {"xmlns", "width", "height", "viewBox", "d", "x", "y", "rx", "ry", "cx", "cy", "r", "x1", "y1", "x2", "y2",
         "points", "fill", "stroke", "stroke-width", "stroke-linejoin", "stroke-linecap", "opacity", "fill-opacity",
         "transform", "fill-rule", "stroke-miterlimit"}
SIZES = {
    "env/background.svg": (1080, 1920), "env/canvas_card.svg": (600, 600), "env/light.svg": (64, 64),
    "env/sights.svg": (96, 96), "env/confetti_rect.svg": (24, 40), "env/confetti_circle.svg": (28, 28),
    "env/confetti_star.svg": (40, 40), "env/rosette.svg": (900, 900), "env/hand.svg": (160, 200),
    "env/star_full.svg": (128, 128), "env/star_empty.svg": (128, 128),
    "character/body.svg": (240, 300), "character/head_neutral.svg": (200, 200),
    "character/head_happy.svg": (200, 200), "character/head_sad.svg": (200, 200),
    "character/arm.svg": (60, 170), "character/brush.svg": (40, 160), "character/brush_tip.svg": (40, 160),
}


def fail(msg):
    print("FAIL:", msg)
    fail.count += 1


fail.count = 0


def check_svg(path, rel):
    text = open(path).read()
    if not text.startswith('<svg xmlns="http://www.w3.org/2000/svg" width="'):
        fail("%s: unexpected root line" % rel)
    root = ET.fromstring(text)
    w, h = int(root.get("width")), int(root.get("height"))
    if root.get("viewBox") != "0 0 %d %d" % (w, h):
        fail("%s: viewBox does not match size" % rel)
    for el in root.iter():
        tag = el.tag.replace(NS, "")
        if tag not in ELEMENTS:
            fail("%s: element <%s>" % (rel, tag))
        for a in el.attrib:
            if a not in ATTRS:
                fail("%s: attribute %s on <%s>" % (rel, a, tag))
    if len(list(root.iter())) < 2:
        fail("%s: empty picture" % rel)
    return w, h


def main():
    n = 0
    for dirpath, _, files in os.walk(ART):
        for fn in sorted(files):
            if not fn.endswith(".svg"):
                continue
            path = os.path.join(dirpath, fn)
            rel = os.path.relpath(path, ART)
            w, h = check_svg(path, rel)
            n += 1
            want = SIZES.get(rel, (512, 512) if rel.startswith("levels/") else None)
            if want and (w, h) != want:
                fail("%s: size %dx%d, expected %dx%d" % (rel, w, h, want[0], want[1]))
    for rel in SIZES:
        if not os.path.exists(os.path.join(ART, rel)):
            fail("missing %s" % rel)
    levels = json.load(open(os.path.join(ART, "levels", "levels.json")))["levels"]
    if not levels or len(set(levels)) != len(levels):
        fail("levels.json must list different subjects, at least one")
    for i, name in enumerate(levels):
        d = os.path.join(ART, "levels", name)
        js = json.load(open(os.path.join(d, "stages.json")))
        if js["subject"] != name:
            fail("%s: subject field" % name)
        if not 2 <= len(js["stages"]) <= (5 if js.get("imported") else 4):
            fail("%s: stage count" % name)
        if i == 0 and (len(js["stages"]) != 2 or not 4 <= len(js.get("tutorial", [])) <= 8):
            fail("%s: level 0 needs 2 stages and a tutorial path" % name)
        for st in js["stages"]:
            if not re.match(r"^#[0-9A-F]{6}$", st["color"]):
                fail("%s/%s: colour" % (name, st["name"]))
            for kind in ("outline", "fill", "done"):
                if not os.path.exists(os.path.join(d, "%s_%s.svg" % (st["name"], kind))):
                    fail("%s/%s: missing %s" % (name, st["name"], kind))
            if len(st["sweep"]) < 2 or any(not (0 <= x <= 512 and 0 <= y <= 512) for x, y in st["sweep"]):
                fail("%s/%s: sweep" % (name, st["name"]))
        if not os.path.exists(os.path.join(d, "end.svg")):
            fail("%s: missing end.svg" % name)
    if fail.count:
        print("art check: %d problem(s)" % fail.count)
    else:
        print("art check ok: %d svg files, %d levels" % (n, len(levels)))
    return 1 if fail.count else 0


if __name__ == "__main__":
    sys.exit(main())
