#!/usr/bin/env python3
"""Writes the shell's own sounds under assets/sounds/ as 16-bit mono WAV files:
"press_button", a short click of a button, and "game_over", a falling
three-note phrase.

The standard library only (wave, math): run it again after changing a sound.
"""
import math
import os
import struct
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
RATE = 44100


def tone(frequency, seconds, volume, attack=0.004, decay=12.0):
    """A sine with a short attack and an exponential fade, plus a quieter octave for body."""
    samples = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        envelope = min(1.0, t / attack) * math.exp(-decay * t)
        value = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(4 * math.pi * frequency * t)
        samples.append(volume * envelope * value / 1.3)
    return samples


def write_wav(name, samples):
    with wave.open(os.path.join(ROOT, name + ".wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", round(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    os.makedirs(ROOT, exist_ok=True)
    write_wav("press_button", tone(1320, 0.08, 0.8, decay=45.0))
    phrase = []
    for frequency in (660, 523.25, 392):
        phrase += tone(frequency, 0.28, 0.7, decay=6.0)
    write_wav("game_over", phrase)


if __name__ == "__main__":
    main()
