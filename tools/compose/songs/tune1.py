"""Tune 1, "Morning Boot": bright and welcoming, D major, 125 BPM, speed 6.

Linear frequencies. Chip arpeggios over a bouncing octave bass, a singing
pulse lead with auto-vibrato, a chorus pad and a tracker echo.
"""

import synth
from common import (bass, arpeggio, pad_parts, echo, drum)
from notation import drums, join, track
from tune import Tune, pitched, instrument, envelope


def build():
    t = Tune("tune1", "Morning Boot", channels=8, speed=6, bpm=125, linear=True)

    kick = t.add_instrument(drum("kick", volume=64))
    snare = t.add_instrument(drum("snare", volume=50, tone=200.0))
    hat = t.add_instrument(drum("hat", volume=36))
    bass_i = t.add_instrument(instrument(
        "Bounce Bass",
        pitched("Bounce Bass", synth.additive(256, lambda k: 1.0 / k ** 1.2, 30), 256,
                bits=16, amplitude=0.85, volume=44),
        volume_envelope=envelope([(0, 64), (6, 46), (30, 36)], sustain=2),
        fadeout=2048))
    arp_i = t.add_instrument(instrument(
        "Chip Arp",
        pitched("Chip Arp", synth.raw_pulse(32, 0.25), 32, bits=8, amplitude=0.8, volume=22),
        volume_envelope=envelope([(0, 64), (4, 44), (18, 30)], sustain=2),
        fadeout=1536))
    lead = t.add_instrument(instrument(
        "Pulse Lead",
        pitched("Pulse Lead", synth.pulse(64, 0.5, 12), 64, bits=16, amplitude=0.85,
                volume=40),
        volume_envelope=envelope([(0, 20), (2, 64), (10, 50)], sustain=2),
        vibrato=(0, 40, 6, 20), fadeout=600))
    pad = t.add_instrument(instrument(
        "Chorus Pad",
        pitched("Chorus Pad", synth.detuned(128, 8192, lambda k: 1.0 / k ** 1.4), 128,
                bits=16, amplitude=0.8, volume=26),
        volume_envelope=envelope([(0, 0), (24, 54), (48, 44)], sustain=2),
        fadeout=256))

    def lead_part(text):
        return track("@%02d\n" % lead + text)

    theme_a = lead_part("""
        A-4 *2, D-5 *2, F#5 *4, E-5 *2, D-5 *2, E-5 *4
        F#5 *6, E-5 *2, D-5 *4, B-4 *4
        D-5 *2, E-5 *2, G-5 *4, F#5 *2, E-5 *2, D-5 *4
        E-5 *2, 446 +10, === *4
    """)
    theme_a2 = lead_part("""
        A-4 *2, D-5 *2, F#5 *4, A-5 *4, G-5 *2, F#5 *2
        F#5 *4, E-5 *4, D-5 *2, E-5 *2, F#5 *4
        G-5 *4, B-5 308 +4, A-5 *2, G-5 *2, F#5 *2, G-5 *2
        A-5 *4, 446 +8, === *4
    """)
    theme_b = lead_part("""
        B-5 *6, A-5 *2, G-5 *4, D-5 *4
        C#6 *6, B-5 *2, A-5 *4, E-5 *4
        A-5 *6, G-5 *2, F#5 *4, C#5 *4
        D-5 *4, 446 +8, === *4
    """)
    theme_b2 = lead_part("""
        G-5 *4, F#5 *2, E-5 *2, B-5 *2, 446 +6
        A-5 *4, G-5 *2, F#5 *2, E-5 *4, C#5 *4
        D-5 *8, F#5 *4, A-5 *4
        D-6 *2, 446 +10, === *4
    """)
    theme_c = lead_part("""
        F#5 v30 *4, 444 +4, E-5 304 +8
        D-5 *8, B-4 304 +8
        G-5 *4, 444 +4, F#5 *4, E-5 *4
        E-5 *2, 446 +6, === *8
    """)

    hats = {"h": "C-4 %02d v14 850" % hat, "H": "C-4 %02d v22 8B0" % hat,
            "o": "G-4 %02d v1A 880" % hat}
    kit = {"k": "C-4 %02d" % kick, "s": "C-4 %02d" % snare, "g": "C-4 %02d v1C" % snare}

    def groove(bars, fill=False):
        main = "k...s...k.k.s..."
        last = "k...s...k.s.sgsg" if fill else main
        return drums(main * (bars - 1) + last, kit)

    hat_line = drums("h.H.h.H.h.H.h.Ho" * 4, hats)
    intro_hats = drums("....H.......H..." * 2 + "h.H.h.H.h.H.h.Ho" * 2, hats)

    a_chords = ["D", "Bm", "G", "A"]
    b_chords = ["G", "A", "F#m", "Bm"]
    b2_chords = ["Em7", "A", "D", "D"]
    c_chords = ["Bm", "G", "Em", "A"]

    bounce = "R.O.R.O.R.O.R.O."
    walk = "R..R..O.R..F..O."
    arp_line = "x---x---x---x---"

    def pads(chords):
        return pad_parts(chords, 16, 2, pad, "A-3", "E-5")

    def section(name, chords, melody, drum_track, bass_rhythm, arp_rhythm, extra=None,
                hats_track=hat_line):
        p1, p2 = pads(chords)
        t.pattern(name, 64, [
            drum_track, hats_track, bass(chords, 16, bass_rhythm, bass_i, 2),
            arpeggio(chords, 16, arp_rhythm, arp_i, 4), melody, p1, p2, extra])

    # Intro: the arpeggio and pad alone, then the bass and hats come in.
    p1, p2 = pads(["D", "G", "Em7", "A"])
    t.pattern("intro", 64, [
        drums("k..............." * 3 + "k.......k...s.g.", kit), intro_hats,
        join([None] * 0, bass(["D", "G"], 16, "R...............", bass_i, 2),
             bass(["Em7", "A"], 16, bounce, bass_i, 2)),
        arpeggio(["D", "G", "Em7", "A"], 16, "x-------x-------", arp_i, 4),
        None, p1, p2, None])
    section("a1", a_chords, theme_a, groove(4, True), bounce, arp_line)
    section("a2", a_chords, theme_a2, groove(4, True), bounce, arp_line,
            echo(theme_a2, 3, 0x0C, 64, pan=0x40))
    section("b1", b_chords, theme_b, groove(4), walk, "x-x-x---x-x-x---",
            echo(theme_b, 3, 0x0C, 64, pan=0xC0))
    section("b2", b2_chords, theme_b2, groove(4, True), walk, "x-x-x---x-x-x---",
            echo(theme_b2, 3, 0x0C, 64, pan=0x40))
    section("a3", a_chords, theme_a, groove(4, True), bounce, "x-x-x-x-x-x-x-x-",
            echo(theme_a, 6, 0x0A, 64, pan=0xC0))
    section("c", c_chords, theme_c,
            drums(("k.......k......." * 3) + "k...s...k.s.sgsg", kit),
            "R...............", "x---------------",
            hats_track=drums("....H.......H..." * 4, hats))
    section("a4", a_chords, theme_a2, groove(4, True), bounce, arp_line,
            echo(theme_a2, 3, 0x0C, 64, pan=0xC0))

    t.order(["intro", "a1", "a2", "b1", "b2", "a3", "c", "a4"], restart=1)
    return t
