#!/usr/bin/env python3
"""Draws the greyscale mask images of the designer's themed icons.

A mask is opaque white with the glyph in black; the themed icon tints the
black parts with a theme colour. Run from the repository root; it rewrites
the images under src/libs/uicomponents/images and the staged down-arrow.
"""
import os
import struct
import zlib

SIZE = 16


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 0, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def canvas():
    return [[255] * SIZE for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, value=0):
    for y in range(max(0, y0), min(SIZE, y1 + 1)):
        for x in range(max(0, x0), min(SIZE, x1 + 1)):
            img[y][x] = value


def frame(img, x0, y0, x1, y1):
    rect(img, x0, y0, x1, y0)
    rect(img, x0, y1, x1, y1)
    rect(img, x0, y0, x0, y1)
    rect(img, x1, y0, x1, y1)


def shape(draw):
    img = canvas()
    draw(img)
    return img


def arrow_down(img):
    for i in range(5):
        rect(img, 4 + i, 6 + i, 11 - i, 6 + i)


def tick(img):
    for i in range(4):
        rect(img, 3 + i, 7 + i, 4 + i, 8 + i)
    for i in range(7):
        rect(img, 7 + i, 10 - i, 8 + i, 11 - i)


def letter_t_r(img):
    rect(img, 2, 3, 8, 4)
    rect(img, 4, 3, 5, 12)
    rect(img, 9, 6, 10, 12)
    rect(img, 9, 6, 13, 7)


MASKS = {
    "checkbox_indicator": tick,
    "tr": letter_t_r,
    "anchoreditem": lambda i: frame(i, 5, 5, 10, 10),
    "anchor_top": lambda i: rect(i, 2, 1, 13, 2),
    "anchor_bottom": lambda i: rect(i, 2, 13, 13, 14),
    "anchor_left": lambda i: rect(i, 1, 2, 2, 13),
    "anchor_right": lambda i: rect(i, 13, 2, 14, 13),
    "anchor_horizontal": lambda i: rect(i, 7, 1, 8, 14),
    "anchor_vertical": lambda i: rect(i, 1, 7, 14, 8),
    "anchor_fill": lambda i: (frame(i, 1, 1, 14, 14), rect(i, 4, 4, 11, 11)),
    "alignment_left": lambda i: (rect(i, 2, 3, 13, 4), rect(i, 2, 7, 9, 8), rect(i, 2, 11, 11, 12)),
    "alignment_center": lambda i: (rect(i, 2, 3, 13, 4), rect(i, 4, 7, 11, 8), rect(i, 3, 11, 12, 12)),
    "alignment_right": lambda i: (rect(i, 2, 3, 13, 4), rect(i, 6, 7, 13, 8), rect(i, 4, 11, 13, 12)),
    "alignment_top": lambda i: (rect(i, 2, 2, 13, 3), rect(i, 5, 5, 10, 13)),
    "alignment_middle": lambda i: (rect(i, 2, 7, 13, 8), rect(i, 5, 3, 10, 12)),
    "alignment_bottom": lambda i: (rect(i, 2, 12, 13, 13), rect(i, 5, 2, 10, 10)),
    "style_bold": lambda i: (rect(i, 4, 2, 6, 13), rect(i, 4, 2, 10, 4), rect(i, 4, 7, 10, 8), rect(i, 4, 11, 11, 13)),
    "style_italic": lambda i: [rect(i, 9 - y // 3, y, 10 - y // 3, y) for y in range(2, 14)],
    "style_underline": lambda i: (rect(i, 4, 2, 5, 10), rect(i, 10, 2, 11, 10), rect(i, 4, 9, 11, 10), rect(i, 3, 13, 12, 14)),
    "style_strikeout": lambda i: (rect(i, 5, 2, 11, 3), rect(i, 2, 7, 13, 8), rect(i, 5, 12, 11, 13)),
}


def main():
    out = "src/libs/uicomponents/images"
    for name, draw in MASKS.items():
        write_png(f"{out}/{name}.png", shape(draw))
    write_png(f"{out}/navigator/export_checked.png", shape(lambda i: (frame(i, 2, 2, 13, 13), tick(i))))
    write_png(f"{out}/navigator/export_unchecked.png", shape(lambda i: frame(i, 2, 2, 13, 13)))
    write_png("share/zizidozivez/zizidozivez/qml/HelperWidgets/images/down-arrow.png", shape(arrow_down))


if __name__ == "__main__":
    main()
