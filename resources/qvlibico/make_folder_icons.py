#!/usr/bin/env python3
"""Draws the Librarian's sixteen folder icons (16, 32 and 48 pixels, 32-bit with alpha) as ICO
files folder00.ico .. folder15.ico in the output folder. Every icon is a folder drawn from
rectangles and simple shapes on a 32-unit grid; some carry a sign of what the folder holds:
0 the Librarian itself, 1 and 2 the empty and the full trash, 6 icons, 8 images, 12 media
files, 14 objects, 15 the program's own icons."""
import struct
import sys

SIZES = (16, 32, 48)

# body colour of each index (R, G, B)
COLOURS = [
    (230, 180, 40), (150, 150, 160), (150, 150, 160), (90, 150, 220), (90, 190, 120), (200, 110, 170),
    (70, 130, 210), (120, 120, 200), (60, 170, 90), (210, 140, 60), (130, 100, 190), (80, 170, 170),
    (220, 90, 80), (170, 170, 70), (190, 120, 60), (40, 110, 200),
]


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def fill(self, x0, y0, x1, y1, rgba):
        """Fills the rectangle given in 32-unit coordinates."""
        s = self.size / 32.0
        for y in range(int(y0 * s), max(int(y0 * s) + 1, int(round(y1 * s)))):
            for x in range(int(x0 * s), max(int(x0 * s) + 1, int(round(x1 * s)))):
                if 0 <= x < self.size and 0 <= y < self.size:
                    self.px[y][x] = rgba

    def shape(self, inside, rgba):
        """Fills the pixels whose centre (in 32-unit coordinates) lies inside."""
        s = 32.0 / self.size
        for y in range(self.size):
            for x in range(self.size):
                if inside((x + 0.5) * s, (y + 0.5) * s):
                    self.px[y][x] = rgba


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c) + (255,)


def folder(c, colour):
    c.fill(3, 7, 13, 10, shade(colour, 0.8))      # the tab
    c.fill(2, 9, 30, 27, shade(colour, 0.6))      # the outline
    c.fill(3, 10, 29, 26, shade(colour, 1.0))     # the body
    c.fill(3, 10, 29, 12, shade(colour, 1.2))     # the light edge


def trash(c, colour, full):
    c.fill(8, 6, 24, 9, shade(colour, 0.6))       # the lid
    c.fill(13, 4, 19, 6, shade(colour, 0.6))      # the handle
    c.fill(9, 9, 23, 28, shade(colour, 0.6))
    c.fill(10, 10, 22, 27, shade(colour, 1.1))
    for x in (13, 16, 19):
        c.fill(x, 12, x + 1, 25, shade(colour, 0.7))
    if full:
        c.fill(6, 2, 14, 6, (240, 240, 240, 255))
        c.fill(17, 1, 26, 5, (250, 220, 120, 255))


def sign(c, index):
    white = (255, 255, 255, 255)
    dark = (40, 40, 40, 255)
    if index == 0:      # a star
        c.shape(lambda x, y: abs(x - 16) + abs(y - 18) < 6 or (abs(x - 16) < 1.5 and abs(y - 18) < 7)
                or (abs(y - 18) < 1.5 and abs(x - 16) < 7), white)
    elif index == 6:    # a grid of small icons
        for gx in (9, 15, 21):
            for gy in (13, 19):
                c.fill(gx, gy, gx + 4, gy + 4, white)
    elif index == 8:    # a picture with a mountain and a sun
        c.fill(8, 13, 24, 24, white)
        c.shape(lambda x, y: y < 23 and y > 15 and abs(x - 14) < (y - 15), (60, 140, 60, 255))
        c.shape(lambda x, y: (x - 20) ** 2 + (y - 16) ** 2 < 3, (240, 180, 30, 255))
    elif index == 12:   # a play sign
        c.shape(lambda x, y: x > 12 and x < 22 and abs(y - 18) < (22 - x) * 0.6, white)
    elif index == 14:   # a cube
        c.fill(11, 14, 19, 22, white)
        c.fill(19, 12, 21, 20, (210, 210, 210, 255))
        c.fill(13, 12, 21, 14, (235, 235, 235, 255))
    elif index == 15:   # a ring with a tail
        c.shape(lambda x, y: 9 < (x - 16) ** 2 + (y - 18) ** 2 < 25, white)
        c.fill(18, 20, 22, 23, white)
    elif index not in (1, 2):
        c.fill(12, 16, 20, 18, shade(COLOURS[index], 0.7))
    _ = dark


def draw(index, size):
    c = Canvas(size)
    if index in (1, 2):
        trash(c, COLOURS[index], index == 2)
    else:
        folder(c, COLOURS[index])
        sign(c, index)
    return c


def image_bytes(c):
    """One ICO image: a BITMAPINFOHEADER, the BGRA rows bottom-up and the AND mask."""
    n = c.size
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = bytearray()
    for y in range(n - 1, -1, -1):
        for x in range(n):
            r, g, b, a = c.px[y][x]
            rows += bytes((b, g, r, a))
    stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in range(n - 1, -1, -1):
        row = bytearray(stride)
        for x in range(n):
            if c.px[y][x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(rows) + bytes(mask)


def ico(index):
    images = [image_bytes(draw(index, s)) for s in SIZES]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for s, data in zip(SIZES, images):
        out += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    return bytes(out)


def main():
    folder_out = sys.argv[1]
    for i in range(16):
        with open('%s/folder%02d.ico' % (folder_out, i), 'wb') as f:
            f.write(ico(i))


if __name__ == '__main__':
    main()
