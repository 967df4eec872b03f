#!/usr/bin/env python3
"""Draws the application logo, zizidozivezlogo-big.png, next to this script.

A 256 x 256 RGBA image: a rounded square in a diagonal gradient with a white
ring and dot. Run it with any Python 3; it needs only the standard library.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 256
SAMPLES = 4


def inside_rounded_square(x, y, margin=8.0, radius=48.0):
    lo, hi = margin, SIZE - margin
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def glyph(x, y):
    c = SIZE / 2
    d = math.hypot(x - c, y - c)
    ring = 62 <= d <= 86
    dot = math.hypot(x - (c + 54), y - (c - 54)) <= 18
    return ring or dot


def pixel(px, py):
    cover = 0
    white = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if inside_rounded_square(x, y):
                cover += 1
                if glyph(x, y):
                    white += 1
    n = SAMPLES * SAMPLES
    if cover == 0:
        return (0, 0, 0, 0)
    t = (px + py) / (2.0 * SIZE)
    base = (int(40 + 30 * t), int(96 + 60 * t), int(200 - 40 * t))
    w = white / cover
    r, g, b = (int(c * (1 - w) + 255 * w) for c in base)
    return (r, g, b, int(255 * cover / n))


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    write_png(os.path.join(HERE, "zizidozivezlogo-big.png"), rows)
