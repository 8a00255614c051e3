"""The program's command pictures: one small vector drawing per picture name, in one style.

Every picture is drawn on a 16 x 16 unit square: a dark outline of one unit around flat fills
from a small palette (paper, blue, yellow, red, green, orange, grey), so that the pictures of
every bar and menu look like one family. `render(name, size, theme)` draws a picture at any pixel
size (drawn eight times larger and reduced, which gives smooth edges); the light and dark themes
differ in the outline and paper colours only.

A picture name is a word of PICTURES, or several joined by "+": the first is the main picture,
the others are badges drawn small in the lower right corner (for example "doc+plus" is a new
document, "icon+export" an export of an icon).
"""
import math
from PIL import Image, ImageDraw

SS = 8

THEMES = {
    'light': dict(ink=(48, 54, 64), paper=(255, 255, 255), shade=(214, 220, 228), blue=(46, 116, 210),
                  lblue=(150, 195, 245), yellow=(245, 186, 48), red=(214, 64, 56), green=(52, 156, 82),
                  orange=(238, 128, 40), grey=(128, 136, 148), wood=(186, 128, 70), purple=(128, 88, 196),
                  sky=(190, 226, 250)),
    'dark': dict(ink=(226, 230, 236), paper=(74, 80, 90), shade=(100, 108, 120), blue=(88, 156, 240),
                 lblue=(60, 100, 160), yellow=(245, 196, 72), red=(236, 96, 86), green=(84, 186, 110),
                 orange=(244, 150, 70), grey=(150, 158, 170), wood=(200, 146, 92), purple=(160, 124, 226),
                 sky=(52, 92, 130)),
}


class Pen:
    """Draws in units of a 16 x 16 square placed at (ox, oy) with k pixels a unit."""

    def __init__(self, draw, k, ox, oy, theme):
        self.d, self.k, self.ox, self.oy = draw, k, ox, oy
        self.c = THEMES[theme]
        self.w = max(1, int(round(k)))   # the outline width: one unit

    def p(self, x, y):
        return (self.ox + x * self.k, self.oy + y * self.k)

    def col(self, c):
        if c is None:
            return None
        return self.c[c] if isinstance(c, str) else c

    def poly(self, pts, fill='paper', outline='ink'):
        self.d.polygon([self.p(x, y) for x, y in pts], fill=self.col(fill))
        if outline:
            pts = list(pts) + [pts[0]]
            self.line(pts, outline)

    def line(self, pts, colour='ink', width=1.0):
        w = max(1, int(round(width * self.k)))
        xy = [self.p(x, y) for x, y in pts]
        self.d.line(xy, fill=self.col(colour), width=w, joint='curve')
        r = w / 2.0
        for x, y in (xy[0], xy[-1]):   # round caps
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=self.col(colour))

    def rect(self, x0, y0, x1, y1, fill='paper', outline='ink', r=0.0):
        box = [self.p(x0, y0), self.p(x1, y1)]
        box = [box[0][0], box[0][1], box[1][0], box[1][1]]
        ow = self.w if outline else 0
        if r > 0:
            self.d.rounded_rectangle(box, radius=r * self.k, fill=self.col(fill),
                                     outline=self.col(outline), width=ow)
        else:
            self.d.rectangle(box, fill=self.col(fill), outline=self.col(outline), width=ow)

    def ellipse(self, x0, y0, x1, y1, fill='paper', outline='ink', width=1.0):
        a, b = self.p(x0, y0), self.p(x1, y1)
        self.d.ellipse([a[0], a[1], b[0], b[1]], fill=self.col(fill), outline=self.col(outline),
                       width=max(1, int(round(width * self.k))) if outline else 0)

    def arc(self, x0, y0, x1, y1, start, end, colour='ink', width=1.0):
        a, b = self.p(x0, y0), self.p(x1, y1)
        self.d.arc([a[0], a[1], b[0], b[1]], start, end, fill=self.col(colour),
                   width=max(1, int(round(width * self.k))))

    def dashed(self, x0, y0, x1, y1, colour='ink', dash=1.5):
        """A rectangle of dashes (the marquee of a selection)."""
        for (ax, ay), (bx, by) in (((x0, y0), (x1, y0)), ((x1, y0), (x1, y1)), ((x1, y1), (x0, y1)),
                                   ((x0, y1), (x0, y0))):
            length = math.hypot(bx - ax, by - ay)
            n = max(1, int(length / (2 * dash)))
            for i in range(n + 1):
                t0 = min(1.0, i * 2 * dash / length)
                t1 = min(1.0, (i * 2 + 1) * dash / length)
                if t1 > t0:
                    self.line([(ax + (bx - ax) * t0, ay + (by - ay) * t0), (ax + (bx - ax) * t1, ay + (by - ay) * t1)],
                              colour, 1.0)

    def text(self, x, y, s, colour='ink', size=6.0):
        """A few capital letters or digits drawn as strokes (no font needed)."""
        for ch in s:
            strokes = GLYPHS.get(ch)
            if strokes:
                for stroke in strokes:
                    self.line([(x + px * size / 7.0, y + py * size / 7.0) for px, py in stroke], colour,
                              max(0.8, size / 7.0))
            x += size * 0.75


# Stroke letters on a 5 x 7 box.
GLYPHS = {
    'A': [[(0, 7), (2.5, 0), (5, 7)], [(1, 4.5), (4, 4.5)]],
    'Z': [[(0, 0), (5, 0), (0, 7), (5, 7)]],
    'T': [[(0, 0), (5, 0)], [(2.5, 0), (2.5, 7)]],
    '1': [[(1, 1.5), (3, 0), (3, 7)]],
    '2': [[(0.3, 1.2), (1.5, 0), (3.5, 0), (4.7, 1.3), (4.7, 2.6), (0, 7), (5, 7)]],
    '3': [[(0, 0), (5, 0), (2.5, 3), (4, 3.2), (5, 4.8), (4, 6.6), (2.5, 7), (0, 6.2)]],
    '4': [[(4, 7), (4, 0), (0, 5), (5, 5)]],
    '6': [[(4.5, 0.3), (2, 0.6), (0.2, 3.5), (0.4, 6), (2.5, 7), (4.6, 6), (4.6, 4.4), (2.5, 3.4), (0.3, 4.5)]],
    '8': [[(2.5, 3.3), (0.6, 2.2), (0.8, 0.6), (2.5, 0), (4.2, 0.6), (4.4, 2.2), (2.5, 3.3), (0.3, 4.6), (0.6, 6.5),
           (2.5, 7), (4.4, 6.5), (4.7, 4.6), (2.5, 3.3)]],
    'B': [[(0, 0), (0, 7), (3.5, 7), (5, 5.6), (3.5, 3.5), (0, 3.5)], [(0, 0), (3.2, 0), (4.5, 1.7), (3.2, 3.5)]],
    'D': [[(0, 0), (0, 7), (3, 7), (5, 5), (5, 2), (3, 0), (0, 0)]],
    'P': [[(0, 7), (0, 0), (3.5, 0), (5, 1.8), (3.5, 3.6), (0, 3.6)]],
    'G': [[(5, 1), (3.5, 0), (1.5, 0), (0, 2), (0, 5), (1.5, 7), (3.5, 7), (5, 5.5), (5, 4), (3, 4)]],
    'J': [[(5, 0), (5, 5.5), (3.5, 7), (1.5, 7), (0, 5.5)]],
    'N': [[(0, 7), (0, 0), (5, 7), (5, 0)]],
    'S': [[(5, 1), (3.5, 0), (1.5, 0), (0, 1.7), (1.5, 3.4), (3.5, 3.6), (5, 5.3), (3.5, 7), (1.5, 7), (0, 6)]],
    'H': [[(0, 0), (0, 7)], [(5, 0), (5, 7)], [(0, 3.5), (5, 3.5)]],
    'R': [[(0, 7), (0, 0), (3.5, 0), (5, 1.8), (3.5, 3.6), (0, 3.6)], [(2.5, 3.6), (5, 7)]],
    'W': [[(0, 0), (1.2, 7), (2.5, 2.5), (3.8, 7), (5, 0)]],
    'i': [[(2.5, 3), (2.5, 7)], [(2.5, 0.6), (2.5, 0.8)]],
    'M': [[(0, 7), (0, 0), (2.5, 4), (5, 0), (5, 7)]],
    'F': [[(5, 0), (0, 0), (0, 7)], [(0, 3.5), (3.8, 3.5)]],
    'I': [[(2.5, 0), (2.5, 7)], [(1, 0), (4, 0)], [(1, 7), (4, 7)]],
    '?': [[(0.5, 1.5), (1.5, 0), (3.5, 0), (4.7, 1.4), (4.5, 2.8), (2.5, 4), (2.5, 5)], [(2.5, 6.6), (2.5, 6.8)]],
    '%': [[(0, 7), (5, 0)], [(0.6, 0.6), (1.2, 0.6)], [(3.8, 6.4), (4.4, 6.4)]],
}


