#!/usr/bin/env python3
"""Draws the greyscale mask images of the designer's themed icons.

A mask is opaque white with the glyph in black; the themed icon tints the
black parts with a theme colour. The glyphs come from the Tabler icon font
that tools/setup installs into .deps/fonts (see tools/generate/fonts). Run
in the build root from the repository root (tools/env python3
tools/generate/drawiconmasks.py); it rewrites the images under
src/libs/uicomponents/images, the staged down-arrow, the spinner images of
the utility library and the images of the Core's action bar (grey glyphs
on transparency, in two densities).
"""
import os
import sys

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "fonts"))
from rasterglyph import coverage, write_png  # noqa: E402

SIZE = 16
FONTS = ".deps/fonts/node_modules/@tabler/icons-webfont/dist/fonts"

# Mask file (without .png) and the Tabler glyph drawn into it.
MASKS = {
    "checkbox_indicator": "check",
    "tr": "language",
    "anchor_fill": "box-padding",
    "alignment_left": "align-left",
    "alignment_center": "align-center",
    "alignment_right": "align-right",
    "alignment_top": "align-box-top-center",
    "alignment_middle": "align-box-center-middle",
    "alignment_bottom": "align-box-bottom-center",
    "style_bold": "bold",
    "style_italic": "italic",
    "style_underline": "underline",
    "style_strikeout": "strikethrough",
    "navigator/export_checked": "square-check",
    "navigator/export_unchecked": "square",
}


def glyph_coverage(font, glyph, size):
    if glyph not in set(font.getBestCmap().values()):
        sys.exit(f"the icon set has no glyph {glyph}")
    return coverage(font, glyph, size, 900, -100)


def mask(font, glyph):
    return [[255 - value for value in row] for row in glyph_coverage(font, glyph, SIZE)]


def anchor_masks(font):
    """The anchor icons draw two masks over each other: the anchored item and
    the bar it is anchored to. Full-size glyphs of both would cover each other
    into one blob, so the item is the set's square at 12 pixels in the middle
    (rows and columns 3 to 12) and each bar is the set's minus, two pixels
    thick, kept one pixel clear of the square."""
    square = glyph_coverage(font, "square", 12)
    item = [[0] * SIZE for _ in range(SIZE)]
    for y, row in enumerate(square):
        for x, value in enumerate(row):
            item[y + 2][x + 2] = value
    # The minus at 24 pixels is 16 columns long and two rows thick.
    minus = glyph_coverage(font, "minus", 24)
    ink_rows = [row for row in minus if any(row)]
    first = min(x for row in ink_rows for x, value in enumerate(row) if value)
    bar = [row[first:first + SIZE] for row in ink_rows]

    def empty():
        return [[0] * SIZE for _ in range(SIZE)]

    def put(target, rows, top, keep=lambda x: True):
        for y, row in enumerate(rows):
            for x, value in enumerate(row):
                if keep(x):
                    target[top + y][x] = max(target[top + y][x], value)
        return target

    def transposed(rows):
        return [list(column) for column in zip(*rows)]

    top = put(empty(), bar, 0)
    bottom = put(empty(), bar, SIZE - len(bar))
    # A centre line crosses the square: drawn outside it and inside its
    # frame, with a pixel clear on both sides of each edge.
    centre = put(empty(), bar, SIZE // 2 - len(bar) // 2, keep=lambda x: x < 2 or 5 <= x <= 10 or x > 13)
    masks = {
        "anchoreditem": item,
        "anchor_top": top,
        "anchor_bottom": bottom,
        "anchor_left": transposed(top),
        "anchor_right": transposed(bottom),
        "anchor_vertical": centre,
        "anchor_horizontal": transposed(centre),
    }
    return {name: [[255 - value for value in row] for row in rows] for name, rows in masks.items()}


# Image file (without .png), Tabler glyph and size in pixels at ratio 1.
GREY_IMAGES = {
    "src/libs/utils/spinner/spinner_small": ("loader-2", 16),
    "src/libs/utils/spinner/spinner_medium": ("loader-2", 24),
    "src/libs/utils/spinner/spinner_large": ("loader-2", 32),
    "src/plugins/coreplugin/fancyactionbar/mode_welcome": ("home", 24),
    "src/plugins/coreplugin/fancyactionbar/mode_design": ("pencil", 24),
}


def grey_image(font, glyph, size, path):
    alpha = coverage(font, glyph, size, 900, -100)
    write_png(path, [[0x80] * size for _ in range(size)], alpha)


def main():
    path = os.path.join(FONTS, "tabler-icons.ttf")
    if not os.path.exists(path):
        sys.exit(f"missing {path}: run tools/setup")
    font = TTFont(path)
    out = "src/libs/uicomponents/images"
    for name, glyph in MASKS.items():
        write_png(f"{out}/{name}.png", mask(font, glyph))
    for name, rows in anchor_masks(font).items():
        write_png(f"{out}/{name}.png", rows)
    write_png("share/zizidozivez/zizidozivez/qml/HelperWidgets/images/down-arrow.png", mask(font, "chevron-down"))
    for name, (glyph, size) in GREY_IMAGES.items():
        os.makedirs(os.path.dirname(name), exist_ok=True)
        grey_image(font, glyph, size, f"{name}.png")
        grey_image(font, glyph, size * 2, f"{name}@2x.png")


if __name__ == "__main__":
    main()
