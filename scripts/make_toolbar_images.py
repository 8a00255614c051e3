#!/usr/bin/python3
"""Draws every toolbar and menu picture of the program from the drawings of command_art.py.

Run from the project root: /usr/bin/python3 scripts/make_toolbar_images.py [--sheet OUT.png]
It writes:
- resources/images/bars/small_toolbar_flat*.png: the shared grid of command pictures (10 x 23
  cells of 19 x 18, 24 x 23, 28 x 27 and 38 x 36 at the four display scales) that the menus,
  the drawing-tools bar, the document windows' local toolbars, the Librarian's toolbars and the
  colour bar's toolbar draw from; the program derives the dark, greyed and highlighted sets;
- resources/images/mainbar/main_toolbar_*.png: the main toolbar's 29 pictures (24, 30, 32 and 48
  pixels square), normal, hot and disabled, light and dark;
- the bars' own bitmaps on the classic button grey, used on palette displays:
  bars/draw_tools.bmp, docframes/toolbar_*.bmp, librarian/toolbar_*.bmp, colorbar/buttons.bmp;
- with --sheet, a contact sheet of every picture of the grid with the commands that show it.

A picture is changed in one place: its drawing in command_art.py, or the name a cell or button
uses in the tables below.
"""
import glob
import os
import re
import struct
import sys
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_art import render  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
RES = os.path.join(ROOT, 'resources')
IMAGES = os.path.join(RES, 'images')

# The picture of each cell of the shared grid (cells without one stay empty).
CELLS = {
    0: 'back', 1: 'forward', 2: 'add_librarian', 3: 'open', 4: 'open_full', 5: 'properties', 6: 'edit_external',
    7: 'new_folder', 8: 'delete', 9: 'cut', 10: 'copy', 11: 'paste', 12: 'select_items', 13: 'sort_name',
    14: 'sort_type', 15: 'sort_size', 16: 'sort_date', 17: 'sort_up', 18: 'sort_down', 19: 'view_large',
    20: 'view_small', 21: 'view_list', 22: 'view_details', 23: 'auto_preview', 24: 'auto_fullscreen',
    25: 'print', 26: 'print_preview', 28: 'save', 29: 'zoom_in', 30: 'zoom_out', 31: 'one_to_one',
    32: 'best_fit', 33: 'maximized', 34: 'generic', 35: 'generic', 36: 'generic', 37: 'generic', 38: 'help',
    39: 'refresh', 40: 'generic', 41: 'generic', 42: 'generic', 43: 'generic', 44: 'up', 45: 'rename',
    46: 'find_librarian', 47: 'display_options', 48: 'export', 49: 'generic', 50: 'generic', 51: 'generic',
    52: 'generic', 53: 'undo', 54: 'redo', 55: 'new_format', 56: 'zoom_fit', 57: 'generic', 58: 'show_images',
    59: 'show_programs', 60: 'hide_programs', 61: 'export_icl', 62: 'export_ico', 63: 'size16', 64: 'size32',
    65: 'size48', 66: 'icon_info', 67: 'mono', 68: 'c16', 69: 'c256', 70: 'ctrue', 71: 'import', 72: 'rename',
    73: 'new_library', 74: 'format_bar', 75: 'grid', 76: 'transparency', 77: 'save_bmp', 78: 'paste_bitmap',
    79: 'select', 80: 'brush', 81: 'pencil', 82: 'picker', 83: 'replacer', 84: 'fill', 85: 'line', 86: 'frame3d',
    87: 'rect', 88: 'frect', 89: 'ellipse', 90: 'fellipse', 91: 'shape_fine', 92: 'shape_sq_m', 93: 'shape_sq_l',
    94: 'shape_sq_xl', 95: 'shape_ci_s', 96: 'shape_ci_m', 97: 'shape_ci_l', 98: 'shape_ci_xl',
    99: 'shape_right', 100: 'shape_left', 101: 'shape_di_m', 102: 'shape_di_l', 103: 'fill_solid',
    104: 'fill_horizontal', 105: 'fill_vertical', 106: 'fill_radial', 107: 'flip_vertical',
    108: 'flip_horizontal', 109: 'rotate', 110: 'text', 111: 'remove_format', 112: 'desktop', 113: 'browser',
    114: 'gradient', 115: 'sliders', 116: 'move', 117: 'crop', 118: 'canvas', 119: 'smooth', 120: 'compile',
    121: 'export_menu', 136: 'filter_menu', 137: 'colour_menu', 138: 'fill_angle', 139: 'fill_reflected',
    140: 'swatch_new', 141: 'swatch_delete', 142: 'copy_html', 143: 'colour_options', 145: 'win_icon',
    146: 'mac_icon', 147: 'save_win_icon', 148: 'save_other_icon', 149: 'add_to_project', 151: 'internet',
    153: 'png_format', 154: 'to_background', 155: 'download_packs', 156: 'add_image_object', 158: 'all_raw',
    159: 'transparent_areas', 160: 'replace_icon', 161: 'remove_icons', 162: 'export_icns',
    164: 'several_formats', 166: 'insert_image', 167: 'remove_image', 173: 'project_from_image',
    174: 'project_from_image', 175: 'library', 176: 'printer_setup', 177: 'plugin', 178: 'plugin',
    179: 'cascade', 180: 'tile', 181: 'preferences', 182: 'snapshot', 183: 'snapshot', 185: 'about',
    186: 'web_home', 187: 'help', 188: 'support', 189: 'getting_started', 190: 'favorites_add', 191: 'fmt_bmp',
    192: 'fmt_psd', 193: 'fmt_png', 194: 'fmt_gif', 195: 'fmt_jp2', 196: 'find_computer', 197: 'find_web',
    199: 'check_updates', 202: 'reload_image', 203: 'reload_strip', 204: 'strip_for_toolbar', 210: 'save_as',
    211: 'image_size', 212: 'transform_menu', 213: 'bitmap_unix', 214: 'project_from_image',
    215: 'project_from_images', 216: 'strip_from_images', 217: 'fmt_other', 218: 'product_icons',
    219: 'layer_list', 228: 'check',
}
COLUMNS, ROWS = 10, 23
GRID_SIZES = [('', 19, 18), ('_125', 24, 23), ('_150', 28, 27), ('_200', 38, 36)]