# ----------------------------------------------------------------------------------- objects

def doc(P, x0=3, y0=1, x1=13, y1=15, lines=True, fill='paper'):
    ear = 3.2
    P.poly([(x0, y0), (x1 - ear, y0), (x1, y0 + ear), (x1, y1), (x0, y1)], fill)
    P.poly([(x1 - ear, y0), (x1 - ear, y0 + ear), (x1, y0 + ear)], 'shade')
    if lines:
        for yy in (y0 + 5, y0 + 7.5, y0 + 10):
            if yy < y1 - 1.5:
                P.line([(x0 + 2, yy), (x1 - 2, yy)], 'grey', 0.8)


def folder(P, x0=1, y0=3, x1=15, y1=14, open_=False):
    P.poly([(x0, y0), (x0 + 5, y0), (x0 + 6.5, y0 + 1.8), (x1, y0 + 1.8), (x1, y1), (x0, y1)], 'yellow')
    if open_:
        P.poly([(x0 + 2.5, y0 + 4.5), (x1 + 0.5, y0 + 4.5), (x1 - 1.5, y1), (x0, y1)], (252, 216, 120))
    else:
        P.line([(x0, y0 + 4), (x1, y0 + 4)], 'ink', 0.8)


def picture(P, x0=1.5, y0=2.5, x1=14.5, y1=13.5):
    """A framed landscape: sky, sun and a hill (an image)."""
    P.rect(x0, y0, x1, y1, 'sky')
    w, h = x1 - x0, y1 - y0
    P.ellipse(x0 + w * 0.6, y0 + h * 0.15, x0 + w * 0.82, y0 + h * 0.38, 'yellow', None)
    P.poly([(x0 + 0.5, y1 - 0.5), (x0 + w * 0.35, y0 + h * 0.42), (x0 + w * 0.6, y1 - h * 0.3), (x0 + w * 0.75, y0 + h * 0.6),
            (x1 - 0.5, y1 - 0.5)], 'green', None)
    P.rect(x0, y0, x1, y1, None)


def icon_tile(P, x0=2, y0=2, x1=14, y1=14, kind='win'):
    """An icon: a rounded tile; 'win' shows four panes, 'mac' a round face, 'any' a diamond."""
    P.rect(x0, y0, x1, y1, 'blue', r=(x1 - x0) * 0.22)
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) * 0.28
    if kind == 'win':
        g = r * 0.12
        for sx in (-1, 1):
            for sy in (-1, 1):
                P.rect(cx + (g if sx > 0 else -r), cy + (g if sy > 0 else -r), cx + (r if sx > 0 else -g),
                       cy + (r if sy > 0 else -g), 'paper', None)
    elif kind == 'mac':
        P.ellipse(cx - r, cy - r, cx + r, cy + r, 'paper', None)
        P.ellipse(cx - r * 0.45, cy - r * 0.3, cx - r * 0.15, cy, 'blue', None)
        P.ellipse(cx + r * 0.15, cy - r * 0.3, cx + r * 0.45, cy, 'blue', None)
    else:
        P.poly([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], 'paper', None)


def library(P, x0=1.5, y0=2, x1=14.5, y1=14.5):
    """A row of books (an icon library)."""
    w = (x1 - x0) / 4.0
    cols = ['red', 'blue', 'green', 'yellow']
    for i, c in enumerate(cols):
        top = y0 + (0 if i % 2 else 1.5)
        P.rect(x0 + i * w, top, x0 + (i + 1) * w, y1, c)
        P.line([(x0 + i * w + w * 0.3, top + 2), (x0 + (i + 1) * w - w * 0.3, top + 2)], 'paper', 0.8)


def librarian(P):
    """A bookcase: the Librarian."""
    P.rect(1, 1, 15, 15, 'wood')
    P.line([(1.5, 8), (14.5, 8)], 'ink', 1)
    for i, c in enumerate(['red', 'blue', 'green', 'yellow']):
        P.rect(2.2 + i * 2.9, 3 if i % 2 else 2.2, 4.4 + i * 2.9, 7.5, c, None)
    for i, c in enumerate(['blue', 'yellow', 'red', 'green']):
        P.rect(2.2 + i * 2.9, 9.5 if i % 2 else 10.2, 4.4 + i * 2.9, 14.5, c, None)


def disk(P, x0=1.5, y0=1.5, x1=14.5, y1=14.5):
    w = x1 - x0
    P.poly([(x0, y0), (x1 - 2.5, y0), (x1, y0 + 2.5), (x1, y1), (x0, y1)], 'blue')
    P.rect(x0 + w * 0.25, y0, x0 + w * 0.72, y0 + w * 0.33, 'paper')
    P.rect(x0 + w * 0.55, y0 + w * 0.07, x0 + w * 0.65, y0 + w * 0.25, 'ink', None)
    P.rect(x0 + w * 0.18, y0 + w * 0.55, x1 - w * 0.18, y1, 'paper')


def printer(P):
    P.rect(4, 1.5, 12, 7, 'paper')
    P.rect(1, 6, 15, 12, 'grey', r=1.2)
    P.rect(4, 10, 12, 15, 'paper')
    P.line([(5.5, 12), (10.5, 12)], 'grey', 0.8)
    P.ellipse(12, 7.5, 13.5, 9, 'green', None)


def magnifier(P, cx=6.5, cy=6.5, r=5):
    P.line([(cx + r * 0.7, cy + r * 0.7), (15, 15)], 'ink', 2.4)
    P.ellipse(cx - r, cy - r, cx + r, cy + r, 'sky', 'ink', 1.3)


