#!/usr/bin/python3
"""Draws the pictures of the shell's shared dialogs into resources/images/shelldialogs/.

Run from the project root: /usr/bin/python3 scripts/make_shelldialog_images.py
Shapes are drawn four times larger and reduced, which gives smooth edges.
"""
import os
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'shelldialogs')
SS = 4


def canvas(w, h, back=(0, 0, 0, 0)):
    img = Image.new('RGBA', (w * SS, h * SS), back)
    return img, ImageDraw.Draw(img)


def s(v):
    return int(v * SS)


def box(d, x0, y0, x1, y1, fill, outline=None, width=1, radius=0):
    d.rounded_rectangle([s(x0), s(y0), s(x1), s(y1)], radius=s(radius), fill=fill,
                        outline=outline, width=s(width) if outline else 0)


def document(d, x, y, scale, paper, edge):
    w, h = 20 * scale, 26 * scale
    fold = 7 * scale
    d.polygon([(s(x), s(y)), (s(x + w - fold), s(y)), (s(x + w), s(y + fold)), (s(x + w), s(y + h)), (s(x), s(y + h))],
              fill=paper, outline=edge)
    d.polygon([(s(x + w - fold), s(y)), (s(x + w - fold), s(y + fold)), (s(x + w), s(y + fold))], fill=edge)
    for i in range(4):
        yy = y + (10 + 4 * i) * scale
        d.line([(s(x + 4 * scale), s(yy)), (s(x + w - 4 * scale), s(yy))], fill=edge, width=s(scale))


def folder(d, x, y, scale, body, tab):
    d.rounded_rectangle([s(x), s(y + 3 * scale), s(x + 12 * scale), s(y + 9 * scale)], radius=s(2 * scale), fill=tab)
    d.rounded_rectangle([s(x), s(y + 6 * scale), s(x + 28 * scale), s(y + 24 * scale)], radius=s(2 * scale), fill=body)


def arrow(d, x0, y, x1, color):
    d.line([(s(x0), s(y)), (s(x1 - 3), s(y))], fill=color, width=s(2.5))
    d.polygon([(s(x1), s(y)), (s(x1 - 5), s(y - 4)), (s(x1 - 5), s(y + 4))], fill=color)


def icon_sizes(draw):
    images = []
    for size in (16, 32, 48):
        img, d = canvas(48, 48)
        draw(d)
        images.append(img.resize((size, size), Image.LANCZOS))
    return images


def save_ico(name, draw):
    images = icon_sizes(draw)
    images[-1].save(os.path.join(OUT, name), format='ICO', sizes=[(i.width, i.height) for i in images],
                    append_images=images[:-1])


def draw_replace_file(d):
    document(d, 2, 4, 1.0, (255, 255, 255, 255), (90, 110, 140, 255))
    document(d, 24, 18, 1.0, (255, 246, 214, 255), (180, 130, 40, 255))
    arrow(d, 14, 40, 26, (40, 140, 60, 255))


def draw_replace_folder(d):
    folder(d, 1, 2, 0.9, (240, 196, 90, 255), (214, 160, 50, 255))
    folder(d, 20, 20, 0.9, (250, 214, 120, 255), (214, 160, 50, 255))
    arrow(d, 8, 38, 22, (40, 140, 60, 255))


def draw_folder(d):
    folder(d, 4, 6, 1.45, (244, 204, 100, 255), (214, 160, 50, 255))


def format_frames(cw, ch, stride, dark, name):
    """Two frame cells side by side, selected first: a rounded frame with a tick mark."""
    back = (0, 0, 0, 0)
    img, d = canvas(stride * 2, ch, back)
    for cell in range(2):
        x = cell * stride
        selected = cell == 0
        if dark:
            fill = (60, 74, 96, 230) if selected else (48, 48, 48, 200)
            edge = (90, 150, 230, 255) if selected else (90, 90, 90, 255)
        else:
            fill = (222, 236, 252, 230) if selected else (250, 250, 250, 200)
            edge = (50, 120, 215, 255) if selected else (190, 190, 190, 255)
        box(d, x + 1, 1, x + cw - 2, ch - 2, fill, edge, 1.5, 6)
        if selected:
            cx, cy = x + cw - 12, ch - 12
            d.ellipse([s(cx - 7), s(cy - 7), s(cx + 7), s(cy + 7)], fill=edge)
            d.line([(s(cx - 4), s(cy)), (s(cx - 1), s(cy + 3)), (s(cx + 4), s(cy - 3))], fill=(255, 255, 255, 255),
                   width=s(2))
    img.resize((stride * 2, ch), Image.LANCZOS).save(os.path.join(OUT, name + '.png'))


def draw_printer(d, x, y, k):
    box(d, x + 8 * k, y + 2 * k, x + 24 * k, y + 12 * k, (255, 255, 255, 255), (90, 90, 90, 255), 1)
    box(d, x + 2 * k, y + 11 * k, x + 30 * k, y + 24 * k, (120, 130, 145, 255), (70, 78, 90, 255), 1, 3)
    box(d, x + 8 * k, y + 20 * k, x + 24 * k, y + 30 * k, (255, 255, 255, 255), (90, 90, 90, 255), 1)


def picture(name, w, h, draw):
    img, d = canvas(w, h)
    draw(d)
    img.resize((w, h), Image.LANCZOS).save(os.path.join(OUT, name + '.png'))


def draw_print_sizes(d):
    # four frames, 40 x 40 each: a page with thumbnails of growing size
    for i in range(4):
        x = i * 40
        box(d, x + 6, 2, x + 34, 38, (255, 255, 255, 255), (120, 120, 120, 255), 1)
        n = 4 - i
        cell = 24 / n
        for r in range(n):
            for c in range(n):
                box(d, x + 8 + c * cell + 1, 6 + r * cell + 1, x + 8 + (c + 1) * cell - 1, 6 + (r + 1) * cell - 1,
                    (90, 150, 220, 255))


def draw_select(d, plus):
    for r in range(2):
        for c in range(2):
            box(d, 2 + c * 14, 2 + r * 14, 13 + c * 14, 13 + r * 14, (90, 150, 220, 255) if (r + c) % 2 == 0 else (200, 200, 200, 255))
    color = (40, 140, 60, 255) if plus else (190, 50, 40, 255)
    d.ellipse([s(20), s(20), s(31), s(31)], fill=color)
    d.line([(s(22.5), s(25.5)), (s(28.5), s(25.5))], fill=(255, 255, 255, 255), width=s(2))
    if plus:
        d.line([(s(25.5), s(22.5)), (s(25.5), s(28.5))], fill=(255, 255, 255, 255), width=s(2))


def main():
    os.makedirs(OUT, exist_ok=True)
    save_ico('replace_file.ico', draw_replace_file)
    save_ico('replace_folder.ico', draw_replace_folder)
    picture('print', 32, 32, lambda d: draw_printer(d, 0, 0, 1))
    picture('printsize', 160, 40, draw_print_sizes)
    picture('select', 32, 32, lambda d: draw_select(d, True))
    picture('unselect', 32, 32, lambda d: draw_select(d, False))
    for dark in (False, True):
        suffix = '_dark' if dark else ''
        format_frames(90, 70, 90, dark, 'newiconformatsel' + suffix)
        format_frames(285, 279, 288, dark, 'newiconformatsel256' + suffix)
        format_frames(160, 150, 160, dark, 'newiconformatsel128' + suffix)


if __name__ == '__main__':
    main()
