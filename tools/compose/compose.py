#!/usr/bin/env python3
"""Writes the program's five tunes as XM modules.

Usage: python3 tools/compose/compose.py [--out DIR] [TUNE ...]

TUNE is a song source name from songs/ (tune1 .. tune5); without any, all five
are written. Each songs/tuneN.py has a build() that gives back a Tune; its
module is written to DIR/musicN.xm (DIR defaults to the repository's
resources/ folder). The tool prints each module's size, play time before the
loop and the player features it uses.
"""

import argparse
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "songs"))

from tune import seconds  # noqa: E402
from notation import note_text, VOLUME_COLUMN  # noqa: E402

LETTERS = {base >> 4: letter for letter, base in VOLUME_COLUMN.items() if letter != "v"}


def cell_text(cell):
    note, ins, vol, eff, par = cell
    vol_text = "..."
    if 0x10 <= vol <= 0x50:
        vol_text = "v%02X" % (vol - 0x10)
    elif vol >= 0x60:
        vol_text = "%s0%X" % (LETTERS[vol >> 4], vol & 15)
    return "%s %s %s %s" % (note_text(note) if note else "...", "%02d" % ins if ins else "..",
                            vol_text, "%s%02X" % ("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[eff], par)
                            if eff or par else "...")

SIZE_LIMIT = 200 * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "..", "resources"))
    parser.add_argument("--dump", metavar="PATTERN",
                        help="print a pattern of the tune as tracker text instead of writing")
    parser.add_argument("tunes", nargs="*",
                        default=["tune1", "tune2", "tune3", "tune4", "tune5"])
    args = parser.parse_args()
    for name in args.tunes:
        song = importlib.import_module(name).build()
        if args.dump:
            for r, row in enumerate(song.patterns[args.dump].rows):
                print("%02X %s" % (r, " | ".join(cell_text(c) for c in row)))
            continue
        data = song.encode()
        if len(data) >= SIZE_LIMIT:
            sys.exit("%s: module of %d bytes is too large" % (name, len(data)))
        path = os.path.join(args.out, "music%s.xm" % name[len("tune"):])
        with open(path, "wb") as out:
            out.write(data)
        first = seconds(song.order_frames())
        loop = seconds(song.order_frames(song.restart))
        print("%s: %s, %d bytes, %d channels, speed %d, %d BPM, %s, %.1f s to the loop, "
              "loop %.1f s from order %d" % (
                  os.path.normpath(path), song.title, len(data), song.channels, song.speed,
                  song.bpm, "linear" if song.linear else "amiga", first, loop, song.restart))
        print("  " + ", ".join(song.features()))


if __name__ == "__main__":
    main()
