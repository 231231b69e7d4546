#!/usr/bin/env python3
"""Makes the shipped levels of chapters 2 and 3 from the source pictures (tools/art/pictures/,
drawn by make_pictures.py) with the game's own importer (`brushline --import`), so the importer
is proven on our own art: each picture's parts, outlines, finished art, end picture, sweeps and
thresholds, as a player's import would make them.

    python3 tools/art/import_pictures.py [--program build/default/brushline]

Writes content/art/levels/<slug>/ (the art and a stages.json holding the stages, their sweeps and
the thresholds) for every picture of pictures/chapters.json, in chapter order after the drawn
subjects, and content/art/levels/levels.json; then make_levels.py writes the level files
(Level_12.json ... ) from them. The program must be built first.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import levelkit  # noqa: E402
import subjects  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
LEVELS = os.path.join(ROOT, "content", "art", "levels")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "default", "brushline"))
    args = ap.parse_args()
    if not os.access(args.program, os.X_OK):
        sys.exit("import_pictures: no program at %s (build it first)" % args.program)
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    for picture in levelkit.picture_order():
        slug, title = picture["slug"], picture["title"]
        data = tempfile.mkdtemp(prefix="brushline-import-")
        try:
            svg = os.path.join(HERE, "pictures", slug + ".svg")
            p = subprocess.run([args.program, "--headless", "--data-dir", data, "--import", svg,
                                "--title", title], capture_output=True, text=True, env=env)
            line = (p.stdout.strip().splitlines() or [p.stderr.strip()])[-1]
            if p.returncode != 0:
                sys.exit("import_pictures: %s" % line)
            made = os.path.join(data, "levels", levelkit.slug_of(title))
            level = json.load(open(os.path.join(made, "level.json")))
            target = os.path.join(LEVELS, slug)
            shutil.rmtree(target, ignore_errors=True)
            os.makedirs(target)
            for fn in sorted(os.listdir(made)):
                if fn.endswith(".svg"):
                    shutil.copyfile(os.path.join(made, fn), os.path.join(target, fn))
            info = {"subject": slug, "title": title, "imported": True,
                    "thresholds": level["thresholds"],
                    "stages": [{"name": s["name"], "color": s["color"], "sweep": s["sweep"]}
                               for s in level["stages"]]}
            text = json.dumps(info, separators=(",", ":"))
            text = text.replace('{"name"', '\n  {"name"').replace(']}]', ']}\n]')
            with open(os.path.join(target, "stages.json"), "w") as f:
                f.write(text + "\n")
            print("  %-11s %d parts, thresholds %s" % (slug, len(info["stages"]), info["thresholds"]))
        finally:
            shutil.rmtree(data, ignore_errors=True)
    subjects.write_level_list()
    subprocess.run([sys.executable, os.path.join(HERE, "make_levels.py")], check=True)


if __name__ == "__main__":
    main()
