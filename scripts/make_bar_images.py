#!/usr/bin/python3
"""Draws the status-bar pane images (and their 16-colour fallback bitmap) and the half-size badge
of the preview bar into resources/images/bars/. The toolbar and menu pictures of the same folder
are drawn by make_toolbar_images.py.

Run from the project root: /usr/bin/python3 scripts/make_bar_images.py
Shapes are drawn four times larger and reduced, which gives smooth edges.
"""
import os
import struct
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'bars')
SS = 4
STATUS_SIZES = [('', 13), ('_125', 16), ('_150', 19), ('_200', 26)]
INK = (70, 70, 70, 255)
BLUE = (30, 110, 200, 255)


def status_picture(n, size, ink=INK, accent=BLUE):
    """Pane image n: 0 pointer, 1 selection, 2 magnifier, 3 modified mark, 4 page, 5 clock."""
    S = size * SS
    img = Image.new('RGBA', (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = S / 13.0
    lw = max(SS, int(1.2 * u))
    if n == 0:
        d.polygon([(3 * u, 1 * u), (3 * u, 11 * u), (5.5 * u, 8.5 * u), (7.5 * u, 12 * u), (9 * u, 11.2 * u),
                   (7.2 * u, 7.8 * u), (10.5 * u, 7.8 * u)], fill=(255, 255, 255, 255), outline=ink, width=lw)
    elif n == 1:
        for i in range(0, 11, 2):
            d.line([(1 * u + i * u, 1.5 * u), (2 * u + i * u, 1.5 * u)], fill=ink, width=lw)
            d.line([(1 * u + i * u, 11.5 * u), (2 * u + i * u, 11.5 * u)], fill=ink, width=lw)
            d.line([(1.5 * u, 1 * u + i * u), (1.5 * u, 2 * u + i * u)], fill=ink, width=lw)
            d.line([(11.5 * u, 1 * u + i * u), (11.5 * u, 2 * u + i * u)], fill=ink, width=lw)
        d.rectangle([4 * u, 4 * u, 9 * u, 9 * u], fill=accent)
    elif n == 2:
        d.ellipse([1 * u, 1 * u, 8.5 * u, 8.5 * u], outline=ink, width=int(1.5 * u))
        d.line([(7.5 * u, 7.5 * u), (12 * u, 12 * u)], fill=ink, width=int(2.2 * u))
    elif n == 3:
        d.polygon([(2 * u, 11 * u), (3 * u, 8 * u), (9.5 * u, 1.5 * u), (11.5 * u, 3.5 * u), (5 * u, 10 * u)],
                  fill=(240, 170, 40, 255), outline=ink, width=lw)
    elif n == 4:
        d.polygon([(2.5 * u, 1 * u), (8 * u, 1 * u), (10.5 * u, 3.5 * u), (10.5 * u, 12 * u), (2.5 * u, 12 * u)],
                  fill=(255, 255, 255, 255), outline=ink, width=lw)
    else:
        d.ellipse([1 * u, 1 * u, 12 * u, 12 * u], fill=(255, 255, 255, 255), outline=ink, width=lw)
        d.line([(6.5 * u, 6.5 * u), (6.5 * u, 3 * u)], fill=ink, width=lw)
        d.line([(6.5 * u, 6.5 * u), (9 * u, 6.5 * u)], fill=ink, width=lw)
    return img.resize((size, size), Image.LANCZOS)


def write_bmp4(path, img, palette):
    """A 4-bit bottom-up BMP of an RGB image whose colours are all in the 16-entry palette."""
    w, h = img.size
    index = {c: i for i, c in enumerate(palette)}
    stride = ((w * 4 + 31) // 32) * 4
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            v = index[img.getpixel((x, y))]
            row[x // 2] |= v << 4 if x % 2 == 0 else v
        rows.append(bytes(row))
    bits = b''.join(rows)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    off = 14 + 40 + len(pal)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', off + len(bits), 0, 0, off))
        f.write(struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, len(bits), 2835, 2835, 16, 0))
        f.write(pal + bits)


def status_fallback():
    """Six 13 x 13 images on the classic button grey, in the 16 standard colours."""
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
               (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
               (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    strip = Image.new('RGB', (78, 13), (192, 192, 192))
    for n in range(6):
        pic = status_picture(n, 13, ink=(0, 0, 0, 255), accent=(0, 0, 128, 255))
        for y in range(13):
            for x in range(13):
                r, g, b, a = pic.getpixel((x, y))
                if a < 128:
                    continue
                # the nearest of the 16 colours
                c = min(palette, key=lambda p: (p[0] - r) ** 2 + (p[1] - g) ** 2 + (p[2] - b) ** 2)
                strip.putpixel((n * 13 + x, y), c)
    write_bmp4(os.path.join(OUT, 'statusbar_fallback.bmp'), strip, palette)


def half_size_badge():
    """A 28 x 14 rounded label reading 50%."""
    img = Image.new('RGBA', (28 * SS, 14 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 28 * SS - 1, 14 * SS - 1], radius=4 * SS, fill=(40, 40, 40, 200))
    white = (255, 255, 255, 255)
    w = int(1.4 * SS)
    # "5"
    d.line([(7 * SS, 3 * SS), (4 * SS, 3 * SS), (4 * SS, 6.5 * SS), (6 * SS, 6.5 * SS)], fill=white, width=w)
    d.arc([4 * SS, 6 * SS, 8 * SS, 11 * SS], 270, 150, fill=white, width=w)
    # "0"
    d.ellipse([9.5 * SS, 3 * SS, 13.5 * SS, 11 * SS], outline=white, width=w)
    # "%"
    d.ellipse([16 * SS, 3 * SS, 18.5 * SS, 5.5 * SS], outline=white, width=w)
    d.ellipse([21.5 * SS, 8.5 * SS, 24 * SS, 11 * SS], outline=white, width=w)
    d.line([(23.5 * SS, 3 * SS), (16.5 * SS, 11 * SS)], fill=white, width=w)
    img.resize((28, 14), Image.LANCZOS).save(os.path.join(OUT, '50percents.png'))


def main():
    os.makedirs(OUT, exist_ok=True)
    for suffix, size in STATUS_SIZES:
        strip = Image.new('RGBA', (6 * size, size), (0, 0, 0, 0))
        for n in range(6):
            strip.paste(status_picture(n, size), (n * size, 0))
        strip.save(os.path.join(OUT, 'statusbar%s.png' % suffix))
    status_fallback()
    half_size_badge()


if __name__ == '__main__':
    main()
