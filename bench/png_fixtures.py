"""The information files the PNG export bench draws: 18 files of our own,
made here from a fixed seed, so every run measures the same bytes.

Box art, shading, ANSI colour (with and without a SAUCE record, one with
iCE colours), a long file, a file without line ends, DIZ files, text in
UTF-8 and CP437 with accents, tabs and a two-line file.
"""

import random
import struct

ESC = "\x1b["


def _cp437(text):
    return text.encode("cp437")


def _sauce(title, width, rows, ice=False):
    """A SAUCE record (with its end-of-file mark) for a character file."""
    flags = 0x01 if ice else 0
    record = b"SAUCE00"
    record += title.encode("ascii").ljust(35, b" ")
    record += b"vorn bench".ljust(20, b" ")
    record += b"vorn".ljust(20, b" ")
    record += b"20261213"
    record += struct.pack("<IBBHHHHB", 0, 1, 1, width, rows, 0, 0, 0)
    record += bytes([flags])
    record += b"IBM VGA".ljust(22, b"\0")
    assert len(record) == 128
    return b"\x1a" + record


def _box_art(rng, width=78, rows=40):
    lines = ["╔" + "═" * (width - 2) + "╗"]
    for row in range(rows):
        words = " ".join(rng.choice(["release", "group", "crack", "greets", "size", "date",
                                     "supplied", "cracked", "packed", "nfo", "scene"])
                         for _ in range(rng.randint(2, 9)))
        lines.append("║ " + words[: width - 4].ljust(width - 4) + " ║")
        if row % 9 == 8:
            lines.append("╟" + "─" * (width - 2) + "╢")
    lines.append("╚" + "═" * (width - 2) + "╝")
    return _cp437("\r\n".join(lines) + "\r\n")


def _shading(rng, width=80, rows=50):
    shades = " ░▒▓█▄▀▌▐"
    lines = []
    for row in range(rows):
        line = "".join(shades[min(len(shades) - 1, abs((column + row) % 18 - 9) + rng.randint(0, 1))]
                       for column in range(width))
        lines.append(line.rstrip())
    return _cp437("\r\n".join(lines) + "\r\n")


def _ansi(rng, rows, sauce=None, ice=False, moves=False):
    out = [ESC + "0m" + ESC + "2J"]
    for row in range(rows):
        column = 0
        while column < 79:
            fg = rng.randint(30, 37)
            bg = rng.randint(40, 47)
            bold = "1;" if rng.random() < 0.4 else ""
            blink = "5;" if ice and rng.random() < 0.2 else ""
            run = rng.randint(1, 12)
            run = min(run, 79 - column)
            out.append(f"{ESC}{bold}{blink}{fg};{bg}m")
            out.append("".join(rng.choice("░▒▓█▀▄ ═║╬") for _ in range(run)))
            column += run
            if moves and rng.random() < 0.1 and column < 70:
                step = rng.randint(1, 5)
                out.append(f"{ESC}{step}C")
                column += step
        out.append(ESC + "0m\r\n")
    data = _cp437("".join(out))
    if sauce:
        data += _sauce(sauce, 80, rows, ice)
    return data


def _long_file(rng, lines=3000):
    text = []
    for number in range(lines):
        text.append(f"{number:5d}  " + " ".join(rng.choice(["alpha", "beta", "gamma", "delta",
                                                           "░░▒▒", "──┼──", "·", "epsilon"])
                                                for _ in range(rng.randint(1, 10))))
    return _cp437("\r\n".join(text) + "\r\n")


def _no_line_ends(rng, size=6000):
    return _cp437("".join(rng.choice("abcdefgh ░▒▓─═") for _ in range(size)))


def _diz(rng, rows=10):
    lines = ["┌" + "─" * 42 + "┐"]
    for _ in range(rows - 2):
        lines.append("│" + "".join(rng.choice("ABCDEFGH 0123 .-") for _ in range(42)) + "│")
    lines.append("└" + "─" * 42 + "┘")
    return _cp437("\r\n".join(lines) + "\r\n")


def fixtures():
    """Name -> bytes, the same on every call."""
    rng = random.Random(2026)
    files = {
        "box_art.nfo": _box_art(rng),
        "box_art_wide.nfo": _box_art(rng, width=120, rows=30),
        "shading.nfo": _shading(rng),
        "shading_tall.nfo": _shading(rng, rows=160),
        "colour.ans": _ansi(rng, 25),
        "colour_sauce.ans": _ansi(rng, 40, sauce="colour with sauce"),
        "colour_ice.ans": _ansi(rng, 30, sauce="ice colours", ice=True),
        "colour_moves.ans": _ansi(rng, 50, moves=True),
        "long.nfo": _long_file(rng),
        "no_line_ends.nfo": _no_line_ends(rng),
        "file_id.diz": _diz(rng),
        "short.diz": _diz(rng, rows=5),
        "two_lines.nfo": _cp437("Vorn release\r\nno art, two lines\r\n"),
        "accents.nfo": _cp437("\r\n".join("Größe: café, naïve, señor, Æther — " * 2 for _ in range(30))
                               .replace("—", "-") + "\r\n"),
        "tabs.nfo": _cp437("\r\n".join("name\tsize\tdate\t" + "░" * (i % 20) for i in range(60))
                           + "\r\n"),
        "utf8_box.nfo": ("\n".join("╔══╦══╗ ▓▒░ Ünïcode ░▒▓ ╚══╩══╝ " * 2 for _ in range(40))
                         + "\n").encode("utf-8"),
        "plain.txt": ("\n".join(f"line {i}: plain ASCII readme text for the release"
                                for i in range(120)) + "\n").encode("ascii"),
        "lf_only.nfo": _cp437("\n".join("│ " + "▄▀" * (i % 30) + " │" for i in range(90)) + "\n"),
    }
    return files
