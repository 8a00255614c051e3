#!/usr/bin/python3
"""Draws the icon editor's drawing-tool cursors into resources/images/drawtools/.

Run from the project root: /usr/bin/python3 scripts/make_drawtool_cursors.py
Each cursor is 32 x 32: a small cross-hair whose centre is the hot spot (the pixel the tool
acts on) and, below right of it, a sign of the tool. Black with a white rim so that they show
on every colour.
"""
import os
import sys
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import write_cur  # noqa: E402
from cursor_shapes import BLACK, WHITE, with_rim  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'drawtools')
HOT = (7, 7)


def crosshair():
    hx, hy = HOT
    s = set()
    for i in range(0, 15):
        if abs(i - hx) > 1:
            s.add((i, hy))
            s.add((hx, i))
    return s


def drawn(draw_fn):
    mask = Image.new('1', (32, 32), 0)
    draw_fn(ImageDraw.Draw(mask))
    return {(x, y) for y in range(32) for x in range(32) if mask.getpixel((x, y))}


SIGNS = {
    # 5208 selection: a dashed square
    'select': lambda d: [d.point((x, y)) for x in range(16, 30) for y in (16, 29) if x % 3 != 2] +
                        [d.point((x, y)) for y in range(16, 30) for x in (16, 29) if y % 3 != 2],
    # 5209 ellipse outline
    'ellipse': lambda d: d.ellipse((16, 18, 30, 28), outline=1),
    # 5210 filled ellipse
    'fellipse': lambda d: d.ellipse((16, 18, 30, 28), outline=1, fill=1),
    # 5211 3D frame: a square with a double bottom-right edge
    'frame3d': lambda d: (d.rectangle((16, 16, 29, 29), outline=1), d.line((18, 28, 28, 28), fill=1),
                          d.line((28, 18, 28, 28), fill=1)),
    # 5213 colour picker: a dropper
    'picker': lambda d: (d.line((17, 17, 27, 27), fill=1, width=3), d.ellipse((25, 25, 30, 30), fill=1)),
    # 5214 colour replacer: two overlapping squares
    'replacer': lambda d: (d.rectangle((16, 16, 24, 24), outline=1), d.rectangle((21, 21, 29, 29), fill=1)),
    # 5215 pencil
    'pencil': lambda d: (d.line((17, 17, 29, 29), fill=1, width=2), d.line((16, 16, 18, 16), fill=1)),
    # 5216 brush: a round tip on a handle
    'brush': lambda d: (d.ellipse((16, 16, 22, 22), fill=1), d.line((21, 21, 29, 29), fill=1, width=2)),
    # 5217 flood fill: a tilted bucket
    'fill': lambda d: (d.polygon([(16, 22), (22, 16), (29, 23), (23, 29)], outline=1), d.line((17, 23, 17, 29), fill=1)),
    # 5218 rectangle outline
    'rect': lambda d: d.rectangle((16, 18, 29, 28), outline=1),
    # 5219 filled rectangle
    'frect': lambda d: d.rectangle((16, 18, 29, 28), outline=1, fill=1),
    # 5220 line
    'line': lambda d: d.line((16, 29, 29, 16), fill=1),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, sign in SIGNS.items():
        write_cur(os.path.join(OUT, name + '.cur'), with_rim(crosshair() | drawn(sign)), HOT[0], HOT[1])


if __name__ == '__main__':
    main()
