#!/usr/bin/env python3
"""Draws the welcome page's preview placeholders: a framed picture emblem
(a sun over two hills), light and dark, at 1x and 2x. Run from the
repository root: python3 tools/generate/make-welcome-placeholders.py [OUT-DIR]
(default src/plugins/dravikwelcome/qml/assets)."""
import os
import struct
import sys
import zlib

SIZES = {24: ((24, 22), (48, 44)), 40: ((40, 37), (80, 73))}
COLOURS = {"light": (0x70, 0x70, 0x70), "dark": (0xb4, 0xb4, 0xb4)}


def coverage(px, py, w, h):
    # Frame 1/12 of the width thick, a sun and two hills inside.
    t = max(1.0, w / 12.0)
    inside = t <= px < w - t and t <= py < h - t
    if not inside:
        return 1.0
    sx, sy, sr = w * 0.68, h * 0.32, w * 0.1
    if (px - sx) ** 2 + (py - sy) ** 2 <= sr * sr:
        return 1.0
    base = h - t
    hill1 = base - (h * 0.45) * max(0.0, 1 - abs(px - w * 0.35) / (w * 0.3))
    hill2 = base - (h * 0.3) * max(0.0, 1 - abs(px - w * 0.7) / (w * 0.25))
    if py >= min(hill1, hill2):
        return 0.8
    return 0.0


def png(path, w, h, rgb):
    rows = []
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            # 4x4 supersampling for smooth edges.
            a = sum(coverage(x + (i + 0.5) / 4, y + (j + 0.5) / 4, w, h) for i in range(4) for j in range(4)) / 16
            row += bytes(rgb) + bytes([int(round(a * 255))])
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", raw))
        f.write(chunk(b"IEND", b""))


def main(out):
    for size, ((w, h), (w2, h2)) in SIZES.items():
        for theme, rgb in COLOURS.items():
            png(os.path.join(out, f"placeholder_{theme}_{size}.png"), w, h, rgb)
            png(os.path.join(out, f"placeholder_{theme}_{size}@2x.png"), w2, h2, rgb)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/plugins/dravikwelcome/qml/assets")