def scissors(P):
    P.line([(4, 1), (11, 11)], 'grey', 1.4)
    P.line([(12, 1), (5, 11)], 'grey', 1.4)
    P.ellipse(1.5, 10, 6.5, 15, 'red', 'ink')
    P.ellipse(9.5, 10, 14.5, 15, 'red', 'ink')
    P.ellipse(3, 11.5, 5, 13.5, 'paper', None)
    P.ellipse(11, 11.5, 13, 13.5, 'paper', None)


def copy_sheets(P):
    doc(P, 1.5, 1, 10, 11, lines=False)
    doc(P, 6, 5, 14.5, 15)


def clipboard(P):
    P.rect(2, 2.5, 12, 15, 'wood', r=1)
    P.rect(4.5, 1, 9.5, 4, 'grey', r=0.8)
    doc(P, 7, 6, 15, 15.5)


def arrow(P, pts, colour='blue', width=2.0, head=3.0):
    """A thick arrow along the polyline, its head at the last point."""
    (ax, ay), (bx, by) = pts[-2], pts[-1]
    ang = math.atan2(by - ay, bx - ax)
    back = (bx - math.cos(ang) * head * 0.9, by - math.sin(ang) * head * 0.9)
    P.line(list(pts[:-1]) + [back], colour, width)
    left = (bx - math.cos(ang) * head - math.sin(ang) * head * 0.8, by - math.sin(ang) * head + math.cos(ang) * head * 0.8)
    right = (bx - math.cos(ang) * head + math.sin(ang) * head * 0.8, by - math.sin(ang) * head - math.cos(ang) * head * 0.8)
    P.poly([(bx, by), left, right], colour, None)


def curved_arrow(P, back=True, colour='blue'):
    """The undo (back=True) or redo turn: a half circle ending in a head."""
    if back:
        P.arc(3, 3.5, 14, 14.5, 200, 90 + 360, colour, 2.0)
        P.poly([(0.8, 5.5), (6.5, 5.5), (3.2, 10.5)], colour, None)
    else:
        P.arc(2, 3.5, 13, 14.5, 90, 340, colour, 2.0)
        P.poly([(15.2, 5.5), (9.5, 5.5), (12.8, 10.5)], colour, None)


def circle_arrows(P, colour='green'):
    P.arc(2, 2, 14, 14, 200, 340, colour, 2.0)
    P.arc(2, 2, 14, 14, 20, 160, colour, 2.0)
    P.poly([(14.8, 3.5), (14.5, 8.5), (10.5, 6.5)], colour, None)
    P.poly([(1.2, 12.5), (1.5, 7.5), (5.5, 9.5)], colour, None)


def globe(P, x0=1.5, y0=1.5, x1=14.5, y1=14.5):
    P.ellipse(x0, y0, x1, y1, 'lblue', 'ink')
    cx = (x0 + x1) / 2
    P.ellipse(cx - (x1 - x0) * 0.2, y0, cx + (x1 - x0) * 0.2, y1, None, 'ink', 0.8)
    P.line([(x0 + 0.5, (y0 + y1) / 2), (x1 - 0.5, (y0 + y1) / 2)], 'ink', 0.8)
    P.line([(cx, y0), (cx, y1)], 'ink', 0.8)


def pencil(P):
    P.poly([(2, 14), (3, 10), (11.5, 1.5), (14.5, 4.5), (6, 13)], 'yellow')
    P.poly([(2, 14), (3, 10), (6, 13)], (240, 210, 170))
    P.poly([(2, 14), (2.6, 11.8), (4.2, 13.4)], 'ink', None)
    P.line([(10, 3), (13, 6)], 'ink', 0.8)


def brush(P):
    P.line([(14.5, 1.5), (8, 8)], 'wood', 2.2)
    P.poly([(6.5, 7), (9, 9.5), (7.5, 11), (5, 8.5)], 'grey')
    P.poly([(5, 8.5), (7.5, 11), (5, 14), (1.5, 14.5), (2.5, 11)], 'blue')


def eyedropper(P):
    P.line([(4, 12), (10, 6)], 'ink', 2.6)
    P.line([(4, 12), (10, 6)], 'sky', 1.0)
    P.poly([(2, 14), (3.2, 11), (5, 12.8)], 'blue', None)
    P.poly([(9, 5), (11, 3), (13, 5), (11, 7)], 'grey')
    P.ellipse(10.5, 0.8, 15.2, 5.5, 'ink', None)


def bucket(P):
    P.poly([(2, 7), (8, 1.5), (14, 7.5), (8, 13.5)], 'paper')
    P.poly([(2, 7), (14, 7.5), (8, 13.5)], 'blue', None)
    P.poly([(2, 7), (8, 1.5), (14, 7.5), (8, 13.5)], None)
    P.line([(8, 1.5), (8, 7)], 'ink', 0.9)
    P.poly([(13.5, 8), (15, 11.5), (14.2, 13.5), (12.8, 13.5), (12, 11.5)], 'blue')


def replacer(P):
    P.rect(1, 1.5, 7, 7.5, 'red')
    P.rect(9, 8.5, 15, 14.5, 'green')
    arrow(P, [(4, 9), (4, 12), (7.5, 12)], 'ink', 1.2, 2.4)
    arrow(P, [(12, 7), (12, 4), (8.5, 4)], 'ink', 1.2, 2.4)


def selection(P):
    P.dashed(1.5, 2.5, 14.5, 13.5)


def move(P):
    for pts in ([(8, 8), (8, 1)], [(8, 8), (8, 15)], [(8, 8), (1, 8)], [(8, 8), (15, 8)]):
        arrow(P, pts, 'ink', 1.3, 2.8)


def crop(P):
    P.line([(4, 1), (4, 12), (15, 12)], 'ink', 1.6)
    P.line([(1, 4), (12, 4), (12, 15)], 'ink', 1.6)
    P.rect(5.5, 5.5, 10.5, 10.5, 'sky', None)


def frame3d(P):
    P.rect(1.5, 2.5, 14.5, 13.5, 'shade', None)
    P.line([(1.5, 13.5), (1.5, 2.5), (14.5, 2.5)], 'paper', 1.6)
    P.line([(14.5, 2.5), (14.5, 13.5), (1.5, 13.5)], 'ink', 1.6)


def text_tool(P):
    P.text(3, 2, 'A', 'ink', 13)


def gear(P, cx=8, cy=8, r=6, colour='grey'):
    pts = []
    for i in range(16):
        a = math.pi * 2 * i / 16
        rr = r if i % 2 == 0 else r * 0.72
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    P.poly(pts, colour)
    P.ellipse(cx - r * 0.35, cy - r * 0.35, cx + r * 0.35, cy + r * 0.35, 'paper')


def star(P, cx=8, cy=8, r=7, colour='yellow'):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + math.pi * i / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    P.poly(pts, colour)


def question(P):
    P.ellipse(1, 1, 15, 15, 'blue', 'ink')
    P.text(5.2, 3.5, '?', 'paper', 9)


def info(P):
    P.ellipse(1, 1, 15, 15, 'blue', 'ink')
    P.text(5.6, 3.5, 'i', 'paper', 9)


def envelope(P):
    P.rect(1, 3.5, 15, 12.5, 'paper')
    P.line([(1.5, 4), (8, 9), (14.5, 4)], 'ink', 1)


