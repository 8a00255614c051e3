#!/usr/bin/python3
"""Writes the icon images of the program-file test DLL and the icon of the extraction
benchmark's DLL (run from this folder).

Each .bin file is one packed icon image as an icon resource holds it: a 40-byte header with the
doubled height, the colour table, the colour rows and the AND-mask rows, bottom row first."""
import struct
import zlib


def record(width, height, bits, pixel, transparent=lambda x, y: False, table=None):
    """pixel(x, y) gives a palette index (bits <= 8) or a (b, g, r, a) tuple; y from the top."""
    colors = 1 << bits if bits <= 8 else 0
    xor_stride = (width * bits + 31) // 32 * 4
    and_stride = (width + 31) // 32 * 4
    head = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0,
                       height * (xor_stride + and_stride), 0, 0, colors, 0)
    if table is None:
        table = [(i * 5 & 255, 255 - i & 255, i * 17 & 255) for i in range(colors)]
    palette = b"".join(bytes((b, g, r, 0)) for (b, g, r) in table[:colors])
    xor_rows = b""
    and_rows = b""
    for y in reversed(range(height)):
        row = bytearray(xor_stride)
        mask = bytearray(and_stride)
        for x in range(width):
            if transparent(x, y):
                mask[x // 8] |= 0x80 >> (x % 8)
            v = pixel(x, y)
            if bits == 32:
                row[4 * x:4 * x + 4] = bytes(v)
            elif bits == 24:
                row[3 * x:3 * x + 3] = bytes(v[:3])
            elif bits == 8:
                row[x] = v
            elif bits == 4:
                row[x // 2] |= (v & 15) << (4 if x % 2 == 0 else 0)
            elif bits == 1:
                row[x // 8] |= (v & 1) << (7 - x % 8)
        xor_rows += bytes(row)
        and_rows += bytes(mask)
    return head + palette + xor_rows + and_rows


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_rgba(width, height, pixel):
    """pixel(x, y) gives (r, g, b, a)."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(images):
    """images: list of (width, height, colors, bits, data)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (w, h, c, bits, data) in images:
        out += struct.pack("<BBBBHHII", w & 255, h & 255, c & 255, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(i[4] for i in images)


def group(entries, kind=1, count=None):
    """entries: (width, height, colours, reserved, bits, bytes, icon id); count: the header's."""
    out = struct.pack("<HHH", 0, kind, len(entries) if count is None else count)
    for (w, h, c, reserved, bits, size, icon_id) in entries:
        out += struct.pack("<BBBBHHIH", w & 255, h & 255, c & 255, reserved, 1, bits, size, icon_id)
    return out


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def alpha_disc(size):
    c = (size - 1) / 2

    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        a = 255 if d < c - 2 else (0 if d > c else 128)
        return (x * 255 // size, y * 255 // size, 200, a)
    return pixel


def main():
    write("icon16_4.bin", record(16, 16, 4, lambda x, y: (x + y) % 16, lambda x, y: x == y))
    write("icon32_8.bin", record(32, 32, 8, lambda x, y: (x * 8 + y) % 256, lambda x, y: x < 4))
    write("icon32_32.bin", record(32, 32, 32, lambda x, y: (x * 8, y * 8, 100, 255 if x > 3 else 0)))
    # one icon id in two languages: the same size and depth, told apart by their pixels
    write("lang_en.bin", record(16, 16, 4, lambda x, y: 1))
    write("lang_de.bin", record(16, 16, 4, lambda x, y: 2))
    write("icon16_1.bin", record(16, 16, 1, lambda x, y: (x // 4 + y // 4) % 2))
    # an icon resource cut short inside its header: no image can be read from it
    write("icon_damaged.bin", record(16, 16, 4, lambda x, y: 3)[:24])
    disc48 = alpha_disc(48)
    write("icon48.png", png_rgba(48, 48, lambda x, y: disc48(x, y)))
    # Group directories; the byte counts are those of the images above.
    size = lambda name: len(open(name, "rb").read())
    write("group_alpha.bin", group([(16, 16, 16, 0, 4, size("icon16_4.bin"), 1),
                                    (32, 32, 0, 0, 8, size("icon32_8.bin"), 2)]))
    write("group_beta_mac.bin", group([(32, 32, 0, 1, 32, size("icon32_32.bin"), 3)]))
    write("group_languages.bin", group([(16, 16, 16, 0, 4, size("lang_en.bin"), 4)]))
    write("group_png.bin", group([(48, 48, 0, 0, 32, size("icon48.png"), 5)]))
    mono = (16, 16, 2, 0, 1, size("icon16_1.bin"), 6)
    write("group_type2.bin", group([mono], kind=2))
    write("group_short.bin", group([mono], count=9))
    write("group_missing.bin", group([mono[:6] + (99,)]))
    write("group_mono.bin", group([mono]))
    write("group_damaged.bin", group([(16, 16, 16, 0, 4, 296, 7), mono]))
    # the benchmark DLL's icon: four images as a program's icon commonly has them
    disc = alpha_disc(48)
    disc256 = alpha_disc(256)
    flat256 = lambda x, y: (60, 120, 200, disc256(x, y)[3])   # compresses like a real large image
    write("bench.ico", ico([
        (16, 16, 16, 4, record(16, 16, 4, lambda x, y: (x ^ y) % 16, lambda x, y: x + y < 4)),
        (32, 32, 0, 8, record(32, 32, 8, lambda x, y: (x * 7 + y * 3) % 256, lambda x, y: x + y < 8)),
        (48, 48, 0, 32, record(48, 48, 32, lambda x, y: (lambda p: (p[2], p[1], p[0], p[3]))(disc(x, y)))),
        (0, 0, 0, 32, png_rgba(256, 256, flat256)),
    ]))


main()
