"""The game's sounds: soft, warm and short, all in C major pentatonic.

Each entry of SOUNDS is (file name, peak in dBFS, loop?, maker). A maker returns mono float
samples at synth.RATE. The peaks leave headroom below -1 dBFS for the encoder's overshoot;
effects sit below the music's peaks so nothing competes with it.
"""
from synth import (PENTATONIC, RATE, Lcg, add, envelope, frames, hz, noise, silence, tone)

# Timbres: (frequency multiple, amplitude, decay seconds) per partial.
MARIMBA = ((1.0, 1.0, 0.32), (4.0, 0.22, 0.045), (9.9, 0.04, 0.012))
SOFT_MARIMBA = ((1.0, 1.0, 0.28), (4.0, 0.12, 0.04))
PLUCK = ((1.0, 1.0, 0.45), (2.0, 0.35, 0.16), (3.0, 0.12, 0.08))
BELL = ((1.0, 1.0, 0.85), (2.0, 0.42, 0.45), (3.0, 0.18, 0.22), (4.17, 0.07, 0.12))
SINE_PAD = ((1.0, 1.0, 1e9), (2.0, 0.12, 1e9))
BASS = ((1.0, 1.0, 0.7), (2.0, 0.25, 0.25))


# ---- UI ---------------------------------------------------------------------------------------

def ui_click():
    # A rounded wooden "tock": G5 with a quick marimba decay.
    return tone(hz(79), 0.09, ((1.0, 1.0, 0.025), (2.0, 0.2, 0.01)), attack=0.0015, release=0.01)


def popup_open():
    # Two notes upward, C5 then G5, gliding into each.
    out = silence(0.26)
    add(out, tone(hz(72) * 0.94, 0.14, SOFT_MARIMBA, attack=0.003, glide=(hz(72), 0.03)), 0)
    add(out, tone(hz(79) * 0.94, 0.18, SOFT_MARIMBA, attack=0.003, glide=(hz(79), 0.03)),
        frames(0.07))
    return out


def popup_close():
    # The same two notes downward.
    out = silence(0.24)
    add(out, tone(hz(79), 0.12, SOFT_MARIMBA, attack=0.003), 0)
    add(out, tone(hz(72), 0.16, SOFT_MARIMBA, attack=0.003, glide=(hz(72) * 0.97, 0.1)),
        frames(0.06))
    return out


# ---- Play field -------------------------------------------------------------------------------

def brush_loop():
    # A felt marker on paper: band-limited noise with a slow, periodic swell (4 per second), one
    # second long and seamless: the noise is filtered round the loop and the swell divides it.
    rng = Lcg(7)
    n = frames(1.0)
    hiss = noise(1.0, rng, cutoff_hz=2600.0, highpass_hz=500.0, periodic=True)
    body = noise(1.0, rng, cutoff_hz=500.0, highpass_hz=120.0, periodic=True)
    import math
    out = []
    for i in range(n):
        swell = 0.75 + 0.25 * math.sin(2 * math.pi * 4.0 * i / n)
        out.append((hiss[i] * 0.8 + body[i] * 0.5) * swell)
    return out


def stage_chime():
    # A bright, soft bell on C6 with a fifth above it; the game raises its pitch stage by stage.
    out = silence(1.3)
    add(out, tone(hz(84), 1.3, BELL, attack=0.003, release=0.2), 0)
    add(out, tone(hz(91), 1.1, BELL, attack=0.003, release=0.2), frames(0.06), gain=0.45)
    return out


def bad_stroke():
    # A soft low "bonk": G3 falling a little, round and short.
    return tone(hz(55), 0.32, ((1.0, 1.0, 0.09), (2.0, 0.25, 0.04)), attack=0.006,
                release=0.05, glide=(hz(55) * 0.82, 0.2))


def star_pop(midi):
    def make():
        out = silence(0.42)
        # A quick upward "pop" into the note, then the note rings briefly.
        add(out, tone(hz(midi) * 0.7, 0.38, PLUCK, attack=0.002, release=0.08,
                      glide=(hz(midi), 0.035)), 0)
        add(out, tone(hz(midi + 12), 0.3, ((1.0, 1.0, 0.12),), attack=0.002), frames(0.02),
            gain=0.18)
        return out
    return make


def win_fanfare():
    # Up the C major triad to the octave on marimba and bell, then a held chord.
    out = silence(2.6)
    steps = [(72, 0.0), (76, 0.13), (79, 0.26), (84, 0.39)]
    for midi, at in steps:
        add(out, tone(hz(midi), 0.9, MARIMBA, attack=0.002, release=0.1), frames(at), gain=0.8)
    for midi in (72, 76, 79, 84):
        add(out, tone(hz(midi), 2.0, BELL, attack=0.004, release=0.4), frames(0.55), gain=0.35)
    add(out, tone(hz(48), 2.0, BASS, attack=0.01, release=0.4), frames(0.55), gain=0.5)
    return out


def confetti():
    # A soft paper "whoosh" with high pentatonic sparkles falling through it.
    rng = Lcg(21)
    out = silence(1.5)
    whoosh = noise(0.6, rng, cutoff_hz=3000.0, highpass_hz=800.0)
    whoosh = envelope(whoosh, 0.03, 0.5)
    add(out, whoosh, 0, gain=0.6)
    at = 0.02
    while at < 1.0:
        midi = rng.choice(PENTATONIC) + 24
        add(out, tone(hz(midi), 0.35, ((1.0, 1.0, 0.07), (2.0, 0.1, 0.03)), attack=0.002),
            frames(at), gain=rng.uniform(0.15, 0.35))
        at += rng.uniform(0.04, 0.11)
    return out


