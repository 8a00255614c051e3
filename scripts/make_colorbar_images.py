#!/usr/bin/python3
"""Draws the colour bar's pictures into resources/images/colorbar/.

Run from the project root: /usr/bin/python3 scripts/make_colorbar_images.py
- htmlbuttons*.png: the copy and paste buttons of the HTML value, enabled then disabled, at the
  four display scales (frames 20x19, 25x23, 30x28, 40x38);
- slider*.svg: the slider track (112 x 11) and its knob (16 x 11), light and dark;
The toolbar's own images (buttons.bmp) are drawn by make_toolbar_images.py.
"""
import os
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images', 'colorbar')
SS = 4  # supersampling of the PNG pictures

FRAMES = {'': (20, 19), '_125': (25, 23), '_150': (30, 28), '_200': (40, 38)}
ENABLED = {'ink': (44, 96, 170, 255), 'paper': (255, 255, 255, 255), 'clip': (120, 120, 120, 255),
           'board': (196, 150, 90, 255)}
DISABLED = {'ink': (168, 168, 168, 255), 'paper': (244, 244, 244, 255), 'clip': (180, 180, 180, 255),
            'board': (205, 205, 205, 255)}


def page(d, k, x0, y0, x1, y1, c):
    d.rounded_rectangle([x0 * k, y0 * k, x1 * k, y1 * k], radius=1.2 * k, fill=c['paper'],
                        outline=c['ink'], width=max(1, int(1.1 * k)))
    for i, yy in enumerate((y0 + 3, y0 + 5.5, y0 + 8)):
        if yy < y1 - 1.5:
            d.line([(x0 + 2) * k, yy * k, (x1 - 2 - (i % 2)) * k, yy * k], fill=c['ink'],
                   width=max(1, int(0.9 * k)))


def copy_icon(d, k, c):
    # two pages, the front one lower and to the right
    page(d, k, 3, 2, 11, 12, c)
    page(d, k, 8, 6, 16, 17, c)


def paste_icon(d, k, c):
    # a clipboard with its clip and a page on it
    d.rounded_rectangle([3 * k, 3 * k, 14 * k, 17 * k], radius=1.5 * k, fill=c['board'],
                        outline=c['clip'], width=max(1, int(1.0 * k)))
    d.rounded_rectangle([6 * k, 1.5 * k, 11 * k, 5 * k], radius=1 * k, fill=c['clip'])
    page(d, k, 8, 8, 17, 17.5, c)


def html_strip(suffix, size):
    w, h = size
    k = w / 20.0 * SS
    strip = Image.new('RGBA', (w * 4, h), (0, 0, 0, 0))
    for i, (draw, colours) in enumerate(((copy_icon, ENABLED), (paste_icon, ENABLED),
                                         (copy_icon, DISABLED), (paste_icon, DISABLED))):
        img = Image.new('RGBA', (w * SS, h * SS), (0, 0, 0, 0))
        draw(ImageDraw.Draw(img), k, colours)
        strip.paste(img.resize((w, h), Image.LANCZOS), (i * w, 0))
    strip.save(os.path.join(OUT, 'htmlbuttons%s.png' % suffix))


SLIDER = '''<svg xmlns="http://www.w3.org/2000/svg" width="112" height="11" viewBox="0 0 112 11">
  <rect x="1.5" y="3.5" width="109" height="4" rx="2" fill="{fill}" stroke="{edge}" stroke-width="1"/>
  <rect x="3" y="5" width="106" height="1" fill="{shine}"/>
</svg>
'''
KNOB = '''<svg xmlns="http://www.w3.org/2000/svg" width="16" height="11" viewBox="0 0 16 11">
  <rect x="2.5" y="0.5" width="11" height="10" rx="3" fill="{fill}" stroke="{edge}" stroke-width="1"/>
  <line x1="8" y1="3" x2="8" y2="8" stroke="{mark}" stroke-width="1.5" stroke-linecap="round"/>
</svg>
'''


def sliders():
    looks = {'': dict(fill='#D6D6D6', edge='#9A9A9A', shine='#EEEEEE', knob='#FFFFFF', kedge='#6E6E6E',
                      mark='#0A78D4'),
             '_dark': dict(fill='#3A3A3A', edge='#5E5E5E', shine='#2A2A2A', knob='#5A5A5A', kedge='#9A9A9A',
                           mark='#4CA2F0')}
    for suffix, c in looks.items():
        with open(os.path.join(OUT, 'slider%s.svg' % suffix), 'w') as f:
            f.write(SLIDER.format(fill=c['fill'], edge=c['edge'], shine=c['shine']))
        with open(os.path.join(OUT, 'slider_button%s.svg' % suffix), 'w') as f:
            f.write(KNOB.format(fill=c['knob'], edge=c['kedge'], mark=c['mark']))


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    for suffix, size in FRAMES.items():
        html_strip(suffix, size)
    sliders()
