#!/usr/bin/python3
"""Draws the installer's pictures into installer/images/: the program icon (16 and 32 pixels at
8 and 32 bits, 48 pixels at 32 bits), the small icon (16 pixels at 8 and 32 bits) and the
48 x 48 24-bit picture at the top right of the wizard's pages.

Run from the project root: /usr/bin/python3 scripts/make_installer_images.py
The picture is an open box with three icon tiles rising out of it, drawn four times larger and
reduced, which gives smooth edges.
"""
import os
import struct
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'installer', 'images')
SS = 4


def draw_box(size):
    """The box and its tiles on a transparent square of the given size."""
    big = size * SS
    img = Image.new('RGBA', (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = big / 48.0  # drawing units: the picture is laid out on a 48 x 48 grid

    def box(x0, y0, x1, y1):
        return [x0 * u, y0 * u, x1 * u, y1 * u]

    def poly(points):
        return [(x * u, y * u) for x, y in points]

    # three tiles, back to front, each a rounded square with a light top edge
    tiles = [((6, 5, 22, 21), (52, 120, 220)), ((17, 2, 33, 18), (235, 160, 30)), ((27, 7, 43, 23), (40, 170, 90))]
    for (x0, y0, x1, y1), colour in tiles:
        dark = tuple(int(c * 0.65) for c in colour)
        d.rounded_rectangle(box(x0, y0, x1, y1), radius=3 * u, fill=colour + (255,), outline=dark + (255,), width=max(1, int(u)))
        d.rounded_rectangle(box(x0 + 3, y0 + 3, x1 - 3, y1 - 3), radius=2 * u, fill=(255, 255, 255, 90))
    # the box: back flap, front, side shading and the front flap folded down
    d.polygon(poly([(4, 22), (44, 22), (40, 27), (8, 27)]), fill=(150, 95, 45, 255))
    d.polygon(poly([(8, 27), (40, 27), (40, 45), (8, 45)]), fill=(205, 145, 80, 255), outline=(120, 75, 35, 255))
    d.polygon(poly([(40, 27), (44, 22), (44, 40), (40, 45)]), fill=(170, 112, 58, 255), outline=(120, 75, 35, 255))
    d.polygon(poly([(8, 27), (40, 27), (36, 33), (3, 33)]), fill=(225, 170, 105, 255), outline=(120, 75, 35, 255))
    # a downward arrow on the front: into the computer
    d.polygon(poly([(21, 35), (27, 35), (27, 39), (30, 39), (24, 44), (18, 39), (21, 39)]), fill=(255, 255, 255, 230))
    return img.resize((size, size), Image.LANCZOS)


def dib32(img):
    w, h = img.size
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = img.getpixel((x, y))
            rows.append(struct.pack('BBBB', b, g, r, a))
    return header + b''.join(rows) + and_mask(img)


def and_mask(img):
    w, h = img.size
    stride = ((w + 31) // 32) * 4
    out = b''
    for y in range(h - 1, -1, -1):
        bits = 0
        row = bytearray(stride)
        for x in range(w):
            if img.getpixel((x, y))[3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        out += bytes(row)
    return out


def dib8(img):
    """256 colours over a palette taken from the picture; transparent pixels by the mask."""
    w, h = img.size
    flat = Image.new('RGB', (w, h), (0, 0, 0))
    flat.paste(img, mask=img.split()[3])
    pal_img = flat.quantize(colors=256)
    palette = pal_img.getpalette()[:768]
    palette += [0] * (768 - len(palette))
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    table = b''.join(struct.pack('BBBB', palette[i * 3 + 2], palette[i * 3 + 1], palette[i * 3], 0) for i in range(256))
    stride = (w + 3) & ~3
    rows = b''
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            row[x] = pal_img.getpixel((x, y)) if img.getpixel((x, y))[3] >= 128 else 0
        rows += bytes(row)
    # pixels under the mask must be black so that they show the background
    return header + table + rows + and_mask(img)


def write_ico(path, entries):
    """entries: (size, bits, image bytes)"""
    out = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    data = b''
    for size, bits, blob in entries:
        colours = 0 if bits >= 8 else 1 << bits
        out += struct.pack('<BBBBHHII', size % 256, size % 256, colours, 0, 1, bits, len(blob), offset + len(data))
        data += blob
    with open(path, 'wb') as f:
        f.write(out + data)


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {s: draw_box(s) for s in (16, 32, 48)}
    write_ico(os.path.join(OUT, 'IclSetup.ico'), [
        (16, 8, dib8(pictures[16])), (32, 8, dib8(pictures[32])),
        (16, 32, dib32(pictures[16])), (32, 32, dib32(pictures[32])), (48, 32, dib32(pictures[48]))])
    write_ico(os.path.join(OUT, 'IclSetupSmall.ico'), [(16, 8, dib8(pictures[16])), (16, 32, dib32(pictures[16]))])
    # the page picture: 24 bits over the white header band
    page = Image.new('RGB', (48, 48), (255, 255, 255))
    page.paste(pictures[48], mask=pictures[48].split()[3])
    page.save(os.path.join(OUT, 'HeaderPicture.bmp'))


if __name__ == '__main__':
    main()
