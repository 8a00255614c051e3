"""Shapes shared by the scripts that draw the program's cursors.

A shape is a set of (x, y) pixels of a 32 x 32 cursor. Cursors are black with a white rim so
that they show on every colour.
"""
from PIL import Image, ImageDraw

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def with_rim(shape, filled=()):
    """A 32 x 32 cursor from a set of black pixels, rimmed in white on all eight sides, and a
    set of white pixels (drawn under the black ones)."""
    img = Image.new('RGBA', (32, 32), (0, 0, 0, 0))
    px = img.load()
    for x, y in shape:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if 0 <= x + dx < 32 and 0 <= y + dy < 32:
                    px[x + dx, y + dy] = WHITE
    for x, y in filled:
        px[x, y] = WHITE
    for x, y in shape:
        px[x, y] = BLACK
    return img


def arrow():
    """A plain pointer arrow with its tail, tip at (1, 1)."""
    mask = Image.new('1', (32, 32), 0)
    ImageDraw.Draw(mask).polygon([(1, 1), (1, 15), (4, 12), (7, 18), (9, 17), (6, 11), (11, 11)], fill=1)
    return {(x, y) for y in range(32) for x in range(32) if mask.getpixel((x, y))}


def cell(shape, left, top, size):
    """Adds the outline of a square cell of size + 1 pixels a side to the shape."""
    for i in range(size + 1):
        shape.add((left + i, top))
        shape.add((left + i, top + size))
        shape.add((left, top + i))
        shape.add((left + size, top + i))
