#!/usr/bin/env python3
"""Generates every SVG of Brushline's art plus the levels' stages.json.

Run from anywhere (standard library only):
    python3 tools/art/make_art.py                 all art
    python3 tools/art/make_art.py --check         also print each stage's sweep stats
    python3 tools/art/make_art.py apple fish      only these level subjects

Each level subject holds its stage shapes once (subjects.py); the outline,
fill and done files, the end picture and the test bot's sweeps are all derived
from that one geometry, so they always agree.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import character_art  # noqa: E402
import env_art  # noqa: E402
import subjects  # noqa: E402
import ui_art  # noqa: E402


def main():
    only = [a for a in sys.argv[1:] if not a.startswith("--")]
    subjects.main()
    if not only:
        env_art.build()
        character_art.build()
        ui_art.build()


if __name__ == "__main__":
    main()