def screen(P):
    P.rect(1, 2, 15, 12, 'sky')
    P.line([(8, 12), (8, 14)], 'ink', 1.2)
    P.line([(5, 14.5), (11, 14.5)], 'ink', 1.2)


def fullscreen(P):
    P.rect(1.5, 2.5, 14.5, 13.5, 'sky')
    for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        cx, cy = 8 + sx * 4.5, 8 + sy * 3.5
        arrow(P, [(8 + sx * 1.2, 8 + sy * 1.0), (cx, cy)], 'ink', 1.1, 2.2)


def heart_list(P):
    """Favourites: a star on a page."""
    doc(P, 2, 1, 12, 15, lines=False)
    star(P, 9.5, 9.5, 5.5)


def trash(P):
    P.poly([(3, 4.5), (13, 4.5), (12, 15), (4, 15)], 'shade')
    P.rect(1.5, 2.5, 14.5, 4.5, 'grey')
    P.rect(6, 0.8, 10, 2.5, 'grey')
    for x in (6, 8, 10):
        P.line([(x, 6.5), (x, 13)], 'ink', 0.8)


def cross_badge(P, cx=11.5, cy=11.5, r=3.8):
    P.ellipse(cx - r, cy - r, cx + r, cy + r, 'red', 'ink', 0.8)
    d = r * 0.45
    P.line([(cx - d, cy - d), (cx + d, cy + d)], 'paper', 1.1)
    P.line([(cx - d, cy + d), (cx + d, cy - d)], 'paper', 1.1)


def grid_picture(P):
    P.rect(1.5, 1.5, 14.5, 14.5, 'paper')
    for t in (4.75, 8, 11.25):
        P.line([(t, 2), (t, 14)], 'grey', 0.7)
        P.line([(2, t), (14, t)], 'grey', 0.7)
    P.rect(1.5, 1.5, 14.5, 14.5, None)


def checker(P, x0=1.5, y0=1.5, x1=14.5, y1=14.5, n=4):
    P.rect(x0, y0, x1, y1, 'paper')
    w, h = (x1 - x0) / n, (y1 - y0) / n
    for i in range(n):
        for j in range(n):
            if (i + j) % 2:
                P.rect(x0 + i * w, y0 + j * h, x0 + (i + 1) * w, y0 + (j + 1) * h, 'shade', None)
    P.rect(x0, y0, x1, y1, None)


def sort_lines(P, tag):
    for i, yy in enumerate((3, 6.5, 10, 13.5)):
        P.line([(1.5, yy), (8.5 - i * 1.2, yy)], 'ink', 1.3)
    if tag == 'name':
        P.text(10.5, 1, 'A', 'blue', 5.5)
        P.text(10.5, 9, 'Z', 'blue', 5.5)
    elif tag == 'type':
        P.rect(10, 1.5, 15, 6.5, 'blue', None)
        P.ellipse(10, 9.5, 15, 14.5, 'orange', None)
    elif tag == 'size':
        P.rect(11.5, 2, 13.5, 4, 'blue', None)
        P.rect(10, 8, 15, 14, 'blue', None)
    elif tag == 'date':
        P.ellipse(9.2, 6, 15.5, 12.3, 'paper', 'ink', 0.9)
        P.line([(12.35, 7.5), (12.35, 9.2), (13.8, 9.9)], 'ink', 0.8)


def bars_sorted(P, up=True):
    hs = [4, 7, 10, 13] if up else [13, 10, 7, 4]
    for i, h in enumerate(hs):
        P.rect(1.5 + i * 3.3, 15 - h, 4 + i * 3.3, 15, 'blue')


def view_squares(P, n, with_lines=False, details=False):
    if details:
        for yy in (2.5, 6, 9.5, 13):
            P.rect(1.5, yy - 1.2, 3.9, yy + 1.2, 'blue', None)
            P.line([(5.5, yy), (9, yy)], 'ink', 1.1)
            P.line([(10.5, yy), (14.5, yy)], 'grey', 1.1)
        return
    if with_lines:
        for yy in (2.5, 6, 9.5, 13):
            P.rect(1.5, yy - 1.2, 3.9, yy + 1.2, 'blue', None)
            P.line([(5.5, yy), (14.5, yy)], 'ink', 1.1)
        return
    step = 14.0 / n
    for i in range(n):
        for j in range(n):
            P.rect(1.2 + i * step + step * 0.12, 1.2 + j * step + step * 0.12, 1.2 + (i + 1) * step - step * 0.12,
                   1.2 + (j + 1) * step - step * 0.12, 'blue', 'ink' if n <= 2 else None, r=step * 0.15)


def brush_shape(P, kind, size):
    cx = cy = 8
    r = {'s': 2.2, 'm': 3.5, 'l': 5, 'xl': 6.6}[size]
    if kind == 'dot':
        P.rect(7, 7, 9, 9, 'ink', None)
    elif kind == 'square':
        P.rect(cx - r, cy - r, cx + r, cy + r, 'ink', None)
    elif kind == 'circle':
        P.ellipse(cx - r, cy - r, cx + r, cy + r, 'ink', None)
    elif kind == 'diamond':
        P.poly([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], 'ink', None)
    elif kind == 'right':
        P.line([(3, 13), (13, 3)], 'ink', 1.8)
    elif kind == 'left':
        P.line([(3, 3), (13, 13)], 'ink', 1.8)


def gradient(P, kind):
    x0, y0, x1, y1 = 1.5, 1.5, 14.5, 14.5
    a, b = P.col('blue'), P.col('paper')
    steps = 26
    if kind == 'solid':
        P.rect(x0, y0, x1, y1, 'blue')
        return
    if kind == 'angle':
        P.rect(x0, y0, x1, y1, 'paper', None)
    for i in range(steps):
        t = i / (steps - 1.0)
        if kind == 'reflected':
            t = 1 - abs(2 * t - 1)
        c = tuple(int(a[j] + (b[j] - a[j]) * t) for j in range(3))
        if kind in ('horizontal', 'reflected'):
            xa = x0 + (x1 - x0) * i / steps
            P.rect(xa, y0, xa + (x1 - x0) / steps + 0.1, y1, c, None)
        elif kind == 'vertical':
            ya = y0 + (y1 - y0) * i / steps
            P.rect(x0, ya, x1, ya + (y1 - y0) / steps + 0.1, c, None)
        elif kind == 'radial':
            r = 6.5 * (1 - i / float(steps))
            c = tuple(int(b[j] + (a[j] - b[j]) * t) for j in range(3))
            if i == 0:
                P.rect(x0, y0, x1, y1, a, None)
            P.ellipse(8 - r, 8 - r, 8 + r, 8 + r, c, None)
        elif kind == 'angle':
            a0 = 360.0 * i / steps
            box = [P.p(1.5, 1.5), P.p(14.5, 14.5)]
            P.d.pieslice([box[0][0], box[0][1], box[1][0], box[1][1]], a0 - 90, a0 - 90 + 360.0 / steps + 1, fill=c)
    P.rect(x0, y0, x1, y1, None)


