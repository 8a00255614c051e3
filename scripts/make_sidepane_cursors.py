#!/usr/bin/python3
"""Draws the cursors of an image-strip drag into resources/images/sidepanes/.

Run from the project root: /usr/bin/python3 scripts/make_sidepane_cursors.py
move1.cur / copy1.cur: an arrow with one image cell below it (copy adds a plus sign);
moven.cur / copyn.cur: the same with a stack of cells for several images. Hot spot at the
arrow's tip (0, 0); black with a white rim so that they show on every colour.
"""
import os
import sys
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import write_cur  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'sidepanes')
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def with_rim(shape):
    img = Image.new('RGBA', (32, 32), (0, 0, 0, 0))
    px = img.load()
    for x, y in shape:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if 0 <= x + dx < 32 and 0 <= y + dy < 32:
                    px[x + dx, y + dy] = WHITE
    for x, y in shape:
        px[x, y] = BLACK
    return img


def arrow():
    mask = Image.new('1', (32, 32), 0)
    ImageDraw.Draw(mask).polygon([(1, 1), (1, 15), (4, 12), (7, 18), (9, 17), (6, 11), (11, 11)], fill=1)
    return {(x, y) for y in range(32) for x in range(32) if mask.getpixel((x, y))}


def cell(shape, left, top, size):
    for i in range(size + 1):
        shape.add((left + i, top))
        shape.add((left + i, top + size))
        shape.add((left, top + i))
        shape.add((left + size, top + i))


def cursor(several, copy):
    shape = arrow()
    if several:
        cell(shape, 16, 14, 9)
        cell(shape, 13, 17, 9)
    else:
        cell(shape, 13, 17, 9)
    if copy:
        for i in range(-3, 4):
            shape.add((27 + i, 27))
            shape.add((27, 27 + i))
    return with_rim(shape)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, several, copy in (('move1', False, False), ('copy1', False, True),
                                ('copyn', True, True), ('moven', True, False)):
        write_cur(os.path.join(OUT, name + '.cur'), cursor(several, copy), 0, 0)


if __name__ == '__main__':
    main()
