#!/usr/bin/python3
"""Draws the check-mark strip of the owner-drawn menu items into resources/images/mainbar/ (three
cells: normal, disabled, highlighted; light and dark, at four display scales). The main
toolbar's pictures of the same folder are drawn by make_toolbar_images.py.

Run from the project root: /usr/bin/python3 scripts/make_mainbar_images.py
Shapes are drawn four times larger and reduced, which gives smooth edges.
"""
import os
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'mainbar')
SS = 4
CHECK_SIZES = [('', 16), ('_125', 20), ('_150', 24), ('_200', 32)]


def check_cell(size, colour):
    img = Image.new('RGBA', (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size * SS
    d.line([(s * 0.18, s * 0.52), (s * 0.42, s * 0.76), (s * 0.84, s * 0.26)], fill=colour, width=max(SS, s // 8),
           joint='curve')
    return img.resize((size, size), Image.LANCZOS)


def main():
    os.makedirs(OUT, exist_ok=True)
    for dark in (False, True):
        inks = [(230, 230, 230, 255), (120, 120, 120, 255), (255, 255, 255, 255)] if dark else \
               [(30, 30, 30, 255), (150, 150, 150, 255), (255, 255, 255, 255)]
        for suffix, size in CHECK_SIZES:
            strip = Image.new('RGBA', (3 * size, size), (0, 0, 0, 0))
            for i, ink in enumerate(inks):
                strip.paste(check_cell(size, ink), (i * size, 0))
            strip.save(os.path.join(OUT, 'checkmenu%s%s.png' % ('_dark' if dark else '', suffix)))


if __name__ == '__main__':
    main()
