#!/usr/bin/python3
"""Draws the file-kind pictures of the program's lists and document windows into
resources/images/mainwin/: icons 101 to 119, 121 and 122, each at 16 x 16 and 32 x 32 with
alpha. A picture is a sheet of paper with a folded corner and a coloured band carrying a mark
of the kind, so that the kinds are told apart in lists; 115, the picture of a folder, is a
folder.

Run from the project root: /usr/bin/python3 scripts/make_filekind_icons.py
"""
import colorsys
import io
import os
import struct
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'mainwin')
SS = 4
# id: (hue, mark)
KINDS = {
    101: (0.58, 'square'), 102: (0.08, 'arrow'), 103: (0.12, 'arrows'), 104: (0.33, 'grid'),
    105: (0.0, 'gear'), 106: (0.75, 'gear'), 107: (0.9, 'gear'), 108: (0.45, 'screen'),
    109: (0.52, 'mountain'), 110: (0.14, 'folder'), 111: (0.62, 'lens'), 112: (0.02, 'globe'),
    113: (0.0, 'apple'), 114: (0.66, 'square'), 115: (None, 'folder'), 116: (0.28, 'curve'),
    117: (0.4, 'lines'), 118: (0.95, 'dots'), 119: (0.55, 'box'), 121: (0.36, 'strip'),
    122: (0.28, 'curve'),
}


