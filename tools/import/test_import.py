#!/usr/bin/env python3
"""Imports a list of SVG pictures with `brushline --import`, each into a data folder of its own,
plays every level made with the careful autoplay, and prints the figures: how many became levels,
the refusals by reason, the slowest import, the careful autoplay's stars. Exits 1 when a picture
crashes or hangs the importer, fewer than 90 % become levels, or the careful autoplay does not win
a level made (scripts/test-import runs it)."""
import argparse
import collections
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

IMPORT_SECONDS = 60      # an import that takes longer hangs
AUTOPLAY_SECONDS = 300   # the careful autoplay of one level


def reason_of(line):
    """The refusal's reason without its figures: "has a part too small to paint"."""
    why = line.split(" is refused: it ", 1)[-1]
    return re.split(r" \(|: ", why, maxsplit=1)[0].strip()


def run_one(args, name, shipped):
    svg = os.path.join(args.pictures, name + ".svg")
    data = tempfile.mkdtemp(prefix="data-", dir=args.run_dir)
    out = {"name": name, "data": data}
    start = time.monotonic()
    try:
        p = subprocess.run([args.program, "--headless", "--data-dir", data, "--import", svg],
                           capture_output=True, text=True, timeout=IMPORT_SECONDS)
    except subprocess.TimeoutExpired:
        out.update(kind="hang", seconds=IMPORT_SECONDS)
        return out
    out["seconds"] = time.monotonic() - start
    line = (p.stdout.strip().splitlines() or [""])[-1]
    if p.returncode == 1 and " is refused: it " in line:
        out.update(kind="refused", reason=reason_of(line), line=line)
        return out
    if p.returncode != 0 or " is the level " not in line:
        out.update(kind="crash", line="exit %d: %s %s" % (p.returncode, line, p.stderr[-400:]))
        return out
    out["kind"] = "level"
    try:
        a = subprocess.run([args.program, "--data-dir", data, "--autoplay=careful",
                            "--play-level", str(shipped)],
                           capture_output=True, text=True, timeout=AUTOPLAY_SECONDS)
    except subprocess.TimeoutExpired:
        out.update(play="hang")
        return out
    row = [l for l in a.stdout.splitlines() if l.startswith("| %d " % shipped)]
    cell = row[-1].split("|")[2].strip() if row else ""
    m = re.match(r"(\d) stars?, (\d+) bad", cell)
    if m:
        out.update(play="won", stars=int(m.group(1)), bad=int(m.group(2)))
    elif cell.startswith("lost"):
        out.update(play="lost", cell=cell)
    else:
        out.update(play="failed", cell="exit %d: %s" % (a.returncode, (a.stdout + a.stderr)[-400:]))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--pictures", required=True)
    ap.add_argument("--list", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--count", type=int, default=0)
    ap.add_argument("--keep", action="store_true")
    args = ap.parse_args(sys.argv[1:])
    # Later options win: "--jobs 4" after the script's default.
    names = [l.strip() for l in open(args.list) if l.strip() and not l.startswith("#")]
    if args.count and args.count < len(names):
        names = [names[int(i * len(names) / args.count)] for i in range(args.count)]
    missing = [n for n in names if not os.path.isfile(os.path.join(args.pictures, n + ".svg"))]
    if missing:
        sys.exit("test-import: the package has no picture %s" % ", ".join(missing[:5]))
    shipped = len(glob.glob(os.path.join(os.path.dirname(args.list), "..", "content", "Game",
                                         "Levels", "Level_*.json")))
    os.makedirs(args.work, exist_ok=True)
    args.run_dir = tempfile.mkdtemp(prefix="run-", dir=args.work)
    print("test-import: %d pictures, %d at a time, in %s" % (len(names), args.jobs, args.run_dir),
          flush=True)
    started = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for r in pool.map(lambda n: run_one(args, n, shipped), names):
            results.append(r)
            if r["kind"] != "level" or r.get("play") != "won" or r.get("stars", 0) < 3:
                print("  %s: %s %s" % (r["name"], r["kind"],
                                       r.get("reason") or r.get("line") or r.get("play", "") +
                                       " " + r.get("cell", "") + (" %d stars" % r["stars"] if "stars" in r else "")),
                      flush=True)
    levels = [r for r in results if r["kind"] == "level"]
    refused = [r for r in results if r["kind"] == "refused"]
    broken = [r for r in results if r["kind"] in ("crash", "hang")]
    share = 100.0 * len(levels) / len(results)
    print("test-import: %d pictures: %d levels (%.1f %%), %d refused, %d crashed or hung"
          % (len(results), len(levels), share, len(refused), len(broken)))
    for reason, n in collections.Counter(r["reason"] for r in refused).most_common():
        print("  refused %3d: %s" % (n, reason))
    timed = [r for r in results if "seconds" in r]
    if timed:
        slow = max(timed, key=lambda r: r["seconds"])
        mean = sum(r["seconds"] for r in timed) / len(timed)
        print("  slowest import: %s, %.2f s (mean %.2f s, %d at a time)"
              % (slow["name"], slow["seconds"], mean, args.jobs))
    stars = collections.Counter(r.get("stars") for r in levels if r.get("play") == "won")
    lost = [r for r in levels if r.get("play") != "won"]
    print("  careful autoplay: %s; %d not won"
          % (", ".join("%d with %d stars" % (stars[s], s) for s in (3, 2, 1) if stars[s]) or "none won",
             len(lost)))
    bad = [r.get("bad", 0) for r in levels if r.get("play") == "won"]
    if bad:
        print("  careful bad points: %d levels with none, most %d" % (bad.count(0), max(bad)))
    print("  took %.0f s" % (time.monotonic() - started))
    if not args.keep:
        shutil.rmtree(args.run_dir, ignore_errors=True)
    problems = []
    if broken:
        problems.append("%d pictures crashed or hung the importer: %s"
                        % (len(broken), ", ".join(r["name"] for r in broken)))
    if share < 90.0:
        problems.append("only %.1f %% became levels (at least 90 %%)" % share)
    if lost:
        problems.append("the careful autoplay did not win %s" % ", ".join(r["name"] for r in lost))
    for p in problems:
        print("test-import: FAILED: " + p)
    if not problems:
        print("test-import: passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
