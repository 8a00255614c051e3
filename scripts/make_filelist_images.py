#!/usr/bin/env python3
"""Writes the pictures of the file list into resources/images/filelist: the thumbnail frames,
inlays, marks and overlays (SVG, light and dark), the kind-badge strip TYPES (PNG), the
folder-reading animation (uncompressed AVI) and the four drag cursors (CUR).
Run from the project root: python3 scripts/make_filelist_images.py"""
import os, struct, zlib

OUT = os.path.join("resources", "images", "filelist")

SCHEMES = {
    "": dict(face="#FFFFFF", edge="#C8C8C8", box="#EEF1F5", boxEdge="#D6DBE2", ink="#5A6470",
             err="#D83B3B", errFace="#FFF4F4", stack="#E4E7EB", folder="#F2C14E", folderDark="#D9A52E"),
    "_DARK": dict(face="#2B2B2B", edge="#505050", box="#333840", boxEdge="#474D57", ink="#B8C0CA",
                  err="#E06060", errFace="#3A2C2C", stack="#3A3A3A", folder="#D9A847", folderDark="#B8892E"),
}

def frame(c, inner="", faceColor=None, edgeColor=None):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="77" height="88" viewBox="0 0 77 88">\n'
            f'  <rect x="0.5" y="0.5" width="76" height="87" rx="5" fill="{faceColor or c["face"]}" '
            f'stroke="{edgeColor or c["edge"]}" stroke-width="1"/>\n{inner}</svg>\n')

def picture_box(c):
    return f'  <rect x="6.5" y="17.5" width="64" height="53" rx="2" fill="{c["box"]}" stroke="{c["boxEdge"]}"/>\n'

def folder_shape(c, up=False):
    s = (f'  <path d="M14 28 h16 l5 5 h28 v30 h-49 z" fill="{c["folderDark"]}"/>\n'
         f'  <rect x="14" y="37" width="49" height="26" rx="2" fill="{c["folder"]}"/>\n')
    if up:
        s += (f'  <path d="M38.5 41 l9 9 h-6 v8 h-6 v-8 h-6 z" fill="{c["face"]}"/>\n')
    return s

def frames(suffix, c):
    stack = (f'  <rect x="9.5" y="13.5" width="58" height="3" rx="1" fill="{c["stack"]}" stroke="{c["boxEdge"]}"/>\n'
             f'  <rect x="12.5" y="10.5" width="52" height="3" rx="1" fill="{c["stack"]}" stroke="{c["boxEdge"]}"/>\n')
    return {
        "diapo": frame(c),
        "diapo_folder": frame(c, folder_shape(c)),
        "diapo_folder_up": frame(c, folder_shape(c, True)),
        "diapo_preview": frame(c, picture_box(c)),
        "diapo_error": frame(c, picture_box(c), c["errFace"], c["err"]),
        "diapo_preview_icon": frame(c, f'  <rect x="6.5" y="17.5" width="64" height="53" rx="8" fill="{c["box"]}"/>\n'),
        "diapo_preview_library": frame(c, stack + picture_box(c)),
    }

# One inlay per badge class: colour and a simple glyph.
INLAY_COLORS = ["#8A94A0", "#4E8FD9", "#3FA66B", "#7A6AD0", "#2F7FD0", "#9A9AA6", "#E07A2E", "#8A94A0",
                "#8A94A0", "#8A94A0", "#2E9FB0", "#8A94A0", "#C0842E", "#B0642E", "#8A94A0", "#5E6F88",
                "#8A94A0", "#A04E9A"]

def inlays(c):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="1260" height="56" viewBox="0 0 1260 56">\n']
    for i, col in enumerate(INLAY_COLORS):
        x = i * 70
        parts.append(f'  <rect x="{x + 17}" y="10" width="36" height="36" rx="6" fill="{col}" opacity="0.85"/>\n')
        if i == 17:  # batch macro: three lines of a list
            for k in range(3):
                parts.append(f'  <rect x="{x + 23}" y="{18 + k * 8}" width="24" height="4" rx="1" fill="{c["face"]}"/>\n')
        elif i == 2:  # raster image: a mountain
            parts.append(f'  <path d="M{x + 21} 42 l9 -12 l6 7 l4 -4 l8 9 z" fill="{c["face"]}"/>\n')
        else:
            parts.append(f'  <circle cx="{x + 35}" cy="28" r="8" fill="{c["face"]}" opacity="0.9"/>\n')
    parts.append('</svg>\n')
    return "".join(parts)

