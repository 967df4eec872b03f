#!/usr/bin/env python3
"""Draws the utility library's mask images and writes them next to this script.

A mask is an 8-bit greyscale PNG: black where the glyph is, white elsewhere.
Every glyph is described once on a 16 x 16 grid and rasterised, with
supersampling, at 16 x 16 (the base file) and 32 x 32 (the "@2x" variant).
Plain images (not tinted at run time) get an alpha channel instead.

Run it with any Python 3; it needs nothing beyond the standard library.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- shapes
# Every shape is a function (x, y) -> bool in grid units (0..16).


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def frame(x0, y0, x1, y1, w=1.5):
    outer, inner = rect(x0, y0, x1, y1), rect(x0 + w, y0 + w, x1 - w, y1 - w)
    return lambda x, y: outer(x, y) and not inner(x, y)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w=1.5, a0=None, a1=None):
    """A ring of outer radius r; a0..a1 (degrees, counter-clockwise from
    east, y pointing up) limits it to an arc."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not (r - w <= d <= r):
            return False
        if a0 is None:
            return True
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
    return inside


def line(x0, y0, x1, y1, w=1.5):
    """A segment with round caps."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def polyline(points, w=1.5):
    parts = [line(*points[i], *points[i + 1], w) for i in range(len(points) - 1)]
    return lambda x, y: any(p(x, y) for p in parts)


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def moved(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def scaled(shape, f, cx=8, cy=8):
    return lambda x, y: shape(cx + (x - cx) / f, cy + (y - cy) / f)


INK, ERASE = 1, 0


def ink(*shapes):
    return [(INK, s) for s in shapes]


def erase(*shapes):
    return [(ERASE, s) for s in shapes]


# ---------------------------------------------------------------- glyph parts

def page(x0=3, y0=1.5, x1=13, y1=14.5, fold=3.5, w=1.3):
    outline = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    hole = polygon([(x0 + w, y0 + w), (x1 - fold - 0.3, y0 + w), (x1 - w, y0 + fold + 0.3),
                    (x1 - w, y1 - w), (x0 + w, y1 - w)])
    corner = polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)])
    return lambda x, y: (outline(x, y) and not hole(x, y)) or corner(x, y)


def folder(filled=True):
    body = polygon([(1, 3), (6, 3), (7.5, 4.5), (15, 4.5), (15, 13.5), (1, 13.5)])
    if filled:
        return ink(body)
    return ink(body) + erase(rect(2.3, 6, 13.7, 12.2))


def triangle_up(cx, cy, half, height):
    return polygon([(cx, cy - height / 2), (cx + half, cy + height / 2), (cx - half, cy + height / 2)])


def arrow_right(y=8, x0=2, x1=14, w=2):
    return [line(x0, y, x1 - 3, y, w), polygon([(x1 - 5, y - 4.5), (x1 + 0.5, y), (x1 - 5, y + 4.5)])]


def question(cx=8, cy=6.2, r=2.4, w=1.6):
    return [ring(cx, cy, r + w / 2, w, -60, 180), line(cx + 0.9, cy + 2.2, cx, cy + 3.6, w), disc(cx, cy + 6.3, 1.0)]


def exclamation(cx=8, top=5.2, bottom=9.8, dot=12.0, w=1.8):
    return [line(cx, top, cx, bottom, w), disc(cx, dot, 1.05)]


def cross(cx, cy, half, w=1.6):
    return [line(cx - half, cy - half, cx + half, cy + half, w), line(cx - half, cy + half, cx + half, cy - half, w)]


def plus_shape(cx, cy, half, w=1.6):
    return [rect(cx - half, cy - w / 2, cx + half, cy + w / 2), rect(cx - w / 2, cy - half, cx + w / 2, cy + half)]


def curved_arrow(mirror=False):
    # An arc over the top with an arrow head at its left end (undo); mirrored
    # for redo.
    parts = [ring(8.5, 10, 5.5, 1.8, 0, 150), line(14, 10, 14, 13, 1.8),
             polygon([(0.8, 6.2), (6.8, 5.0), (3.6, 10.6)])]
    if not mirror:
        return ink(*parts)
    return ink(*[(lambda s: (lambda x, y: s(16 - x, y)))(p) for p in parts])


def circular_arrow(clockwise=True):
    parts = [ring(8, 8.5, 6, 1.8, 110, 420 - 30), polygon([(9.5, 0.8), (14.2, 3.6), (9.5, 6.6)])]
    if clockwise:
        return ink(*parts)
    return ink(*[(lambda s: (lambda x, y: s(16 - x, y)))(p) for p in parts])


def eye():
    outline = lambda x, y: disc(8, 13, 9)(x, y) and disc(8, 3, 9)(x, y)
    hole = lambda x, y: disc(8, 13, 7.7)(x, y) and disc(8, 3, 7.7)(x, y)
    return outline, hole


def split_frame(vertical_divider):
    parts = [frame(1.5, 2.5, 14.5, 13.5, 1.3)]
    if vertical_divider:
        parts.append(rect(7.35, 2.5, 8.65, 13.5))
    else:
        parts.append(rect(1.5, 7.35, 14.5, 8.65))
    return parts


def close_split(side):
    vertical = side in ('left', 'right')
    parts = split_frame(vertical)
    centre = {'top': (8, 5.1), 'bottom': (8, 10.9), 'left': (4.6, 8), 'right': (11.4, 8)}[side]
    parts += cross(centre[0], centre[1], 1.5, 1.2)
    return ink(*parts)


def sidebar(left):
    parts = [frame(1.5, 2.5, 14.5, 13.5, 1.3)]
    parts.append(rect(1.5, 2.5, 6, 13.5) if left else rect(10, 2.5, 14.5, 13.5))
    return ink(*parts)


def chain_link(cx, cy):
    """One oval link of a chain, tilted by 45 degrees."""
    def inside(x, y):
        u, v = rot(x, y, cx, cy)
        return ellipse(cx, cy, 4.6, 3)(u, v) and not ellipse(cx, cy, 3.2, 1.7)(u, v)
    return inside


def gear():
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        cx, cy = 8 + 5.6 * math.cos(a), 8 + 5.6 * math.sin(a)
        teeth.append(line(8, 8, cx, cy, 2.6))
    return ink(disc(8, 8, 5.2), *teeth) + erase(disc(8, 8, 2.1))


def clock():
    return ink(ring(8, 8, 7, 1.5), line(8, 8, 8, 4, 1.5), line(8, 8, 11, 9.5, 1.5))


# ---------------------------------------------------------------- the glyphs

GLYPHS = {
    'home': ink(polygon([(8, 1.2), (15.3, 8), (13, 8), (13, 14.5), (3, 14.5), (3, 8), (0.7, 8)]))
    + erase(rect(6.5, 9.5, 9.5, 14.5)),
    'editclear': ink(disc(8, 8, 7)) + erase(*cross(8, 8, 2.8, 1.7)),
    'locked': ink(rect(3, 7, 13, 14.5), ring(8, 6.5, 4.2, 1.6, 0, 180), rect(3.8, 6, 5.4, 7.2),
                  rect(10.6, 6, 12.2, 7.2)) + erase(rect(7.3, 9.5, 8.7, 12.2)),
    'unlocked': ink(rect(3, 7, 13, 14.5), ring(10.5, 4.8, 4.2, 1.6, 0, 180), rect(13.1, 4.5, 14.7, 6.2))
    + erase(rect(7.3, 9.5, 8.7, 12.2)),
    'pinned': ink(rect(5, 1.5, 11, 3.2), polygon([(6, 3), (10, 3), (10.5, 8), (5.5, 8)]),
                  rect(3.5, 8, 12.5, 9.6), line(8, 9.5, 8, 15, 1.2)),
    'pinned_small': ink(rect(6, 4, 10, 5.2), polygon([(6.6, 5), (9.4, 5), (9.8, 8.4), (6.2, 8.4)]),
                        rect(5, 8.4, 11, 9.5), line(8, 9.5, 8, 13, 1)),
    'next': ink(*arrow_right()),
    'prev': ink(*[(lambda s: (lambda x, y: s(16 - x, y)))(p) for p in arrow_right()]),
    'project': ink(frame(1.5, 2, 14.5, 14, 1.3), rect(1.5, 2, 14.5, 5), rect(4, 7.5, 9, 8.8),
                   rect(4, 10.5, 12, 11.8)),
    'zoom': ink(ring(6.5, 6.5, 5, 1.6), line(10.2, 10.2, 14.5, 14.5, 2.6)),
    'zoomin_overlay': ink(*plus_shape(6.5, 6.5, 2.2, 1.4)),
    'zoomout_overlay': ink(rect(4.3, 5.8, 8.7, 7.2)),
    'fittoview': ink(polyline([(1.5, 5.5), (1.5, 1.5), (5.5, 1.5)]), polyline([(10.5, 1.5), (14.5, 1.5), (14.5, 5.5)]),
                     polyline([(14.5, 10.5), (14.5, 14.5), (10.5, 14.5)]), polyline([(5.5, 14.5), (1.5, 14.5), (1.5, 10.5)]),
                     rect(5, 5, 11, 11)),
    'ok': ink(polyline([(2.5, 8.5), (6.2, 12.2), (13.5, 3.8)], 2.3)),
    'notloaded': ink(ring(8, 8, 6.5, 1.6), line(3.6, 12.4, 12.4, 3.6, 1.6)),
    'broken': ink(rect(2, 2, 14, 14)) + erase(*cross(8, 8, 3, 1.8)),
    'warningfill': ink(rect(5.5, 4.5, 10.5, 13.5)),
    'warning': ink(polygon([(8, 0.8), (15.6, 14.6), (0.4, 14.6)])) + erase(*exclamation(8, 5.6, 9.8, 12.2)),
    'error': ink(disc(8, 8, 7.2)) + erase(*cross(8, 8, 2.7, 1.8)),
    'info': ink(disc(8, 8, 7.2)) + erase(disc(8, 4.6, 1.1), rect(7.1, 6.8, 8.9, 12)),
    'bookmark': ink(polygon([(3.5, 1.5), (12.5, 1.5), (12.5, 14.8), (8, 11), (3.5, 14.8)])),
    'snapshot': ink(rect(1, 4.5, 15, 13.5), rect(5, 2.5, 11, 4.6)) + erase(disc(8, 9, 3.2)) + ink(disc(8, 9, 1.8)),
    'iconoverlay_add_small': ink(*plus_shape(12, 12, 3.2, 1.6)),
    'settings': gear(),
    'filenew': ink(page()),
    'fileopen': folder(False) + ink(polygon([(3.5, 7), (15.8, 7), (13.5, 13.5), (1, 13.5)])),
    'filesave': ink(polygon([(1.5, 1.5), (12, 1.5), (14.5, 4), (14.5, 14.5), (1.5, 14.5)]))
    + erase(rect(4.5, 1.5, 10.5, 5.5), rect(3.5, 8.5, 12.5, 14.5)) + ink(rect(8.2, 2.3, 9.8, 4.8)),
    'fileexport': ink(page(1.5, 1.5, 10.5, 14.5, 3)) + ink(line(6, 8.5, 12, 8.5, 1.6),
                                                            polygon([(11.2, 5.5), (15.4, 8.5), (11.2, 11.5)])),
    'filemultiexport': ink(page(4, 1, 12, 11.5, 2.8, 1.2), frame(1.5, 4, 9.5, 15, 1.2))
    + ink(line(7, 8, 12.5, 8, 1.5), polygon([(11.8, 5.3), (15.6, 8), (11.8, 10.7)])),
    'dir': folder(True),
    'help': ink(ring(8, 8, 7.2, 1.4), *question()),
    'unknownfile': ink(page(), *[scaled(q, 0.7, 8, 9) for q in question(8, 7, 2.4, 1.8)]),
    'undo': curved_arrow(False),
    'redo': curved_arrow(True),
    'editcopy': ink(frame(1.5, 1.5, 10.5, 10.5, 1.3)) + erase(rect(5, 5, 15, 15)) + ink(frame(5.5, 5.5, 14.5, 14.5, 1.3)),
    'editpaste': ink(frame(2, 2.5, 14, 15, 1.3), rect(5, 1, 11, 4.5), rect(4.5, 7, 11.5, 8.2), rect(4.5, 10, 9.5, 11.2)),
    'editcut': ink(ring(4.5, 12, 3, 1.3), ring(11.5, 12, 3, 1.3), line(5.8, 9.4, 11.8, 1, 1.4), line(10.2, 9.4, 4.2, 1, 1.4)),
    'reset': circular_arrow(False),
    'arrowup': ink(polygon([(8, 4), (13.5, 11), (2.5, 11)])),
    'arrowdown': ink(polygon([(8, 12), (13.5, 5), (2.5, 5)])),
    'minus': ink(rect(2.5, 7.2, 13.5, 8.8)),
    'plus': ink(*plus_shape(8, 8, 5.5, 1.6)),
    'magnifier': ink(ring(7, 7, 4.5, 1.4), line(10.2, 10.2, 13.5, 13.5, 2.2)),
    'clean_pane_small': ink(polygon([(9.5, 1.5), (14.5, 6.5), (8, 13), (3, 8)])) + erase(polygon([(9.5, 3.6), (12.4, 6.5), (9.7, 9.2), (6.8, 6.3)]))
    + ink(rect(1.5, 13.5, 14.5, 14.8)),
    'reload_gray': circular_arrow(True),
    'leftsidebaricon': sidebar(True),
    'rightsidebaricon': sidebar(False),
    'close': ink(*cross(8, 8, 4.2, 1.7)),
    'splitbutton_horizontal': ink(*split_frame(True)),
    'splitbutton_vertical': ink(*split_frame(False)),
    'splitbutton_closetop': close_split('top'),
    'splitbutton_closebottom': close_split('bottom'),
    'splitbutton_closeleft': close_split('left'),
    'splitbutton_closeright': close_split('right'),
    'filtericon': ink(polygon([(1, 2), (13, 2), (8.3, 7.5), (8.3, 12.5), (5.7, 14), (5.7, 7.5)])),
    'toolbuttonexpandarrow': ink(polygon([(11, 11), (15.5, 11), (13.25, 13.8)])),
    'linkicon': ink(chain_link(5.6, 10.4), chain_link(10.4, 5.6)),
    'sort_alphabetically': ink(rect(1.5, 2.5, 9, 4), rect(1.5, 6, 7, 7.5), rect(1.5, 9.5, 5, 11), line(12.5, 2, 12.5, 11.5, 1.5),
                               polygon([(9.6, 10.5), (15.4, 10.5), (12.5, 14.5)])),
    'toggleprogressdetails': ink(frame(1, 3, 15, 13, 1.2), rect(3.3, 5.5, 12.7, 7.3), rect(3.3, 8.9, 9, 10.7)),
    'online': ink(ring(8, 8, 7, 1.3), lambda x, y: ellipse(8, 8, 3.4, 7)(x, y) and not ellipse(8, 8, 2.2, 5.8)(x, y),
                  rect(1, 7.4, 15, 8.6)),
    'download': ink(line(8, 1.5, 8, 9, 1.8), polygon([(3.8, 6.5), (12.2, 6.5), (8, 11.2)]),
                    polyline([(1.8, 10.5), (1.8, 14.2), (14.2, 14.2), (14.2, 10.5)], 1.4)),
    'compile_error_taskbar': ink(disc(8, 8, 7.5)) + erase(*exclamation(8, 4, 9, 11.8, 2)),
    'extension': ink(polyline([(3, 3.5), (7.5, 8), (3, 12.5)], 1.8), polyline([(8.5, 3.5), (13, 8), (8.5, 12.5)], 1.8)),
    'run_small': ink(polygon([(4, 2.5), (13.5, 8), (4, 13.5)])),
    'stop_small': ink(rect(3.5, 3.5, 12.5, 12.5)),
    'interrupt_small': ink(rect(3.5, 3, 6.8, 13), rect(9.2, 3, 12.5, 13)),
    'continue_1_small': ink(rect(2, 3, 4.8, 13)),
    'continue_2_small': ink(polygon([(6.5, 2.5), (14.5, 8), (6.5, 13.5)])),
    'boundingrect': ink(*[rect(x, 2.8, x + 1.6, 3.8) for x in (4.5, 7.2, 9.9)], *[rect(x, 12.2, x + 1.6, 13.2) for x in (4.5, 7.2, 9.9)],
                        *[rect(2.8, y, 3.8, y + 1.6) for y in (4.5, 7.2, 9.9)], *[rect(12.2, y, 13.2, y + 1.6) for y in (4.5, 7.2, 9.9)],
                        rect(1, 1, 4, 4), rect(12, 1, 15, 4), rect(1, 12, 4, 15), rect(12, 12, 15, 15)),
    'eye_open': (lambda o, h: ink(o) + erase(h) + ink(disc(8, 8, 1.5)))(*eye()),
    'eye_closed': ink(ring(8, 2, 8.5, 1.4, 230, 310), line(3.4, 8.7, 2, 10.8, 1.2), line(8, 10.5, 8, 13, 1.2),
                      line(12.6, 8.7, 14, 10.8, 1.2)),
    'replace_a': ink(frame(1, 1, 8, 7.5, 1.3)),
    'replace_b': ink(rect(8.5, 9, 15, 15), polyline([(4, 8.5), (4, 12), (6, 12)], 1.4), polygon([(5.8, 9.8), (8.2, 12), (5.8, 14.2)])),
    'expand': ink(polyline([(4, 6), (8, 2), (12, 6)], 1.6), polyline([(4, 10), (8, 14), (12, 10)], 1.6)),
    'collapse': ink(polyline([(4, 2), (8, 6), (12, 2)], 1.6), polyline([(4, 14), (8, 10), (12, 14)], 1.6)),
    'clock': clock(),
    'pan': ink(rect(7.3, 3, 8.7, 13), rect(3, 7.3, 13, 8.7), polygon([(8, 0.5), (10.8, 3.5), (5.2, 3.5)]),
               polygon([(8, 15.5), (10.8, 12.5), (5.2, 12.5)]), polygon([(0.5, 8), (3.5, 5.2), (3.5, 10.8)]),
               polygon([(15.5, 8), (12.5, 5.2), (12.5, 10.8)])),
    'iconoverlay_add_background': ink(disc(11.5, 11.5, 4.5)),
    'iconoverlay_add': ink(*plus_shape(11.5, 11.5, 3, 1.5)),
    'iconoverlay_warning_background': ink(disc(11.5, 11.5, 4.5)),
    'iconoverlay_warning': ink(polygon([(11.5, 7.5), (15.5, 15), (7.5, 15)])) + erase(rect(11, 10, 12, 12.6), rect(11, 13.2, 12, 14.2)),
    'iconoverlay_error_background': ink(disc(11.5, 11.5, 4.5)),
    'iconoverlay_error': ink(disc(11.5, 11.5, 3.6)) + erase(*cross(11.5, 11.5, 1.5, 1.1)),
    'run_file': ink(page(7, 1, 15, 11, 2.6, 1.2)),
    'runselected_boxes': ink(frame(8, 1, 14.5, 5.5, 1.1), frame(8, 6.5, 14.5, 11, 1.1)),
    'runselected_tickmarks': ink(polyline([(9.5, 3.3), (10.8, 4.4), (13, 2.2)], 1.1), polyline([(9.5, 8.8), (10.8, 9.9), (13, 7.7)], 1.1)),
    'codemodelerror': ink(disc(8, 8, 5.5)) + erase(*cross(8, 8, 2, 1.5)),
    'codemodelwarning': ink(polygon([(8, 2), (14, 13.5), (2, 13.5)])) + erase(*exclamation(8, 6, 9.4, 11.6, 1.5)),
    'lightbulbcap': ink(rect(6, 11.5, 10, 12.7), rect(6.5, 13.4, 9.5, 14.8)),
    'lightbulb': ink(disc(8, 6.5, 5.3), polygon([(5, 9), (11, 9), (10, 11), (6, 11)])),
    'arrow': ink(*arrow_right(8, 2, 14, 1.8)),
    # Larger notification marks (drawn on the same grid, rasterised bigger).
    'infolarge': ink(disc(8, 8, 7.5)) + erase(disc(8, 4.6, 1.1), rect(7.15, 6.8, 8.85, 12)),
    'warninglarge': ink(polygon([(8, 0.6), (15.7, 14.8), (0.3, 14.8)])) + erase(*exclamation(8, 5.6, 9.8, 12.3, 1.7)),
    'oklarge': ink(disc(8, 8, 7.5)) + erase(polyline([(4.5, 8.3), (7, 10.8), (11.6, 5.6)], 1.7)),
    'errorlarge': ink(disc(8, 8, 7.5)) + erase(*cross(8, 8, 2.8, 1.7)),
}


def rot(x, y, cx, cy, degrees=-45):
    a = math.radians(degrees)
    dx, dy = x - cx, y - cy
    return cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)


# Plain images: drawn with alpha, not tinted.
PLAIN = {
    'empty14': (14, []),
    'empty16': (16, []),
    'macos_touchbar_bookmark': (16, GLYPHS['bookmark']),
    'macos_touchbar_clear': (16, GLYPHS['editclear']),
}

# Base size in pixels of the glyphs drawn larger than 16 x 16.
LARGE = {'infolarge': 24, 'warninglarge': 24, 'oklarge': 24, 'errorlarge': 24}

# ---------------------------------------------------------------- raster


def coverage(ops, size, grid=16.0):
    """Fraction of each pixel covered by ink, as a flat list."""
    f = grid / size
    n = 4 if size <= 16 else 3
    offsets = [(i + 0.5) / n for i in range(n)]
    out = []
    for py in range(size):
        for px in range(size):
            hits = 0
            for oy in offsets:
                for ox in offsets:
                    x, y = (px + ox) * f, (py + oy) * f
                    inked = False
                    for kind, shape in ops:
                        if shape(x, y):
                            inked = kind == INK
                    hits += inked
            out.append(hits / (n * n))
    return out


def png(width, height, channels, rows):
    """Encodes 8-bit rows (lists of ints) as PNG bytes."""
    colour_type = {1: 0, 2: 4, 4: 6}[channels]
    raw = b''.join(b'\x00' + bytes(r) for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
            + chunk(b'IEND', b''))


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def mask(name, ops, size):
    cov = coverage(ops, size)
    rows = [[round(255 * (1 - c)) for c in cov[y * size:(y + 1) * size]] for y in range(size)]
    return png(size, size, 1, rows)


def plain(ops, size):
    cov = coverage(ops, size) if ops else [0.0] * size * size
    rows = []
    for y in range(size):
        row = []
        for c in cov[y * size:(y + 1) * size]:
            row += [0, round(255 * c)]
        rows.append(row)
    return png(size, size, 2, rows)


def nine_slice(size, radius, fill, border, highlight):
    """A rounded frame (RGBA) for groove and input-field backgrounds."""
    n = 4
    rows = []
    r = radius

    def inside_round(x, y, inset):
        x0, y0, x1, y1 = inset, inset, size - inset, size - inset
        rr = max(r - inset, 0.1)
        cx = min(max(x, x0 + rr), x1 - rr)
        cy = min(max(y, y0 + rr), y1 - rr)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= rr * rr

    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for oy in range(n):
                for ox in range(n):
                    x, y = px + (ox + 0.5) / n, py + (oy + 0.5) / n
                    if inside_round(x, y, 1.0 * size / 12):
                        c = fill
                    elif inside_round(x, y, 0):
                        c = border if y > size / 3 else highlight
                    else:
                        continue
                    a = c[3] / 255
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            if alpha > 0:
                row += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(255 * alpha)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return png(size, size, 4, rows)


def desktop(size):
    """The computer icon of the widget style: a monitor on a stand, in colour."""
    n = 4
    f = 32.0 / size
    frame, screen, stand = (70, 74, 82), (74, 132, 196), (110, 114, 122)
    shapes = [
        (rect(2, 4, 30, 23), frame),
        (rect(4, 6, 28, 21), screen),
        (rect(13, 23, 19, 27), stand),
        (rect(8, 27, 24, 29), stand),
    ]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for oy in range(n):
                for ox in range(n):
                    x, y = (px + (ox + 0.5) / n) * f, (py + (oy + 0.5) / n) * f
                    colour = None
                    for shape, c in shapes:
                        if shape(x, y):
                            colour = c
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            if acc[3]:
                row += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                        round(255 * acc[3] / (n * n))]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return png(size, size, 4, rows)


def main():
    names = []
    write('Desktop.png', desktop(32))
    write('Desktop@2x.png', desktop(64))
    names += ['Desktop.png', 'Desktop@2x.png']
    for name, ops in GLYPHS.items():
        base = LARGE.get(name, 16)
        write(name + '.png', mask(name, ops, base))
        write(name + '@2x.png', mask(name, ops, base * 2))
        names += [name + '.png', name + '@2x.png']
    for name, (size, ops) in PLAIN.items():
        write(name + '.png', plain(ops, size))
        write(name + '@2x.png', plain(ops, size * 2))
        names += [name + '.png', name + '@2x.png']
    frames = {
        'progressbar': ((0, 0, 0, 90), (0, 0, 0, 140), (0, 0, 0, 110)),
        'inputfield': ((0, 0, 0, 0), (0, 0, 0, 110), (0, 0, 0, 150)),
        'inputfield_disabled': ((0, 0, 0, 0), (0, 0, 0, 50), (0, 0, 0, 70)),
    }
    for name, (fill, border, highlight) in frames.items():
        write(name + '.png', nine_slice(12, 3, fill, border, highlight))
        write(name + '@2x.png', nine_slice(24, 6, fill, border, highlight))
        names += [name + '.png', name + '@2x.png']
    total = sum(os.path.getsize(os.path.join(HERE, n)) for n in names)
    print('%d images, %d bytes' % (len(names), total), file=sys.stderr)


if __name__ == '__main__':
    main()