def colour_depth(P, kind):
    x0, y0, x1, y1 = 1.5, 1.5, 14.5, 14.5
    if kind == 'mono':
        P.rect(x0, y0, x1, y1, 'paper')
        P.poly([(x0, y1), (x1, y0), (x1, y1)], (0, 0, 0), None)
    elif kind in ('16', '256'):
        n = 4 if kind == '16' else 8
        w = (x1 - x0) / n
        for i in range(n):
            for j in range(n):
                h = ((i * n + j) * 0.618) % 1.0 if kind == '16' else (i / float(n))
                import colorsys
                s = 0.9 if kind == '16' else 0.35 + 0.65 * j / (n - 1.0)
                r, g, b = colorsys.hsv_to_rgb(h, s, 0.95)
                P.rect(x0 + i * w, y0 + j * w, x0 + (i + 1) * w, y0 + (j + 1) * w, (int(r * 255), int(g * 255), int(b * 255)),
                       None)
    else:
        import colorsys
        steps = 30
        for i in range(steps):
            r, g, b = colorsys.hsv_to_rgb(i / float(steps), 0.85, 0.95)
            xa = x0 + (x1 - x0) * i / steps
            P.rect(xa, y0, xa + (x1 - x0) / steps + 0.15, y1, (int(r * 255), int(g * 255), int(b * 255)), None)
    P.rect(x0, y0, x1, y1, None)


def size_square(P, n):
    P.dashed(1, 1, 15, 15, 'grey', 1.0)
    s = {16: 4.5, 32: 8.5, 48: 12.5}[n]
    P.rect(8 - s / 2, 8 - s / 2, 8 + s / 2, 8 + s / 2, 'blue', r=s * 0.15)


def flip(P, vertical):
    if vertical:
        P.line([(1, 8), (15, 8)], 'grey', 0.8)
        P.poly([(3, 6.5), (13, 6.5), (8, 1.5)], 'blue')
        P.poly([(3, 9.5), (13, 9.5), (8, 14.5)], 'paper')
    else:
        P.line([(8, 1), (8, 15)], 'grey', 0.8)
        P.poly([(6.5, 3), (6.5, 13), (1.5, 8)], 'blue')
        P.poly([(9.5, 3), (9.5, 13), (14.5, 8)], 'paper')


def rotate(P):
    P.rect(4.5, 5.5, 11.5, 12.5, 'blue', r=1)
    P.arc(1.5, 1.5, 14.5, 14.5, 180, 330, 'ink', 1.4)
    P.poly([(14.8, 3.2), (14.6, 7.5), (10.8, 5.2)], 'ink', None)


def resize_arrows(P):
    arrow(P, [(7, 9), (14.5, 1.5)], 'ink', 1.2, 3)
    arrow(P, [(9, 7), (1.5, 14.5)], 'ink', 1.2, 3)


def canvas_size(P):
    P.rect(4.5, 4.5, 11.5, 11.5, 'sky')
    for pts in ([(8, 4), (8, 0.5)], [(8, 12), (8, 15.5)], [(4, 8), (0.5, 8)], [(12, 8), (15.5, 8)]):
        arrow(P, pts, 'ink', 0.9, 2.2)


def image_size(P):
    picture(P, 1, 5, 11, 15)
    arrow(P, [(9, 7), (15, 1)], 'ink', 1.2, 3)


def smooth_edges(P):
    P.ellipse(1.5, 1.5, 14.5, 14.5, 'lblue', None)
    P.ellipse(3, 3, 13, 13, 'blue', None)


def wand(P):
    P.line([(2, 14), (10, 6)], 'ink', 1.8)
    star(P, 11.5, 4.5, 4, 'yellow')


def layers(P):
    for i, c in enumerate(('shade', 'lblue', 'blue')):
        y = 10 - i * 3.5
        P.poly([(1.5, y), (8, y - 3), (14.5, y), (8, y + 3)], c)


def format_doc(P, letters, colour):
    doc(P, 2.5, 1, 13.5, 15, lines=False)
    P.rect(0.3, 7.5, 15.7, 14.5, colour, None, r=0.8)
    size = 4.6
    width = size * 0.75 * (len(letters) - 1) + size * 5 / 7.0
    P.text(8 - width / 2, 8.5, letters, 'paper', size)


def strip(P):
    for i in range(3):
        icon_tile(P, 0.5 + i * 5.2, 5, 4.9 + i * 5.2, 11, 'any')


def snapshot(P):
    P.rect(1, 4, 15, 14, 'grey', r=1.5)
    P.rect(5, 2, 10, 4.5, 'grey', r=0.5)
    P.ellipse(4.5, 5.5, 11.5, 12.5, 'sky', 'ink')
    P.ellipse(6.5, 7.5, 9.5, 10.5, 'blue', None)


def puzzle(P):
    P.rect(2, 4, 12, 14, 'green')
    P.ellipse(5, 1.5, 9, 5.5, 'green', 'ink')
    P.ellipse(10, 7, 14.5, 11, 'green', 'ink')
    P.rect(5.6, 4.5, 8.4, 5.2, 'green', None)
    P.rect(11, 7.6, 11.7, 10.4, 'green', None)


def window_tile(P, tiled):
    if tiled:
        P.rect(1, 2, 7.5, 14, 'paper')
        P.rect(8.5, 2, 15, 14, 'paper')
        P.rect(1, 2, 7.5, 4, 'blue')
        P.rect(8.5, 2, 15, 4, 'blue')
    else:
        for i in range(3):
            P.rect(1 + i * 2.5, 1 + i * 2.5, 10 + i * 2.5, 10 + i * 2.5, 'paper')
            P.rect(1 + i * 2.5, 1 + i * 2.5, 10 + i * 2.5, 3 + i * 2.5, 'blue')


def house(P):
    P.poly([(1, 8), (8, 1.5), (15, 8)], 'red')
    P.rect(3, 8, 13, 15, 'paper')
    P.rect(7, 10.5, 9.5, 15, 'wood')


def headset(P):
    P.arc(2, 1.5, 14, 13.5, 180, 360, 'ink', 1.4)
    P.rect(1, 7.5, 4.5, 13, 'blue', r=1)
    P.rect(11.5, 7.5, 15, 13, 'blue', r=1)
    P.line([(13, 13), (13, 14.5), (9, 14.5)], 'ink', 1)


def book_open(P):
    P.poly([(1, 3), (7.5, 4.5), (7.5, 14.5), (1, 13)], 'paper')
    P.poly([(15, 3), (8.5, 4.5), (8.5, 14.5), (15, 13)], 'paper')
    for yy in (7, 9.5):
        P.line([(2.5, yy - 0.8), (6, yy)], 'grey', 0.8)
        P.line([(13.5, yy - 0.8), (10, yy)], 'grey', 0.8)


def package(P):
    P.poly([(1.5, 5), (8, 2), (14.5, 5), (8, 8)], 'wood')
    P.poly([(1.5, 5), (8, 8), (8, 15), (1.5, 12)], (206, 156, 98))
    P.poly([(14.5, 5), (8, 8), (8, 15), (14.5, 12)], 'wood')


def download(P):
    P.line([(1.5, 11), (1.5, 14.5), (14.5, 14.5), (14.5, 11)], 'ink', 1.3)
    arrow(P, [(8, 1), (8, 12)], 'green', 2.4, 4.5)


def update(P):
    circle_arrows(P, 'green')


