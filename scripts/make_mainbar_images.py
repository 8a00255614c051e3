#!/usr/bin/python3
"""Draws the pictures of the main window's cool bar and menus into resources/images/mainbar/:
the main toolbar's image strips (29 images; normal, hot and disabled, light and dark, at four
display scales) and the check-mark strip of the owner-drawn menu items (three cells: normal,
disabled, highlighted; light and dark, at four display scales).

Run from the project root: /usr/bin/python3 scripts/make_mainbar_images.py
Each toolbar image is a rounded tile in a colour of its own with a simple white glyph; the hot
set is lighter, the disabled set grey and half transparent. Shapes are drawn four times larger
and reduced, which gives smooth edges.
"""
import colorsys
import os
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'mainbar')
SS = 4
COUNT = 29
TOOLBAR_SIZES = [('', 24), ('_125', 30), ('_150', 32), ('_200', 48)]
CHECK_SIZES = [('', 16), ('_125', 20), ('_150', 24), ('_200', 32)]


def glyph(d, n, x0, y0, w, h, ink):
    cx, cy = x0 + w / 2, y0 + h / 2
    r = min(w, h) * 0.26
    lw = max(SS, int(min(w, h) / 8))
    kind = n % 8
    if kind == 0:
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=ink)
    elif kind == 1:
        d.rectangle([cx - r, cy - r, cx + r, cy + r], outline=ink, width=lw)
    elif kind == 2:
        d.polygon([(cx, cy - r), (cx + r, cy + r), (cx - r, cy + r)], fill=ink)
    elif kind == 3:
        d.line([(cx - r, cy), (cx + r, cy)], fill=ink, width=lw)
        d.line([(cx, cy - r), (cx, cy + r)], fill=ink, width=lw)
    elif kind == 4:
        d.line([(cx - r, cy - r), (cx + r, cy + r)], fill=ink, width=lw)
        d.line([(cx - r, cy + r), (cx + r, cy - r)], fill=ink, width=lw)
    elif kind == 5:
        d.ellipse([cx - r, cy - r, cx + r, cy + r], outline=ink, width=lw)
    elif kind == 6:
        d.polygon([(cx - r, cy - r), (cx + r, cy), (cx - r, cy + r)], fill=ink)
    else:
        d.polygon([(cx + r, cy - r), (cx - r, cy), (cx + r, cy + r)], fill=ink)


def toolbar_picture(n, size, state, dark):
    img = Image.new('RGBA', (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    hue = (n * 0.173) % 1.0
    sat, val = (0.35, 1.0) if state == 'hot' else (0.6, 0.85)
    r, g, b = colorsys.hsv_to_rgb(hue, sat, val)
    tile = (int(r * 255), int(g * 255), int(b * 255), 255)
    edge = (200, 200, 200, 255) if dark else (60, 60, 60, 255)
    m = 2 * SS
    d.rounded_rectangle([m, m, size * SS - m - 1, size * SS - m - 1], radius=4 * SS, fill=tile, outline=edge,
                        width=SS)
    glyph(d, n, m, m, size * SS - 2 * m, size * SS - 2 * m, (255, 255, 255, 255))
    img = img.resize((size, size), Image.LANCZOS)
    if state == 'disabled':
        grey = img.convert('LA').convert('RGBA')
        alpha = grey.getchannel('A').point(lambda a: a // 2)
        grey.putalpha(alpha)
        img = grey
    return img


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
        for state in ('normal', 'hot', 'disabled'):
            for suffix, size in TOOLBAR_SIZES:
                strip = Image.new('RGBA', (COUNT * size, size), (0, 0, 0, 0))
                for n in range(COUNT):
                    strip.paste(toolbar_picture(n, size, state, dark), (n * size, 0))
                name = 'main_toolbar_%s%s%s.png' % ('dark_' if dark else '', state, suffix)
                strip.save(os.path.join(OUT, name))
        inks = [(230, 230, 230, 255), (120, 120, 120, 255), (255, 255, 255, 255)] if dark else \
               [(30, 30, 30, 255), (150, 150, 150, 255), (255, 255, 255, 255)]
        for suffix, size in CHECK_SIZES:
            strip = Image.new('RGBA', (3 * size, size), (0, 0, 0, 0))
            for i, ink in enumerate(inks):
                strip.paste(check_cell(size, ink), (i * size, 0))
            strip.save(os.path.join(OUT, 'checkmenu%s%s.png' % ('_dark' if dark else '', suffix)))


if __name__ == '__main__':
    main()
