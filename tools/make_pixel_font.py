#!/usr/bin/python3
"""Builds resources/vorn_pixel.ttf, the viewer's embedded 6 x 12 cell font.

Run by hand; the output is committed. Needs the Debian packages
fonts-terminus-otb (the source bitmaps) and python3-fonttools.

The glyphs are the 12-pixel face of Terminus Font (SIL Open Font License 1.1,
Reserved Font Name "Terminus Font"), restricted to the 256 characters of code
page 437 and turned into outlines made of pixel squares: every pixel is
128 x 128 font units and the em is 12 pixels (1536 units), so at a pixel size
of 12 every outline edge falls exactly on a pixel edge and a rasterizer
without antialiasing reproduces the bitmap exactly. Because this is a
Modified Version, the licence forbids the reserved name: the font is called
"Vorn Pixel".

Usage: tools/make_pixel_font.py [SOURCE.otb] [OUTPUT.ttf]
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables.O_S_2f_2 import Panose

CELL_WIDTH = 6
CELL_HEIGHT = 12
ASCENT = 10  # pixels above the baseline; the other 2 are below it
UNIT = 128  # font units per pixel
UNITS_PER_EM = CELL_HEIGHT * UNIT
FIXED_TIMESTAMP = 3786825600  # 2024-01-01, seconds since 1904

# Code page 437: the picture characters shown for the control bytes, then
# ASCII, the house at 0x7F, and the upper half.
CP437_LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CP437 = ([ord(c) for c in CP437_LOW] + list(range(0x20, 0x7F)) + [0x2302] +
         [ord(bytes([b]).decode("cp437")) for b in range(0x80, 0x100)])
assert len(CP437) == 256

COPYRIGHT = ("Copyright (c) 2010-2019 Dimitar Toshkov Zhekov, with Reserved Font "
             "Name \"Terminus Font\". Vorn Pixel is a Modified Version of Terminus "
             "Font 4.48: the 6x12 face, code page 437 characters only, converted "
             "to pixel-square outlines.")
LICENSE = ("This Font Software is licensed under the SIL Open Font License, "
           "Version 1.1. This license is available with a FAQ at: "
           "https://openfontlicense.org")


def read_strike(source):
    """Gives {code point: rows} from the 12-pixel bitmap strike of the source,
    each row a string of CELL_WIDTH '#' or '.' characters."""
    font = TTFont(source)
    cmap = font.getBestCmap()
    strikes = font["EBLC"].strikes
    index = next(i for i, s in enumerate(strikes)
                 if s.bitmapSizeTable.ppemY == CELL_HEIGHT)
    size = strikes[index].bitmapSizeTable
    if (size.hori.ascender, size.hori.widthMax) != (ASCENT, CELL_WIDTH):
        sys.exit("unexpected strike metrics in %s" % source)
    strike = font["EBDT"].strikeData[index]
    glyphs = {}
    for code in CP437:
        if code == 0:
            continue  # the NUL byte shows as an empty cell
        if code not in cmap:
            sys.exit("U+%04X is missing from %s" % (code, source))
        bitmap = strike[cmap[code]]
        bitmap.decompile()
        if bitmap.__class__.__name__ != "ebdt_bitmap_format_5":
            sys.exit("U+%04X: unexpected bitmap format" % code)
        data = bitmap.imageData
        rows = []
        for y in range(CELL_HEIGHT):
            row = ""
            for x in range(CELL_WIDTH):
                bit = y * CELL_WIDTH + x
                row += "#" if (data[bit >> 3] >> (7 - (bit & 7))) & 1 else "."
            rows.append(row)
        glyphs[code] = rows
    return glyphs


def outline(rows):
    """One rectangle for each run of set pixels in a row; runs never overlap."""
    pen = TTGlyphPen(None)
    for y, row in enumerate(rows):
        top = (ASCENT - y) * UNIT
        bottom = top - UNIT
        x = 0
        while x < CELL_WIDTH:
            if row[x] != "#":
                x += 1
                continue
            start = x
            while x < CELL_WIDTH and row[x] == "#":
                x += 1
            left, right = start * UNIT, x * UNIT
            # Clockwise, as TrueType wants for filled contours.
            pen.moveTo((left, bottom))
            pen.lineTo((left, top))
            pen.lineTo((right, top))
            pen.lineTo((right, bottom))
            pen.closePath()
    return pen.glyph()


def monospaced_panose():
    panose = Panose()
    for field in ("bFamilyType", "bSerifStyle", "bWeight", "bContrast",
                  "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline",
                  "bXHeight"):
        setattr(panose, field, 0)
    panose.bFamilyType = 2  # Latin text
    panose.bProportion = 9  # monospaced
    return panose


def build(glyphs, output):
    names = [".notdef"] + ["uni%04X" % code for code in sorted(glyphs)]
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({code: "uni%04X" % code for code in glyphs})
    outlines = {".notdef": TTGlyphPen(None).glyph()}
    for code, rows in glyphs.items():
        outlines["uni%04X" % code] = outline(rows)
    fb.setupGlyf(outlines)
    advance = CELL_WIDTH * UNIT
    metrics = {}
    for name in names:
        glyph = fb.font["glyf"][name]
        metrics[name] = (advance, getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    ascent = ASCENT * UNIT
    descent = (CELL_HEIGHT - ASCENT) * UNIT
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)
    fb.setupNameTable({
        "copyright": COPYRIGHT,
        "familyName": "Vorn Pixel",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Vorn Pixel 6x12 1.000",
        "fullName": "Vorn Pixel Regular",
        "version": "Version 1.000",
        "psName": "VornPixel-Regular",
        "licenseDescription": LICENSE,
        "licenseInfoURL": "https://openfontlicense.org",
    })
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                usWinAscent=ascent, usWinDescent=descent,
                xAvgCharWidth=advance, fsType=0, panose=monospaced_panose())
    fb.setupPost(isFixedPitch=1)
    # Pixel art: ask every rasterizer for plain black-and-white pixels.
    gasp = newTable("gasp")
    gasp.gaspRange = {0xFFFF: 0}
    fb.font["gasp"] = gasp
    # Fixed dates, so that running the tool again gives the same bytes.
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    fb.font.recalcTimestamp = False
    fb.save(output)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source = sys.argv[1] if len(sys.argv) > 1 else \
        "/usr/share/fonts/opentype/terminus/terminus-normal.otb"
    output = sys.argv[2] if len(sys.argv) > 2 else \
        os.path.join(here, "..", "resources", "vorn_pixel.ttf")
    glyphs = read_strike(source)
    build(glyphs, output)
    print("wrote %s: %d glyphs" % (output, len(glyphs)))


if __name__ == "__main__":
    main()