def palette(P):
    P.ellipse(1, 2, 15, 14, 'wood', 'ink')
    for (x, y, c) in ((4, 5, 'red'), (7.5, 3.8, 'yellow'), (11, 5, 'green'), (11.5, 8.8, 'blue')):
        P.ellipse(x - 1.4, y - 1.4, x + 1.4, y + 1.4, c, None)
    P.ellipse(4, 8.5, 7.5, 12, 'paper', 'ink', 0.8)


def swatch(P, colour='red'):
    P.rect(2, 2, 14, 14, colour, r=1.5)


def sliders(P):
    for i, (c, v) in enumerate((('red', 10), ('green', 6), ('blue', 12))):
        y = 3 + i * 5
        P.line([(1.5, y), (14.5, y)], 'grey', 1.2)
        P.rect(v - 1.5, y - 2, v + 1.5, y + 2, c, r=0.6)


def menu_lines(P):
    for yy in (3.5, 7, 10.5):
        P.line([(1.5, yy), (10, yy)], 'ink', 1.3)
    P.poly([(9.5, 12), (15, 12), (12.25, 15)], 'ink', None)


def html_code(P):
    P.rect(1, 3, 15, 13, 'paper', r=1)
    P.line([(5.5, 5.5), (3, 8), (5.5, 10.5)], 'blue', 1.2)
    P.line([(10.5, 5.5), (13, 8), (10.5, 10.5)], 'blue', 1.2)
    P.line([(9, 5), (7, 11)], 'ink', 1)


def filter_menu(P):
    P.poly([(1, 2), (15, 2), (9.5, 8.5), (9.5, 14), (6.5, 15), (6.5, 8.5)], 'purple')


def transform_menu(P):
    P.poly([(1.5, 4), (10, 2), (14.5, 12), (5, 14)], 'lblue')
    P.rect(1.5, 2, 14.5, 14.5, None, None)


def layer_list(P):
    layers(P)


def program(P):
    P.rect(1, 2, 15, 14, 'paper')
    P.rect(1, 2, 15, 5, 'blue')
    gear(P, 8, 10, 3.2, 'grey')


def pages(P, forward=True):
    doc(P, 2, 1, 12, 14)
    if forward:
        arrow(P, [(6, 11.5), (15, 11.5)], 'green', 2, 3.5)
    else:
        arrow(P, [(15, 11.5), (6, 11.5)], 'green', 2, 3.5)


def eraser_area(P):
    checker(P)
    wand(P)


def floating_to_back(P):
    P.rect(1, 6, 15, 15, 'sky')
    P.dashed(4, 1, 12, 9)
    arrow(P, [(8, 2.5), (8, 11)], 'blue', 1.6, 3)


def export_badge(P, cx=11.5, cy=11.5, r=4.2):
    P.ellipse(cx - r, cy - r, cx + r, cy + r, 'green', 'ink', 0.8)
    arrow(P, [(cx - r * 0.45, cy + r * 0.45), (cx + r * 0.5, cy - r * 0.5)], 'paper', 1.0, 2.0)


def plus_badge(P, cx=11.5, cy=11.5, r=4.2):
    P.ellipse(cx - r, cy - r, cx + r, cy + r, 'green', 'ink', 0.8)
    d = r * 0.55
    P.line([(cx - d, cy), (cx + d, cy)], 'paper', 1.2)
    P.line([(cx, cy - d), (cx, cy + d)], 'paper', 1.2)


def minus_badge(P, cx=11.5, cy=11.5, r=4.2):
    P.ellipse(cx - r, cy - r, cx + r, cy + r, 'red', 'ink', 0.8)
    d = r * 0.55
    P.line([(cx - d, cy), (cx + d, cy)], 'paper', 1.2)


def pencil_badge(P):
    P.poly([(8.5, 15.5), (9, 13), (14, 8), (16, 10), (11, 15)], 'yellow')


def rename(P):
    P.rect(1, 5, 15, 11, 'paper')
    P.line([(3, 8), (8, 8)], 'ink', 1.1)
    P.line([(10, 3.5), (10, 12.5)], 'ink', 1.1)
    P.line([(8.8, 3.5), (11.2, 3.5)], 'ink', 0.9)
    P.line([(8.8, 12.5), (11.2, 12.5)], 'ink', 0.9)


def bitmap_doc(P):
    doc(P, 2, 1, 14, 15, lines=False)
    picture(P, 4, 6, 12, 13)


def external_edit(P):
    picture(P, 1, 1, 11, 10)
    pencil_badge(P)


def one_to_one(P):
    P.rect(1.5, 2.5, 14.5, 13.5, 'sky')
    P.text(3.2, 5, '1', 'ink', 6.5)
    P.line([(8, 7), (8, 7.2)], 'ink', 1.3)
    P.line([(8, 10), (8, 10.2)], 'ink', 1.3)
    P.text(8.3, 5, '1', 'ink', 6.5)


def best_fit(P):
    P.rect(1, 1, 15, 15, 'paper')
    P.rect(3.5, 4.5, 12.5, 11.5, 'sky')
    for pts in ([(1.5, 1.5), (4, 4)], [(14.5, 1.5), (12, 4)], [(1.5, 14.5), (4, 12)], [(14.5, 14.5), (12, 12)]):
        P.line(pts, 'ink', 0.9)


def maximized(P):
    P.rect(1, 1, 15, 15, 'sky')
    P.rect(1, 1, 15, 3.5, 'blue')


def auto_preview(P):
    P.rect(1, 1, 10, 9, 'sky')
    P.rect(6, 6, 15, 15, 'paper')
    P.line([(8, 9), (13, 9)], 'grey', 0.8)
    P.line([(8, 11.5), (13, 11.5)], 'grey', 0.8)


def find_doc(P):
    doc(P, 1, 1, 11, 14)
    magnifier(P, 9.5, 9.5, 3.5)


def web_find(P):
    globe(P, 1, 1, 11, 11)
    magnifier(P, 10.5, 10.5, 3)


def computer_find(P):
    screen(P)
    magnifier(P, 10.5, 9, 3)


def sun_pic(P):
    picture(P)


def transparency(P):
    checker(P)
    P.ellipse(4, 4, 12, 12, (46, 116, 210, 160), None)


def apply_picture(name, P):
    PICTURES[name](P)


