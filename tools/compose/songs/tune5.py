"""Tune 5, "Pocket Arcade": bouncy and playful, F major, 90 BPM at speed 4
(135 beats a minute, four rows per beat).

Linear frequencies. One drum-kit instrument holds five samples mapped to
different notes, a rubbery pulse bass, clavinet stabs in arpeggios, a square
chip lead with volume slides and a triangle that answers it.
"""

import synth
from common import (bass, arpeggio, pad_parts, echo, DRUM_RATE)
from notation import drums, join, track, with_instrument, note_value
from tune import Tune, pitched, instrument, envelope, oneshot


def drum_kit():
    """Kick on C-4, snare on D-4, clap on E-4, closed hat on F#4, open hat on A#4:
    each sample's relative note makes its own key play it at its recorded rate."""
    parts = [("Kick", synth.kick(DRUM_RATE, f_start=170.0, f_end=50.0), "C-4", 64),
             ("Snare", synth.snare(DRUM_RATE, tone=210.0), "D-4", 46),
             ("Clap", synth.clap(DRUM_RATE), "E-4", 40),
             ("Hat", synth.hat(DRUM_RATE, length=0.05, decay_s=0.013), "F#4", 28),
             ("Open Hat", synth.hat(DRUM_RATE, length=0.22, decay_s=0.07, seed=9), "A#4", 22)]
    samples = [oneshot(name, values, DRUM_RATE, 8, volume=volume, note=note)
               for name, values, note, volume in parts]
    keys = [note_value(note) - 1 for _, _, note, _ in parts]
    sample_map = [0] * 96
    for k in range(96):
        # each key plays the sample of the nearest mapped key at or below it
        sample_map[k] = max([i for i, key in enumerate(keys) if key <= k] or [0])
    return instrument("Drum Kit", samples, sample_map=sample_map)


