"""Shared helpers of the song sources: chords, generated parts and instrument recipes."""

import synth
from notation import (parse_cell, note_value, note_text, cells_of, EMPTY, KEY_OFF)
from tune import pitched, oneshot, envelope, instrument

PITCH_CLASSES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11),
             "m7": (0, 3, 7, 10), "sus4": (0, 5, 7), "sus2": (0, 2, 7), "add9": (0, 4, 7, 14),
             "m9": (0, 3, 7, 14), "6": (0, 4, 7, 9), "m6": (0, 3, 7, 9), "dim": (0, 3, 6)}


def chord(symbol):
    """'F#m7' -> (pitch class of the root, intervals); 'G/B' gives a bass note too."""
    bass = None
    if "/" in symbol:
        symbol, bass_name = symbol.split("/")
        bass = _pitch_class(bass_name)
    root_len = 2 if len(symbol) > 1 and symbol[1] in "#b" else 1
    root = _pitch_class(symbol[:root_len])
    return root, QUALITIES[symbol[root_len:]], bass if bass is not None else root


def _pitch_class(name):
    pc = PITCH_CLASSES[name[0]]
    if len(name) > 1:
        pc += 1 if name[1] == "#" else -1
    return pc % 12


def note_in(pc, octave):
    """XM note value of pitch class pc in the given octave."""
    return octave * 12 + pc + 1


def cell(note, rest=""):
    text = note_text(note) if isinstance(note, int) else note
    return parse_cell((text + " " + rest).strip())


def bass(chords, span, rhythm, instrument_no, octave=2, volume=None):
    """A bass part: for each chord `span` rows of the rhythm string.

    Rhythm characters: R root (or the chord's bass note), O root an octave up,
    F fifth, T third, S seventh/sixth, '=' key off, '.' nothing.
    """
    out = []
    for symbol in chords:
        root, intervals, low = chord(symbol)
        base = note_in(low, octave)
        steps = {"R": base, "O": base + 12, "F": note_in(root, octave) + 7,
                 "T": note_in(root, octave) + intervals[1],
                 "S": note_in(root, octave) + (intervals[3] if len(intervals) > 3 else 12)}
        pattern = rhythm.replace(" ", "")
        if len(pattern) != span:
            raise ValueError("bass rhythm is %d rows, not %d" % (len(pattern), span))
        for ch in pattern:
            if ch == ".":
                out.append(EMPTY)
            elif ch == "=":
                out.append(cell("==="))
            else:
                vol = " v%02X" % volume if volume is not None else ""
                out.append(cell(steps[ch], "%02d%s" % (instrument_no, vol)))
    return out


def arp_parameter(intervals):
    x, y = intervals[1], intervals[2]
    if len(intervals) > 3 and intervals[3] < 16:
        y = intervals[3] if intervals[3] != 14 else intervals[2]
    return "0%X%X" % (x, y)


def arpeggio(chords, span, rhythm, instrument_no, octave=4, volume=None):
    """Chords played as fast arpeggios (effect 0xy) on one channel.

    Rhythm characters: x new note with the arpeggio, '-' arpeggio goes on,
    '.' the note goes on without it, '=' key off.
    """
    out = []
    pattern = rhythm.replace(" ", "")
    if len(pattern) != span:
        raise ValueError("arpeggio rhythm is %d rows, not %d" % (len(pattern), span))
    for symbol in chords:
        root, intervals, _ = chord(symbol)
        param = arp_parameter(intervals)
        base = note_in(root, octave)
        for ch in pattern:
            if ch == "x":
                vol = " v%02X" % volume if volume is not None else ""
                out.append(cell(base, "%02d%s %s" % (instrument_no, vol, param)))
            elif ch == "-":
                out.append(parse_cell(param))
            elif ch == "=":
                out.append(cell("==="))
            else:
                out.append(EMPTY)
    return out


def voices(chords, count, low, high, start=None):
    """Voice-led chord tones: for each chord, `count` notes between low and high
    (note text), each moving as little as it can from the note before."""
    lo, hi = note_value(low), note_value(high)
    current = list(start) if start else None
    result = []
    for symbol in chords:
        root, intervals, _ = chord(symbol)
        pcs = [(root + i) % 12 for i in intervals]
        candidates = [n for n in range(lo, hi + 1) if (n - 1) % 12 in pcs]
        if current is None:
            mid = (lo + hi) // 2
            current = sorted(sorted(candidates, key=lambda n: abs(n - mid))[:count])
        chosen = []
        for prev in current:
            options = [n for n in candidates if n not in chosen]
            # prefer chord tones not yet sounding in another voice
            options.sort(key=lambda n: (abs(n - prev) + (3 if any(
                (n - c) % 12 == 0 for c in chosen) else 0)))
            chosen.append(options[0])
        current = chosen
        result.append(list(chosen))
    return result


