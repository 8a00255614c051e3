# Makes the pictures of the package builder (resources/images/packagebuilder): the wizard logo
# "COMPILEEXE", the "copyright" sign and the two stage marks of "arrow-ok". Run from the project root.
import zlib, struct, math
def png(path, w, h, px):
    raw = b''.join(b'\0' + bytes(sum((px(x, y) for x in range(w)), ())) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
def cov(d):  # coverage of a 1-pixel soft edge, d = signed distance inside
    return max(0.0, min(1.0, d + 0.5))
def seg(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)
# logo: a blue box (the package) with a green arrow going into it
def logo(x, y):
    cx, cy = x + 0.5, y + 0.5
    a = 0.0; col = (0, 0, 0)
    box = min(cx - 6, 42 - cx, cy - 20, 44 - cy)
    if box > -0.5:
        a = cov(box); col = (40, 90, 170) if box > 2 else (20, 50, 110)
        if abs(cy - 27) < 1: col = (90, 140, 210)
    arrow = min(seg(cx, cy, 24, 4, 24, 22) - 3, 9e9)
    head = max(cy - 24, abs(cx - 24) - (24 - cy) * 0.9 + 0, 14 - cy)
    d = max(-arrow, -head)
    if d > -0.5:
        k = cov(d); a = max(a, k); col = tuple(int(c1 * k + c0 * (1 - k)) for c0, c1 in zip(col, (40, 160, 60)))
    return col + (int(255 * a),)
png('resources/images/packagebuilder/compileexe.png', 48, 48, logo)
# copyright: a ring with a C inside
def copy(x, y):
    cx, cy = x + 0.5 - 24, y + 0.5 - 24
    r = math.hypot(cx, cy)
    ring = 3 - abs(r - 20)
    ang = math.degrees(math.atan2(cy, cx))
    c = 2.6 - abs(r - 10)
    if abs(ang) < 40: c = -1
    d = max(ring, c)
    return (180, 40, 40, int(255 * cov(d)))
png('resources/images/packagebuilder/copyright.png', 48, 48, copy)
# arrow-ok: frame 1 an arrow (current stage), frame 2 a tick (done)
def marks(x, y):
    fx, cx, cy = x // 16, x % 16 + 0.5, y + 0.5
    if fx == 0:
        d = max(-(seg(cx, cy, 3, 8, 9, 8) - 1.5), -max(cx - 14, abs(cy - 8) - (14 - cx), 8 - cx))
        return (30, 90, 200, int(255 * cov(d)))
    d = 1.6 - min(seg(cx, cy, 3, 8, 6.5, 12), seg(cx, cy, 6.5, 12, 13, 3.5))
    return (30, 150, 50, int(255 * cov(d)))
png('resources/images/packagebuilder/arrow-ok.png', 32, 16, marks)
