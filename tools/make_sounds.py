#!/usr/bin/env python3
"""Synthesises the game's short sound effects into content/sounds/*.wav.

Every sound is built from tones, chirps and noise bursts with envelopes, so
the files are reproducible from this script alone (a fixed seed per sound).
Output: 16-bit mono PCM at 22050 Hz, each under a second.

    python3 tools/make_sounds.py [--out DIR] [--list]
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---- building blocks ------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*tracks):
    """Sums tracks of any length (each a (offset_seconds, samples) pair)."""
    length = max(int(off * RATE) + len(s) for off, s in tracks)
    out = [0.0] * length
    for off, s in tracks:
        start = int(off * RATE)
        for i, v in enumerate(s):
            out[start + i] += v
    return out


def envelope(samples, attack=0.005, release=0.05, hold=None):
    """Linear attack, then a hold (default: to the release), linear release."""
    n = len(samples)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i, v in enumerate(samples):
        g = 1.0
        if i < a:
            g = i / a
        if i > n - r:
            g = min(g, (n - i) / r)
        out.append(v * g)
    return out


def decay(samples, rate):
    """Exponential decay: rate = 1/seconds to fall to 1/e."""
    return [v * math.exp(-rate * i / RATE) for i, v in enumerate(samples)]


def tone(freq, seconds, amp=1.0, shape="sine", partials=None):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        phase += freq / RATE
        out.append(amp * wave_value(shape, phase, partials))
    return out


def chirp(f0, f1, seconds, amp=1.0, shape="sine", curve=1.0):
    """Frequency glides from f0 to f1 (curve > 1 stays low longer)."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = (i / max(1, n - 1)) ** curve
        phase += (f0 + (f1 - f0) * t) / RATE
        out.append(amp * wave_value(shape, phase))
    return out


def wave_value(shape, phase, partials=None):
    p = phase % 1.0
    if shape == "sine":
        return math.sin(TAU * phase)
    if shape == "square":
        # Softened square: a few odd harmonics, less harsh than a hard edge.
        return sum(math.sin(TAU * phase * k) / k for k in (1, 3, 5, 7)) * 0.9
    if shape == "triangle":
        return 4.0 * abs(p - 0.5) - 1.0
    if shape == "bell":
        # Inharmonic partials of a struck bell, the higher ones quieter.
        parts = partials or [(1.0, 1.0), (2.76, 0.45), (5.40, 0.25), (8.93, 0.12)]
        return sum(a * math.sin(TAU * phase * m) for m, a in parts) / sum(a for _, a in parts)
    raise ValueError(shape)


def noise(seconds, amp=1.0, seed=1):
    rng = random.Random(seed)
    return [amp * (rng.random() * 2.0 - 1.0) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff):
    """One-pole low-pass filter."""
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for v in samples:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [v - l for v, l in zip(samples, low)]


def sweep_lowpass(samples, c0, c1):
    """Low-pass whose cutoff glides from c0 to c1 (a whoosh)."""
    out, y, n = [], 0.0, len(samples)
    for i, v in enumerate(samples):
        c = c0 + (c1 - c0) * i / max(1, n - 1)
        a = 1.0 - math.exp(-TAU * c / RATE)
        y += a * (v - y)
        out.append(y)
    return out


def gain(samples, g):
    return [v * g for v in samples]


def normalise(samples, peak=0.85):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


# ---- the sounds -----------------------------------------------------------

def buy():
    # Cash register: a drawer clunk, then a bright two-bell "ka-ching".
    clunk = decay(lowpass(noise(0.06, seed=11), 1800), 60)
    bell1 = decay(tone(1318.5, 0.5, shape="bell"), 7)
    bell2 = decay(tone(1760.0, 0.45, shape="bell"), 6)
    return mix((0.0, gain(clunk, 0.9)), (0.04, gain(bell1, 0.5)), (0.10, gain(bell2, 0.6)))


def gain_coin():
    # Coin pick-up: two quick rising blips.
    b1 = envelope(tone(987.8, 0.07, shape="square"), 0.002, 0.01)
    b2 = decay(envelope(tone(1318.5, 0.28, shape="square"), 0.002, 0.08), 9)
    return mix((0.0, gain(b1, 0.5)), (0.07, gain(b2, 0.5)))


