#!/usr/bin/env python3
"""Writes the demo game's sound effects as small 16-bit mono WAV files.

The sounds are synthesised (sine sweeps, arpeggios, filtered noise) so that the
game ships no recorded material. Run it from anywhere; it writes games/demo/sounds/.
"""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parent.parent / "games" / "demo" / "sounds"


def envelope(i, n, attack=0.01, release=0.08):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def sweep(f0, f1, seconds, volume=0.5, shape="sine"):
    n = int(RATE * seconds)
    phase = 0.0
    out = []
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        s = math.sin(phase)
        if shape == "square":
            s = 0.6 if s >= 0 else -0.6
        out.append(s * volume * envelope(i, n))
    return out


def notes(freqs, each, volume=0.45):
    out = []
    for f in freqs:
        out += sweep(f, f, each, volume)
    return out


def noise(seconds, volume=0.5, seed=7):
    rng = random.Random(seed)
    n = int(RATE * seconds)
    out, last = [], 0.0
    for i in range(n):
        last = 0.7 * last + 0.3 * rng.uniform(-1, 1)  # low-pass: a dull thud, not hiss
        out.append(last * volume * 2 * envelope(i, n, 0.002, seconds * 0.8))
    return out


def write(name, samples):
    OUT.mkdir(exist_ok=True)
    with wave.open(str(OUT / name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def main():
    write("catch.wav", sweep(880, 1320, 0.12))
    write("miss.wav", sweep(220, 140, 0.25, 0.45, "square"))
    write("bomb.wav", noise(0.35, 0.6))
    write("bonus.wav", notes([1047, 1319, 1568, 2093], 0.07, 0.35))
    write("level.wav", notes([523, 659, 784, 1047], 0.12))
    write("over.wav", notes([392, 330, 262, 196], 0.16))
    write("click.wav", sweep(1000, 1000, 0.04, 0.35))


if __name__ == "__main__":
    main()
