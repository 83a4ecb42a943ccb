#!/usr/bin/env python3
"""Draws the desktop icon of Vorn NFO Viewer at every size a launcher asks
for, and as SVG, from one description: a "V" of shaded blocks on a night-blue
field with a bar beneath, the design of the 32 px window icon
(resources/icon.png, drawn by make_art.py). The shapes lie on a grid of 32 units, so each PNG is
drawn by the exact share of each pixel that every shape covers: edges stay
sharp where they meet pixel edges and are blended where they fall inside one.

Usage: tools/art/make_icons.py OUTPUT_DIR
writes OUTPUT_DIR/scalable/vorn-viewer.svg and OUTPUT_DIR/NxN/vorn-viewer.png.
Run by hand when the design changes; the results are kept in desktop/icons.
"""
import os
import struct
import sys
import zlib

GRID = 32
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# The field: a vertical blend from the top colour to the bottom one.
FIELD_TOP, FIELD_BOTTOM = (0x14, 0x18, 0x46), (0x00, 0x00, 0x02)
# The blocks' lit faces blend from cyan at the top of the V to violet at its
# foot; each block's shade (its right column and bottom row) is the lit
# colour at this share.
LIT_TOP, LIT_BOTTOM = (0x7D, 0xDB, 0xFC), (0xC0, 0x4C, 0xDF)
LIT_FROM_Y, LIT_TO_Y = 2, 29
SHADE = 0.45
BAR = (0x5A, 0x78, 0xC8)

# Each block: its top-left corner on the grid; a block is 4 x 4 units, the
# lit face 3 x 3 of them.
BLOCKS = ([(4, y) for y in (2, 6, 10, 14)] + [(20, y) for y in (2, 6, 10, 14)] +
          [(8, y) for y in (18, 22)] + [(16, y) for y in (18, 22)] + [(12, 26)])


def blend(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lit(y):
    t = min(max((y - LIT_FROM_Y) / (LIT_TO_Y - LIT_FROM_Y), 0.0), 1.0)
    return blend(LIT_TOP, LIT_BOTTOM, t)


def shade(y):
    return tuple(c * SHADE for c in lit(y))


def shapes():
    """Rectangles (x0, y0, x1, y1) in grid units, each with the function that
    gives its colour at a height."""
    for bx, by in BLOCKS:
        yield (bx, by, bx + 3, by + 3), lit
        yield (bx + 3, by, bx + 4, by + 4), shade
        yield (bx, by + 3, bx + 3, by + 4), shade
    yield (2, 30, 30, 31), lambda y: BAR


def field(y):
    return blend(FIELD_TOP, FIELD_BOTTOM, y / GRID)


def overlap(a0, a1, b0, b1):
    return max(0.0, min(a1, b1) - max(a0, b0))


def draw(size):
    unit = GRID / size
    rows = []
    all_shapes = list(shapes())
    for j in range(size):
        y0, y1 = j * unit, (j + 1) * unit
        centre = (y0 + y1) / 2
        row = bytearray([0])  # the PNG row filter: none
        for i in range(size):
            x0, x1 = i * unit, (i + 1) * unit
            colour = [0.0, 0.0, 0.0]
            covered = 0.0
            for (sx0, sy0, sx1, sy1), paint in all_shapes:
                share = overlap(x0, x1, sx0, sx1) * overlap(y0, y1, sy0, sy1) / (unit * unit)
                if share > 0:
                    c = paint(centre)
                    for k in range(3):
                        colour[k] += share * c[k]
                    covered += share
            back = field(centre)
            row += bytes(round(colour[k] + (1 - covered) * back[k]) for k in range(3))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def hex_colour(c):
    return "#%02x%02x%02x" % tuple(round(x) for x in c)


def svg():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<svg xmlns="http://www.w3.org/2000/svg" width="{GRID}" height="{GRID}" '
           f'viewBox="0 0 {GRID} {GRID}">',
           '<defs>',
           f'<linearGradient id="field" x1="0" y1="0" x2="0" y2="{GRID}" gradientUnits="userSpaceOnUse">'
           f'<stop offset="0" stop-color="{hex_colour(FIELD_TOP)}"/>'
           f'<stop offset="1" stop-color="{hex_colour(FIELD_BOTTOM)}"/></linearGradient>']
    for name, paint in (("lit", lit), ("shade", shade)):
        out.append(f'<linearGradient id="{name}" x1="0" y1="{LIT_FROM_Y}" x2="0" y2="{LIT_TO_Y}" '
                   f'gradientUnits="userSpaceOnUse">'
                   f'<stop offset="0" stop-color="{hex_colour(paint(LIT_FROM_Y))}"/>'
                   f'<stop offset="1" stop-color="{hex_colour(paint(LIT_TO_Y))}"/></linearGradient>')
    out.append('</defs>')
    out.append(f'<rect width="{GRID}" height="{GRID}" fill="url(#field)"/>')
    for (x0, y0, x1, y1), paint in shapes():
        fill = {lit: "url(#lit)", shade: "url(#shade)"}.get(paint, hex_colour(BAR))
        out.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="{fill}"/>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    os.makedirs(os.path.join(root, "scalable"), exist_ok=True)
    with open(os.path.join(root, "scalable", "vorn-viewer.svg"), "w") as f:
        f.write(svg())
    for size in SIZES:
        folder = os.path.join(root, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "vorn-viewer.png"), "wb") as f:
            f.write(png(size, draw(size)))


if __name__ == "__main__":
    main()