def open_panel():
    # A soft whoosh upward with a light pop at the end.
    whoosh = envelope(sweep_lowpass(noise(0.22, seed=21), 300, 5000), 0.08, 0.08)
    pop = decay(chirp(500, 900, 0.08), 30)
    return mix((0.0, gain(whoosh, 0.8)), (0.15, gain(pop, 0.5)))


def ding():
    # One struck bell, ringing out.
    return envelope(decay(tone(1568.0, 0.85, shape="bell"), 4.5), 0.002, 0.1)


def success():
    # A quick major arpeggio, the top note held.
    notes = [523.25, 659.25, 783.99]
    tracks = []
    for k, f in enumerate(notes):
        tracks.append((0.09 * k, decay(envelope(tone(f, 0.16, shape="triangle"), 0.004, 0.03), 6)))
    top = decay(envelope(tone(1046.5, 0.6, shape="triangle"), 0.004, 0.2), 3)
    shimmer = decay(tone(2093.0, 0.6), 5)
    tracks += [(0.27, top), (0.27, gain(shimmer, 0.2))]
    return mix(*tracks)


def jump():
    # The classic upward chirp.
    return envelope(chirp(280, 820, 0.24, shape="square", curve=0.7), 0.004, 0.06)


def stone_move():
    # A heavy block grinding over stone: rumbling low noise with a scraping wobble.
    rumble = lowpass(lowpass(noise(0.8, seed=31), 160), 160)
    grit = lowpass(highpass(noise(0.8, seed=32), 900), 2500)
    rng = random.Random(33)
    wobble, level = [], 0.6
    for i in range(len(rumble)):
        if i % 400 == 0:
            level = 0.45 + 0.55 * rng.random()
        wobble.append(level)
    body = [r * 6.0 * w + g * 0.25 * w for r, g, w in zip(rumble, grit, wobble)]
    return envelope(body, 0.06, 0.2)


def detector():
    # Metal detector: two sonar-like beeps.
    beep = envelope(tone(1200.0, 0.09), 0.004, 0.03)
    return mix((0.0, gain(beep, 0.6)), (0.18, gain(beep, 0.6)), (0.36, silence(0.05)))


def spray_water():
    # A hissing spray: bright noise that swells and fades.
    hiss = highpass(noise(0.7, seed=41), 2500)
    flutter = [h * (0.8 + 0.2 * math.sin(TAU * 13 * i / RATE)) for i, h in enumerate(hiss)]
    return envelope(flutter, 0.08, 0.25)


def foot_step():
    # A low thud with a short scuff.
    thud = decay(chirp(140, 60, 0.14), 25)
    scuff = decay(lowpass(noise(0.08, seed=51), 1200), 45)
    return mix((0.0, thud), (0.0, gain(scuff, 0.6)))


def push_bread():
    # A soft squashy push: muffled noise and a sagging low tone.
    squish = envelope(lowpass(noise(0.3, seed=61), 700), 0.03, 0.12)
    sag = decay(chirp(220, 90, 0.3), 8)
    return mix((0.0, gain(squish, 1.2)), (0.0, gain(sag, 0.5)))


def frying():
    # Oil sizzling: steady hiss with random crackling pops.
    rng = random.Random(71)
    hiss = gain(highpass(noise(0.9, seed=72), 3000), 0.35)
    pops = [0.0] * len(hiss)
    for _ in range(45):
        at = rng.randrange(0, len(hiss) - 200)
        amp = 0.4 + 0.6 * rng.random()
        for j in range(120):
            pops[at + j] += amp * (rng.random() * 2 - 1) * math.exp(-j / 25.0)
    return envelope([h + p for h, p in zip(hiss, pops)], 0.05, 0.2)


SOUNDS = {
    "Buy": buy,
    "Gain": gain_coin,
    "OpenPanel": open_panel,
    "Ding": ding,
    "Success": success,
    "Jump": jump,
    "StoneMove": stone_move,
    "Detector": detector,
    "SprayWater": spray_water,
    "FootStep1": foot_step,
    "PushBread": push_bread,
    "Frying": frying,
}


def write_wav(path, samples):
    samples = normalise(samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "sounds"))
    parser.add_argument("--list", action="store_true", help="print the names and lengths only")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in SOUNDS.items():
        samples = make()
        seconds = len(samples) / RATE
        assert seconds < 1.0, f"{name} is {seconds:.2f} s long"
        if not args.list:
            write_wav(os.path.join(args.out, name + ".wav"), samples)
        print(f"{name:12s} {seconds:.3f} s")


if __name__ == "__main__":
    main()
