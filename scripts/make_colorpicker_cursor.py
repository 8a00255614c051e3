#!/usr/bin/python3
"""Draws the colour-field cursor into resources/images/colorpicker/colorfield.cur.

Run from the project root: /usr/bin/python3 scripts/make_colorpicker_cursor.py
A 32 x 32 ring, black with a white rim on both sides so that it shows on every colour, with the
hot spot in its centre (16, 16).
"""
import os
import sys
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skin_images import write_cur  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'colorpicker')


def ring_cursor():
    img = Image.new('RGBA', (32, 32), (0, 0, 0, 0))
    px = img.load()
    cx = cy = 16
    for y in range(32):
        for x in range(32):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if 4.0 <= d < 5.5:
                px[x, y] = (0, 0, 0, 255)
            elif 3.0 <= d < 4.0 or 5.5 <= d < 6.5:
                px[x, y] = (255, 255, 255, 255)
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    write_cur(os.path.join(OUT, 'colorfield.cur'), ring_cursor(), 16, 16)


if __name__ == '__main__':
    main()
