#!/usr/bin/env python3
"""Writes a contact sheet of the control icon font, one cell per glyph in
code-point order, 24 to a row, so the drawings can be looked at together.

Run in the build root from the repository root:
tools/env python3 tools/generate/fonts/iconsheet.py OUT.png [SIZE]
"""
import os
import sys

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rasterglyph import coverage, write_png  # noqa: E402

FONT = "src/libs/qmlcontrols/fonts/ControlIconFont.ttf"
COLUMNS = 24


def main():
    out = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 32
    font = TTFont(FONT)
    names = [name for _, name in sorted(font.getBestCmap().items())]
    cell = size + 8
    rows_count = (len(names) + COLUMNS - 1) // COLUMNS
    sheet = [[255] * (cell * COLUMNS) for _ in range(cell * rows_count)]
    for index, name in enumerate(names):
        ox, oy = (index % COLUMNS) * cell + 4, (index // COLUMNS) * cell + 4
        for y, row in enumerate(coverage(font, name, size, 896, -128)):
            for x, value in enumerate(row):
                sheet[oy + y][ox + x] = 255 - value
        # A faint frame per cell, so neighbours do not blend.
        for x in range(cell):
            sheet[oy - 4][ox - 4 + x] = 220
        for y in range(cell):
            sheet[oy - 4 + y][ox - 4] = 220
    write_png(out, sheet)


if __name__ == "__main__":
    main()
