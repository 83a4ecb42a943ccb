"""Tune 3, "Night Drive": driving and energetic, E minor, 150 BPM, speed 3.

Linear frequencies, eight rows per beat. Sixty-hertz chip arpeggios, a
galloping saw bass with legato slides, a pumping pad whose volume envelope
loops once per beat, a saw lead with volume-column vibrato and falling toms.
"""

import synth
from common import (bass, arpeggio, pad_parts, echo, drum)
from notation import drums, join, track, stretch
from tune import Tune, pitched, instrument, envelope


def build():
    t = Tune("tune3", "Night Drive", channels=8, speed=3, bpm=150, linear=True, gain=1.25)

    kick = t.add_instrument(drum("kick", volume=64, f_start=190.0, f_end=48.0, sweep=0.03,
                                 length=0.25))
    snare = t.add_instrument(drum("snare", volume=52, tone=180.0, noise_decay=0.07))
    hat = t.add_instrument(drum("hat", volume=30, length=0.05, decay_s=0.012))
    tom = t.add_instrument(drum("tom", volume=50))
    bass_i = t.add_instrument(instrument(
        "Gallop Bass",
        pitched("Gallop Bass", synth.saw(128, 24), 128, bits=16, amplitude=0.8, volume=40),
        volume_envelope=envelope([(0, 64), (4, 50), (16, 42)], sustain=2),
        fadeout=3000))
    arp_i = t.add_instrument(instrument(
        "Sixty Hertz",
        pitched("Sixty Hertz", synth.raw_pulse(32, 0.5), 32, bits=8, amplitude=0.7, volume=20),
        volume_envelope=envelope([(0, 64), (6, 40), (24, 30)], sustain=2),
        fadeout=2000))
    lead = t.add_instrument(instrument(
        "Saw Lead",
        pitched("Saw Lead", synth.saw(64, 14), 64, bits=16, amplitude=0.8, volume=34),
        volume_envelope=envelope([(0, 30), (2, 64), (12, 52)], sustain=2),
        vibrato=(0, 30, 4, 24), fadeout=900))
    pump = t.add_instrument(instrument(
        "Pump Pad",
        pitched("Pump Pad", synth.detuned(64, 4096, lambda k: 1.0 / k), 64, bits=16,
                amplitude=0.75, volume=30),
        volume_envelope=envelope([(0, 12), (3, 60), (18, 34), (24, 12)], loop=(0, 3)),
        fadeout=700))

    def lead_part(text):
        return track("@%02d\n" % lead + stretch(text, 2))

    a1 = lead_part("""
        B-4 *3, E-5 *3, G-5 *2, F#5 *2, E-5 *2, D-5 *2, E-5 *2
        G-5 *6, E-5 *2, C-5 *4, E-5 *4
        D-5 *3, G-5 *3, B-5 *4, A-5 *2, G-5 *2, F#5 *2
        F#5 u08 *4, h06 +8, E-5 *2, D-5 *2
    """)
    a2 = lead_part("""
        E-5 *2, G-5 *2, B-5 *4, A-5 *2, G-5 *2, F#5 *2, G-5 *2
        E-5 *6, G-5 *2, C-6 *4, B-5 *4
        B-5 *3, A-5 *3, G-5 *2, D-5 *4, G-5 *4
        A-5 u0A *4, h05 +4, G-5 g00 *2, F#5 g00 *2, A-5 g00 *4
    """)
    b1 = lead_part("""
        C-6 *4, B-5 *2, A-5 *2, E-5 *4, A-5 *4
        G-5 *4, E-5 *2, G-5 *2, C-6 *8
        B-5 *4, G-5 *2, E-5 *2, G-5 *2, B-5 *2, E-6 *4
        D#6 u0C *4, h06 +8, === *4
    """)
    b2 = lead_part("""
        A-5 *2, C-6 *2, E-6 *4, D-6 *2, C-6 *2, B-5 *4
        C-6 *2, B-5 *2, G-5 *4, E-5 *4, G-5 *4
        F#5 *4, A-5 *4, D-6 *4, C-6 *4
        B-5 u0C *4, h06 +4, D#5 *4, F#5 *4
    """)
    bridge = lead_part("""
        E-5 v28 *8, G-5 g00 *8
        F#5 *8, A-5 g00 *4, D-6 g00 *4
        B-5 u06 *4, h04 +12
        B-5 h06 +8, K00 *8
    """)

    kit = {"k": "C-4 %02d" % kick, "s": "C-4 %02d" % snare, "g": "C-4 %02d v18" % snare}
    hats = {"h": "C-4 %02d v10" % hat, "H": "C-4 %02d v1C" % hat, "o": "F-4 %02d v18" % hat}
    toms = {"1": "C-5 %02d 206" % tom, "2": "G-4 %02d 206" % tom, "3": "D-4 %02d 206" % tom}

    beat = "k.......s.......k.....k.s......."
    fill = "k.......s.......k.s.s.ggs.s.ssgg"
    groove = drums(beat * 3 + fill, kit)
    hat_line = drums("h.h.H.h.h.h.H.h." * 7 + "h.h.H.h.o.......", hats)
    tom_fill = drums("." * 96 + "........1...2...3.......3.......", toms)

    a_chords = ["Em", "C", "G", "D"]
    b_chords = ["Am", "C", "Em", "B"]
    b2_chords = ["Am", "C", "D", "B"]
    gallop = "R.R.O.R.R.R.O.R.R.R.O.R.R.R.F.O."
    arp_line = "x-------x-------x-------x-------"

    def pads(chords):
        return pad_parts(chords, 32, 2, pump, "G-3", "D-5", retrigger=True)

    def section(name, chords, melody, drum_track=groove, extra=tom_fill, arp=arp_line,
                bass_rhythm=gallop, hats_track=hat_line):
        p1, p2 = pads(chords)
        t.pattern(name, 128, [
            drum_track, hats_track, bass(chords, 32, bass_rhythm, bass_i, 2),
            arpeggio(chords, 32, arp, arp_i, 4), melody, p1, p2, extra])

    section("intro", ["Em", "C", "G", "D"], None,
            drum_track=drums("." * 64 + "k.......k.......k.......k......." * 2, kit),
            hats_track=drums("." * 32 + "h.h.H.h.h.h.H.h." * 6, hats),
            bass_rhythm="R.......R.......R.......R.......")
    section("a1", ["Em", "C", "G", "D"], a1)
    section("a2", ["Em", "C", "G", "D"], a2)
    section("b1", b_chords, b1)
    section("b2", b2_chords, b2)
    # Bridge: the arpeggio sweeps across the stereo field with panning slides.
    sweep = join(track("... .. r02 +32"), track("... .. l02 +32"), track("... .. r02 +32"),
                 track("... .. l02 +32"))
    arp_sweep = [(n, i, v2 or v1, e, p) for (n, i, v1, e, p), (_, _, v2, _, _) in zip(
        arpeggio(["C", "D", "Em", "Em"], 32, "x-------x-------x-------x-------", arp_i, 4),
        sweep)]
    p1, p2 = pads(["C", "D", "Em", "Em"])
    t.pattern("bridge", 128, [
        drums("k..............." * 6 + "k.......s.......k.s.s.ggs.s.ssgg", kit),
        drums("....H.......H..." * 8, hats),
        bass(["C", "D", "Em", "Em"], 32, "R...............R.......O.......", bass_i, 2),
        arp_sweep, bridge, p1, p2, tom_fill])
    section("a3", ["Em", "C", "G", "D"], a1, extra=echo(a1, 6, 0x0E, 128, pan=0x30))
    section("a4", ["Em", "C", "G", "D"], a2, extra=echo(a2, 6, 0x0E, 128, pan=0xD0))

    t.order(["intro", "a1", "a2", "b1", "b2", "bridge", "a3", "a4", "b1", "b2"], restart=1)
    return t