def error_mark(c):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
            f'  <circle cx="16" cy="16" r="14" fill="{c["err"]}"/>\n'
            f'  <path d="M10 10 L22 22 M22 10 L10 22" stroke="{c["face"]}" stroke-width="3.5" stroke-linecap="round"/>\n'
            '</svg>\n')

def no_icon_mark(c):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
            f'  <circle cx="16" cy="16" r="12.5" fill="{c["face"]}" stroke="{c["ink"]}" stroke-width="3"/>\n'
            f'  <path d="M7.5 24.5 L24.5 7.5" stroke="{c["ink"]}" stroke-width="3"/>\n'
            '</svg>\n')

OVERLAY = ["#2F7FD0", "#7D8793", "#3FA66B"]  # Windows icon, Mac icon, icon library

def overlay_small(c):
    s = ['<svg xmlns="http://www.w3.org/2000/svg" width="33" height="11" viewBox="0 0 33 11">\n']
    for i, col in enumerate(OVERLAY):
        s.append(f'  <rect x="{i * 11 + 0.5}" y="0.5" width="10" height="10" rx="2" fill="{col}" stroke="{c["face"]}"/>\n')
        s.append(f'  <rect x="{i * 11 + 3}" y="3" width="5" height="5" fill="{c["face"]}"/>\n')
    s.append('</svg>\n')
    return "".join(s)

def overlay_large(c):
    s = ['<svg xmlns="http://www.w3.org/2000/svg" width="69" height="26" viewBox="0 0 69 26">\n']
    for i, col in enumerate(OVERLAY):
        x = i * 23
        s.append(f'  <rect x="{x + 1.5}" y="3.5" width="20" height="20" rx="4" fill="{col}" stroke="{c["face"]}" stroke-width="1.5"/>\n')
        s.append(f'  <rect x="{x + 6}" y="8" width="11" height="11" rx="1" fill="{c["face"]}"/>\n')
        s.append(f'  <rect x="{x + 8}" y="10" width="7" height="7" fill="{col}"/>\n')
    s.append('</svg>\n')
    return "".join(s)

def write(name, text):
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text)

def png(path, width, height, rgba_rows):
    raw = b"".join(b"\0" + bytes(row) for row in rgba_rows)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)

def badge_class(kind):
    if kind in (3, 7) or 9 <= kind <= 19 or kind == 36 or 38 <= kind <= 53: return 2
    return {4: 1, 5: 3, 6: 3, 8: 4, 32: 5, 33: 5, 35: 5, 54: 6, 24: 10, 25: 10, 22: 12, 34: 12, 23: 13,
            102: 17}.get(kind, 15 if 26 <= kind <= 31 else 0)

def hexrgb(h):
    return int(h[1:3], 16), int(h[3:5], 16), int(h[5:7], 16)

def types_strip():
    width, height = 1200, 11
    rows = [[0] * (width * 4) for _ in range(height)]
    cells = {kind - 2: kind for kind in range(2, 56)}
    cells[53] = 102
    for cell, kind in cells.items():
        r, g, b = hexrgb(INLAY_COLORS[badge_class(kind)])
        for y in range(height):
            for x in range(22):
                inside = 1 <= x <= 20 and 0 <= y <= 10 and not ((x in (1, 20)) and (y in (0, 10)))
                if not inside:
                    continue
                px = (cell * 22 + x) * 4
                # A tick per kind so that neighbouring cells differ: (kind % 6) + 1 light bars.
                bar = 4 <= y <= 6 and 4 <= x <= 4 + 2 * (kind % 6) and x % 2 == 0
                col = (255, 255, 255) if bar else (r, g, b)
                rows[y][px:px + 4] = [col[0], col[1], col[2], 235]
    png(os.path.join(OUT, "types.png"), width, height, rows)

