"""Tune 2, "Rain on the Window": melancholic, A minor, 100 BPM, speed 6.

Amiga periods. A soft FM electric piano drifting between the speakers, a
round ping-pong bass, a breathy lead with delayed auto-vibrato, pulse-width
strings and a bell whose echoes step down with fine volume slides.
"""

import synth
from common import (bass, broken, pad_parts, drum, half_wave)
from notation import drums, join, track
from tune import Tune, pitched, instrument, envelope, oneshot


def build():
    t = Tune("tune2", "Rain on the Window", channels=8, speed=6, bpm=100, linear=False)

    kick = t.add_instrument(drum("kick", volume=52, f_start=120.0, f_end=42.0, click=0.15))
    rim = t.add_instrument(drum("snare", "Brush", volume=36, tone=240.0, noise_decay=0.09,
                                mix=0.8, seed=21))
    shaker = t.add_instrument(drum("hat", "Shaker", volume=24, length=0.07, decay_s=0.025,
                                   brightness=0.6, seed=23))
    values, loop_start, loop_length = synth.fm_tone(64, 64 * 60, 1.0, 2.2, 0.6, 4)
    epiano = t.add_instrument(instrument(
        "Drift Piano",
        pitched("Drift Piano", values, 64, bits=16, amplitude=0.85, loop_start=loop_start,
                loop_length=loop_length, volume=34),
        volume_envelope=envelope([(0, 64), (6, 52), (40, 34), (120, 22)], sustain=3),
        panning_envelope=envelope([(0, 32), (30, 46), (90, 18), (120, 32)], loop=(0, 3)),
        fadeout=700))
    bass_i = t.add_instrument(instrument(
        "Round Bass",
        pitched("Round Bass", half_wave(64), 128, bits=16, amplitude=0.9, loop="pingpong",
                volume=50),
        volume_envelope=envelope([(0, 64), (10, 54), (60, 40)], sustain=2),
        fadeout=1200))
    flute = t.add_instrument(instrument(
        "Breath Lead",
        pitched("Breath Lead", synth.additive(64, lambda k: [0, 1, .35, .18, .06, .03][k]
                                              if k < 6 else 0), 64, bits=16, amplitude=0.85,
                volume=40),
        volume_envelope=envelope([(0, 10), (5, 64), (20, 54)], sustain=2),
        vibrato=(0, 60, 8, 16), fadeout=500))
    strings = t.add_instrument(instrument(
        "PWM Strings",
        pitched("PWM Strings", synth.pwm_sweep(64, 40, 0.12, 0.5, 14), 64, bits=16,
                amplitude=0.75, loop="pingpong", volume=24),
        volume_envelope=envelope([(0, 0), (30, 56), (60, 48)], sustain=2),
        fadeout=320))
    bell = t.add_instrument(instrument(
        "Rain Bell",
        oneshot("Rain Bell", synth.decay(synth.fm_tone(64, 64 * 500, 3.5, 1.1, 1.1, 2)[0],
                                         0.45, 8363.0 * 4), 8363.0 * 4, bits=8,
                amplitude=0.8, volume=30, note="C-5")))

    def lead_part(text):
        return track("@%02d\n" % flute + text)

    a1 = lead_part("""
        E-5 *6, D-5 *2, C-5 *4, B-4 *2, C-5 *2
        A-4 *4, 444 +4, C-5 *2, B-4 *2, A-4 *2, G-4 *2
        G-4 *6, E-4 *2, G-4 *4, C-5 *4
        B-4 *4, 446 +6, K00 *6
    """)
    a2 = lead_part("""
        E-5 *6, D-5 *2, C-5 *4, E-5 b04 *4
        F-5 *6, E-5 *2, D-5 *4, C-5 *4
        D-5 *6, C-5 *2, B-4 *4, A-4 *4
        G#4 *4, 446 +4, B-4 *4, === *4
    """)
    b1 = lead_part("""
        A-5 *4, G-5 *2, F-5 *2, E-5 *4, C-5 *4
        D-5 *6, B-4 *2, D-5 *4, G-5 *4
        G-5 *4, A03 +4, E-5 *4, B-4 a04 *4
        C-5 *4, B-4 *2, A-4 *2, 446 +4, === *4
    """)
    b2 = lead_part("""
        F-5 *4, E-5 *2, D-5 *2, A-5 *4, 446 +4
        G-5 *4, F-5 *2, E-5 *2, D-5 *4, B-4 *4
        C-5 *4, E-5 *4, G-5 *4, C-6 *4
        B-5 *4, 446 +4, 202 +2, K00 *6
    """)
    swell = lead_part("""
        A-4 v08 A40 +8, A-4 .. 446 +8
        C-5 *8, B-4 *8
        E-4 v08 A40 +8, 444 +8
        E-4 *4, 446 +4, K00 *8
    """)

    # A bell figure whose repeats, struck without an instrument number, keep the
    # lowered volume and step further down with EBx.
    def bell_echo(notes):
        out = []
        for n in notes:
            out += track("%s %02d v30 *3, %s .. EB6 *3, %s .. EB0 *3, %s .. EB0 *7" % (
                n, bell, n, n, n))
        return out

    kit = {"k": "C-4 %02d" % kick, "s": "C-4 %02d" % rim, "g": "C-4 %02d v14" % rim}
    shakes = {"h": "C-4 %02d p05" % shaker, "H": "D-4 %02d p0A" % shaker,
              "x": "C-4 %02d v10 880" % shaker}
    groove = drums("k...s..k..k.s..g" * 4, kit)
    shaker_line = drums("x.h.H.h.x.h.H.hh" * 4, shakes)

    a_chords = ["Am", "F", "C", "G"]
    a2_chords = ["Am", "F", "Dm", "E"]
    b1_chords = ["F", "G", "Em", "Am"]
    b2_chords = ["Dm", "G", "C", "E"]

    figure = "0.2.1.3.0.2.1.3."
    bass_line = "R.....R.F...O..."

    def section(name, chords, melody, drum_track=groove, shaker_track=shaker_line,
                bells=None, bass_rhythm=bass_line, piano_figure=figure):
        s1, s2 = pad_parts(chords, 16, 2, strings, "C-4", "A-5")
        t.pattern(name, 64, [
            drum_track, shaker_track, bass(chords, 16, bass_rhythm, bass_i, 2),
            broken(chords, 16, piano_figure, epiano, "A-3", "E-5"), melody, s1, s2, bells])

    section("intro", ["Am", "F", "C", "E"], swell,
            drum_track=drums("k..............." * 3 + "k.......s...s.gg", kit),
            shaker_track=drums("." * 32 + "x.h.H.h.x.h.H.hh" * 2, shakes),
            bass_rhythm="R...............")
    section("a1", a_chords, a1)
    section("a2", a2_chords, a2, bells=join(bell_echo(["E-6"]), "." * 0,
                                            track(". *32"), bell_echo(["B-5"])))
    section("b1", b1_chords, b1, piano_figure="0.1.2.3.2.1.0...")
    section("b2", b2_chords, b2, bells=join(bell_echo(["A-5", "B-5"]),
                                            bell_echo(["G-5", "G#5"])))
    section("a3", a_chords, a1, bells=join(track(". *8"), bell_echo(["C-6"]),
                                           track(". *16"), bell_echo(["G-5"])))
    section("a4", a2_chords, a2, piano_figure="0.1.2.3.2.1.0...",
            bells=join(bell_echo(["A-5"]), track(". *16"), bell_echo(["E-6"]),
                       track(". *8")))

    t.order(["intro", "a1", "a2", "b1", "b2", "a3", "a4"], restart=1)
    return t
