#!/usr/bin/python3
"""Draws the colour bar's cursors into resources/images/colorinput/.

Run from the project root: /usr/bin/python3 scripts/make_colorbar_cursors.py
knob.cur: a left-right double arrow over a slider's knob, hot spot in its centre (16, 16).
item.cur: an arrow with a small colour cell below it, over the cells of the colour grid, hot
spot at the arrow's tip (0, 0). Both black with a white rim so that they show on every colour.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import write_cur  # noqa: E402
from cursor_shapes import WHITE, arrow, cell, with_rim  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'colorinput')


def knob_cursor():
    shape = set()
    for x in range(5, 28):   # the shaft
        shape.add((x, 16))
    for i in range(1, 6):    # the two heads, tips at x 5 and 27
        for y in (16 - i, 16 + i):
            shape.add((5 + i, y))
            shape.add((27 - i, y))
    for y in range(11, 22):  # the knob's edges the arrows leave from
        shape.add((15, y))
        shape.add((17, y))
    return with_rim(shape)


def item_cursor():
    # a plain arrow with a cell outline below right of it
    shape = arrow()
    cell(shape, 14, 14, 12)
    img = with_rim(shape)
    px = img.load()
    # the cell's inside is white, so it reads as a colour cell
    for y in range(15, 26):
        for x in range(15, 26):
            px[x, y] = WHITE
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    write_cur(os.path.join(OUT, 'knob.cur'), knob_cursor(), 16, 16)
    write_cur(os.path.join(OUT, 'item.cur'), item_cursor(), 1, 1)


if __name__ == '__main__':
    main()
