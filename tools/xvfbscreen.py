#!/usr/bin/env python3
"""Reads the screen of an Xvfb started with -fbdir: its Xvfb_screen0 file is
an XWD image, 32 bits a pixel in blue, green, red order. Used by
tools/screenshot; the build root has no imaging library, so the PNG is
written here.

    python3 tools/xvfbscreen.py FBDIR/Xvfb_screen0 OUT.png [X Y W H [ZOOM]]
    python3 tools/xvfbscreen.py FBDIR/Xvfb_screen0 --at X,Y [X,Y...]

The first writes the screen, or a region of it enlarged ZOOM times; the
second prints the colour at each point, to compare with named figures.
"""
import struct
import sys
import zlib


class Frame:
    """One reading of the Xvfb frame buffer."""

    def __init__(self, path):
        data = open(path, 'rb').read()
        header = struct.unpack('>25I', data[:100])
        self.width, self.height = header[4], header[5]
        assert header[11] == 32, 'the screen needs 32 bits a pixel (depth 24)'
        self.stride = header[12]
        # The colour map follows the header, 12 bytes an entry.
        self.offset = header[0] + header[19] * 12
        self.data = data

    def at(self, x, y):
        i = self.offset + y * self.stride + x * 4
        return (self.data[i + 2], self.data[i + 1], self.data[i])

    def png(self, x0=0, y0=0, width=None, height=None, zoom=1):
        """The whole screen, or the given region of it, as PNG bytes."""
        width = self.width - x0 if width is None else width
        height = self.height - y0 if height is None else height
        rows = []
        for y in range(y0, y0 + height):
            start = self.offset + y * self.stride + x0 * 4
            line = self.data[start:start + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            if zoom > 1:
                rgb = b''.join(bytes(rgb[i:i + 3]) * zoom for i in range(0, len(rgb), 3))
            rows.extend([b'\0' + bytes(rgb)] * zoom)
        width, height = width * zoom, height * zoom

        def chunk(kind, body):
            return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b''))

    def save(self, path, *region):
        with open(path, 'wb') as out:
            out.write(self.png(*region))


if __name__ == '__main__':
    if len(sys.argv) >= 4 and sys.argv[2] == '--at':
        frame = Frame(sys.argv[1])
        for point in sys.argv[3:]:
            x, y = (int(v) for v in point.split(','))
            print('%d,%d #%02X%02X%02X' % ((x, y) + frame.at(x, y)))
    elif len(sys.argv) in (3, 7, 8):
        Frame(sys.argv[1]).save(sys.argv[2], *(int(v) for v in sys.argv[3:]))
    else:
        sys.exit('usage: xvfbscreen.py FRAMEBUFFER OUT.png [X Y W H [ZOOM]] | --at X,Y...')
