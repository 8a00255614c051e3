#!/usr/bin/python3
"""Writes the small PNG and TIFF fixtures of the image-codec tests (run from this folder).

PNG files are assembled chunk by chunk so that bit depth, colour type, interlacing and the
ancillary chunks are exactly what each test needs."""
import struct
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, depth, ctype, rows, interlace=0, extra=b""):
    """rows: list of bytes, each already packed at the given depth (no filter byte)."""
    ihdr = struct.pack(">IIBBBBB", width, height, depth, ctype, 0, 0, interlace)
    if interlace:
        raw = adam7(width, height, depth, ctype, rows)
    else:
        raw = b"".join(b"\0" + r for r in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def adam7(width, height, depth, ctype, rows):
    assert depth == 8
    bpp = CHANNELS[ctype]
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    out = b""
    for x0, y0, dx, dy in passes:
        xs = list(range(x0, width, dx))
        if not xs:
            continue
        for y in range(y0, height, dy):
            out += b"\0" + b"".join(rows[y][x * bpp:(x + 1) * bpp] for x in xs)
    return out


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


# 16-bit RGB, 3×2: red, green, blue / white, black, grey
px16 = [[(0xFFFF, 0, 0), (0, 0xFFFF, 0), (0, 0, 0xFFFF)], [(0xFFFF,) * 3, (0, 0, 0), (0x8080, 0x8080, 0x8080)]]
write("rgb16.png", png(3, 2, 16, 2, [b"".join(struct.pack(">HHH", *p) for p in r) for r in px16],
                       extra=chunk(b"sRGB", b"\0")))
# 16-bit grey, 2×2
write("grey16.png", png(2, 2, 16, 0, [struct.pack(">HH", 0, 0xFFFF), struct.pack(">HH", 0x8080, 0x4040)],
                        extra=chunk(b"sRGB", b"\0")))
# 8-bit palette of 3 colours, 3×1, with tRNS: entry 0 transparent, entry 1 half
plte = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]))
write("pal8_trns.png", png(3, 1, 8, 3, [bytes([0, 1, 2])], extra=chunk(b"sRGB", b"\0") + plte + chunk(b"tRNS", bytes([0, 128]))))
write("pal8.png", png(3, 1, 8, 3, [bytes([0, 1, 2])], extra=chunk(b"sRGB", b"\0") + plte))
# 2-bit palette, 4×1: indices 0,1,2,1
write("pal2.png", png(4, 1, 2, 3, [bytes([0b00011001])], extra=chunk(b"sRGB", b"\0") + plte))
# grey with alpha, 2×1
write("greyalpha.png", png(2, 1, 8, 4, [bytes([200, 255, 100, 0])], extra=chunk(b"sRGB", b"\0")))
# 9×9 RGB gradient, plain and interlaced
rows = [bytes(v for x in range(9) for v in (x * 28, y * 28, 77)) for y in range(9)]
write("grad.png", png(9, 9, 8, 2, rows, extra=chunk(b"sRGB", b"\0")))
write("grad_adam7.png", png(9, 9, 8, 2, rows, interlace=1, extra=chunk(b"sRGB", b"\0")))
# 9×9 RGBA gradient with alpha falling to the right, plain and interlaced
rows = [bytes(v for x in range(9) for v in (x * 28, y * 28, 77, 255 - x * 30)) for y in range(9)]
write("grad_rgba.png", png(9, 9, 8, 6, rows, extra=chunk(b"sRGB", b"\0")))
write("grad_rgba_adam7.png", png(9, 9, 8, 6, rows, interlace=1, extra=chunk(b"sRGB", b"\0")))
# linear file gamma 1.0: mid grey 128 is corrected towards the 2.2 screen
write("gamma10.png", png(1, 1, 8, 0, [bytes([128])], extra=chunk(b"gAMA", struct.pack(">I", 100000))))
write("gamma045.png", png(1, 1, 8, 0, [bytes([128])], extra=chunk(b"gAMA", struct.pack(">I", 45455))))

try:
    from PIL import Image
    img = Image.new("RGB", (5, 4), (10, 200, 30))
    img.save("small.tif")
except ImportError:
    pass
