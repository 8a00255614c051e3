#!/usr/bin/python3
"""Draws the pictures of the icon editor view into resources/images/iconview/: the 8 x 8
selection stripes (a 1-bit BMP), the 18 x 18 badge of PNG-compressed image formats and the strip
of 18 x 18 layer glyphs (hidden eye, selected mark, locked, visible eye).

Run from the project root: /usr/bin/python3 scripts/make_iconview_images.py
"""
import os
import struct
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'iconview')
SS = 4


def stripes_bmp(path):
    # diagonal stripes four pixels wide: pixel (x, y) is black when ((x + y) // 4) is even
    rows = []
    for y in range(8):
        bits = 0
        for x in range(8):
            white = ((x + y) // 4) % 2
            bits |= white << (7 - x)
        rows.append(bytes([bits, 0, 0, 0]))
    pixels = b''.join(reversed(rows))          # bottom-up rows, each padded to 4 bytes
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    header = struct.pack('<IiiHHIIiiII', 40, 8, 8, 1, 1, 0, len(pixels), 2835, 2835, 2, 2)
    offset = 14 + len(header) + len(palette)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset))
        f.write(header + palette + pixels)


def smooth(img, size):
    return img.resize(size, Image.LANCZOS)


def badge(path):
    # a rounded green tile with a small "zip" bar: the format is stored as PNG
    img = Image.new('RGBA', (18 * SS, 18 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1 * SS, 1 * SS, 17 * SS - 1, 17 * SS - 1], radius=4 * SS, fill=(40, 150, 70, 255),
                        outline=(20, 90, 40, 255), width=SS)
    d.rectangle([8 * SS, 3 * SS, 10 * SS - 1, 15 * SS - 1], fill=(255, 255, 255, 255))
    for y in range(4, 15, 2):
        d.rectangle([7 * SS if y % 4 == 0 else 10 * SS, y * SS, (8 if y % 4 == 0 else 11) * SS - 1, (y + 1) * SS - 1],
                    fill=(255, 255, 255, 255))
    smooth(img, (18, 18)).save(path)


def eye(d, ox, open_eye):
    cx, cy = ox + 9 * SS, 9 * SS
    ink = (50, 50, 50, 255)
    d.ellipse([cx - 7 * SS, cy - 4 * SS, cx + 7 * SS, cy + 4 * SS], outline=ink, width=SS)
    if open_eye:
        d.ellipse([cx - 2 * SS, cy - 2 * SS, cx + 2 * SS, cy + 2 * SS], fill=ink)
    else:
        d.line([cx - 7 * SS, cy + 6 * SS, cx + 7 * SS, cy - 6 * SS], fill=(200, 40, 40, 255), width=2 * SS)


def layer_icons(path):
    img = Image.new('RGBA', (4 * 18 * SS, 18 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    eye(d, 0, False)                                     # x 0: hidden / not selected
    ox = 18 * SS                                         # x 18: selected (a pen)
    d.polygon([(ox + 4 * SS, 14 * SS), (ox + 12 * SS, 4 * SS), (ox + 15 * SS, 7 * SS), (ox + 7 * SS, 16 * SS)],
              fill=(30, 100, 200, 255))
    ox = 36 * SS                                         # x 36: locked
    d.rectangle([ox + 4 * SS, 8 * SS, ox + 14 * SS, 16 * SS], fill=(160, 120, 30, 255))
    d.arc([ox + 6 * SS, 2 * SS, ox + 12 * SS, 12 * SS], 180, 360, fill=(160, 120, 30, 255), width=2 * SS)
    eye(d, 54 * SS, True)                                # x 54: visible
    smooth(img, (72, 18)).save(path)


def main():
    os.makedirs(OUT, exist_ok=True)
    stripes_bmp(os.path.join(OUT, 'selection_stripes.bmp'))
    badge(os.path.join(OUT, 'vistacompressed.png'))
    layer_icons(os.path.join(OUT, 'layer_icons.png'))


if __name__ == '__main__':
    main()