# The main toolbar's pictures, by image index.
MAIN_TOOLBAR = ['new_icon', 'new_library', 'open', 'save', 'browser', 'undo', 'redo', 'librarian', 'cut',
                'copy', 'paste', 'compile', 'find', 'favorites', 'display', 'internet', 'help', 'check_updates',
                'product_icons', 'properties', 'send', 'print', 'fullscreen', 'generic', 'paste_new_image',
                'delete', 'back', 'forward', 'refresh']
MAIN_SIZES = [('', 24), ('_125', 30), ('_150', 32), ('_200', 48)]

# Cells of the drawing-tools bar's buttons, in the bar's order (separators left out).
DRAW_TOOLS_CELLS = [79, 82, 83, 81, 80, 84, 85, 87, 88, 89, 90, 86, 91, 92, 93, 94, 101, 102, 95, 96, 97, 98, 99,
                    100, 103, 104, 105, 106, 138, 139, 107, 108, 109, 110, 136, 137]
# The colour bar's six own images: load, save, new, delete, sliders, menu.
COLOR_BAR_PICTURES = ['swatches_load', 'swatches_save', 'swatch_new', 'swatch_delete', 'sliders', 'colour_options']

GREY = (192, 192, 192)


def command_cells():
    """command id -> cell, from the program's command-to-picture table (first match wins)."""
    src = open(os.path.join(ROOT, 'shell', 'frame', 'CommandImages.cpp')).read()
    table = src[src.index('CommandImageTable[]'):src.index('};')]
    cells = {}
    for cell, command in re.findall(r'\{(\d+), (\d+)\}', table):
        cells.setdefault(int(command), int(cell))
    return cells


def toolbar_resources():
    """(fragment file, resource name, image width, image height, [button ids]) of every toolbar resource."""
    bars = []
    for path in sorted(glob.glob(os.path.join(RES, '*.rci'))):
        text = open(path, encoding='utf-8', errors='replace').read()
        for m in re.finditer(r'^(\w+)\s+TOOLBAR\s+(\d+),\s*(\d+)\s*\nBEGIN(.*?)\nEND', text, re.S | re.M):
            ids = [int(x) for x in re.findall(r'BUTTON\s+(\d+)', m.group(4))]
            bitmap = re.search(r'^%s\s+BITMAP\s+"([^"]+)"' % m.group(1), text, re.M)
            bars.append((bitmap.group(1) if bitmap else None, int(m.group(2)), int(m.group(3)), ids))
    return bars


def save_bmp24(img, path):
    """A plain bottom-up 24-bit BMP (written by hand so no version details of Pillow matter)."""
    w, h = img.size
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = img.getpixel((x, y))[:3]
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        pixels += row
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


def on_grey(names, w, h):
    """Pictures side by side on the button grey; every pixel opaque (the grey is the mask colour)."""
    strip = Image.new('RGB', (w * len(names), h), GREY)
    for i, name in enumerate(names):
        pic = render(name, w, h)
        # hard edges: half-transparent pixels would blend into a grey that is not the mask
        alpha = pic.getchannel('A').point(lambda a: 255 if a >= 110 else 0)
        strip.paste(pic.convert('RGB'), (i * w, 0), alpha)
    return strip


