"""Rasterises TrueType glyph outlines into greyscale coverage, for the icon
masks and the glyph contact sheet (the build root has no imaging library).
"""
import struct
import zlib

from fontTools.pens.basePen import BasePen

SAMPLES = 4


class _Flatten(BasePen):
    """Collects the outline as closed polygons, curves cut into segments."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.polygons = []
        self._current = []

    def _moveTo(self, pt):
        self._current = [pt]

    def _lineTo(self, pt):
        self._current.append(pt)

    def _qCurveToOne(self, p1, p2):
        p0 = self._current[-1]
        for i in range(1, 9):
            t = i / 8
            self._current.append(((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                                  (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]))

    def _curveToOne(self, p1, p2, p3):
        p0 = self._current[-1]
        for i in range(1, 9):
            t = i / 8
            u = 1 - t
            self._current.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                                  u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))

    def _closePath(self):
        if len(self._current) > 2:
            self.polygons.append(self._current)
        self._current = []

    _endPath = _closePath


def coverage(font, glyph_name, size, top, bottom):
    """size x size coverage (0..255) of a glyph whose em box spans top..bottom
    vertically and 0..unitsPerEm horizontally; non-zero winding."""
    pen = _Flatten(font.getGlyphSet())
    font.getGlyphSet()[glyph_name].draw(pen)
    units = font["head"].unitsPerEm
    n = size * SAMPLES
    hits = [[0] * size for _ in range(size)]
    edges = []
    for poly in pen.polygons:
        pts = [(x / units * n, (top - y) / (top - bottom) * n) for x, y in poly]
        for i, a in enumerate(pts):
            b = pts[(i + 1) % len(pts)]
            if a[1] != b[1]:
                edges.append((a, b))
    for sy in range(n):
        y = sy + 0.5
        crossings = []
        for a, b in edges:
            if (a[1] <= y < b[1]) or (b[1] <= y < a[1]):
                x = a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
                crossings.append((x, 1 if b[1] > a[1] else -1))
        crossings.sort()
        winding = 0
        for i, (x, d) in enumerate(crossings):
            winding += d
            if winding and i + 1 < len(crossings):
                x1 = crossings[i + 1][0]
                for sx in range(max(0, int(x + 0.5)), min(n, int(x1 + 0.5))):
                    hits[sy // SAMPLES][sx // SAMPLES] += 1
    full = SAMPLES * SAMPLES
    return [[min(255, h * 255 // full) for h in row] for row in hits]


def write_png(path, rows, alpha=None):
    """Writes 8-bit greyscale rows as a PNG, with an alpha channel when alpha
    rows are given."""
    if alpha is None:
        raw = b"".join(b"\x00" + bytes(row) for row in rows)
    else:
        raw = b"".join(b"\x00" + bytes(v for pair in zip(row, mask) for v in pair) for row, mask in zip(rows, alpha))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 0 if alpha is None else 4, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))