def lose():
    # "Oops": a gentle fall G4, E4, D4, C4 on a soft pluck, never harsh.
    out = silence(1.6)
    for k, midi in enumerate((67, 64, 62, 60)):
        add(out, tone(hz(midi), 0.7, PLUCK, attack=0.004, release=0.15), frames(0.2 * k),
            gain=0.7 if k < 3 else 0.9)
    add(out, tone(hz(48), 1.0, BASS, attack=0.01, release=0.3), frames(0.6), gain=0.35)
    return out


# ---- Music ------------------------------------------------------------------------------------

BEAT = 32000  # frames: 90 beats per minute at 48 kHz
BARS = 24     # 24 bars of 4 beats: 64 s


def music_loop():
    """Calm marimba over soft pads and a warm bass, 24 bars at 90 bpm, in C. Every note's tail
    that runs past the end is added back at the start, so the loop has no seam."""
    rng = Lcg(1234)
    total = BARS * 4 * BEAT
    out = [0.0] * total
    # Chords (MIDI notes of the pad) and roots, two 8-bar sections and a reprise.
    C, Am, F, G, Em, Dm = (60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62), (52, 55, 59), (50, 53, 57)
    section_a = [C, Am, F, G, C, Am, Dm, G]
    section_b = [F, G, Em, Am, F, G, C, C]
    chords = section_a + section_b + section_a
    cache = {}

    def note(kind, midi, seconds, timbre, attack, release):
        key = (kind, midi)
        if key not in cache:
            cache[key] = tone(hz(midi), seconds, timbre, attack=attack, release=release)
        return cache[key]

    def pad(chord):
        key = ("pad",) + chord
        if key not in cache:
            length = frames(4 * BEAT / RATE + 1.2)
            buf = [0.0] * length
            for m in chord:
                for detune in (1.0, 1.003):
                    add(buf, envelope(tone(hz(m) * detune, length / RATE, SINE_PAD, attack=0.01,
                                           release=0.01), 0.7, 1.2), 0, gain=0.5)
            cache[key] = buf
        return cache[key]

    # Pads and bass.
    for bar, chord in enumerate(chords):
        start = bar * 4 * BEAT
        add(out, pad(chord), start, gain=0.11, wrap=True)
        root = chord[0] - 12 if chord[0] >= 55 else chord[0]
        add(out, note("bass", root - 12, 1.4, BASS, 0.01, 0.3), start, gain=0.32, wrap=True)
        add(out, note("bass", root - 12, 1.4, BASS, 0.01, 0.3), start + 2 * BEAT, gain=0.2,
            wrap=True)

    # Melody: a two-bar motif per section, repeated with a varied second half, on eighth notes.
    scale = [m + 12 for m in PENTATONIC] + [m + 24 for m in PENTATONIC[:3]]  # C5..E6

    def motif(seed):
        r = Lcg(seed)
        slots = []
        degree = 2
        for s in range(16):
            accent = s % 4 == 0
            if r.next() < (0.85 if accent else 0.45):
                degree = max(0, min(len(scale) - 1, degree + r.choice([-2, -1, -1, 1, 1, 2, 0])))
                slots.append(scale[degree])
            else:
                slots.append(None)
        return slots

    sections = [motif(11), motif(29), motif(11)]
    for bar in range(BARS):
        section = bar // 8
        m = sections[section]
        half = (bar % 2) * 8
        for s in range(8):
            midi = m[half + s]
            if midi is None:
                continue
            if bar % 4 == 3 and s >= 4 and rng.next() < 0.5:
                continue  # breathe at the end of each phrase
            at = bar * 4 * BEAT + s * BEAT // 2
            gain = 0.42 if s % 2 == 0 else 0.3
            add(out, note("marimba", midi, 0.9, MARIMBA, 0.002, 0.1), at, gain=gain, wrap=True)
        # A soft pluck answering on the off-beats in the middle section.
        if section == 1:
            chord = chords[bar]
            for k, s in enumerate((1, 3, 5, 7)):
                midi = chord[k % 3] + 12
                add(out, note("pluck", midi, 0.6, PLUCK, 0.003, 0.1),
                    bar * 4 * BEAT + s * BEAT // 2, gain=0.12, wrap=True)
    return out


SOUNDS = [
    ("ui_click.ogg", -9.0, False, ui_click),
    ("popup_open.ogg", -10.0, False, popup_open),
    ("popup_close.ogg", -11.0, False, popup_close),
    ("brush_loop.ogg", -12.0, True, brush_loop),
    ("stage_chime.ogg", -8.0, False, stage_chime),
    ("bad_stroke.ogg", -12.0, False, bad_stroke),
    ("star_pop_1.ogg", -9.0, False, star_pop(76)),
    ("star_pop_2.ogg", -9.0, False, star_pop(79)),
    ("star_pop_3.ogg", -9.0, False, star_pop(84)),
    ("win_fanfare.ogg", -7.0, False, win_fanfare),
    ("confetti.ogg", -12.0, False, confetti),
    ("lose.ogg", -9.0, False, lose),
    ("music_loop.ogg", -6.0, True, music_loop),
]