# Picture names: every drawing the bars and menus use.
PICTURES = {
    'back': lambda P: arrow(P, [(14.5, 8), (1.5, 8)], 'green', 3.0, 6.5),
    'forward': lambda P: arrow(P, [(1.5, 8), (14.5, 8)], 'green', 3.0, 6.5),
    'up': lambda P: (folder(P), arrow(P, [(8, 14), (8, 5)], 'green', 2.0, 4.0)),
    'add_librarian': lambda P: (librarian(P), plus_badge(P)),
    'open': lambda P: folder(P, open_=True),
    'open_full': lambda P: (folder(P, 1, 1, 12, 10, open_=True), fullscreen_badge(P)),
    'fullscreen': fullscreen,
    'properties': lambda P: (doc(P, 2, 1, 12, 15), gear(P, 11, 11, 4.5)),
    'edit_external': external_edit,
    'new_folder': lambda P: (folder(P), plus_badge(P)),
    'delete': lambda P: cross_only(P),
    'cut': scissors,
    'copy': copy_sheets,
    'paste': clipboard,
    'select_items': lambda P: (view_squares(P, 2), checkmark(P)),
    'sort_name': lambda P: sort_lines(P, 'name'),
    'sort_type': lambda P: sort_lines(P, 'type'),
    'sort_size': lambda P: sort_lines(P, 'size'),
    'sort_date': lambda P: sort_lines(P, 'date'),
    'sort_up': lambda P: bars_sorted(P, True),
    'sort_down': lambda P: bars_sorted(P, False),
    'view_large': lambda P: view_squares(P, 2),
    'view_small': lambda P: view_squares(P, 3),
    'view_list': lambda P: view_squares(P, 0, with_lines=True),
    'view_details': lambda P: view_squares(P, 0, details=True),
    'auto_preview': auto_preview,
    'auto_fullscreen': lambda P: (fullscreen(P), play_badge(P)),
    'print': printer,
    'print_preview': lambda P: (printer(P), magnifier_badge(P)),
    'save': disk,
    'save_as': lambda P: (disk(P), pencil_badge(P)),
    'zoom_in': lambda P: (magnifier(P), zoom_mark(P, True)),
    'zoom_out': lambda P: (magnifier(P), zoom_mark(P, False)),
    'zoom_fit': lambda P: (best_fit(P)),
    'one_to_one': one_to_one,
    'best_fit': best_fit,
    'maximized': maximized,
    'help': question,
    'refresh': lambda P: circle_arrows(P, 'blue'),
    'home': house,
    'find_librarian': lambda P: (librarian(P), magnifier_badge(P)),
    'display_options': lambda P: (view_squares(P, 2), gear_badge(P)),
    'export': lambda P: (doc(P, 2, 1, 12, 15), export_badge(P)),
    'undo': lambda P: curved_arrow(P, True),
    'redo': lambda P: curved_arrow(P, False),
    'new_format': lambda P: (icon_tile(P, 1, 1, 12, 12, 'any'), plus_badge(P)),
    'show_images': lambda P: picture(P),
    'show_programs': program,
    'hide_programs': lambda P: (program(P), cross_badge(P)),
    'export_icl': lambda P: (library(P, 1, 1.5, 12, 13), export_badge(P)),
    'export_ico': lambda P: (icon_tile(P, 1, 1, 12, 12, 'win'), export_badge(P)),
    'export_icns': lambda P: (icon_tile(P, 1, 1, 12, 12, 'mac'), export_badge(P)),
    'size16': lambda P: size_square(P, 16),
    'size32': lambda P: size_square(P, 32),
    'size48': lambda P: size_square(P, 48),
    'icon_info': info,
    'mono': lambda P: colour_depth(P, 'mono'),
    'c16': lambda P: colour_depth(P, '16'),
    'c256': lambda P: colour_depth(P, '256'),
    'ctrue': lambda P: colour_depth(P, 'true'),
    'import': lambda P: (library(P, 1, 1.5, 12, 13), plus_badge(P)),
    'rename': rename,
    'new_library': lambda P: (library(P, 1, 1.5, 12, 13), plus_badge(P)),
    'format_bar': lambda P: (size_square(P, 32)),
    'grid': grid_picture,
    'transparency': transparency,
    'save_bmp': lambda P: format_doc(P, 'BMP', 'blue'),
    'paste_bitmap': lambda P: (clipboard(P)),
    'select': selection,
    'brush': brush,
    'pencil': pencil,
    'picker': eyedropper,
    'replacer': replacer,
    'fill': bucket,
    'line': lambda P: P.line([(2, 14), (14, 2)], 'ink', 1.6),
    'frame3d': frame3d,
    'rect': lambda P: P.rect(1.5, 3, 14.5, 13, None, 'ink'),
    'frect': lambda P: P.rect(1.5, 3, 14.5, 13, 'blue', 'ink'),
    'ellipse': lambda P: P.ellipse(1, 2.5, 15, 13.5, None, 'ink', 1.2),
    'fellipse': lambda P: P.ellipse(1, 2.5, 15, 13.5, 'blue', 'ink', 1.2),
    'shape_fine': lambda P: brush_shape(P, 'dot', 's'),
    'shape_sq_m': lambda P: brush_shape(P, 'square', 's'),
    'shape_sq_l': lambda P: brush_shape(P, 'square', 'm'),
    'shape_sq_xl': lambda P: brush_shape(P, 'square', 'l'),
    'shape_ci_s': lambda P: brush_shape(P, 'circle', 's'),
    'shape_ci_m': lambda P: brush_shape(P, 'circle', 'm'),
    'shape_ci_l': lambda P: brush_shape(P, 'circle', 'l'),
    'shape_ci_xl': lambda P: brush_shape(P, 'circle', 'xl'),
    'shape_right': lambda P: brush_shape(P, 'right', 'm'),
    'shape_left': lambda P: brush_shape(P, 'left', 'm'),
    'shape_di_m': lambda P: brush_shape(P, 'diamond', 'm'),
    'shape_di_l': lambda P: brush_shape(P, 'diamond', 'l'),
    'fill_solid': lambda P: gradient(P, 'solid'),
    'fill_horizontal': lambda P: gradient(P, 'horizontal'),
    'fill_vertical': lambda P: gradient(P, 'vertical'),
    'fill_radial': lambda P: gradient(P, 'radial'),
    'fill_angle': lambda P: gradient(P, 'angle'),
    'fill_reflected': lambda P: gradient(P, 'reflected'),
    'flip_vertical': lambda P: flip(P, True),
    'flip_horizontal': lambda P: flip(P, False),
    'rotate': rotate,
    'text': text_tool,
    'remove_format': lambda P: (icon_tile(P, 1, 1, 12, 12, 'any'), minus_badge(P)),
    'desktop': lambda P: (screen(P), view_squares_small(P)),
    'browser': lambda P: (folder(P, 1, 1, 12, 10), magnifier_badge(P)),
    'gradient': lambda P: gradient(P, 'horizontal'),
    'sliders': sliders,
    'move': move,
    'crop': crop,
    'canvas': canvas_size,
    'smooth': smooth_edges,
    'compile': package,
    'export_menu': lambda P: (picture(P, 1, 1, 12, 11), export_badge(P)),
    'filter_menu': filter_menu,
    'colour_menu': palette,
    'swatch_new': lambda P: (swatch(P, 'red'), plus_badge(P)),
    'swatch_delete': lambda P: (swatch(P, 'red'), cross_badge(P)),
    'copy_html': html_code,
    'colour_options': menu_lines,
    'swatches_load': lambda P: (palette(P), open_badge(P)),
    'swatches_save': lambda P: (palette(P), save_badge(P)),
    'win_icon': lambda P: (icon_tile(P, 1, 1, 12, 12, 'win'), plus_badge(P)),
    'mac_icon': lambda P: (icon_tile(P, 1, 1, 12, 12, 'mac'), plus_badge(P)),
    'save_win_icon': lambda P: (icon_tile(P, 1, 1, 12, 12, 'win'), save_badge(P)),
    'save_other_icon': lambda P: (icon_tile(P, 1, 1, 12, 12, 'any'), save_badge(P)),
    'add_to_project': lambda P: (icon_tile(P, 1, 1, 12, 12, 'any'), plus_badge(P)),
    'internet': globe,
    'png_format': lambda P: format_doc(P, 'PNG', 'green'),
    'to_background': floating_to_back,
    'download_packs': download,
    'add_image_object': lambda P: (librarian(P), picture_badge(P)),
    'all_raw': lambda P: (view_squares(P, 3)),
    'transparent_areas': eraser_area,
    'replace_icon': lambda P: (icon_tile(P, 1, 1, 12, 12, 'any'), swap_badge(P)),
    'remove_icons': lambda P: (icon_tile(P, 1, 1, 12, 12, 'any'), cross_badge(P)),
    'several_formats': lambda P: (view_squares(P, 2), plus_badge(P)),
    'insert_image': lambda P: (strip(P), plus_badge(P)),
    'remove_image': lambda P: (strip(P), minus_badge(P)),
    'project_from_image': lambda P: (picture(P, 1, 1, 12, 11), arrow_badge(P)),
    'library': library,
    'printer_setup': lambda P: (printer(P), gear_badge(P)),
    'plugin': puzzle,
    'cascade': lambda P: window_tile(P, False),
    'tile': lambda P: window_tile(P, True),
    'preferences': gear,
    'snapshot': snapshot,
    'about': info,
    'web_home': lambda P: (globe(P), house_badge(P)),
    'support': headset,
    'getting_started': book_open,
    'favorites_add': lambda P: (star(P), plus_badge(P)),
    'fmt_bmp': lambda P: format_doc(P, 'BMP', 'blue'),
    'fmt_psd': lambda P: format_doc(P, 'PSD', 'purple'),
    'fmt_png': lambda P: format_doc(P, 'PNG', 'green'),
    'fmt_gif': lambda P: format_doc(P, 'GIF', 'orange'),
    'fmt_jp2': lambda P: format_doc(P, 'JP2', 'red'),
    'fmt_other': lambda P: format_doc(P, '?', 'grey'),
    'find_computer': computer_find,
    'find_web': web_find,
    'check_updates': update,
    'reload_image': lambda P: (picture(P), refresh_badge(P)),
    'reload_strip': lambda P: (strip(P), refresh_badge(P)),
    'strip_for_toolbar': strip,
    'image_size': image_size,
    'transform_menu': lambda P: (rotate(P)),
    'bitmap_unix': bitmap_doc,
    'project_from_images': lambda P: (picture(P, 1, 1, 10, 9), picture(P, 4, 4, 13, 12), arrow_badge(P)),
    'strip_from_images': lambda P: (picture(P, 1, 1, 10, 9), strip_badge(P)),
    'product_icons': lambda P: (icon_tile(P, 1, 1, 12, 12, 'any'), download_badge(P)),
    'layer_list': layers,
    'new_doc': lambda P: (doc(P), plus_badge(P)),
    'new_icon': lambda P: (icon_tile(P, 1, 1, 12, 12, 'win'), plus_badge(P)),
    'find': find_doc,
    'librarian': librarian,
    'favorites': heart_list,
    'display': screen,
    'send': envelope,
    'paste_new_image': lambda P: (clipboard(P), picture_badge(P)),
    'trash': trash,
    'generic': lambda P: icon_tile(P, 3, 3, 13, 13, 'any'),
    'check': lambda P: checkmark(P, 8, 8, 6.5),
}


