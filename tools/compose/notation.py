"""Pattern note text, as a tracker shows it, turned into cells.

A track is text: one row per item, items separated by newlines or commas. An item is a cell written like a tracker row,

    C-4 01 v40 A0F

with the fields note, instrument, volume column and effect in that order;
any of them may be left out or written as '...' ('..' for the instrument).

    note        C-4, C#4 ... B-7; '===' or 'off' for key off (stored as 97)
    instrument  two decimal digits, 01 to 99
    volume col  one letter and two hex digits:
                v00..v40 set volume     d0y slide down    c0y slide up
                b0y fine slide down     a0y fine slide up u0y vibrato speed
                h0y vibrato (depth)     p0y panning y*16  l0y pan slide left
                r0y pan slide right     g0y tone portamento
    effect      effect digit or letter and two hex digits: 037, 208, 310, 448,
                880, A0F, EB2, K00

An item may end in '*N': the cell followed by N-1 empty rows, or in '+N': the
cell followed by N-1 rows that keep its effect (and its volume column when that
acts on every tick: slides, vibrato, panning slides). '.' is an empty
row ('. *8' eight of them). A '#' after a blank starts a comment. '@NN' sets the track's default instrument: a note
without an instrument number gets it, unless the cell slides to the note with
tone portamento (effect 3 or volume column g), which keeps the playing
instrument state, or unless the cell writes '..' for the instrument.
"""

import re

NOTE_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
KEY_OFF = 97
EMPTY = (0, 0, 0, 0, 0)

VOLUME_COLUMN = {"v": 0x10, "d": 0x60, "c": 0x70, "b": 0x80, "a": 0x90, "u": 0xA0,
                 "h": 0xB0, "p": 0xC0, "l": 0xD0, "r": 0xE0, "g": 0xF0}

_NOTE = re.compile(r"^([A-G][-#])([0-7])$")
_VOLUME = re.compile(r"^([vdcbauhplrg])([0-9A-F]{2})$")
_EFFECT = re.compile(r"^([0-9A-Z])([0-9A-F]{2})$")


def note_value(text):
    m = _NOTE.match(text)
    if not m:
        raise ValueError("bad note %r" % text)
    return int(m.group(2)) * 12 + NOTE_NAMES.index(m.group(1)) + 1


def note_text(value):
    if value == KEY_OFF:
        return "==="
    value -= 1
    return NOTE_NAMES[value % 12] + str(value // 12)


def parse_cell(text, default_instrument=0):
    note = instrument = volume = effect = parameter = 0
    slot = 0  # 0 note, 1 instrument, 2 volume column, 3 effect
    no_instrument = False  # '..' written: the note keeps the playing instrument state
    for token in text.split():
        if token == "..":
            slot = max(slot, 2)
            no_instrument = True
            continue
        if token == "...":
            slot = {0: 1, 1: 3, 2: 3, 3: 4}[slot] if slot != 1 else 3
            continue
        if slot == 0 and (token in ("===", "off") or _NOTE.match(token)):
            note = KEY_OFF if token in ("===", "off") else note_value(token)
            slot = 1
        elif slot <= 1 and re.match(r"^\d\d$", token):
            instrument = int(token)
            slot = 2
        elif slot <= 2 and _VOLUME.match(token):
            m = _VOLUME.match(token)
            amount = int(m.group(2), 16)
            if m.group(1) == "v":
                if amount > 0x40:
                    raise ValueError("volume above 40 in %r" % text)
            elif amount > 0xF:
                raise ValueError("volume column amount above F in %r" % text)
            volume = VOLUME_COLUMN[m.group(1)] + amount
            slot = 3
        elif slot <= 3 and _EFFECT.match(token):
            m = _EFFECT.match(token)
            effect = int(m.group(1), 36)
            parameter = int(m.group(2), 16)
            slot = 4
        else:
            raise ValueError("cannot read %r in cell %r" % (token, text))
    sliding = effect == 3 or (volume & 0xF0) == 0xF0
    if note and note != KEY_OFF and not instrument and not sliding and not no_instrument:
        instrument = default_instrument
    return (note, instrument, volume, effect, parameter)


def held_cell(cell):
    """The rows after a '+N' cell: the same effect, and the volume column when it
    is a per-tick command (slides, vibrato, panning slides)."""
    _, _, volume, effect, parameter = cell
    if volume >> 4 not in (0x6, 0x7, 0xB, 0xD, 0xE):
        volume = 0
    return (0, 0, volume, effect, parameter)


def track(text):
    """Parses track text into a list of cells, one per row."""
    cells = []
    default = 0
    for line in text.split("\n"):
        line = re.sub(r"(^|\s)#.*$", "", line)
        for item in line.split(","):
            item = item.strip()
            if not item:
                continue
            if item.startswith("@"):
                default = int(item[1:])
                continue
            count, held = 1, False
            m = re.match(r"^(.*?)\s*([*+])\s*(\d+)$", item)
            if m:
                item, count, held = m.group(1).strip(), int(m.group(3)), m.group(2) == "+"
            cell = EMPTY if item == "." else parse_cell(item, default)
            cells.append(cell)
            cells.extend([held_cell(cell) if held else EMPTY] * (count - 1))
    return cells


def cells_of(part):
    if part is None:
        return []
    if isinstance(part, str):
        return track(part)
    return list(part)


def join(*parts):
    """Concatenates tracks (text or cell lists)."""
    out = []
    for part in parts:
        out += cells_of(part)
    return out


def repeat(part, times):
    return cells_of(part) * times


def transpose(part, semitones):
    """Moves every note (not key offs) by the given number of semitones."""
    out = []
    for note, ins, vol, eff, par in cells_of(part):
        if note and note != KEY_OFF:
            note += semitones
            if not 1 <= note <= 96:
                raise ValueError("transposed note out of range")
        out.append((note, ins, vol, eff, par))
    return out


def with_instrument(part, instrument):
    """Gives every note cell that has an instrument number this one instead."""
    return [(n, instrument if i else 0, v, e, p) for n, i, v, e, p in cells_of(part)]


def fit(part, rows):
    cells = cells_of(part)
    if len(cells) > rows:
        raise ValueError("track of %d rows does not fit %d rows" % (len(cells), rows))
    return cells + [EMPTY] * (rows - len(cells))


class Pattern:
    """Rows of cells: tracks is a list with one entry (text, cells or None) per channel."""

    def __init__(self, rows, tracks, channels):
        if len(tracks) > channels:
            raise ValueError("more tracks than channels")
        columns = [fit(t, rows) for t in tracks] + [[EMPTY] * rows] * (channels - len(tracks))
        self.rows = [[columns[c][r] for c in range(channels)] for r in range(rows)]


def drums(steps, voices, rows=None):
    """A drum track from a step string: each character is one row.

    `voices` maps characters to cell text; '.' and ' ' are empty rows.
    """
    cells = []
    for ch in steps:
        if ch in " |":
            continue
        cells.append(EMPTY if ch == "." else parse_cell(voices[ch]))
    if rows is not None and len(cells) != rows:
        raise ValueError("drum steps give %d rows, not %d" % (len(cells), rows))
    return cells


def stretch(text, factor):
    """Track text with every '*N' and '+N' length multiplied by factor (written in
    sixteenths, played at two rows per sixteenth, and so on)."""
    return re.sub(r"([*+])\s*(\d+)", lambda m: "%s%d" % (m.group(1), int(m.group(2)) * factor),
                  text)
