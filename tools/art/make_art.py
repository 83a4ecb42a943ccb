#!/usr/bin/env python3
"""Draws the about-window banner (320x109) and the program icon (32x32).

Run by hand; the results are committed under resources/. Writes PPM files and
converts them with ImageMagick: the banner to a baseline JPEG with three 8-bit
components, the icon to a 256-colour PNG.

    python3 tools/art/make_art.py resources/
"""
import math
import os
import subprocess
import sys

# A 5x7 pixel font for the letters the pictures use.
GLYPHS = {
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "N": ["X...X", "XX..X", "X.X.X", "X.X.X", "X..XX", "X...X", "X...X"],
    "F": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."],
    "I": [".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "W": ["X...X", "X...X", "X...X", "X.X.X", "X.X.X", "XX.XX", "X...X"],
    "v": [".....", ".....", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "1": ["..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    ".": [".....", ".....", ".....", ".....", ".....", ".XX..", ".XX.."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = tuple(max(0, min(255, int(c))) for c in colour)

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def write_ppm(self, path):
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            for row in self.pixels:
                out.write(bytes(c for pixel in row for c in pixel))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def text_width(text, scale, gap):
    return len(text) * (5 * scale + gap) - gap


def draw_text(canvas, text, x0, y0, scale, gap, shade):
    """Draws text with blocks of scale x scale pixels; shade(px, py) gives colour."""
    x = x0
    for ch in text:
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(row):
                if bit != "X":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        px, py = x + gx * scale + dx, y0 + gy * scale + dy
                        # A one-pixel dark seam between blocks, like shaded text-mode art.
                        edge = scale > 3 and (dx == scale - 1 or dy == scale - 1)
                        colour = shade(px, py)
                        canvas.put(px, py, mix(colour, (0, 0, 0), 0.55) if edge else colour)
        x += 5 * scale + gap


def banner():
    c = Canvas(320, 109)
    top, bottom = (8, 10, 40), (0, 0, 0)
    for y in range(109):
        for x in range(320):
            c.put(x, y, mix(top, bottom, y / 108))
    # Shading-block stripes on both sides, as in scene art.
    for y in range(6, 103, 4):
        for x in range(4, 28):
            if (x + y) % 3 == 0:
                c.put(x, y, (40, 60, 120))
                c.put(319 - x, y, (40, 60, 120))
    title = "VORN"
    scale, gap = 9, 8
    width = text_width(title, scale, gap)
    x0, y0 = (320 - width) // 2, 10

    def title_shade(px, py):
        t = (py - y0) / (7 * scale)
        base = mix((120, 230, 255), (200, 60, 220), t)
        glint = 0.35 * max(0.0, math.sin((px + py) * 0.09))
        return mix(base, (255, 255, 255), glint)

    # Drop shadow, then the letters.
    draw_text(c, title, x0 + 3, y0 + 3, scale, gap, lambda px, py: (20, 20, 50))
    draw_text(c, title, x0, y0, scale, gap, title_shade)
    sub = "NFO VIEWER v1.1"
    s_scale, s_gap = 2, 2
    sx = (320 - text_width(sub, s_scale, s_gap)) // 2
    draw_text(c, sub, sx, 87, s_scale, s_gap, lambda px, py: mix((255, 255, 255), (120, 200, 220), (py - 87) / 14))
    c.rect(30, 81, 260, 1, (90, 120, 200))
    return c


def icon():
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            c.put(x, y, mix((20, 24, 70), (0, 0, 0), y / 31))
    draw_text(c, "V", 4, 2, 4, 0, lambda px, py: mix((120, 230, 255), (200, 60, 220), py / 31))
    c.rect(2, 30, 28, 1, (90, 120, 200))
    return c


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "resources"
    banner_ppm = os.path.join(out_dir, "banner.ppm")
    icon_ppm = os.path.join(out_dir, "icon.ppm")
    banner().write_ppm(banner_ppm)
    icon().write_ppm(icon_ppm)
    subprocess.run(["/usr/bin/convert", banner_ppm, "-strip", "-interlace", "none", "-quality", "92",
                    "-sampling-factor", "2x2", os.path.join(out_dir, "banner.jpg")], check=True)
    subprocess.run(["/usr/bin/convert", icon_ppm, "-strip", "-colors", "256",
                    "PNG8:" + os.path.join(out_dir, "icon.png")], check=True)
    os.remove(banner_ppm)
    os.remove(icon_ppm)


if __name__ == "__main__":
    main()
