"""Small synthesis kit for the game's sounds (standard library only).

Every sound is a list of mono float samples at RATE, built from a few voices (soft sines with
partials and envelopes, filtered noise) and placed on a timeline. Randomness comes from a fixed
linear congruential generator, so a run makes the same samples on every machine.
"""
import math

RATE = 48000
TWO_PI = 2.0 * math.pi

# C major pentatonic, as MIDI note numbers of one octave from C4.
PENTATONIC = [60, 62, 64, 67, 69]


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def frames(seconds):
    return int(round(seconds * RATE))


class Lcg:
    """A small fixed random generator (the same numbers on every Python)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.next()

    def choice(self, items):
        return items[int(self.next() * len(items)) % len(items)]


def silence(seconds):
    return [0.0] * frames(seconds)


def add(buf, sound, at, gain=1.0, wrap=False):
    """Adds `sound` into `buf` from frame `at`. With `wrap` the tail past the end comes round to
    the start (a seamless loop)."""
    n = len(buf)
    pos = 0
    while pos < len(sound) and at < n:
        take = min(len(sound) - pos, n - at)
        part = sound[pos:pos + take]
        buf[at:at + take] = [x + gain * y for x, y in zip(buf[at:at + take], part)]
        pos += take
        at += take
        if at >= n:
            if not wrap:
                break
            at = 0


def tone(freq, seconds, partials=((1.0, 1.0, 0.5),), attack=0.004, release=0.02, glide=None):
    """A pitched voice: each partial (frequency multiple, amplitude, decay time constant in s)
    decays exponentially; a short attack and a release at the end keep the edges soft.
    `glide` = (end frequency, seconds) slides the pitch exponentially."""
    n = frames(seconds)
    out = [0.0] * n
    na = max(1, frames(attack))
    nr = max(1, frames(release))
    phases = [0.0] * len(partials)
    f = freq
    ratio = 1.0
    if glide:
        end, glide_s = glide
        ratio = (end / freq) ** (1.0 / max(1, frames(glide_s)))
        glide_n = frames(glide_s)
    else:
        glide_n = 0
    decays = [math.exp(-1.0 / (d * RATE)) for (_, _, d) in partials]
    amps = [a for (_, a, _) in partials]
    for i in range(n):
        v = 0.0
        for k, (mult, _, _) in enumerate(partials):
            v += amps[k] * math.sin(phases[k])
            phases[k] += TWO_PI * f * mult / RATE
            amps[k] *= decays[k]
        env = 1.0
        if i < na:
            env = 0.5 - 0.5 * math.cos(math.pi * i / na)
        if i >= n - nr:
            env *= 0.5 - 0.5 * math.cos(math.pi * (n - i) / nr)
        out[i] = v * env
        if i < glide_n:
            f *= ratio
    return out


def noise(seconds, rng, cutoff_hz, highpass_hz=0.0, periodic=False):
    """White noise through a two-pole low-pass (and an optional one-pole high-pass). With
    `periodic` the filters run round the buffer twice, so the end flows into the start."""
    n = frames(seconds)
    src = [rng.uniform(-1.0, 1.0) for _ in range(n)]
    a = math.exp(-TWO_PI * cutoff_hz / RATE)
    h = math.exp(-TWO_PI * highpass_hz / RATE) if highpass_hz > 0 else 0.0
    out = [0.0] * n
    s1 = s2 = hp_prev_in = hp_out = 0.0
    passes = 2 if periodic else 1
    for p in range(passes):
        for i in range(n):
            x = src[i]
            s1 = (1 - a) * x + a * s1
            s2 = (1 - a) * s1 + a * s2
            y = s2
            if highpass_hz > 0:
                hp_out = h * (hp_out + y - hp_prev_in)
                hp_prev_in = y
                y = hp_out
            if p == passes - 1:
                out[i] = y
    return out


def envelope(sound, attack, release, hold_shape=None):
    """Raised-cosine fade-in and fade-out over `attack` and `release` seconds."""
    n = len(sound)
    na = max(1, frames(attack))
    nr = max(1, frames(release))
    out = list(sound)
    for i in range(min(na, n)):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / na)
    for i in range(max(0, n - nr), n):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * (n - i) / nr)
    if hold_shape:
        for i in range(n):
            out[i] *= hold_shape(i / n)
    return out


def peak(sound):
    return max((abs(v) for v in sound), default=0.0)


def normalise(sound, peak_dbfs):
    p = peak(sound)
    if p == 0:
        return list(sound)
    g = 10.0 ** (peak_dbfs / 20.0) / p
    return [v * g for v in sound]


def to_pcm16(sound):
    """Quantises to 16-bit integers (clamped)."""
    out = []
    for v in sound:
        s = int(round(v * 32767.0))
        out.append(32767 if s > 32767 else (-32767 if s < -32767 else s))
    return out


def dbfs(value):
    return 20.0 * math.log10(value) if value > 0 else -float("inf")
