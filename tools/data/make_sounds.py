#!/usr/bin/env python3
"""Synthesises the six sounds of data/Sound/: short, quiet, each with its own character.

Everything is computed here from tones, sweeps and a seeded noise source with envelopes, so the
files are reproducible: running the script again writes the same bytes. 16-bit PCM, mono,
22050 Hz.

Usage: tools/data/make_sounds.py
"""

import math
import pathlib
import random
import struct
import wave

RATE = 22050
OUT = pathlib.Path(__file__).resolve().parents[2] / "data" / "Sound"
# Peak level of every sound, as a share of full scale: well below full volume, so that none of
# them startles a user who turned the speakers up for music.
PEAK = 0.3


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, attack=0.005, decay=8.0, harmonics=((1, 1.0),), freq_end=None):
    """A tone with a short linear attack and an exponential decay; freq may glide to freq_end."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = freq if freq_end is None else freq + (freq_end - freq) * i / n
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        # Fade the last 5 ms to zero so no sound ends in a click of its own.
        env *= min(1.0, (n - i) / (0.005 * RATE))
        out.append(env * sum(a * math.sin(k * phase) for k, a in harmonics))
    return out


def noise_click(seconds, seed, decay=300.0, smooth=0.5):
    """A burst of filtered noise that dies away fast: the body of a key click."""
    rng = random.Random(seed)
    out, prev = [], 0.0
    for i in range(int(seconds * RATE)):
        prev = smooth * prev + (1 - smooth) * rng.uniform(-1, 1)
        out.append(prev * math.exp(-decay * i / RATE))
    return out


def mix(*parts):
    """Lays (offset seconds, samples) parts over one another."""
    length = max(int(off * RATE) + len(s) for off, s in parts)
    out = [0.0] * length
    for off, samples in parts:
        start = int(off * RATE)
        for i, v in enumerate(samples):
            out[start + i] += v
    return out


def write(name, samples):
    peak = max(abs(v) for v in samples) or 1.0
    frames = b"".join(struct.pack("<h", round(v / peak * PEAK * 32767)) for v in samples)
    OUT.mkdir(parents=True, exist_ok=True)
    tmp = OUT / (name + ".tmp")
    with wave.open(str(tmp), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    tmp.replace(OUT / name)
    print(f"{name}: {len(samples) / RATE * 1000:.0f} ms")


def main():
    # Key click: every change of the input line; it must be tiny, or fast typing turns to noise.
    write("KeyBoard.wav", mix((0, noise_click(0.025, seed=7)),
                              (0, [0.4 * v for v in tone(2400, 0.02, attack=0.0005, decay=250)])))
    # The user's line goes out: a soft rising pop.
    write("Button3.wav", tone(480, 0.12, decay=25, freq_end=920, harmonics=((1, 1.0), (2, 0.15))))
    # Layout conversion: two quick blips, high then lower, like a switch flipping.
    write("Button2.wav", mix((0, tone(1320, 0.06, decay=40)), (0.075, tone(990, 0.07, decay=40))))
    # Start of a dialogue: a rising three-note arpeggio over the window's shake.
    bell = ((1, 1.0), (2, 0.25), (3, 0.08))
    write("Button1.wav", mix((0, tone(523.25, 0.35, decay=9, harmonics=bell)),
                             (0.09, tone(659.25, 0.33, decay=9, harmonics=bell)),
                             (0.18, tone(783.99, 0.36, decay=8, harmonics=bell))))
    # The bot speaks: a gentle two-tone chime, the sound heard most often after the key click.
    chime = ((1, 1.0), (2, 0.3), (4, 0.05))
    write("CpuSound.wav", mix((0, tone(880, 0.22, decay=16, harmonics=chime)),
                              (0.08, tone(1174.66, 0.26, decay=14, harmonics=chime))))
    # Closing: a falling, wavering glide while the window shrinks away.
    glide = tone(660, 0.8, attack=0.03, decay=2.5, freq_end=180, harmonics=((1, 1.0), (3, 0.1)))
    write("Close.wav", [v * (0.75 + 0.25 * math.sin(2 * math.pi * 9 * i / RATE))
                        for i, v in enumerate(glide)])


if __name__ == "__main__":
    main()