def pad_parts(chords, span, count, instrument_no, low, high, volume=None, start=None,
              retrigger=False):
    """`count` sustained chord voices, one track each; a voice is struck again only
    when its note changes (or on every chord with retrigger)."""
    chosen = voices(chords, count, low, high, start)
    tracks = [[] for _ in range(count)]
    previous = [None] * count
    for notes in chosen:
        for v, n in enumerate(notes):
            if n != previous[v] or retrigger:
                vol = " v%02X" % volume if volume is not None else ""
                tracks[v].append(cell(n, "%02d%s" % (instrument_no, vol)))
            else:
                tracks[v].append(EMPTY)
            tracks[v].extend([EMPTY] * (span - 1))
            previous[v] = n
    return tracks


def echo(part, delay, volume, rows=None, pan=None):
    """A delayed, quieter copy of a part for a second channel (a tracker echo)."""
    cells = cells_of(part)
    out = [EMPTY] * delay
    for note, ins, vol, eff, par in cells:
        if note and note != KEY_OFF:
            vol = 0x10 + volume
            if pan is not None and not (eff or par):
                eff, par = 8, pan  # a note with an instrument resets the panning
        elif vol and vol < 0x60:
            vol = 0
        out.append((note, ins, vol, eff, par))
    if rows is not None:
        out = out[:rows]
    return out


def offset(part, rows):
    """The part moved later by `rows` empty rows."""
    return [EMPTY] * rows + cells_of(part)


# --- instrument recipes ----------------------------------------------------

DRUM_RATE = 22050


# Default name and volume of each drum that synth makes.
DRUMS = {
    "kick": ("Kick", 64),
    "snare": ("Snare", 56),
    "hat": ("Hat", 40),
    "tom": ("Tom", 56),
    "clap": ("Clap", 48),
}


def drum_instrument(name, wave, bits=8, volume=40):
    """A one-sample instrument that plays `wave` (at DRUM_RATE) once."""
    return instrument(name, oneshot(name, wave, DRUM_RATE, bits, volume=volume))


def drum(kind, name=None, bits=8, volume=None, **kw):
    """The drum `kind` of DRUMS as an instrument; kw go to its synth recipe."""
    default_name, default_volume = DRUMS[kind]
    name = name or default_name
    wave = getattr(synth, kind)(DRUM_RATE, **kw)
    return drum_instrument(name, wave, bits, default_volume if volume is None else volume)


def drum_noise(name, length, decay_s, color=0.5, bits=8, volume=40, seed=17):
    return drum_instrument(name, synth.noise_burst(DRUM_RATE, length, decay_s, color, seed), bits,
                           volume)


def broken(chords, span, figure, instrument_no, low, high, volume=None):
    """Broken chords: figure digits pick chord tones (0 = lowest) between low and high.

    '.' leaves the row empty, '=' keys the note off.
    """
    lo, hi = note_value(low), note_value(high)
    pattern = figure.replace(" ", "")
    if len(pattern) != span:
        raise ValueError("figure is %d rows, not %d" % (len(pattern), span))
    out = []
    for symbol in chords:
        root, intervals, _ = chord(symbol)
        pcs = [(root + i) % 12 for i in intervals]
        tones = [n for n in range(lo, hi + 1) if (n - 1) % 12 in pcs]
        for ch in pattern:
            if ch == ".":
                out.append(EMPTY)
            elif ch == "=":
                out.append(cell("==="))
            else:
                vol = " v%02X" % volume if volume is not None else ""
                out.append(cell(tones[int(ch) % len(tones)], "%02d%s" % (instrument_no, vol)))
    return out


def half_wave(half):
    """Half a period of a rounded triangle, trough to peak: a ping-pong loop over it
    plays the whole period (2 * half frames)."""
    import math
    return [-math.cos(math.pi * i / (half - 1)) * 0.8 - 0.2 * math.cos(3 * math.pi * i / (half - 1))
            for i in range(half)]
