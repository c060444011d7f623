#!/usr/bin/env python3
"""Draws the program's icons as palette PNG files (standard library only).

    python3 scripts/make-icons.py            # writes resources/icons/*.png
                                             # and packaging/icons/hicolor/

ZVXTOD, ZVXMAIN and PSWICO: 32 x 32 with at most 16 colours;
ZVXICON: 48 x 48 with at most 256 colours.
The icon push buttons' twelve icons (ICOOKUP ... ICOHELPDISABLED): 32 x 32,
16 colours; the pressed image is the released one moved down and right by one
pixel, the disabled one the same shape in greys.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons")


class Canvas:
    def __init__(self, size, palette):
        self.size = size
        self.palette = [(0, 0, 0)] + palette  # index 0 is transparent
        self.px = [[0] * size for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def fill(self, inside, c):
        for y in range(self.size):
            for x in range(self.size):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r1, r2, c):
        self.fill(lambda x, y: r1 * r1 <= (x - cx) ** 2 + (y - cy) ** 2 <= r2 * r2, c)

    def rect(self, x0, y0, x1, y1, c):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, c)

    def line(self, x0, y0, x1, y1, w, c):
        def inside(x, y):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2
        self.fill(inside, c)

    def ellipse(self, cx, cy, rx, ry, angle, c):
        ca, sa = math.cos(angle), math.sin(angle)

        def inside(x, y):
            u = (x - cx) * ca + (y - cy) * sa
            v = -(x - cx) * sa + (y - cy) * ca
            return (u / rx) ** 2 + (v / ry) ** 2 <= 1
        self.fill(inside, c)

    def save(self, name):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        raw = b"".join(b"\x00" + bytes(row) for row in self.px)
        plte = b"".join(bytes(rgb) for rgb in self.palette)
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 3, 0, 0, 0))
        png += chunk(b"PLTE", plte)
        png += chunk(b"tRNS", b"\x00")
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png)


def zvxtod():
    # A green disc with a ripe ear of grain.
    c = Canvas(32, [(0, 100, 40), (40, 150, 60), (230, 190, 40), (150, 110, 20), (255, 255, 255)])
    c.disc(16, 16, 15.5, 1)
    c.disc(16, 16, 13.5, 2)
    c.line(16, 27, 16, 8, 1.6, 4)
    for i, y in enumerate((10, 14, 18, 22)):
        c.ellipse(12.5, y, 3.2, 1.6, 0.6, 3)
        c.ellipse(19.5, y, 3.2, 1.6, -0.6, 3)
    c.ellipse(16, 7, 1.6, 3, 0, 3)
    return c


def zvxmain():
    # A blue tile with a white Z over a gold baseline.
    c = Canvas(32, [(20, 60, 140), (60, 110, 200), (255, 255, 255), (230, 190, 40)])
    c.rect(1, 1, 31, 31, 1)
    c.rect(3, 3, 29, 29, 2)
    c.line(9, 8, 23, 8, 3, 3)
    c.line(23, 8, 9, 22, 3, 3)
    c.line(9, 22, 23, 22, 3, 3)
    c.rect(6, 26, 26, 27.5, 4)
    return c


def zvxicon():
    # ZVXMAIN's design at 48 x 48 over a vertical blue shade.
    shades = [(10 + i * 2, 40 + i * 3, 110 + i * 4) for i in range(32)]
    c = Canvas(48, shades + [(255, 255, 255), (230, 190, 40), (0, 30, 80)])
    white, gold, edge = 33, 34, 35
    for y in range(48):
        for x in range(48):
            if 2 <= x <= 45 and 2 <= y <= 45:
                c.px[y][x] = 1 + min(31, y * 32 // 48)
            elif 1 <= x <= 46 and 1 <= y <= 46:
                c.px[y][x] = edge
    c.line(13, 12, 35, 12, 4.5, white)
    c.line(35, 12, 13, 33, 4.5, white)
    c.line(13, 33, 35, 33, 4.5, white)
    c.rect(9, 39, 39, 41, gold)
    return c


def pswico():
    # A gold key.
    c = Canvas(32, [(150, 110, 20), (230, 190, 40), (255, 240, 160)])
    c.ring(10, 11, 3, 7.5, 1)
    c.ring(10, 11, 4, 6.5, 2)
    c.line(15, 16, 27, 28, 4, 1)
    c.line(15.5, 16.5, 26.5, 27.5, 2, 2)
    c.line(22, 23, 19, 26, 3, 1)
    c.line(25, 26, 22.5, 28.5, 3, 1)
    c.disc(8, 9, 1.2, 3)
    return c


def button_icon(shape, colour, dark, state):
    # One of the push buttons' icons: a shape in a colour with a darker edge;
    # "down" moves it one pixel down and right, "disabled" draws it in greys.
    if state == "disabled":
        colour, dark = (160, 160, 160), (110, 110, 110)
    c = Canvas(32, [dark, colour, (255, 255, 255)])
    d = 1 if state == "down" else 0
    shape(c, d)
    return c


def tick(c, d):
    c.line(6 + d, 17 + d, 13 + d, 25 + d, 6, 1)
    c.line(13 + d, 25 + d, 27 + d, 7 + d, 6, 1)
    c.line(6 + d, 17 + d, 13 + d, 25 + d, 3.5, 2)
    c.line(13 + d, 25 + d, 27 + d, 7 + d, 3.5, 2)


def cross(c, d):
    for (x0, y0, x1, y1) in ((7, 7, 25, 25), (25, 7, 7, 25)):
        c.line(x0 + d, y0 + d, x1 + d, y1 + d, 6, 1)
    for (x0, y0, x1, y1) in ((7, 7, 25, 25), (25, 7, 7, 25)):
        c.line(x0 + d, y0 + d, x1 + d, y1 + d, 3.5, 2)


def barred_circle(c, d):
    c.ring(16 + d, 16 + d, 8.5, 13.5, 1)
    c.ring(16 + d, 16 + d, 9.5, 12.5, 2)
    c.line(9 + d, 23 + d, 23 + d, 9 + d, 5, 1)
    c.line(9.5 + d, 22.5 + d, 22.5 + d, 9.5 + d, 3, 2)


def question_mark(c, d):
    c.disc(16 + d, 16 + d, 14, 1)
    c.disc(16 + d, 16 + d, 12.5, 2)
    c.ring(16 + d, 12 + d, 2.5, 5.5, 3)
    c.rect(9 + d, 12 + d, 16 + d, 18 + d, 2)
    c.rect(14.5 + d, 16 + d, 17.5 + d, 20 + d, 3)
    c.disc(16 + d, 24 + d, 1.8, 3)


BUTTON_ICONS = (
    ("ICOOK", tick, (40, 170, 60), (0, 100, 30)),
    ("ICOCANCEL", cross, (220, 50, 40), (140, 20, 10)),
    ("ICONO", barred_circle, (220, 50, 40), (140, 20, 10)),
    ("ICOHELP", question_mark, (50, 100, 210), (20, 50, 130)),
)


# The program's icon for the desktop (the main window's ZVXICON, drawn at every
# size from the same shapes, smoothed) and the icon of its problem files, as
# hicolor PNGs and SVGs under packaging/icons.
DESKTOP_ID = "org.zeva.Zeva"
PROBLEM_ICON = "application-x-zeva-problem"
DESKTOP_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICONS_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons", "hicolor")

WHITE = (255, 255, 255)
GOLD = (230, 190, 40)
EDGE = (0, 30, 80)
SHADE_TOP = (10, 40, 110)
SHADE_BOTTOM = (72, 133, 234)


def tile_shapes(x, y, s):
    # ZVXICON's shapes on a 48-unit tile whose corner is at (x, y), scaled by s.
    def p(u, v):
        return (x + u * s, y + v * s)
    return [
        ("rect", p(1, 1), p(47, 47), EDGE),
        ("shade", p(2, 2), p(46, 46), (SHADE_TOP, SHADE_BOTTOM)),
        ("polyline", [p(13, 12), p(35, 12), p(13, 33), p(35, 33)], 4.5 * s, WHITE),
        ("rect", p(9, 39), p(39, 41), GOLD),
    ]


def app_shapes():
    return tile_shapes(0, 0, 1)


PAGE = (250, 250, 250)
PAGE_EDGE = (110, 110, 110)
FOLD = (205, 205, 205)


def problem_shapes():
    # A sheet with a folded corner carrying the program's tile.
    outline = [(8, 2), (31, 2), (41, 12), (41, 46), (8, 46)]
    return [
        ("polygon", outline, PAGE_EDGE),
        ("polygon", [(9.5, 3.5), (30.4, 3.5), (39.5, 12.6), (39.5, 44.5), (9.5, 44.5)], PAGE),
        ("polygon", [(30, 2), (41, 13), (30, 13)], PAGE_EDGE),
        ("polygon", [(31.5, 5.5), (38, 12), (31.5, 12)], FOLD),
    ] + tile_shapes(13, 18, 23 / 48)


def _segment_distance(x, y, a, b):
    (x0, y0), (x1, y1) = a, b
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def _in_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def _colour_at(shapes, x, y):
    colour = None
    for shape in shapes:
        kind = shape[0]
        if kind in ("rect", "shade"):
            (x0, y0), (x1, y1) = shape[1], shape[2]
            if x0 <= x < x1 and y0 <= y < y1:
                if kind == "rect":
                    colour = shape[3]
                else:
                    top, bottom = shape[3]
                    t = (y - y0) / (y1 - y0)
                    colour = tuple(a + (b - a) * t for a, b in zip(top, bottom))
        elif kind == "polyline":
            pts, width = shape[1], shape[2]
            if any(_segment_distance(x, y, pts[i], pts[i + 1]) <= width / 2 for i in range(len(pts) - 1)):
                colour = shape[3]
        elif kind == "polygon":
            if _in_polygon(x, y, shape[1]):
                colour = shape[2]
    return colour


def render_png(shapes, size, path, samples=4):
    # Each pixel is the mean of samples x samples points; uncovered points are
    # transparent.
    scale = 48 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    c = _colour_at(shapes, (px + (sx + 0.5) / samples) * scale, (py + (sy + 0.5) / samples) * scale)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / samples ** 2)))
            else:
                row += bytes(4)
        rows.append(row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def render_svg(shapes, path):
    def rgb(c):
        return "#%02x%02x%02x" % tuple(round(v) for v in c)

    def num(v):
        return ("%.4f" % v).rstrip("0").rstrip(".")

    body = []
    defs = []
    for shape in shapes:
        kind = shape[0]
        if kind in ("rect", "shade"):
            (x0, y0), (x1, y1) = shape[1], shape[2]
            fill = rgb(shape[3]) if kind == "rect" else "url(#shade%d)" % len(defs)
            if kind == "shade":
                defs.append('<linearGradient id="shade%d" x1="0" y1="0" x2="0" y2="1">'
                            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                            '</linearGradient>' % (len(defs), rgb(shape[3][0]), rgb(shape[3][1])))
            body.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>'
                        % (num(x0), num(y0), num(x1 - x0), num(y1 - y0), fill))
        elif kind == "polyline":
            body.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" '
                        'stroke-linecap="round" stroke-linejoin="round"/>'
                        % (" ".join("%s,%s" % (num(x), num(y)) for x, y in shape[1]), rgb(shape[3]), num(shape[2])))
        elif kind == "polygon":
            body.append('<polygon points="%s" fill="%s"/>'
                        % (" ".join("%s,%s" % (num(x), num(y)) for x, y in shape[1]), rgb(shape[2])))
    svg = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">\n'
           + ("<defs>%s</defs>\n" % "".join(defs) if defs else "")
           + "".join("  %s\n" % b for b in body) + "</svg>\n")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(svg)


def desktop_icons():
    for name, context, shapes in ((DESKTOP_ID, "apps", app_shapes()),
                                  (PROBLEM_ICON, "mimetypes", problem_shapes())):
        for size in DESKTOP_SIZES:
            render_png(shapes, size, os.path.join(ICONS_OUT, "%dx%d" % (size, size), context, name + ".png"))
        render_svg(shapes, os.path.join(ICONS_OUT, "scalable", context, name + ".svg"))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, draw in (("ZVXTOD", zvxtod), ("ZVXMAIN", zvxmain), ("ZVXICON", zvxicon), ("PSWICO", pswico)):
        draw().save(name)
    for prefix, shape, colour, dark in BUTTON_ICONS:
        for state, suffix in (("up", "UP"), ("down", "DOWN"), ("disabled", "DISABLED")):
            button_icon(shape, colour, dark, state).save(prefix + suffix)
    desktop_icons()
