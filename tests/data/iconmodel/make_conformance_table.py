#!/usr/bin/python3
"""Writes conformance.tsv: the pixels an independent decoder (Pillow, from Debian's python3-pil)
finds in every ICO and CUR file of the corpus, for the icon reader's conformance test.

Run with Debian's Python (it has Pillow):  /usr/bin/python3 make_conformance_table.py
One row per directory entry: file, entry index, width, height, hash of the pixels (FNV-1a 64
over red, green, blue, alpha bytes, top row first); files Pillow cannot decode get one row with
"fail". Before hashing, the pixels are changed where the program's icon reader decodes
differently by design:
  - images below 32 bits: pixels whose AND bit is set are 192,192,192 with alpha 0;
  - 1-bit images: white where the bit is 1 and black where it is 0, whatever the colour table;
  - PNG images: fully transparent pixels are 0,0,0,0 (a gAMA chunk would change pixels too;
    the script stops when it meets one, so the table never holds a guess).
The reader ignores the directory's size, bit-count and type fields and trusts the records'
own headers; Pillow uses them. So each file is handed to Pillow with those fields made to
agree with the records (a cursor becomes an icon, the bit count and byte count of a bitmap
entry are taken from its header). Pillow's own cursor reader ignores the AND mask, so cursors
go through its icon reader.
"""
import io
import os
import struct
import sys

from PIL import Image, IcoImagePlugin

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.normpath(os.path.join(HERE, '..', 'corpus'))
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


def fnv1a64(data):
    h = 0xcbf29ce484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def png_has_gamma(png):
    pos, gama, srgb = 8, False, False
    while pos + 8 <= len(png):
        length, kind = struct.unpack('>I4s', png[pos:pos + 8])
        gama |= kind == b'gAMA'
        srgb |= kind == b'sRGB'
        pos += 12 + length
    return gama and not srgb


def normalised(data):
    """The file with type, bit counts and byte counts agreeing with the records."""
    out = bytearray(data)
    struct.pack_into('<H', out, 2, 1)
    count = struct.unpack_from('<H', data, 4)[0]
    entries = []
    for i in range(count):
        size, offset = struct.unpack_from('<II', data, 6 + 16 * i + 8)
        record = data[offset:offset + 40]
        if record[:8] == PNG_SIGNATURE:
            entries.append(('png', None))
            continue
        hsize, width, height2, planes, bits, comp, _, _, _, used, _ = struct.unpack('<IiiHHIIiiII', record)
        height = height2 // 2
        table = used if used or bits > 8 else 1 << bits
        xor_stride = (width * bits + 31) // 32 * 4
        and_stride = (width + 31) // 32 * 4
        struct.pack_into('<HHI', out, 6 + 16 * i + 4, 1, bits,
                         40 + 4 * table + height * (xor_stride + and_stride))
        entries.append(('bmp', (bits, offset + 40, table)))
    return bytes(out), entries


def expected_pixels(frame, kind, info, data):
    rgba = bytearray(frame.convert('RGBA').tobytes())
    if kind == 'png':
        for p in range(0, len(rgba), 4):
            if rgba[p + 3] == 0:
                rgba[p:p + 4] = b'\0\0\0\0'
        return rgba
    bits, table_pos, _ = info
    if bits == 1:
        zero = tuple(reversed(data[table_pos:table_pos + 3]))      # table entries as red, green, blue
        one = tuple(reversed(data[table_pos + 4:table_pos + 7]))
        for p in range(0, len(rgba), 4):
            colour = tuple(rgba[p:p + 3])
            if one != zero:
                v = 255 if colour == one else 0
                rgba[p:p + 3] = bytes((v, v, v))
    if bits < 32:
        for p in range(0, len(rgba), 4):
            if rgba[p + 3] == 0:
                rgba[p:p + 4] = b'\xc0\xc0\xc0\0'
    return rgba


def rows_for(rel):
    data = open(os.path.join(CORPUS, rel), 'rb').read()
    try:
        fixed, entries = normalised(data)
        ico = IcoImagePlugin.IcoFile(io.BytesIO(fixed))
        rows = []
        for i, (kind, info) in enumerate(entries):
            if kind == 'png':
                offset = struct.unpack_from('<I', data, 6 + 16 * i + 12)[0]
                size = struct.unpack_from('<I', data, 6 + 16 * i + 8)[0]
                if png_has_gamma(data[offset:offset + size]):
                    sys.exit('%s: a PNG with gAMA needs its expected pixels worked out by hand' % rel)
            # Pillow keeps its entries sorted by size and depth: find this entry by its offset
            offset = struct.unpack_from('<I', data, 6 + 16 * i + 12)[0]
            frame = ico.frame([e['offset'] for e in ico.entry].index(offset))
            pixels = expected_pixels(frame, kind, info, data)
            rows.append('%s\t%d\t%d\t%d\t%016x' % (rel, i, frame.size[0], frame.size[1], fnv1a64(pixels)))
        if not rows:
            raise ValueError('no images')
        return rows
    except Exception as e:  # Pillow refuses the file: the reader must refuse it too
        return ['%s\t-\t-\t-\tfail\t# %s' % (rel, str(e).splitlines()[0][:80])]


def main():
    rows = []
    for folder in ('ico', 'cur'):
        for name in sorted(os.listdir(os.path.join(CORPUS, folder))):
            rows += rows_for(folder + '/' + name)
    with open(os.path.join(HERE, 'conformance.tsv'), 'w') as out:
        out.write('# file\tentry\twidth\theight\tfnv1a64 (made by make_conformance_table.py with Pillow %s)\n'
                  % Image.__version__)
        out.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
