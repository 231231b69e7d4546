#!/usr/bin/env python3
"""Makes the game's sounds and music: content/audio/*.ogg and content/audio/manifest.json.

    python3 tools/audio/make_audio.py           # synthesise, encode, check, write
    python3 tools/audio/make_audio.py --check   # rebuild in a temporary folder and compare

Synthesis is python3's standard library (synth.py, sounds.py); encoding is oggenc and the
checks decode with oggdec (Debian's vorbis-tools). Every sound is checked before it is kept:
decoded peak below -1 dBFS, no clipped sample, the decoded length equal to the synthesised one,
and for loops no jump at the loop point larger than the sound's own sample-to-sample steps. The
whole folder must stay under 2 MB.

The manifest records, per file, the synthesised 16-bit PCM's SHA-256 and the OGG's SHA-256, so
--check proves both that the committed files are untouched and that the generator still makes
the same sound. oggenc with a fixed serial number is byte-for-byte repeatable for one libvorbis
version: --check compares the re-encoded files byte for byte when the encoder is the one named in
the manifest, and only the PCM and the decoded checks when it is another version (it says so).
"""
import argparse
import hashlib
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from sounds import SOUNDS  # noqa: E402
from synth import RATE, dbfs, normalise, to_pcm16  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "content", "audio"))
MANIFEST = "manifest.json"
MAX_BYTES = 2 * 1024 * 1024
PEAK_LIMIT_DBFS = -1.0
QUALITY_EFFECT = 4
QUALITY_MUSIC = 4


class Failure(Exception):
    pass


def encoder_version():
    out = subprocess.run(["oggenc", "--version"], capture_output=True, text=True, check=True)
    return out.stdout.strip()


def write_wav(path, pcm):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(pcm), *pcm))


