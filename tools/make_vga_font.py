#!/usr/bin/python3
"""Builds resources/vga_8x16.bin, the viewer's embedded 8 x 16 VGA-style font.

Run by hand; the output is committed. Needs the Debian package
console-setup-linux, whose VGA16 console fonts are made from u_vga16.bdf by
Dmitry Bolkhovityanov (an X11-style licence, kept in
resources/vga_8x16_LICENSE.txt).

The output holds the 256 characters of code page 437 in code order, 16 bytes
each, one byte a pixel row from the top, the leftmost pixel in the highest
bit: 4096 bytes. A character comes from the first console font listed in
SOURCES whose Unicode table names it, so that a font which draws one
character in place of another (a single-line corner for a double-line one)
loses to one that has its own glyph. One change: the upper half block is
made 8 rows high, like the lower one.

Usage: tools/make_vga_font.py [CONSOLEFONTS_DIR] [OUTPUT.bin]
"""

import gzip
import os
import struct
import sys

HEIGHT = 16

# The 512-glyph fonts first: FullGreek has the double-line box characters and
# the pictures of the control bytes, Uni2 the Latin letters FullGreek lacks.
SOURCES = ["FullGreek-VGA16.psf.gz", "Uni2-VGA16.psf.gz", "FullCyrSlav-VGA16.psf.gz",
           "Uni1-VGA16.psf.gz", "Lat15-VGA16.psf.gz"]

# Characters these fonts know only under a near name: the triangles pointing
# right and left.
ALIASES = {0x25BA: 0x25B6, 0x25C4: 0x25C0}

CP437_LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CP437 = ([ord(c) for c in CP437_LOW] + list(range(0x20, 0x7F)) + [0x2302] +
         [ord(bytes([b]).decode("cp437")) for b in range(0x80, 0x100)])
assert len(CP437) == 256


def read_psf1(path):
    """Gives (glyphs, {code point: glyph index}) of a PSF1 font with a
    Unicode table; only single code points count, not sequences."""
    data = gzip.open(path).read()
    if data[:2] != b"\x36\x04":
        sys.exit("%s: not a PSF1 font" % path)
    mode, size = data[2], data[3]
    if size != HEIGHT or not mode & 2:
        sys.exit("%s: not an 8x%d font with a Unicode table" % (path, HEIGHT))
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * size:4 + (i + 1) * size] for i in range(count)]
    table = {}
    pos = 4 + count * size
    for index in range(count):
        in_sequence = False
        while True:
            (unit,) = struct.unpack_from("<H", data, pos)
            pos += 2
            if unit == 0xFFFF:
                break
            if unit == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                table.setdefault(unit, index)
    return glyphs, table


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/consolefonts"
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(__file__), "..", "resources", "vga_8x16.bin")
    fonts = [read_psf1(os.path.join(folder, name)) for name in SOURCES]
    out = bytearray()
    for code, character in enumerate(CP437):
        if character in (0x0000, 0x0020):
            out += bytes(HEIGHT)
            continue
        wanted = [character] + ([ALIASES[character]] if character in ALIASES else [])
        glyph = next((glyphs[table[c]] for c in wanted for glyphs, table in fonts
                      if c in table), None)
        if glyph is None:
            sys.exit("no source font has U+%04X (byte 0x%02X)" % (character, code))
        out += glyph
    # The upper half block takes rows 0-7, as the lower one takes rows 8-15,
    # so that the two tile a cell with no blank row between them (the source
    # leaves row 7 out of both).
    out[0xDF * HEIGHT:0xE0 * HEIGHT] = bytes([0xFF] * 8 + [0] * 8)
    assert out[0xDC * HEIGHT:0xDD * HEIGHT] == bytes([0] * 8 + [0xFF] * 8)
    with open(output, "wb") as file:
        file.write(out)


if __name__ == "__main__":
    main()
