#!/usr/bin/python3
"""Draws the interface pictures of the skinned dialog controls into resources/images/skin/.

Run from the project root: /usr/bin/python3 scripts/make_skin_images.py
Shapes are drawn four times larger and reduced, which gives smooth edges.
"""
import math
import os
import struct
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'skin')
SS = 4  # supersampling factor


def canvas(w, h, back=(0, 0, 0, 0)):
    img = Image.new('RGBA', (w * SS, h * SS), back)
    return img, ImageDraw.Draw(img)


def reduce(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def s(v):
    return v * SS


def ring_polyline(d, points, color, width):
    d.line([(s(x), s(y)) for x, y in points], fill=color, width=int(s(width)), joint='curve')
    for x, y in (points[0], points[-1]):
        r = s(width) / 2
        d.ellipse([s(x) - r, s(y) - r, s(x) + r, s(y) + r], fill=color)


def circle(d, cx, cy, r, fill=None, outline=None, width=1):
    d.ellipse([s(cx - r), s(cy - r), s(cx + r), s(cy + r)], fill=fill, outline=outline,
              width=int(s(width)) if outline else 0)


def question_mark(d, cx, cy, scale, color):
    # a hook drawn as an arc, a short stem and a dot
    r = 4.2 * scale
    top = cy - 7 * scale
    box = [s(cx - r), s(top), s(cx + r), s(top + 2 * r)]
    d.arc(box, 180, 400, fill=color, width=int(s(2.6 * scale)))
    ang = math.radians(40)
    ex, ey = cx + r * math.cos(ang), top + r + r * math.sin(ang)
    ring_polyline(d, [(ex, ey), (cx, cy + 1.2 * scale), (cx, cy + 2.8 * scale)], color, 2.6 * scale)
    circle(d, cx, cy + 6.6 * scale, 1.6 * scale, fill=color)


def exclamation(d, cx, cy, scale, color):
    ring_polyline(d, [(cx, cy - 7 * scale), (cx, cy + 2.5 * scale)], color, 3 * scale)
    circle(d, cx, cy + 6.6 * scale, 1.7 * scale, fill=color)


def info_mark(d, cx, cy, scale, color):
    circle(d, cx, cy - 6.5 * scale, 1.8 * scale, fill=color)
    ring_polyline(d, [(cx, cy - 2 * scale), (cx, cy + 7 * scale)], color, 3 * scale)


def symbol_frame(kind):
    img, d = canvas(32, 32)
    white = (255, 255, 255, 255)
    if kind == 'info':
        circle(d, 16, 16, 14.5, fill=(32, 112, 214, 255))
        info_mark(d, 16, 16, 1.0, white)
    elif kind == 'question':
        circle(d, 16, 16, 14.5, fill=(40, 140, 200, 255))
        question_mark(d, 16, 16, 1.0, white)
    elif kind == 'warning':
        pts = [(16, 2), (30.5, 28.5), (1.5, 28.5)]
        d.polygon([(s(x), s(y)) for x, y in pts], fill=(245, 180, 20, 255))
        exclamation(d, 16, 19, 0.95, (60, 40, 0, 255))
    elif kind == 'error':
        circle(d, 16, 16, 14.5, fill=(214, 48, 48, 255))
        ring_polyline(d, [(10.5, 10.5), (21.5, 21.5)], white, 3.2)
        ring_polyline(d, [(21.5, 10.5), (10.5, 21.5)], white, 3.2)
    elif kind == 'success':
        circle(d, 16, 16, 14.5, fill=(46, 160, 70, 255))
        ring_polyline(d, [(9, 16.5), (14, 21.5), (23, 11)], white, 3.2)
    elif kind == 'tip':
        circle(d, 16, 13, 10, fill=(250, 205, 40, 255))
        d.rectangle([s(11.5), s(20), s(20.5), s(27)], fill=(250, 205, 40, 255))
        d.rectangle([s(12), s(24), s(20), s(25.2)], fill=(150, 110, 10, 255))
        d.rounded_rectangle([s(13), s(27), s(19), s(30)], radius=s(1.5), fill=(120, 120, 120, 255))
        ring_polyline(d, [(13.5, 12), (16, 17), (18.5, 12)], (150, 110, 10, 255), 1.4)
    return reduce(img, 32, 32)


def symbols():
    kinds = ['info', 'question', 'warning', 'error', 'success', 'tip']
    strip = Image.new('RGBA', (32 * len(kinds), 32), (0, 0, 0, 0))
    for i, k in enumerate(kinds):
        strip.paste(symbol_frame(k), (32 * i, 0))
    return strip


def waiting_circle():
    frames = 12
    strip = Image.new('RGBA', (32 * frames, 32), (0, 0, 0, 0))
    for f in range(frames):
        img, d = canvas(32, 32)
        for i in range(12):
            # the lead dot is darkest, the ones behind it fade out
            age = (f - i) % 12
            alpha = max(40, 255 - age * 22)
            a = math.radians(90 - i * 30)
            x, y = 16 + 11 * math.cos(a), 16 - 11 * math.sin(a)
            r = 2.8 if age == 0 else 2.4
            circle(d, x, y, r, fill=(212, 120, 10, alpha))
        strip.paste(reduce(img, 32, 32), (32 * f, 0))
    return strip


def help_picture():
    img, d = canvas(24, 24)
    circle(d, 12, 12, 11, fill=(40, 110, 181, 255))
    question_mark(d, 12, 12, 0.78, (255, 255, 255, 255))
    return reduce(img, 24, 24)


def letter_f(d, color):
    # a lower-case f: a hooked stem and a cross bar
    d.arc([s(12.5), s(5), s(20.5), s(13)], 180, 300, fill=color, width=int(s(3)))
    ring_polyline(d, [(12.5 + 1.5, 9), (14, 24)], color, 3)
    ring_polyline(d, [(10, 13.5), (19, 13.5)], color, 2.6)


def facebook():
    img, d = canvas(24, 24)
    d.rounded_rectangle([0, 0, s(24) - 1, s(24) - 1], radius=s(4), fill=(59, 89, 152, 255))
    letter_f(d, (255, 255, 255, 255))
    return reduce(img, 24, 24)


def bird(d, body, back):
    # a small bird: round body, head, beak, wing and tail
    d.ellipse([s(6), s(9), s(18), s(19)], fill=body)
    circle(d, 16.5, 9, 3.4, fill=body)
    d.polygon([(s(19.5), s(7.5)), (s(22.5), s(8.5)), (s(19.5), s(10))], fill=body)
    d.polygon([(s(7), s(13)), (s(2), s(9)), (s(3.5), s(15.5))], fill=body)
    d.arc([s(8), s(10), s(15), s(17)], 200, 330, fill=back, width=int(s(1.2)))
    circle(d, 17.2, 8.4, 0.8, fill=back)


def twitter(dark):
    img, d = canvas(24, 24)
    if dark:
        circle(d, 12, 12, 11.5, fill=(120, 190, 240, 255))
        bird(d, (30, 30, 30, 255), (120, 190, 240, 255))
    else:
        circle(d, 12, 12, 11.5, fill=(29, 155, 240, 255))
        bird(d, (255, 255, 255, 255), (29, 155, 240, 255))
    return reduce(img, 24, 24)


def angle_dial():
    # 47 x 47, opaque on the light dialog colour: a white face, a tick every 15 degrees and
    # longer ticks at the quarters
    size = 47
    back = (248, 248, 248, 255)
    img, d = canvas(size, size, back)
    c = 23.5
    circle(d, c, c, 22.5, fill=(255, 255, 255, 255), outline=(150, 150, 150, 255), width=1)
    for i in range(24):
        a = math.radians(i * 15)
        inner = 16.5 if i % 6 == 0 else 19.5
        outer = 21.5
        p0 = (c + inner * math.cos(a), c - inner * math.sin(a))
        p1 = (c + outer * math.cos(a), c - outer * math.sin(a))
        d.line([(s(p0[0]), s(p0[1])), (s(p1[0]), s(p1[1]))],
               fill=(110, 110, 110, 255) if i % 6 == 0 else (180, 180, 180, 255),
               width=int(s(1.2 if i % 6 == 0 else 0.8)))
    circle(d, c, c, 2, fill=(80, 80, 80, 255))
    return reduce(img, size, size).convert('RGB')


def hand_cursor():
    """A 32 x 32 pointing hand, hot spot at the tip of the index finger (9, 1)."""
    img, d = canvas(32, 32)
    outline = (0, 0, 0, 255)
    fill = (255, 255, 255, 255)
    # index finger, three folded fingers and the palm, drawn outline first then fill inset
    shapes = [
        ('rr', (7, 0.5, 12, 17), 2.5),
        ('rr', (11.5, 8.5, 16, 18), 2.2),
        ('rr', (15.5, 9.5, 20, 19), 2.2),
        ('rr', (19.5, 11, 24, 20), 2.2),
        ('rr', (7, 14, 24, 27), 4),
        ('poly', [(7.5, 16), (2, 12.5), (1, 14.5), (7.5, 23)], 0),
    ]
    for grow, color in ((1.0, outline), (0.0, fill)):
        for kind, geo, rad in shapes:
            if kind == 'rr':
                x0, y0, x1, y1 = geo
                inset = 1.0 - grow
                d.rounded_rectangle([s(x0 + inset), s(y0 + inset), s(x1 - inset), s(y1 - inset)],
                                    radius=s(rad), fill=color)
            else:
                pts = geo if grow else [(3.2, 13.8), (7.8, 17.2), (7.8, 21.5), (2.4, 14.6)]
                d.polygon([(s(x), s(y)) for x, y in pts], fill=color)
    # crease lines of the folded fingers
    for x in (12, 16, 20):
        d.line([(s(x + 0.5), s(14)), (s(x + 0.5), s(18))], fill=(120, 120, 120, 255), width=int(s(0.7)))
    small = reduce(img, 32, 32)
    # crisp cursor edges: alpha is either 0 or 255
    px = small.load()
    for y in range(32):
        for x in range(32):
            r, g, b, a = px[x, y]
            px[x, y] = (r, g, b, 255) if a >= 110 else (0, 0, 0, 0)
    return small


def write_cur(path, img, hot_x, hot_y):
    w, h = img.size
    px = img.load()
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a))
    and_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(and_stride)
        for x in range(w):
            if px[x, y][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', w, h, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    with open(path, 'wb') as f:
        f.write(directory + entry + image)


def main():
    os.makedirs(OUT, exist_ok=True)
    symbols().save(os.path.join(OUT, 'symbols.png'))
    waiting_circle().save(os.path.join(OUT, 'waiting_circle.png'))
    help_picture().save(os.path.join(OUT, 'help.png'))
    facebook().save(os.path.join(OUT, 'facebook.png'))
    twitter(False).save(os.path.join(OUT, 'twitter.png'))
    twitter(True).save(os.path.join(OUT, 'twitter_dark.png'))
    angle_dial().save(os.path.join(OUT, 'uiselectangle.png'))
    write_cur(os.path.join(OUT, 'hand.cur'), hand_cursor(), 9, 1)


if __name__ == '__main__':
    main()
