#!/usr/bin/env python3
"""Draws the greyscale mask images of the designer's themed icons.

A mask is opaque white with the glyph in black; the themed icon tints the
black parts with a theme colour. The glyphs come from the Tabler icon font
that tools/setup installs into .deps/fonts (see tools/fonts). Run in the
build root from the repository root (tools/env python3 tools/drawiconmasks.py);
it rewrites the images under src/libs/uicomponents/images, the staged
down-arrow, the spinner images of the utility library and the images of the
Core's action bar (grey glyphs on transparency, in two densities).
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
    "anchoreditem": "anchor",
    "anchor_top": "arrow-bar-to-up",
    "anchor_bottom": "arrow-bar-to-down",
    "anchor_left": "arrow-bar-to-left",
    "anchor_right": "arrow-bar-to-right",
    "anchor_horizontal": "separator-vertical",
    "anchor_vertical": "separator-horizontal",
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


def mask(font, glyph):
    if glyph not in set(font.getBestCmap().values()):
        sys.exit(f"the icon set has no glyph {glyph}")
    return [[255 - value for value in row] for row in coverage(font, glyph, SIZE, 900, -100)]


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
    write_png("share/zizidozivez/zizidozivez/qml/HelperWidgets/images/down-arrow.png", mask(font, "chevron-down"))
    for name, (glyph, size) in GREY_IMAGES.items():
        os.makedirs(os.path.dirname(name), exist_ok=True)
        grey_image(font, glyph, size, f"{name}.png")
        grey_image(font, glyph, size * 2, f"{name}@2x.png")


if __name__ == "__main__":
    main()
