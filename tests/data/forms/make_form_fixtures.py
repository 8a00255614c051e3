#!/usr/bin/python3
"""Writes small files in the forms other programs commonly write, with the pixels each must
decode to (run from this folder; only the standard library is needed).

expected.tsv has one row per decoded picture: file, picture number (in the reader's order),
width, height and the FNV-1a 64 hash of its red, green, blue and alpha bytes, top row first;
"fail" in place of the size marks a file that must be refused. Pixels of icon images below 32
bits whose AND bit is set decode as 192,192,192 with alpha 0."""
import struct
import zlib

ROWS = []


def fnv1a64(data):
    h = 0xcbf29ce484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def expect(name, index, width, height, rgba):
    assert len(rgba) == width * height * 4
    ROWS.append('%s\t%d\t%d\t%d\t%016x' % (name, index, width, height, fnv1a64(rgba)))


def expect_failure(name):
    ROWS.append('%s\t-\t-\t-\tfail' % name)


def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_rgba(width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a), y from the top."""
    raw = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    ihdr = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def rgba_of(width, height, pixel):
    return b''.join(bytes(pixel(x, y)) for y in range(height) for x in range(width))


# ---------------------------------------------------------------------------------------------
# BMP: rows stored top row first (negative height), and RLE8 data whose size field is 0

PALETTE = [(i * 37 & 255, i * 91 & 255, 255 - i * 13 & 255) for i in range(16)]   # (r, g, b)


def bmp(width, height, bits, rows_top_first, palette=(), compression=0, size_image=None, top_down=False):
    table = b''.join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    data = b''.join(rows_top_first if top_down else reversed(rows_top_first)) if compression == 0 else rows_top_first
    if size_image is None:
        size_image = len(data)
    offset = 14 + 40 + len(table)
    head = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, -height if top_down else height, 1, bits, compression, size_image,
                       2835, 2835, len(palette), 0)
    return head + info + table + data


def index_at(x, y):
    return (x * 3 + y * 5) % 16


def bmp_fixtures():
    w, h = 7, 5
    rows8 = [bytes(index_at(x, y) for x in range(w)) + b'\0' for y in range(h)]
    rows24 = [b''.join(bytes((x * 30, y * 50, 200)) for x in range(w)) + b'\0' * 3 for y in range(h)]
    palette_rgba = rgba_of(w, h, lambda x, y: PALETTE[index_at(x, y)] + (255,))
    write('topdown8.bmp', bmp(w, h, 8, rows8, PALETTE, top_down=True))
    expect('topdown8.bmp', 0, w, h, palette_rgba)
    write('topdown24.bmp', bmp(w, h, 24, rows24, top_down=True))
    expect('topdown24.bmp', 0, w, h, rgba_of(w, h, lambda x, y: (200, y * 50, x * 30, 255)))
    # RLE8 of the same picture: every row a literal run of its first six pixels (padded), then a
    # run of the last; bottom row first
    rle = b''
    for y in reversed(range(h)):
        row = rows8[y]
        rle += bytes((0, 6)) + row[:6] + bytes((1, row[6])) + b'\0\0'
    rle += b'\0\1'
    write('rle8_size0.bmp', bmp(w, h, 8, rle, PALETTE, compression=1, size_image=0))
    expect('rle8_size0.bmp', 0, w, h, palette_rgba)
    # top-down RLE is no legal form
    write('rle8_topdown.bmp', bmp(w, h, 8, rle, PALETTE, compression=1, top_down=True))
    expect_failure('rle8_topdown.bmp')


# ---------------------------------------------------------------------------------------------
# ICNS: the picture elements of newer files (PNG and ARGB)

def picture(side, seed):
    """A picture with transparent corners and a few colours; (r, g, b, a) per pixel."""
    def pixel(x, y):
        if x < side // 8 and y < side // 8:
            return (0, 0, 0, 0)
        return ((x // 4 * 32 + seed * 40) & 255, (y // 4 * 32 + seed * 20) & 255, (seed * 60) & 255,
                255 if (x + y) % 5 else 128)
    return pixel


def packbits_channel(values):
    """The ICNS run-length code of one channel: runs of 3 to 130 equal bytes, literals of 1 to 128."""
    out, i, n = bytearray(), 0, len(values)
    while i < n:
        run = 1
        while i + run < n and run < 130 and values[i + run] == values[i]:
            run += 1
        if run >= 3:
            out += bytes((0x80 + run - 3, values[i]))
            i += run
            continue
        start = i
        while i < n and i - start < 128:
            if i + 2 < n and values[i] == values[i + 1] == values[i + 2]:
                break
            i += 1
        out += bytes((i - start - 1,)) + bytes(values[start:i])
    return bytes(out)


def argb(side, pixel):
    channels = [[pixel(x, y)[c] for y in range(side) for x in range(side)] for c in (3, 0, 1, 2)]
    return b'ARGB' + b''.join(packbits_channel(ch) for ch in channels)


def icns(elements):
    body = b''.join(code + struct.pack('>I', len(data) + 8) + data for code, data in elements)
    return b'icns' + struct.pack('>I', len(body) + 8) + body


def expected_icon_pixels(side, pixel):
    return rgba_of(side, side, lambda x, y: pixel(x, y) if pixel(x, y)[3] else (0, 0, 0, 0))


def icns_fixtures():
    for code, side, name in ((b'ic07', 128, 'ic07.icns'), (b'icp4', 16, 'icp4.icns'), (b'icp5', 32, 'icp5.icns')):
        pixel = picture(side, side % 7)
        write(name, icns([(code, png_rgba(side, side, pixel))]))
        expect(name, 0, side, side, expected_icon_pixels(side, pixel))
    # the elements a current Mac tool writes, in its order: each read on its own, in file order
    parts = [(b'ic12', 64, 'png'), (b'ic07', 128, 'png'), (b'ic13', 256, 'png'), (b'ic08', 256, 'png'),
             (b'ic04', 16, 'argb'), (b'ic05', 32, 'argb'), (b'ic11', 32, 'png')]
    elements = []
    for n, (code, side, form) in enumerate(parts):
        pixel = picture(side, n + 1)
        elements.append((code, png_rgba(side, side, pixel) if form == 'png' else argb(side, pixel)))
        expect('iconset.icns', n, side, side, expected_icon_pixels(side, pixel))
    write('iconset.icns', icns(elements))


# ---------------------------------------------------------------------------------------------
# NE: a 16-bit file whose expected Windows version is 0 (as display drivers leave it)

def icon_record(width, height, bits, index, transparent, table):
    """A packed icon image; index(x, y) a palette index, y from the top."""
    xor_stride = (width * bits + 31) // 32 * 4
    and_stride = (width + 31) // 32 * 4
    head = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, bits, 0, height * (xor_stride + and_stride), 0, 0,
                       0, 0)
    xor_rows, and_rows = b'', b''
    for y in reversed(range(height)):
        row, mask = bytearray(xor_stride), bytearray(and_stride)
        for x in range(width):
            if transparent(x, y):
                mask[x // 8] |= 0x80 >> (x % 8)
            v = index(x, y)
            if bits == 4:
                row[x // 2] |= v << (4 if x % 2 == 0 else 0)
            else:
                row[x // 8] |= v << (7 - x % 8)
        xor_rows += bytes(row)
        and_rows += bytes(mask)
    return bytearray(head + b''.join(bytes((b, g, r, 0)) for (r, g, b) in table) + xor_rows + and_rows)


def icon_pixels(width, height, index, transparent, colour):
    return rgba_of(width, height,
                   lambda x, y: (192, 192, 192, 0) if transparent(x, y) else colour(index(x, y)) + (255,))


def ne_fixture():
    shift = 4
    images = []
    specs = [(32, 32, 1), (16, 16, 4)]   # in the order the icon keeps its images
    for (w, h, bits) in specs:
        index = (lambda x, y: (x + 2 * y) % 16) if bits == 4 else (lambda x, y: (x // 4 + y // 4) % 2)
        transparent = lambda x, y: x == y
        table = PALETTE if bits == 4 else [(0, 0, 0), (255, 255, 255)]
        images.append(icon_record(w, h, bits, index, transparent, table))
        # a 1-bit image is black where its bit is 0 and white where it is 1
        colour = (lambda i: PALETTE[i]) if bits == 4 else (lambda i: (255, 255, 255) if i else (0, 0, 0))
        expect('version0.ne', len(images) - 1, w, h, icon_pixels(w, h, index, transparent, colour))
    group = struct.pack('<HHH', 0, 1, len(images))
    for n, (w, h, bits) in enumerate(specs):
        group += struct.pack("<BBBBHHIH", w, h, 16 if bits == 4 else 2, 0, 1, bits, (len(images[n]) + 15) // 16 * 16, n + 1)

    ne_at = 64
    table_at = 64            # from the NE header
    names = b'\x07DISPLAY\0\0\0'
    # resource table: shift, icon type (2 records), group type (1 record), end
    table_size = 2 + 8 + 12 * len(images) + 8 + 12 + 2
    names_at = table_at + table_size
    data_at = (ne_at + names_at + len(names) + 15) // 16 * 16
    blobs, offsets, at = images + [group], [], data_at
    for blob in blobs:
        offsets.append(at)
        at = (at + len(blob) + 15) // 16 * 16
    table = struct.pack('<H', shift)
    table += struct.pack('<HHI', 0x8003, len(images), 0)
    for n, blob in enumerate(images):
        table += struct.pack('<HHHHI', offsets[n] >> shift, (len(blob) + 15) >> shift, 0x1C30, 0x8001 + n, 0)
    table += struct.pack('<HHI', 0x800E, 1, 0)
    table += struct.pack('<HHHHI', offsets[-1] >> shift, (len(group) + 15) >> shift, 0x1C30, 0x8001, 0)
    table += struct.pack('<H', 0)
    assert len(table) == table_size

    header = bytearray(64)
    header[0:2] = b'NE'
    header[2] = 5                                         # linker version
    struct.pack_into('<H', header, 36, table_at)          # resource table
    struct.pack_into('<H', header, 38, names_at)          # resident-name table
    header[54] = 2                                        # Windows
    header[63] = 0                                        # expected Windows version: none given
    mz = bytearray(64)
    mz[0:2] = b'MZ'
    struct.pack_into('<H', mz, 60, ne_at)
    out = bytearray(mz + header + table + names)
    for n, blob in enumerate(blobs):
        out += b'\0' * (offsets[n] - len(out)) + bytes(blob)
    out += b'\0' * (at - len(out))   # the last resource's length counts whole units
    write('version0.ne', bytes(out))


# ---------------------------------------------------------------------------------------------
# ICO: a 256 x 256 PNG entry whose directory says 8 bits, of 125 colours close to each other

def ico_png8_fixture():
    levels = (100, 103, 106, 109, 112)
    colours = [(r, g, b) for r in levels for g in levels for b in levels]

    def pixel(x, y):
        if x < 16:
            return (0, 0, 0, 0)
        return colours[(x // 8 + (y // 8) * 32) % len(colours)] + (255,)
    data = png_rgba(256, 256, pixel)
    entry = struct.pack('<BBBBHHII', 0, 0, 0, 0, 1, 8, len(data), 6 + 16)
    write('png8.ico', struct.pack('<HHH', 0, 1, 1) + entry + data)
    expect('png8.ico', 0, 256, 256, rgba_of(256, 256, lambda x, y: (192, 192, 192, 0) if x < 16 else pixel(x, y)))


# ---------------------------------------------------------------------------------------------
# CUR: a 1-bit cursor whose colour table is white, black; a 1-bit image is black where its bit is
# 0 and white where it is 1, whatever the table says

def cur_fixture():
    w = h = 32
    arrow = lambda x, y: x <= y < 24 and x < 16
    index = lambda x, y: 1 if arrow(x, y) else 0
    transparent = lambda x, y: not arrow(x, y) and not (x == y + 1 and x < 17)
    record = icon_record(w, h, 1, index, transparent, [(255, 255, 255), (0, 0, 0)])
    struct.pack_into('<I', record, 32, 2)   # colours used
    entry = struct.pack('<BBBBHHII', w, h, 2, 0, 0, 0, len(record), 6 + 16)
    write('white_black.cur', struct.pack('<HHH', 0, 2, 1) + entry + record)
    expect('white_black.cur', 0, w, h,
           icon_pixels(w, h, index, transparent, lambda i: (255, 255, 255) if i else (0, 0, 0)))


# ---------------------------------------------------------------------------------------------
# PSD: a merged picture with alpha (negative layer count), and a 16-bit document

def psd(width, height, channels, depth, planes, layer_section=b''):
    head = b'8BPS' + struct.pack('>H6xHIIHH', 1, channels, height, width, depth, 3)
    section = struct.pack('>I', len(layer_section)) + layer_section
    return head + struct.pack('>I', 0) + struct.pack('>I', 0) + section + struct.pack('>H', 0) + b''.join(planes)


def psd_fixtures():
    w, h = 6, 4

    def pixel(x, y):
        return (x * 40, y * 60, 90, (x * 50 + y * 10) & 255)
    px = [pixel(x, y) for y in range(h) for x in range(w)]
    planes = [bytes(p[c] for p in px) for c in range(4)]
    # one layer of three channels (no transparency of its own), layer count -1: the merged
    # picture's fourth channel is the document's transparency
    layer = struct.pack('>iiii', 0, 0, h, w) + struct.pack('>H', 3)
    for cid in (0, 1, 2):
        layer += struct.pack('>hI', cid, 2 + w * h)
    name = b'\x05Layer\0\0'
    extra = struct.pack('>I', 0) + struct.pack('>I', 0) + name
    layer += b'8BIMnorm' + bytes((255, 0, 0, 0)) + struct.pack('>I', len(extra)) + extra
    channel_data = b''.join(struct.pack('>H', 0) + planes[c] for c in range(3))
    info = struct.pack('>h', -1) + layer + channel_data
    if len(info) % 2:
        info += b'\0'
    layer_section = struct.pack('>I', len(info)) + info + struct.pack('>I', 0)
    write('merged_alpha.psd', psd(w, h, 4, 8, planes, layer_section))
    expect('merged_alpha.psd', 0, w, h, b''.join(bytes(p) for p in px))
    # 16 bits per channel: big-endian words
    planes16 = [b''.join(struct.pack('>H', p[c] * 257) for p in px) for c in range(3)]
    write('rgb16.psd', psd(w, h, 3, 16, planes16))
    expect_failure('rgb16.psd')


# ---------------------------------------------------------------------------------------------
# SVG: a document with neither a size nor anything drawn has no size to be drawn at

def svg_fixture():
    write('nosize.svg', b'<svg xmlns="http://www.w3.org/2000/svg"/>\n')
    expect_failure('nosize.svg')


# ---------------------------------------------------------------------------------------------

def main():
    bmp_fixtures()
    icns_fixtures()
    ne_fixture()
    ico_png8_fixture()
    cur_fixture()
    psd_fixtures()
    svg_fixture()
    with open('expected.tsv', 'w') as out:
        out.write('# file\tpicture\twidth\theight\tfnv1a64 (made by make_form_fixtures.py)\n')
        out.write('\n'.join(ROWS) + '\n')


if __name__ == '__main__':
    main()