def checkmark(P, cx=11.5, cy=11.5, r=4.2):
    P.line([(cx - r * 0.8, cy), (cx - r * 0.2, cy + r * 0.6), (cx + r * 0.85, cy - r * 0.7)], 'green', max(1.3, r * 0.4))


def cross_only(P):
    d = 5.5
    P.line([(8 - d, 8 - d), (8 + d, 8 + d)], 'red', 3.0)
    P.line([(8 - d, 8 + d), (8 + d, 8 - d)], 'red', 3.0)


def fullscreen_badge(P):
    P.rect(8.5, 8.5, 15.5, 15.5, 'sky')
    arrow(P, [(11, 13), (14.3, 9.7)], 'ink', 0.9, 2)


def play_badge(P):
    P.ellipse(7.5, 7.5, 15.5, 15.5, 'green', 'ink', 0.8)
    P.poly([(10.3, 9.5), (10.3, 13.5), (13.6, 11.5)], 'paper', None)


def magnifier_badge(P):
    P.line([(12.2, 12.2), (15.4, 15.4)], 'ink', 2)
    P.ellipse(7, 7, 13.5, 13.5, 'sky', 'ink', 1.1)


def gear_badge(P):
    gear(P, 11.5, 11.5, 4.3)


def zoom_mark(P, plus):
    P.line([(4, 6.5), (9, 6.5)], 'ink', 1.4)
    if plus:
        P.line([(6.5, 4), (6.5, 9)], 'ink', 1.4)


def open_badge(P):
    folder(P, 7, 8, 15.5, 15, open_=True)


def save_badge(P):
    disk(P, 8, 8, 15.5, 15.5)


def picture_badge(P):
    picture(P, 7.5, 8.5, 15.5, 15.5)


def swap_badge(P):
    P.ellipse(7.5, 7.5, 15.5, 15.5, 'orange', 'ink', 0.8)
    arrow(P, [(9.5, 10.5), (13.8, 10.5)], 'paper', 0.9, 1.8)
    arrow(P, [(13.5, 12.8), (9.2, 12.8)], 'paper', 0.9, 1.8)


def arrow_badge(P):
    P.ellipse(7.5, 7.5, 15.5, 15.5, 'blue', 'ink', 0.8)
    icon_tile(P, 9.6, 9.6, 13.4, 13.4, 'any')


def strip_badge(P):
    P.rect(6.5, 10, 15.5, 15, 'paper')
    for i in range(3):
        P.rect(7.3 + i * 2.8, 11, 9.5 + i * 2.8, 14, 'blue', None)


def refresh_badge(P):
    P.ellipse(7.5, 7.5, 15.5, 15.5, 'green', 'ink', 0.8)
    P.arc(9.3, 9.3, 13.7, 13.7, 200, 500, 'paper', 1.0)
    P.poly([(13.9, 9.3), (14.2, 11.8), (11.8, 11.2)], 'paper', None)


def download_badge(P):
    P.ellipse(7.5, 7.5, 15.5, 15.5, 'green', 'ink', 0.8)
    arrow(P, [(11.5, 9), (11.5, 14)], 'paper', 1.0, 2.2)


def house_badge(P):
    P.poly([(8, 12), (11.8, 8.5), (15.6, 12)], 'red')
    P.rect(9.2, 12, 14.4, 15.5, 'paper')


def view_squares_small(P):
    for i in range(2):
        for j in range(2):
            P.rect(3 + i * 3, 4 + j * 3, 5 + i * 3, 6 + j * 3, 'blue', None)


def render(name, w, h, theme='light', disabled=False):
    """The picture `name` centred in a w x h cell (RGBA)."""
    img = Image.new('RGBA', (w * SS, h * SS), (0, 0, 0, 0))
    if name:
        s = min(w, h)
        k = s * SS / 16.0
        P = Pen(ImageDraw.Draw(img), k, ((w - s) // 2) * SS, ((h - s) // 2) * SS, theme)
        PICTURES[name](P)
    img = img.resize((w, h), Image.LANCZOS)
    if disabled:
        grey = img.convert('LA').convert('RGBA')
        grey.putalpha(img.getchannel('A').point(lambda a: a * 45 // 100))
        img = grey
    return img