def avi(path, size=48, frames=12):
    """An uncompressed 24-bit AVI: a magnifying glass circling over a folder."""
    stride = (size * 3 + 3) & ~3
    images = []
    import math
    for f in range(frames):
        px = bytearray(b"\xff" * (stride * size))
        def put(x, y, col):
            if 0 <= x < size and 0 <= y < size:
                o = (size - 1 - y) * stride + x * 3
                px[o:o + 3] = bytes((col[2], col[1], col[0]))
        for y in range(18, 40):
            for x in range(6, 42):
                put(x, y, (0xF2, 0xC1, 0x4E) if y > 22 else (0xD9, 0xA5, 0x2E) if x < 20 else (0xFF, 0xFF, 0xFF))
        a = 2 * math.pi * f / frames
        cx, cy = 24 + 8 * math.cos(a), 22 + 6 * math.sin(a)
        for y in range(size):
            for x in range(size):
                d = math.hypot(x - cx, y - cy)
                if 6 <= d <= 8.5:
                    put(x, y, (0x40, 0x48, 0x58))
                elif d < 6:
                    put(x, y, (0xDD, 0xEE, 0xFF))
        for t in range(9):
            hx, hy = int(cx + 6 + t * 0.8), int(cy + 6 + t * 0.8)
            for k in (-1, 0, 1):
                put(hx + k, hy, (0x40, 0x48, 0x58))
        images.append(bytes(px))
    frame_bytes = stride * size
    def ck(tag, data):
        pad = b"\0" if len(data) % 2 else b""
        return tag + struct.pack("<I", len(data)) + data + pad
    def lst(kind, data):
        return b"LIST" + struct.pack("<I", len(data) + 4) + kind + data
    avih = struct.pack("<IIIIIIIIIIIIII", 100000, frame_bytes * 10, 0, 0x10, frames, 0, 1, frame_bytes,
                       size, size, 0, 0, 0, 0)
    strh = (b"vids" + b"DIB " + struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, 1, 10, 0, frames, frame_bytes,
                                            0xFFFFFFFF, 0, 0, 0, size, size))
    strf = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, frame_bytes, 0, 0, 0, 0)
    hdrl = lst(b"hdrl", ck(b"avih", avih) + lst(b"strl", ck(b"strh", strh) + ck(b"strf", strf)))
    movi_data = b""
    index = b""
    offset = 4
    for img in images:
        index += b"00db" + struct.pack("<III", 0x10, offset, len(img))
        chunk = ck(b"00db", img)
        movi_data += chunk
        offset += len(chunk)
    movi = lst(b"movi", movi_data)
    body = b"AVI " + hdrl + movi + ck(b"idx1", index)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)

def cursor(path, several, copy):
    """A 32 x 32 cursor: the arrow with one or several sheets and, for a copy, a plus."""
    size = 32
    pix = [[None] * size for _ in range(size)]
    arrow = ["X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X", "X........X",
             "X.....XXXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X", "     X..X", "      XX"]
    for y, row in enumerate(arrow):
        for x, ch in enumerate(row):
            if ch == "X": pix[y][x] = (0, 0, 0, 255)
            elif ch == ".": pix[y][x] = (255, 255, 255, 255)
    def sheet(x0, y0):
        for y in range(y0, y0 + 11):
            for x in range(x0, x0 + 9):
                edge = y in (y0, y0 + 10) or x in (x0, x0 + 8)
                pix[y][x] = (0x50, 0x50, 0x50, 255) if edge else (255, 255, 255, 255)
    if several:
        sheet(16, 14)
        sheet(13, 17)
    sheet(10, 20)
    if copy:
        for y in range(21, 32):
            for x in range(21, 32):
                pix[y][x] = (0x20, 0x80, 0x30, 255) if (y == 21 or y == 31 or x == 21 or x == 31) else (255, 255, 255, 255)
        for k in range(23, 30):
            pix[26][k] = (0x20, 0x80, 0x30, 255)
            pix[k][26] = (0x20, 0x80, 0x30, 255)
    xor = b""
    for y in range(size - 1, -1, -1):
        for x in range(size):
            p = pix[y][x]
            xor += bytes((p[2], p[1], p[0], p[3])) if p else b"\0\0\0\0"
    andmask = b""
    for y in range(size - 1, -1, -1):
        bits = 0
        for x in range(size):
            bits = (bits << 1) | (0 if pix[y][x] else 1)
        andmask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = header + xor + andmask
    data = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 0, 0, len(image), 22) + image
    with open(path, "wb") as f:
        f.write(data)

def main():
    os.makedirs(OUT, exist_ok=True)
    for suffix, c in SCHEMES.items():
        low = suffix.lower()
        for name, text in frames(suffix, c).items():
            write(f"{name}{low}.svg", text)
        write(f"diapo_inlay_decoration{low}.svg", inlays(c))
        write(f"error{low}.svg", error_mark(c))
        write(f"no_icon{low}.svg", no_icon_mark(c))
        write(f"iconoverlaysmall{low}.svg", overlay_small(c))
        write(f"iconoverlaylarge{low}.svg", overlay_large(c))
    types_strip()
    avi(os.path.join(OUT, "busy.avi"))
    cursor(os.path.join(OUT, "drag_one_move.cur"), False, False)
    cursor(os.path.join(OUT, "drag_one_copy.cur"), False, True)
    cursor(os.path.join(OUT, "drag_many_copy.cur"), True, True)
    cursor(os.path.join(OUT, "drag_many_move.cur"), True, False)

if __name__ == "__main__":
    main()
