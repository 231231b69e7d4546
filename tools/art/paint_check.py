#!/usr/bin/env python3
"""Measures how paintable the parts of a flat picture are (standard library + rsvg-convert).

    python3 tools/art/paint_check.py tools/art/pictures/*.svg      each picture's colour parts
    python3 tools/art/paint_check.py --levels                      the shipped levels' stages

A picture's `<g id="color">` group is rasterised alone at 512 x 512; every distinct opaque colour is
one part. For each part it prints its share of the picture, how many separate pieces it has, the
radius of the largest disc that fits inside it, and how much of it the brush cannot reach while
staying inside (the part minus its opening by a disc of the brush's radius).
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BRUSH_R = 0.02 / 0.4 * 512  # a level's brushRadius in art pixels (25.6)
N = 512


def rasterise(svg_text):
    with tempfile.TemporaryDirectory() as d:
        src, out = os.path.join(d, "in.svg"), os.path.join(d, "out.png")
        with open(src, "w") as f:
            f.write(svg_text)
        subprocess.run(["rsvg-convert", "-w", str(N), "-h", str(N), "-o", out, src], check=True)
        with open(out, "rb") as f:
            return decode_png(f.read())


def decode_png(data):
    """RGBA rows of an 8-bit non-interlaced RGBA PNG (what rsvg-convert writes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        ln, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + ln]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, lace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype != 6 or lace:
                raise ValueError("unexpected PNG format")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + ln
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, rows


def distance(mask, w, h):
    """Chamfer (3-4) distance in pixels from each inside pixel to the nearest outside one."""
    big = 10 ** 6
    d = [0 if not mask[i] else big for i in range(w * h)]
    for y in range(h):
        for x in range(w):
            i = y * w + x
            if d[i]:
                v = d[i]
                v = min(v, (d[i - 1] + 3) if x > 0 else 3)
                v = min(v, (d[i - w] + 3) if y > 0 else 3)
                v = min(v, (d[i - w - 1] + 4) if x > 0 and y > 0 else 4)
                v = min(v, (d[i - w + 1] + 4) if x < w - 1 and y > 0 else 4)
                d[i] = v
    for y in range(h - 1, -1, -1):
        for x in range(w - 1, -1, -1):
            i = y * w + x
            if d[i]:
                v = d[i]
                v = min(v, (d[i + 1] + 3) if x < w - 1 else 3)
                v = min(v, (d[i + w] + 3) if y < h - 1 else 3)
                v = min(v, (d[i + w + 1] + 4) if x < w - 1 and y < h - 1 else 4)
                v = min(v, (d[i + w - 1] + 4) if x > 0 and y < h - 1 else 4)
                d[i] = v
    return [v / 3.0 for v in d]


def pieces(mask, w, h):
    seen = bytearray(w * h)
    count = 0
    for s in range(w * h):
        if mask[s] and not seen[s]:
            count += 1
            stack = [s]
            seen[s] = 1
            while stack:
                i = stack.pop()
                x, y = i % w, i // w
                for j, ok in ((i - 1, x > 0), (i + 1, x < w - 1), (i - w, y > 0), (i + w, y < h - 1)):
                    if ok and mask[j] and not seen[j]:
                        seen[j] = 1
                        stack.append(j)
    return count


def unreachable(mask, dist, w, h, r):
    """Share of the mask outside the union of brush discs of radius r that fit inside it."""
    centres = [i for i in range(w * h) if dist[i] >= r]
    reach = bytearray(w * h)
    ri = int(r) + 1
    offs = [(dx, dy) for dy in range(-ri, ri + 1) for dx in range(-ri, ri + 1) if dx * dx + dy * dy <= r * r]
    # stamp only the rim of the centre set: inner centres' discs are covered by the rim's
    cset = set(centres)
    for i in centres:
        x, y = i % w, i // w
        if (i - 1 in cset and i + 1 in cset and i - w in cset and i + w in cset):
            reach[i] = 1
            continue
        for dx, dy in offs:
            xx, yy = x + dx, y + dy
            if 0 <= xx < w and 0 <= yy < h:
                reach[yy * w + xx] = 1
    # fill the inside of the stamped rim: any mask pixel at distance >= r is reached
    total = sum(mask)
    miss = sum(1 for i in range(w * h) if mask[i] and not reach[i])
    return miss / total if total else 1.0


def measure(masks, w, h, scale):
    """masks: {name: bytearray}; returns rows of (name, share, pieces, inner radius, unreachable)."""
    out = []
    for name, m in masks.items():
        area = sum(m)
        dist = distance(m, w, h)
        out.append((name, area / float(w * h), pieces(m, w, h), max(dist) * scale,
                    unreachable(m, dist, w, h, BRUSH_R / scale)))
    return out


SCALE = 2  # measure at 256 x 256


def masks_by_colour(rows, w, h):
    step = SCALE
    sw, sh = w // step, h // step
    masks = {}
    for y in range(sh):
        row = rows[y * step + step // 2]
        for x in range(sw):
            i = (x * step + step // 2) * 4
            if row[i + 3] < 250:
                continue
            key = "#%02X%02X%02X" % (row[i], row[i + 1], row[i + 2])
            masks.setdefault(key, bytearray(sw * sh))[y * sw + x] = 1
    # antialiased seams make odd colours of a few pixels: keep real parts
    return {k: m for k, m in masks.items() if sum(m) > 40}, sw, sh


def colour_group(text):
    m = re.search(r'<g id="color"[^>]*>.*?</g>', text, re.S)
    if not m:
        raise ValueError('no <g id="color"> group')
    head = re.match(r"<svg[^>]*>", text).group(0)
    return head + m.group(0) + "</svg>\n"


def report(label, rows):
    print(label)
    for name, share, n, rin, miss in sorted(rows, key=lambda r: r[1]):
        print("  %-10s %5.1f %%  pieces=%d  inner radius=%5.1f px  unreachable=%4.1f %%"
              % (name, share * 100, n, rin, miss * 100))


def main():
    args = sys.argv[1:]
    if args == ["--levels"]:
        base = os.path.join(ROOT, "content", "art", "levels")
        for sub in sorted(os.listdir(base)):
            d = os.path.join(base, sub)
            if not os.path.isdir(d):
                continue
            masks = {}
            for fn in sorted(os.listdir(d)):
                if fn.endswith("_fill.svg"):
                    w, h, rows = rasterise(open(os.path.join(d, fn)).read())
                    m, sw, sh = masks_by_colour(rows, w, h)
                    masks[fn[:-9]] = m.get("#FFFFFF", bytearray(sw * sh))
            report(sub, measure(masks, sw, sh, SCALE))
        return
    for path in args:
        w, h, rows = rasterise(colour_group(open(path).read()))
        m, sw, sh = masks_by_colour(rows, w, h)
        report(os.path.basename(path), measure(m, sw, sh, SCALE))


if __name__ == "__main__":
    main()
