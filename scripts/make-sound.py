#!/usr/bin/env python3
"""Writes assets/sounds/notify.wav, the desk's alert: two short bell notes
(E6, then A6) fading out, 0.4 s, 22 050 Hz mono 16 bit. Run it again only to
change the sound."""
import math, struct, sys

RATE = 22050
NOTES = [(1318.5, 0.0), (1760.0, 0.12)]  # frequency (Hz), start (s)
LENGTH = 0.4

samples = []
for i in range(int(RATE * LENGTH)):
    t = i / RATE
    v = 0.0
    for freq, start in NOTES:
        if t >= start:
            d = t - start
            attack = min(1.0, d / 0.004)
            v += attack * math.exp(-d * 9) * (math.sin(2 * math.pi * freq * d) + 0.3 * math.sin(4 * math.pi * freq * d))
    tail = min(1.0, (LENGTH - t) / 0.03)  # no click at the end
    samples.append(int(max(-1.0, min(1.0, 0.38 * v * tail)) * 32767))

data = b"".join(struct.pack("<h", s) for s in samples)
header = (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
          + b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
          + b"data" + struct.pack("<I", len(data)))
open(sys.argv[1] if len(sys.argv) > 1 else "assets/sounds/notify.wav", "wb").write(header + data)