def read_wav(path):
    with wave.open(path, "rb") as w:
        channels, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(n)
    if width != 2:
        raise Failure("%s: decoded to %d-byte samples" % (path, width))
    samples = struct.unpack("<%dh" % (len(raw) // 2), raw)
    return list(samples[::channels]), rate


def rms(samples):
    if not samples:
        return 0.0
    return math.sqrt(sum(s * s for s in samples) / len(samples))


def pcm_hash(pcm):
    return hashlib.sha256(struct.pack("<%dh" % len(pcm), *pcm)).hexdigest()


def file_hash(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def encode(pcm, name, loop, folder, work):
    wav = os.path.join(work, name + ".wav")
    write_wav(wav, pcm)
    ogg = os.path.join(folder, name)
    quality = QUALITY_MUSIC if name.startswith("music") else QUALITY_EFFECT
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", ogg, wav],
                   check=True)
    return ogg, quality


def check_decoded(ogg, name, expected_frames, loop, work):
    """Decodes `ogg` and checks its level, length and loop point. Returns its measures."""
    wav = os.path.join(work, name + ".decoded.wav")
    subprocess.run(["oggdec", "-Q", "-o", wav, ogg], check=True)
    samples, rate = read_wav(wav)
    if rate != RATE:
        raise Failure("%s: decodes at %d Hz, expected %d" % (name, rate, RATE))
    if len(samples) != expected_frames:
        raise Failure("%s: decodes to %d frames, synthesised %d" % (name, len(samples), expected_frames))
    peak = max(abs(s) for s in samples) / 32768.0
    if dbfs(peak) >= PEAK_LIMIT_DBFS:
        raise Failure("%s: decoded peak %.2f dBFS is not below %.1f dBFS" % (name, dbfs(peak), PEAK_LIMIT_DBFS))
    clipped = sum(1 for s in samples if s >= 32767 or s <= -32767)
    if clipped:
        raise Failure("%s: %d clipped samples" % (name, clipped))
    seam = None
    if loop:
        steps = sorted(abs(samples[i + 1] - samples[i]) for i in range(len(samples) - 1))
        typical = steps[int(len(steps) * 0.999)]
        seam = abs(samples[0] - samples[-1])
        if seam > typical:
            raise Failure("%s: the loop point jumps by %d, more than the sound's own steps (%d)"
                          % (name, seam, typical))
    return {
        "peak_dbfs": round(dbfs(peak), 2),
        "rms_dbfs": round(dbfs(rms(samples) / 32768.0), 2),
        "loop_seam": seam,
    }


def build(folder, work, only=None):
    """Synthesises and encodes every sound into `folder`. Returns the manifest."""
    sounds = {}
    for name, peak_db, loop, make in SOUNDS:
        if only and name not in only:
            continue
        samples = normalise(make(), peak_db)
        if max(abs(v) for v in samples) >= 1.0:
            raise Failure("%s: the synthesised sound clips" % name)
        pcm = to_pcm16(samples)
        ogg, quality = encode(pcm, name, loop, folder, work)
        measures = check_decoded(ogg, name, len(pcm), loop, work)
        sounds[name] = {
            "seconds": round(len(pcm) / RATE, 4),
            "frames": len(pcm),
            "loop": loop,
            "quality": quality,
            "target_peak_dbfs": peak_db,
            "decoded_peak_dbfs": measures["peak_dbfs"],
            "decoded_rms_dbfs": measures["rms_dbfs"],
            "pcm_sha256": pcm_hash(pcm),
            "ogg_sha256": file_hash(ogg),
            "ogg_bytes": os.path.getsize(ogg),
        }
        print("%-18s %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS  %7d bytes%s" % (
            name, len(pcm) / RATE, measures["peak_dbfs"], measures["rms_dbfs"],
            os.path.getsize(ogg), "  loop seam %d" % measures["loop_seam"] if loop else ""))
    total = sum(s["ogg_bytes"] for s in sounds.values())
    if total >= MAX_BYTES:
        raise Failure("content/audio holds %d bytes, more than %d" % (total, MAX_BYTES))
    return {"encoder": encoder_version(), "sample_rate": RATE, "total_bytes": total, "sounds": sounds}


def write(args):
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="brushline-audio-") as work:
        staged = os.path.join(work, "out")
        os.makedirs(staged)
        manifest = build(staged, work)
        for name in manifest["sounds"]:
            shutil.copyfile(os.path.join(staged, name), os.path.join(OUT, name))
    for stale in sorted(os.listdir(OUT)):
        if stale.endswith(".ogg") and stale not in manifest["sounds"]:
            os.remove(os.path.join(OUT, stale))
    with open(os.path.join(OUT, MANIFEST), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote %d sounds, %d bytes, to %s" % (len(manifest["sounds"]), manifest["total_bytes"], OUT))


def check(args):
    problems = []
    try:
        with open(os.path.join(OUT, MANIFEST)) as f:
            committed = json.load(f)
    except (OSError, ValueError) as e:
        print("FAIL: can't read %s: %s" % (os.path.join(OUT, MANIFEST), e))
        return 1
    on_disk = sorted(n for n in os.listdir(OUT) if n.endswith(".ogg"))
    if on_disk != sorted(committed.get("sounds", {})):
        problems.append("content/audio holds %s, the manifest lists %s" % (on_disk, sorted(committed["sounds"])))
    same_encoder = committed.get("encoder") == encoder_version()
    with tempfile.TemporaryDirectory(prefix="brushline-audio-check-") as work:
        staged = os.path.join(work, "out")
        os.makedirs(staged)
        try:
            fresh = build(staged, work)
        except Failure as e:
            print("FAIL:", e)
            return 1
        for name, entry in fresh["sounds"].items():
            old = committed.get("sounds", {}).get(name)
            path = os.path.join(OUT, name)
            if old is None:
                problems.append("%s: not in the manifest" % name)
                continue
            if entry["pcm_sha256"] != old["pcm_sha256"]:
                problems.append("%s: the generator now makes other samples (rerun make_audio.py)" % name)
            if not os.path.exists(path):
                problems.append("%s: missing" % name)
                continue
            if file_hash(path) != old["ogg_sha256"]:
                problems.append("%s: the committed file is not the one the manifest names" % name)
            if same_encoder and file_hash(path) != entry["ogg_sha256"]:
                problems.append("%s: re-encoding gives other bytes than the committed file" % name)
            try:
                check_decoded(path, name, entry["frames"], entry["loop"], work)
            except Failure as e:
                problems.append(str(e))
    if not same_encoder:
        print("note: oggenc is '%s', the manifest was made with '%s': compared the samples and the "
              "decoded files, not the encoded bytes" % (encoder_version(), committed.get("encoder")))
    for p in problems:
        print("FAIL:", p)
    if problems:
        return 1
    print("content/audio is what the generator makes (%d sounds, %d bytes)"
          % (len(fresh["sounds"]), fresh["total_bytes"]))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="compare content/audio with a fresh build")
    args = parser.parse_args()
    for tool in ("oggenc", "oggdec"):
        if shutil.which(tool) is None:
            print("FAIL: %s is missing (Debian package vorbis-tools; scripts/install-deps installs it)" % tool)
            return 1
    if args.check:
        return check(args)
    try:
        write(args)
    except Failure as e:
        print("FAIL:", e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
