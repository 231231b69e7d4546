#!/usr/bin/env python3
"""Writes content/Game/Levels/Level_N.json from the art folders (stages.json of each subject).

The level files are what the game loads; this script keeps them in step with the art. Tuning
values (thresholds, brush size) live in TUNING below.
"""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
ART = os.path.join(ROOT, "art", "levels")
OUT = os.path.join(ROOT, "Game", "Levels")

# Bad-point thresholds: [most for three stars, most for two stars, most before the level is lost].
# A bad point is a frame in which most of the judged strokes of the last ten frames painted
# outside the part in play or scrubbed on over finished paint. Careful hands (rows, the outline
# first, a third of the speed, many short strokes) cost 0 to 3, so three stars leave a few frames
# per stage for the corners a player finishes by eye, and rows that overrun the outline by 10 to 30
# pixels cost 9 and more on most levels; random scribbling over the shapes costs 50 and more on
# every level (measured with --autoplay, three seeds). The
# lose limit is the same everywhere: 300 frames of strokes that paint nothing, so scribbling
# where nothing is left to paint loses in about five seconds (3 to 6 s after a careful start).
def thresholds(subject, stages):
    three = 4 + 2 * stages
    return [three, three + 90, 300]


CHARACTER = {
    "animator": "art/character/painter_animator.json",
    "rig": {"maxAngle": 28, "maxOffset": 0.008, "restDirection": [1, 0.35]},
    "winTriggers": ["win_jump", "win_dance"],
    "loseTriggers": ["lose_sad", "lose_slump"],
}


def main():
    order = json.load(open(os.path.join(ART, "levels.json")))["levels"]
    os.makedirs(OUT, exist_ok=True)
    for index, subject in enumerate(order):
        info = json.load(open(os.path.join(ART, subject, "stages.json")))
        level = {
            "title": info["title"],
            "art": f"art/levels/{subject}",
            "stages": [
                {"name": s["name"], "color": s["color"],
                 "sweep": [[round(x, 1), round(y, 1)] for x, y in s["sweep"]]}
                for s in info["stages"]
            ],
            "endPicture": "end.svg",
            # Imported pictures carry the thresholds the importer gave them.
            "thresholds": info.get("thresholds") or thresholds(subject, len(info["stages"])),
            "brushRadius": 0.02,
            "character": CHARACTER,
        }
        if info.get("tutorial"):
            level["tutorial"] = info["tutorial"]
        path = os.path.join(OUT, f"Level_{index}.json")
        text = json.dumps(level, indent=1)
        # Point pairs on one line each, so the files stay readable.
        text = re.sub(r"\[\s*(-?[\d.]+),\s*(-?[\d.]+)\s*\]", r"[\1, \2]", text)
        text = re.sub(r"\[\s*(\d+),\s*(\d+),\s*(\d+)\s*\]", r"[\1, \2, \3]", text)
        with open(path, "w") as f:
            f.write(text + "\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
