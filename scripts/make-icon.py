#!/usr/bin/env python3
"""Draws the program icon (host/res/tillora.ico): a bronze rounded square with
a white T, at 16-256 px in 32-bit colour, and the same at 128 px as
assets/icon.png (the logo of the bill picture). Run it again only to change
the icon."""
import struct, sys, zlib

SIZES = [16, 24, 32, 48, 64, 128, 256]
BRONZE = (0xC0, 0x7A, 0x45)
WHITE = (0xFF, 0xFF, 0xFF)

def inside_square(x, y, r=0.22):
    # Rounded square filling the unit box with a small margin.
    m = 0.04
    cx = min(max(x, m + r), 1 - m - r)
    cy = min(max(y, m + r), 1 - m - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and m <= x <= 1 - m and m <= y <= 1 - m

def inside_t(x, y):
    bar = 0.24 <= x <= 0.76 and 0.24 <= y <= 0.38
    stem = 0.42 <= x <= 0.58 and 0.24 <= y <= 0.78
    return bar or stem

def pixels(n, ss=4):
    rows = []
    for py in range(n):
        row = []
        for px in range(n):
            sq = t = 0
            for sy in range(ss):
                for sx in range(ss):
                    x = (px + (sx + 0.5) / ss) / n
                    y = (py + (sy + 0.5) / ss) / n
                    if inside_square(x, y):
                        sq += 1
                        if inside_t(x, y):
                            t += 1
            a = sq / (ss * ss)
            w = t / sq if sq else 0
            rgb = tuple(round(b * (1 - w) + c * w) for b, c in zip(BRONZE, WHITE))
            row.append(rgb + (round(a * 255),))
        rows.append(row)
    return rows

def png(n, rows):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def dib(n, rows):
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_row = ((n + 31) // 32) * 4
    return header + colour + b"\0" * (mask_row * n)

images = []
for n in SIZES:
    rows = pixels(n)
    images.append((n, png(n, rows) if n >= 256 else dib(n, rows)))

out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for n, data in images:
    out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
out += b"".join(data for _, data in images)
open(sys.argv[1] if len(sys.argv) > 1 else "host/res/tillora.ico", "wb").write(out)
open("assets/icon.png", "wb").write(png(128, pixels(128)))