def draw_folder(size):
    s = size * SS
    img = Image.new('RGBA', (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    edge = (150, 110, 20, 255)
    d.rectangle([s * 0.06, s * 0.18, s * 0.45, s * 0.34], fill=(230, 180, 60, 255), outline=edge)
    d.rectangle([s * 0.06, s * 0.28, s * 0.94, s * 0.86], fill=(245, 200, 80, 255), outline=edge)
    d.rectangle([s * 0.06, s * 0.40, s * 0.94, s * 0.86], fill=(252, 215, 100, 255), outline=edge)
    return img.resize((size, size), Image.LANCZOS)


def draw(size, hue, mark):
    if mark == 'folder' and hue is None:
        return draw_folder(size)
    s = size * SS
    img = Image.new('RGBA', (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = s * 0.08
    fold = s * 0.28
    paper = [(m + s * 0.06, m), (s - m - fold, m), (s - m, m + fold), (s - m, s - m), (m + s * 0.06, s - m)]
    d.polygon(paper, fill=(252, 252, 252, 255), outline=(120, 120, 120, 255))
    d.polygon([(s - m - fold, m), (s - m - fold, m + fold), (s - m, m + fold)], fill=(210, 210, 210, 255),
              outline=(120, 120, 120, 255))
    r, g, b = [int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.75, 0.85)]
    band = [m + s * 0.12, s * 0.42, s - m - s * 0.06, s - m - s * 0.06]
    d.rectangle(band, fill=(r, g, b, 255))
    ink = (255, 255, 255, 255)
    x0, y0, x1, y1 = band
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    w = (y1 - y0) * 0.32
    lw = max(SS, int(s / 14))
    if mark == 'square':
        d.rectangle([cx - w, cy - w, cx + w, cy + w], outline=ink, width=lw)
    elif mark == 'arrow':
        d.polygon([(cx - w, cy - w), (cx + w, cy), (cx - w * 0.2, cy + w * 0.2), (cx, cy + w)], fill=ink)
    elif mark == 'arrows':
        d.line([(cx - w, cy), (cx + w, cy)], fill=ink, width=lw)
        d.line([(cx, cy - w), (cx, cy + w)], fill=ink, width=lw)
    elif mark == 'grid':
        for i in (-1, 1):
            for j in (-1, 1):
                d.rectangle([cx + i * w * 0.15 + min(0, i) * w * 0.8, cy + j * w * 0.15 + min(0, j) * w * 0.8,
                             cx + i * w * 0.15 + max(0, i) * w * 0.8, cy + j * w * 0.15 + max(0, j) * w * 0.8], fill=ink)
    elif mark == 'gear':
        d.ellipse([cx - w, cy - w, cx + w, cy + w], outline=ink, width=lw)
        d.ellipse([cx - w * 0.3, cy - w * 0.3, cx + w * 0.3, cy + w * 0.3], fill=ink)
    elif mark == 'screen':
        d.rectangle([cx - w * 1.3, cy - w, cx + w * 1.3, cy + w * 0.6], outline=ink, width=lw)
    elif mark == 'mountain':
        d.polygon([(cx - w * 1.4, cy + w), (cx - w * 0.3, cy - w), (cx + w * 0.4, cy + w * 0.2),
                   (cx + w * 0.8, cy - w * 0.3), (cx + w * 1.4, cy + w)], fill=ink)
    elif mark == 'folder':
        d.rectangle([cx - w * 1.3, cy - w * 0.6, cx + w * 1.3, cy + w], fill=ink)
        d.rectangle([cx - w * 1.3, cy - w, cx - w * 0.2, cy - w * 0.5], fill=ink)
    elif mark == 'lens':
        d.ellipse([cx - w, cy - w, cx + w * 0.4, cy + w * 0.4], outline=ink, width=lw)
        d.line([(cx + w * 0.3, cy + w * 0.3), (cx + w, cy + w)], fill=ink, width=lw)
    elif mark == 'globe':
        d.ellipse([cx - w, cy - w, cx + w, cy + w], outline=ink, width=lw)
        d.line([(cx - w, cy), (cx + w, cy)], fill=ink, width=lw)
    elif mark == 'apple':
        d.ellipse([cx - w, cy - w * 0.7, cx + w, cy + w], fill=ink)
        d.line([(cx, cy - w * 0.7), (cx + w * 0.4, cy - w * 1.2)], fill=ink, width=lw)
    elif mark == 'box':
        d.rectangle([cx - w, cy - w * 0.6, cx + w, cy + w], fill=ink)
        d.line([(cx - w, cy - w * 0.6), (cx, cy - w * 1.1), (cx + w, cy - w * 0.6)], fill=ink, width=lw)
    elif mark == 'curve':
        d.arc([cx - w * 1.4, cy - w, cx + w * 1.4, cy + w * 2.4], 200, 340, fill=ink, width=lw)
    elif mark == 'lines':
        for k in (-1, 0, 1):
            d.line([(cx - w * 1.2, cy + k * w * 0.7), (cx + w * 1.2, cy + k * w * 0.7)], fill=ink, width=lw)
    elif mark == 'dots':
        for k in (-1, 0, 1):
            d.ellipse([cx + k * w - w * 0.3, cy - w * 0.3, cx + k * w + w * 0.3, cy + w * 0.3], fill=ink)
    elif mark == 'strip':
        for k in (-1, 0, 1):
            d.rectangle([cx + k * w * 0.9 - w * 0.35, cy - w * 0.45, cx + k * w * 0.9 + w * 0.35, cy + w * 0.45],
                        fill=ink)
    return img.resize((size, size), Image.LANCZOS)


def ico_image(img):
    """A 32-bit BMP image record of an icon (colour rows bottom-up, then the AND mask)."""
    w, h = img.size
    px = img.load()
    rows = b''
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = px[x, y]
            rows += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = b''
    for y in range(h - 1, -1, -1):
        bits = bytearray(mask_stride)
        for x in range(w):
            if px[x, y][3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    return header + rows + mask


def write_ico(path, images):
    records = [ico_image(i) for i in images]
    out = struct.pack('<HHH', 0, 1, len(records))
    offset = 6 + 16 * len(records)
    for img, rec in zip(images, records):
        w, h = img.size
        out += struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, 1, 32, len(rec), offset)
        offset += len(rec)
    with open(path, 'wb') as f:
        f.write(out + b''.join(records))


def main():
    os.makedirs(OUT, exist_ok=True)
    for ident, (hue, mark) in KINDS.items():
        write_ico(os.path.join(OUT, 'kind%d.ico' % ident), [draw(16, hue, mark), draw(32, hue, mark)])


if __name__ == '__main__':
    main()
