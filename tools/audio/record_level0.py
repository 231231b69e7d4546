#!/usr/bin/env python3
"""Plays level 0 to a win in a real window with the mouse and records what the game sounded like.

    Xvfb :115 -screen 0 1080x1920x24 &
    python3 tools/audio/record_level0.py --display :115 --out /tmp/level0 [--mute-music]

The game runs in a 540x960 window on SDL's x11 video driver and its 'disk' audio driver (the
mixed output, 48 kHz stereo float, goes to OUT/sound.raw at real-time pace). xdotool presses the
mouse on the first point of each stage's sweep, drags along its rows at most 18 logical pixels a
frame, holds still, releases, and waits for the next stage. OUT/events.json gives the moments
(seconds from the sound's first sample) of each press, release and the win, for measuring each
sound with sox; OUT/game.log is the game's own log. With --mute-music the data folder starts with
music_mute = 1, so the effects can be measured alone.
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

ART_FRAME = 512.0
CANVAS_WORLD = 0.4
CANVAS_CENTRE = (0.0, -0.1)
PX_PER_UNIT = 1600.0      # the main camera on a 1080-wide logical screen
POINTER_OFFSET = 200.0    # the brush paints this far above the finger
WINDOW = (540, 960)       # real pixels; the logical screen is 1080 x 1920
MAX_STEP = 18.0           # logical pixels per frame
FRAME = 1.0 / 60.0


def finger_for(art):
    scale = CANVAS_WORLD / ART_FRAME
    wx = CANVAS_CENTRE[0] + (art[0] - ART_FRAME / 2) * scale
    wy = CANVAS_CENTRE[1] - (art[1] - ART_FRAME / 2) * scale
    return (540.0 + wx * PX_PER_UNIT, 960.0 - (wy + 0.25) * PX_PER_UNIT + POINTER_OFFSET)


def rows(sweep):
    for i in range(1, len(sweep)):
        if sweep[i][1] < sweep[i - 1][1] - 10:
            return sweep[:i]
    return sweep


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--display", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "default", "brushline"))
    ap.add_argument("--mute-music", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    data = os.path.join(args.out, "data")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"music_mute": 1} if args.mute_music else {}, f)
    raw = os.path.join(args.out, "sound.raw")
    env = dict(os.environ, DISPLAY=args.display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="disk",
               SDL_DISKAUDIOFILE=raw)
    env.pop("SDL_DISKAUDIODELAY", None)  # real-time pace
    with open(os.path.join(ROOT, "content", "Game", "Levels", "Level_0.json")) as f:
        level = json.load(f)
    log = open(os.path.join(args.out, "game.log"), "w")
    game = subprocess.Popen([args.binary, "--play-level", "0", "--window", "%dx%d" % WINDOW,
                             "--data-dir", data], env=env, stdout=log, stderr=subprocess.STDOUT)
    xenv = dict(os.environ, DISPLAY=args.display)

    def xdo(*a):
        subprocess.run(["xdotool"] + [str(x) for x in a], env=xenv, check=True)

    # The sound's first sample is written when the device opens, just after the window exists.
    win = subprocess.run(["xdotool", "search", "--sync", "--name", "Brushline"], env=xenv,
                         capture_output=True, text=True, timeout=30).stdout.split()[0]
    t0 = time.monotonic()
    geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", win], env=xenv,
                         capture_output=True, text=True).stdout
    g = dict(line.split("=") for line in geo.split())
    ox, oy = int(g["X"]), int(g["Y"])
    sx, sy = WINDOW[0] / 1080.0, WINDOW[1] / 1920.0
    events = []

    def at(p):
        return int(round(ox + p[0] * sx)), int(round(oy + p[1] * sy))

    time.sleep(2.5)  # the level starts; its first stage takes input a second later
    events.append({"what": "music only", "t": time.monotonic() - t0})
    for stage in level["stages"]:
        path = [finger_for(p) for p in rows(stage["sweep"])]
        xdo("mousemove", *at(path[0]))
        time.sleep(0.05)
        xdo("mousedown", 1)
        events.append({"what": "press " + stage["name"], "t": time.monotonic() - t0})
        last = path[0]
        for p in path[1:]:
            dx, dy = p[0] - last[0], p[1] - last[1]
            steps = max(1, int((dx * dx + dy * dy) ** 0.5 / MAX_STEP + 0.999))
            for s in range(1, steps + 1):
                q = (last[0] + dx * s / steps, last[1] + dy * s / steps)
                xdo("mousemove", *at(q))
                time.sleep(FRAME)
            last = p
        time.sleep(10 * FRAME)
        xdo("mouseup", 1)
        events.append({"what": "release " + stage["name"], "t": time.monotonic() - t0})
        time.sleep(1.3)
    time.sleep(4.0)  # the win: chime, confetti, fanfare
    events.append({"what": "end", "t": time.monotonic() - t0})
    game.send_signal(signal.SIGTERM)
    try:
        game.wait(timeout=20)
    except subprocess.TimeoutExpired:
        game.kill()
    log.close()
    with open(os.path.join(args.out, "events.json"), "w") as f:
        json.dump(events, f, indent=1)
    print(json.dumps(events, indent=1))
    return 0 if game.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
