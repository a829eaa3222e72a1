#!/usr/bin/env python3
"""Draws the promotion server's pictures into content/promo/ as PNG files.

    python3 tools/promo-server/make_art.py

Game icons (128 x 128), the promoted game's wide picture, and the house adverts' banners
(1280 x 100) and full-screen pictures (960 x 540), in the game's soft flat style: rounded
shapes in a warm palette with a darker outline. Pure Python (zlib); the files are committed, so
this only runs when the pictures change.
"""
import math
import os
import struct
import zlib

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "promo"))


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def hex_colour(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5)) + (255,)


# Shapes: each is a signed distance (negative inside) in the picture's own units.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, round_=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + round_, abs(y - cy) - hh + round_
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - round_
    return d


def star(cx, cy, r, points=5):
    def d(x, y):
        a = math.atan2(y - cy, x - cx) + math.pi / 2
        sector = 2 * math.pi / points
        a = (a % sector) - sector / 2
        edge = r * (0.55 + 0.45 * abs(a) / (sector / 2)) ** 1.6
        return math.hypot(x - cx, y - cy) - edge
    return d


def triangle(cx, cy, half, height):
    # Pointing up, base at cy, apex at cy - height.
    def d(x, y):
        across = abs(x - cx) - half * min(max(y - (cy - height), 0), height) / height
        return max(across, y - cy, cy - height - y)
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def scene(width, height, background, layers, outline=(70, 45, 40, 255), line=2.5):
    """layers: (shape, colour) drawn in order, each with a soft dark outline."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        colour = background(px, py) if callable(background) else background
        for shape, fill in layers:
            d = shape(px, py)
            if d < line:
                colour = fill if d < 0 else outline
        return colour
    return pixel


def vertical(top, bottom, height):
    def bg(x, y):
        t = min(max(y / height, 0), 1)
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    return bg


CREAM = hex_colour("#fff4dc")
ROSE = hex_colour("#f28b82")
SUN = hex_colour("#ffd166")
LEAF = hex_colour("#7bc47f")
SKY = hex_colour("#8ecae6")
PLUM = hex_colour("#b388eb")
STONE = hex_colour("#d9c8b4")
SEA = hex_colour("#4ea8de")


def castle(cx, base, scale):
    s = scale
    return union(box(cx, base - 26 * s, 30 * s, 26 * s),
                 box(cx - 30 * s, base - 34 * s, 9 * s, 34 * s), box(cx + 30 * s, base - 34 * s, 9 * s, 34 * s),
                 triangle(cx - 30 * s, base - 68 * s, 12 * s, 18 * s), triangle(cx + 30 * s, base - 68 * s, 12 * s, 18 * s))


ICONS = {
    "star-garden": (SUN, [(star(64, 66, 40), ROSE), (circle(64, 66, 10), CREAM)]),
    "moon-bakery": (PLUM, [(circle(64, 64, 38), CREAM), (circle(80, 52, 32), PLUM)]),
    "tulip-town": (LEAF, [(box(64, 92, 5, 26), hex_colour("#3f7d4a")), (circle(64, 52, 24), ROSE),
                          (triangle(64, 52, 24, 30), ROSE)]),
    "castle-quest": (SKY, [(castle(64, 106, 1.0), STONE), (box(64, 92, 9, 14, 8), hex_colour("#8d6e63"))]),
    "fish-pond": (SEA, [(union(circle(58, 64, 26), triangle(96, 84, 18, 40)), SUN), (circle(48, 58, 5), hex_colour("#3a3a3a"))]),
    "heart-house": (ROSE, [(union(circle(50, 56, 20), circle(78, 56, 20), triangle(64, 98, 38, 40)), CREAM)]),
}


def icon(name, fill, layers):
    frame = box(64, 64, 60, 60, 22)
    write_png(os.path.join(OUT, "games", name + ".png"), 128, 128,
              scene(128, 128, (0, 0, 0, 0), [(frame, fill)] + layers, line=3))


def main():
    for name, (fill, layers) in ICONS.items():
        icon(name, fill, layers)
    # The promoted game's picture on the promotion panel.
    write_png(os.path.join(OUT, "games", "star-garden-wide.png"), 480, 270,
              scene(480, 270, vertical(SKY, CREAM, 270),
                    [(box(240, 250, 240, 30), LEAF), (star(150, 120, 70), SUN), (star(330, 150, 50), ROSE),
                     (circle(150, 120, 16), CREAM)]))
    # House banners: full-width strips for the top of the screen.
    write_png(os.path.join(OUT, "house", "banner-castle.png"), 1280, 100,
              scene(1280, 100, SUN, [(box(640, 50, 600, 38, 30), CREAM), (castle(120, 90, 0.72), STONE),
                                     (star(1160, 50, 34), ROSE), (box(640, 50, 300, 14, 14), SKY)]))
    write_png(os.path.join(OUT, "house", "banner-garden.png"), 1280, 100,
              scene(1280, 100, LEAF, [(box(640, 50, 600, 38, 30), CREAM), (circle(120, 50, 30), ROSE),
                                      (circle(1160, 50, 30), SUN), (box(640, 50, 300, 14, 14), PLUM)]))
    # House full-screen adverts.
    write_png(os.path.join(OUT, "house", "full-castle.png"), 960, 540,
              scene(960, 540, vertical(SKY, CREAM, 540),
                    [(box(480, 500, 480, 60), LEAF), (castle(480, 470, 3.2), STONE),
                     (box(480, 420, 32, 50, 30), hex_colour("#8d6e63")), (star(150, 110, 60), SUN)]))
    write_png(os.path.join(OUT, "house", "full-garden.png"), 960, 540,
              scene(960, 540, vertical(SUN, CREAM, 540),
                    [(box(480, 500, 480, 60), LEAF), (circle(300, 300, 110), ROSE), (circle(660, 280, 90), PLUM),
                     (box(300, 450, 10, 80), hex_colour("#3f7d4a")), (box(660, 440, 10, 90), hex_colour("#3f7d4a"))]))


if __name__ == "__main__":
    main()