def build():
    t = Tune("tune5", "Pocket Arcade", channels=8, speed=4, bpm=90, linear=True, gain=1.1)

    kit = t.add_instrument(drum_kit())
    bass_i = t.add_instrument(instrument(
        "Rubber Bass",
        pitched("Rubber Bass", synth.pulse(128, 0.3, 20), 128, bits=16, amplitude=0.85,
                volume=44),
        volume_envelope=envelope([(0, 64), (5, 44), (24, 34)], sustain=2),
        fadeout=2500))
    clav = t.add_instrument(instrument(
        "Clav",
        pitched("Clav", synth.raw_pulse(32, 0.2), 32, bits=8, amplitude=0.75, volume=28),
        volume_envelope=envelope([(0, 64), (3, 34), (12, 0)])))
    lead = t.add_instrument(instrument(
        "Square Lead",
        pitched("Square Lead", synth.raw_pulse(32, 0.5), 32, bits=8, amplitude=0.6,
                volume=30),
        volume_envelope=envelope([(0, 64), (4, 54), (20, 46)], sustain=2),
        vibrato=(0, 24, 5, 22), fadeout=800))
    tri = t.add_instrument(instrument(
        "Triangle",
        pitched("Triangle", synth.triangle(64), 64, bits=16, amplitude=0.85, volume=36),
        volume_envelope=envelope([(0, 64), (8, 50)], sustain=1),
        vibrato=(3, 0, 2, 9), fadeout=900))
    pad = t.add_instrument(instrument(
        "Warm Pad",
        pitched("Warm Pad", synth.detuned(128, 4096, lambda k: 1.0 / k ** 1.6, seed=51), 128,
                bits=16, amplitude=0.75, volume=22),
        volume_envelope=envelope([(0, 0), (30, 50), (60, 44)], sustain=2),
        fadeout=300))

    def lead_part(text):
        return track("@%02d\n" % lead + text)

    a1 = lead_part("""
        C-5 *2, F-5 *2, A-5 *1, . *1, A-5 *2, G-5 *2, F-5 *2, G-5 *4
        A-5 *3, F-5 *3, D-5 *2, F-5 *2, A-5 *2, D-6 *4
        A#5 *2, A-5 *2, G-5 *2, F-5 *2, G-5 *4, D-5 *4
        E-5 *2, G-5 *2, A#5 *4, C-6 *2, d02 +6
    """)
    a2 = lead_part("""
        C-5 *2, F-5 *2, A-5 *1, . *1, C-6 *2, A-5 *2, F-5 *2, A-5 *4
        D-6 *3, C-6 *3, A-5 *2, F-5 *4, A-5 *4
        G-5 *3, A#5 *3, D-6 *2, C-6 *2, A#5 *2, A-5 *4
        G-5 *4, 446 +4, K00 *8
    """)
    b1 = lead_part("""
        D-6 *4, C-6 *2, A#5 *2, F-5 *4, D-5 *4
        E-5 *2, G-5 *2, C-6 *4, A#5 *2, G-5 *2, E-5 *4
        C-6 *3, A-5 *3, E-5 *2, A-5 *2, C-6 *2, E-6 *4
        D-6 *4, A03 +4, D-5 v10 *1, c04 +3, === *4
    """)
    b2 = lead_part("""
        F-5 *2, A#5 *2, D-6 *4, C-6 *2, A#5 *2, A-5 *4
        G-5 *2, C-6 *2, E-6 *4, D-6 *2, C-6 *2, A#5 *4
        A-5 *4, C-6 *4, F-6 *4, E-6 *2, D-6 *2
        C-6 *4, 446 +8, === *4
    """)

    hits = {"k": "C-4 %02d" % kit, "s": "D-4 %02d" % kit, "c": "E-4 %02d" % kit,
            "g": "D-4 %02d v12" % kit}
    hats = {"h": "F#4 %02d v14" % kit, "H": "F#4 %02d v20" % kit, "o": "A#4 %02d" % kit}
    groove = drums("k.....k.s..k..k.k..k..k.c.....s." * 2, hits)
    fill_groove = drums("k.....k.s..k..k.k..k..k.c.....s." + "k.....k.s..k..k.k.....k.c.s.gsg",
                        hits)
    hat_line = drums("h.H.h.Hoh.H.h.H." * 4, hats)

    a_chords = ["F", "Dm", "Gm7", "C7"]
    b_chords = ["A#", "C", "Am", "Dm"]
    b2_chords = ["A#", "C", "F", "C7"]
    funk = "R..R..O.R.F.O.R."
    stabs = "..x-..x-..x-.x-."

    def section(name, chords, melody, drum_track=fill_groove, answer=None, bass_rhythm=funk,
                stab=stabs, hats_track=hat_line):
        p1, p2 = pad_parts(chords, 16, 2, pad, "A-3", "F-5")
        t.pattern(name, 64, [
            drum_track, hats_track, bass(chords, 16, bass_rhythm, bass_i, 2),
            arpeggio(chords, 16, stab, clav, 4), melody, answer, p1, p2])

    def answer(part, pan):
        return with_instrument(echo(part, 2, 0x14, 64, pan=pan), tri)

    section("intro", ["F", "Dm", "Gm7", "C7"], None,
            drum_track=drums("k.......k......." * 3 + "k.....k.s.s.gsgs", hits),
            hats_track=drums("." * 32 + "h.H.h.Hoh.H.h.H." * 2, hats))
    section("a1", a_chords, a1, drum_track=groove)
    section("a2", a_chords, a2, answer=answer(a2, 0x30))
    section("b1", b_chords, b1, drum_track=groove)
    section("b2", b2_chords, b2, answer=answer(b2, 0xD0))
    # Break: bass and drums alone, the bass sliding into each chord with tone portamento.
    break_bass = track("""
        @%02d
        F-2 *3, F-3 *3, C-3 *2, D#3 *2, E-3 306 +2, F-3 *4
        D-2 *3, D-3 *3, A-2 *2, C-3 *2, C#3 306 +2, D-3 *4
        G-2 *3, G-3 *3, D-3 *2, F-3 *2, F#3 306 +2, G-3 *4
        C-3 *3, C-2 *3, E-2 *2, G-2 *2, A#2 *2, B-2 v20 *1, c04 +3
    """ % bass_i)
    p1, p2 = pad_parts(a_chords, 16, 2, pad, "A-3", "F-5")
    t.pattern("break", 64, [fill_groove, hat_line, break_bass, None,
                            track("@%02d\n. *48, C-5 v08, c02 +11, === *4" % lead),
                            None, p1, p2])
    section("a3", a_chords, a1, answer=answer(a1, 0xC0), stab="x-x-..x-x-..x-x-")
    section("b3", b_chords, b1, answer=answer(b1, 0x40))
    section("b4", b2_chords, b2, answer=answer(b2, 0xC0), stab="x-x-..x-x-..x-x-")

    t.order(["intro", "a1", "a2", "b1", "b2", "break", "a3", "b3", "b4"], restart=1)
    return t
