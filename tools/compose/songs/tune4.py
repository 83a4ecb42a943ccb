"""Tune 4, "Paper Lanterns": dreamy and floating, E flat major with a Lydian
colour, 6/8 at 112 BPM, speed 5 (two rows per eighth).

Linear frequencies. A vibraphone whose volume envelope loops for its tremolo,
an airy pad, a choir that drifts across the stereo field with a panning
envelope that holds until release, an ocarina lead with auto-vibrato and long
fadeouts, and a music box in fast arpeggios.
"""

import synth
from common import (bass, broken, pad_parts, arpeggio, echo, drum)
from notation import drums, join, track, stretch
from tune import Tune, pitched, instrument, envelope


def build():
    t = Tune("tune4", "Paper Lanterns", channels=8, speed=5, bpm=112, linear=True,
             gain=0.92)

    kick = t.add_instrument(drum("kick", volume=48, f_start=110.0, f_end=40.0, click=0.1,
                                 length=0.35))
    rim = t.add_instrument(drum("snare", "Rim", volume=30, tone=420.0, noise_decay=0.02,
                                tone_decay=0.03, mix=0.4, length=0.12, seed=31))
    hat = t.add_instrument(drum("hat", "Soft Hat", volume=20, length=0.05, decay_s=0.015,
                                brightness=0.4, seed=33))
    values, loop_start, loop_length = synth.fm_tone(64, 64 * 60, 4.0, 1.2, 0.15, 4)
    vibes = t.add_instrument(instrument(
        "Vibraphone",
        pitched("Vibraphone", values, 64, bits=16, amplitude=0.85, loop_start=loop_start,
                loop_length=loop_length, volume=34),
        volume_envelope=envelope([(0, 64), (8, 50), (16, 36), (24, 50)], loop=(1, 3)),
        fadeout=400))
    bass_i = t.add_instrument(instrument(
        "Soft Bass",
        pitched("Soft Bass", synth.additive(128, lambda k: [0, 1, .4, .12, .05][k]
                                            if k < 5 else 0), 128, bits=16, amplitude=0.9,
                volume=50),
        volume_envelope=envelope([(0, 64), (20, 48), (80, 40)], sustain=2),
        fadeout=900))
    ocarina = t.add_instrument(instrument(
        "Ocarina",
        pitched("Ocarina", synth.additive(64, lambda k: [0, 1, .12, .08, .02][k]
                                          if k < 5 else 0), 64, bits=16, amplitude=0.85,
                volume=42),
        volume_envelope=envelope([(0, 0), (6, 64), (30, 52)], sustain=2),
        vibrato=(0, 50, 10, 12), fadeout=260))
    air = t.add_instrument(instrument(
        "Air Pad",
        pitched("Air Pad", synth.detuned(128, 8192, lambda k: 1.0 / k ** 2,
                                         voices=((0, 1.0), (-1, 0.8), (1, 0.8), (2, 0.4)),
                                         seed=41), 128, bits=16, amplitude=0.8, volume=30),
        volume_envelope=envelope([(0, 0), (40, 50), (80, 44)], sustain=2),
        fadeout=200))
    choir = t.add_instrument(instrument(
        "Choir",
        pitched("Choir", synth.pwm_sweep(64, 40, 0.3, 0.5, 8), 64, bits=16, amplitude=0.7,
                loop="pingpong", volume=24),
        volume_envelope=envelope([(0, 0), (50, 52), (90, 46)], sustain=2),
        panning_envelope=envelope([(0, 10), (40, 32), (100, 56)], sustain=1),
        fadeout=240))
    musicbox = t.add_instrument(instrument(
        "Music Box",
        pitched("Music Box", synth.sine(32), 32, bits=8, amplitude=0.8, volume=18),
        volume_envelope=envelope([(0, 64), (10, 30), (40, 12), (80, 0)]),
        panning_envelope=envelope([(0, 20), (30, 44), (60, 20)], loop=(0, 2))))

    def lead_part(text):
        return track("@%02d\n" % ocarina + stretch(text, 2))

    a1 = lead_part("""
        A#4 *2, D#5 *1, G-5 *3
        A-5 *3, G-5 *2, F-5 *1
        G-5 *4, D-5 *2
        D#5 *2, D-5 *1, C-5 *3
        C-5 *2, D#5 *1, G-5 *3
        F-5 *3, D-5 *2, A#4 *1
        G-5 *3, F-5 *3
        D#5 *3, === *3
    """)
    a2 = lead_part("""
        D#5 *2, G-5 *1, A#5 *3
        C-6 *3, A-5 *2, F-5 *1
        A#5 *3, A-5 *2, G-5 *1
        G-5 *4, D#5 *2
        D#5 *2, G-5 *1, C-6 *3
        A#5 *2, A-5 *1, F-5 *3
        G-5 *2, F-5 *1, D#5 448 +3
        444 +3, === *3
    """)
    b1 = lead_part("""
        C-6 *3, A#5 *2, G#5 *1
        A#5 *4, F-5 *2
        G-5 *3, A#5 *2, D-6 *1
        D#6 *3, D-6 *2, C-6 *1
        C-6 *2, G#5 *1, F-5 *3
        D-6 *3, C-6 *2, A#5 *1
        A#5 *3, G-5 303 +3
        F-5 *3, === *3
    """)

    kit = {"k": "C-4 %02d" % kick, "s": "C-4 %02d" % rim, "g": "C-4 %02d v10" % rim}
    hats = {"h": "C-4 %02d v0C" % hat, "H": "C-4 %02d v16" % hat}
    groove = drums("k.h.h.s.h.h.k.h.h.s.h.hg" * 4, {**kit, **hats})

    a_chords = ["D#maj7", "F/D#", "Gm7", "Cm7", "G#maj7", "A#", "D#maj7", "A#sus4"]
    b_chords = ["G#maj7", "A#", "Gm7", "Cm7", "Fm7", "A#", "D#", "A#"]
    bass_line = "R.....F...O."
    figure = "0.1.2.3.2.1."

    def section(name, chords, melody, drum_track=groove, sparkle=None, figure=figure,
                bass_rhythm=bass_line, extra_choir=True):
        (p1,) = pad_parts(chords, 12, 1, air, "D#4", "D#5")
        choir_part = pad_parts(chords[::2], 24, 1, choir, "G-4", "G-5", retrigger=True)[0] \
            if extra_choir \
            else None
        t.pattern(name, 96, [
            drum_track, sparkle, bass(chords, 12, bass_rhythm, bass_i, 2),
            broken(chords, 12, figure, vibes, "A#3", "D#5"), melody, p1, choir_part, None])

    def box(chords, rhythm):
        return arpeggio(chords, 12, rhythm, musicbox, 6)

    section("intro", a_chords, None, drum_track=drums("k..........." * 6 + "k.....s.s.gg", kit),
            sparkle=box(a_chords, "x-----------"), bass_rhythm="R...........",
            extra_choir=False)
    section("a1", a_chords, a1)
    section("a2", a_chords, a2, sparkle=box(a_chords, "......x-----"))
    section("b1", b_chords, b1, figure="0.2.1.3.1.2.")
    section("a3", a_chords, a1, sparkle=box(a_chords, "x-----x-----"))
    section("b2", b_chords, b1, figure="0.2.1.3.1.2.", sparkle=box(b_chords, "......x-----"))
    # The choir is released at the end of each chord pair so its panning drifts on.
    for name in ("a1", "a2", "b1", "a3", "b2"):
        rows = t.patterns[name].rows
        for r in range(22, 96, 24):
            if not rows[r][6][0]:
                rows[r][6] = (97, 0, 0, 0, 0)

    t.order(["intro", "a1", "a2", "b1", "a3", "b2"], restart=1)
    return t