def grid():
    for suffix, w, h in GRID_SIZES:
        img = Image.new('RGBA', (COLUMNS * w, ROWS * h), (0, 0, 0, 0))
        for cell, name in CELLS.items():
            img.paste(render(name, w, h), ((cell % COLUMNS) * w, (cell // COLUMNS) * h))
        img.save(os.path.join(IMAGES, 'bars', 'small_toolbar_flat%s.png' % suffix))


def main_toolbar():
    for theme in ('light', 'dark'):
        for state in ('normal', 'hot', 'disabled'):
            for suffix, size in MAIN_SIZES:
                strip = Image.new('RGBA', (size * len(MAIN_TOOLBAR), size), (0, 0, 0, 0))
                for i, name in enumerate(MAIN_TOOLBAR):
                    pic = render(name, size, size, theme, disabled=state == 'disabled')
                    if state == 'hot':
                        # a little brighter under the pointer
                        r, g, b, a = pic.split()
                        lift = (lambda v: min(255, v + 28)) if theme == 'light' else (lambda v: min(255, v + 36))
                        pic = Image.merge('RGBA', (r.point(lift), g.point(lift), b.point(lift), a))
                    strip.paste(pic, (i * size, 0))
                name = 'main_toolbar_%s%s%s.png' % ('dark_' if theme == 'dark' else '', state, suffix)
                strip.save(os.path.join(IMAGES, 'mainbar', name))


def own_bitmaps():
    cells = command_cells()
    save_bmp24(on_grey([CELLS[c] for c in DRAW_TOOLS_CELLS], 19, 18), os.path.join(IMAGES, 'bars', 'draw_tools.bmp'))
    save_bmp24(on_grey(COLOR_BAR_PICTURES, 17, 16), os.path.join(IMAGES, 'colorbar', 'buttons.bmp'))
    for bitmap, w, h, ids in toolbar_resources():
        if not bitmap:
            continue
        names = [CELLS.get(cells.get(i, -1)) for i in ids if i != 0]
        save_bmp24(on_grey(names, w, h), os.path.join(IMAGES, bitmap))


def command_names():
    """command id -> a readable name: the menu item text, else the tooltip of its string."""
    defs = {}
    for path in glob.glob(os.path.join(RES, '*.h')) + glob.glob(os.path.join(ROOT, 'fx', '*.h')):
        for m in re.finditer(r'^\s*#define\s+(\w+)\s+\(?(\d+|0x[0-9a-fA-F]+)\)?', open(path, errors='replace').read(), re.M):
            defs[m.group(1)] = int(m.group(2), 0)

    def ident(k):
        return int(k) if k.isdigit() else defs.get(k)

    names = {}
    for path in glob.glob(os.path.join(RES, '*.rci')):
        text = open(path, encoding='utf-8', errors='replace').read()
        for m in re.finditer(r'MENUITEM\s+"((?:[^"]|"")*)"\s*,\s*(\w+)', text):
            n = ident(m.group(2))
            if n is not None:
                names.setdefault(n, m.group(1).split('\\t')[0].replace('&', '').strip())
        for block in re.finditer(r'STRINGTABLE\s*\nBEGIN(.*?)\nEND', text, re.S):
            for m in re.finditer(r'^\s*(\w+)\s*,?\s*"((?:[^"]|"")*)"', block.group(1), re.M):
                n = ident(m.group(1))
                parts = m.group(2).split('\\n')
                if n is not None and len(parts) > 1 and parts[-1].strip():
                    names.setdefault(n, parts[-1].strip())
    return names


def contact_sheet(out):
    cells = command_cells()
    names = command_names()
    by_cell = {}
    for command, cell in cells.items():
        by_cell.setdefault(cell, []).append(command)
    font_path = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
    font = ImageFont.truetype(font_path, 11) if os.path.exists(font_path) else ImageFont.load_default()
    entries = [c for c in sorted(CELLS) if c in by_cell or c == 228]
    cols, cw, ch = 4, 330, 58
    rows = (len(entries) + cols - 1) // cols
    for theme in ('light', 'dark'):
        back, ink = ((255, 255, 255), (30, 30, 30)) if theme == 'light' else ((32, 34, 38), (225, 225, 225))
        sheet = Image.new('RGB', (cols * cw, rows * ch), back)
        d = ImageDraw.Draw(sheet)
        for i, cell in enumerate(entries):
            x, y = (i % cols) * cw, (i // cols) * ch
            for j, (size, off) in enumerate(((18, 4), (36, 26))):
                pic = render(CELLS[cell], size, size, theme)
                sheet.paste(pic, (x + off, y + (ch - size) // 2), pic)
            label = ', '.join('%s (%d)' % (names.get(c, '?'), c) for c in sorted(by_cell.get(cell, [])))
            if cell == 228:
                label = 'checked menu item'
            words, lines, line = label.split(' '), [], ''
            for word in words:
                if d.textlength(line + ' ' + word, font=font) > cw - 80 and line:
                    lines.append(line)
                    line = word
                else:
                    line = (line + ' ' + word).strip()
            lines.append(line)
            d.text((x + 70, y + 4), '%d: %s' % (cell, CELLS[cell]), fill=(120, 120, 120), font=font)
            for k, text in enumerate(lines[:3]):
                d.text((x + 70, y + 18 + k * 13), text, fill=ink, font=font)
        base, ext = os.path.splitext(out)
        sheet.save(out if theme == 'light' else base + '_dark' + ext)


def main():
    if '--sheet' in sys.argv:
        out = sys.argv[sys.argv.index('--sheet') + 1]
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        contact_sheet(out)
        return
    grid()
    main_toolbar()
    own_bitmaps()


if __name__ == '__main__':
    main()
