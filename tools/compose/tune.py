"""The description of one tune: instruments from recipes, patterns and order list."""

import math

import synth
from notation import Pattern, KEY_OFF
from xmwriter import (XmSample, XmInstrument, XmEnvelope, encode_module, LOOP_NONE,
                      LOOP_FORWARD, LOOP_PINGPONG, EFFECT_KEY_OFF)

LOOPS = {"none": LOOP_NONE, "forward": LOOP_FORWARD, "pingpong": LOOP_PINGPONG}
MIX_RATE = 44100

# The effects the player acts on; anything else would be ignored, so tunes never use it.
PLAYED_EFFECTS = {0x0, 0x2, 0x3, 0x4, 0x8, 0xA, 0xE, EFFECT_KEY_OFF}


def pitched(name, values, cycle, bits=16, amplitude=0.9, loop="forward", loop_start=0,
            loop_length=None, volume=64, panning=128, transpose=0):
    """A sample whose waveform repeats every `cycle` frames, tuned to concert pitch.

    `transpose` shifts the sample by whole semitones (a bass sample can be
    written an octave up in the patterns, and so on).
    """
    relative, finetune = synth.tuning(cycle)
    if loop_length is None:
        loop_length = len(values) - loop_start
    return XmSample(name, synth.quantize(values, bits, amplitude), bits, LOOPS[loop], loop_start,
                    loop_length if loop != "none" else 0, volume, finetune, panning,
                    relative + transpose)


def oneshot(name, values, rate, bits=8, amplitude=0.95, volume=64, panning=128, note="C-4"):
    """A sample that plays at `rate` frames per second on the given note, without a loop."""
    from notation import note_value
    relative, finetune = synth.rate_tuning(rate)
    relative -= note_value(note) - note_value("C-4")
    return XmSample(name, synth.quantize(values, bits, amplitude), bits, LOOP_NONE, 0, 0,
                    volume, finetune, panning, relative)


def envelope(points, sustain=None, loop=None):
    return XmEnvelope(points, sustain, loop)


def instrument(name, samples, volume_envelope=None, panning_envelope=None, vibrato=None,
               fadeout=0, sample_map=None):
    """vibrato: (type, sweep, depth, rate) of the instrument's auto-vibrato."""
    if not isinstance(samples, list):
        samples = [samples]
    return XmInstrument(name, samples, sample_map, volume_envelope, panning_envelope,
                        vibrato or (0, 0, 0, 0), fadeout)


def samples_per_tick(bpm):
    rate = bpm * 2 * 0.2
    return int(round(MIX_RATE * (1000.0 / rate) * 0.001))


class Tune:
    def __init__(self, name, title, channels, speed, bpm, linear=True, gain=1.0):
        """gain scales every sample of the tune (as far as each sample's headroom
        allows) to bring the tune's loudness in line with the others."""
        self.name = name
        self.gain = gain
        self.title = title
        self.channels = channels
        self.speed = speed
        self.bpm = bpm
        self.linear = linear
        self.instruments = []
        self.patterns = {}
        self.pattern_order = []
        self.orders = []
        self.restart = 0

    def add_instrument(self, inst):
        """Adds an instrument and gives back its number (1-based) for the patterns."""
        self.instruments.append(inst)
        return len(self.instruments)

    def pattern(self, name, rows, tracks):
        if name in self.patterns:
            raise ValueError("pattern %s defined twice" % name)
        self.patterns[name] = Pattern(rows, tracks, self.channels)
        self.pattern_order.append(name)

    def order(self, names, restart=0):
        self.orders = list(names)
        self.restart = restart

    # --- checks and figures ---------------------------------------------

    def frames_per_row(self):
        return samples_per_tick(self.bpm) * self.speed

    def order_frames(self, start=0):
        rows = sum(len(self.patterns[n].rows) for n in self.orders[start:])
        return rows * self.frames_per_row()

    def check(self):
        for name in self.orders:
            if name not in self.patterns:
                raise ValueError("order names unknown pattern %s" % name)
        count = len(self.instruments)
        for name, pat in self.patterns.items():
            for r, row in enumerate(pat.rows):
                for c, (note, ins, vol, eff, par) in enumerate(row):
                    where = "%s row %d channel %d" % (name, r, c + 1)
                    if eff not in PLAYED_EFFECTS or (eff == 0xE and par >> 4 != 0xB):
                        raise ValueError("%s: effect the player ignores" % where)
                    if ins > count:
                        raise ValueError("%s: no instrument %d" % (where, ins))
        seconds = self.order_frames() / MIX_RATE
        if seconds < 60:
            raise ValueError("%s plays %.1f s before it loops" % (self.name, seconds))

    def features(self):
        used = set()
        for name in set(self.orders):
            for row in self.patterns[name].rows:
                for note, ins, vol, eff, par in row:
                    if note == KEY_OFF:
                        used.add("note 97")
                    if vol:
                        used.add("vol %s" % ("set" if vol < 0x60 else "vdcbauhplrg"[(vol >> 4) - 5]))
                    if eff or par:
                        used.add("fx %X%s" % (eff, "B" if eff == 0xE else ""))
        for inst in self.instruments:
            if inst.volume_envelope.flags():
                used.add("volenv")
            if inst.volume_envelope.flags() & 2:
                used.add("volenv sustain")
            if inst.volume_envelope.flags() & 4:
                used.add("volenv loop")
            if inst.panning_envelope.flags():
                used.add("panenv")
            if inst.panning_envelope.flags() & 2:
                used.add("panenv sustain")
            if inst.panning_envelope.flags() & 4:
                used.add("panenv loop")
            if inst.vibrato[2]:
                used.add("autovibrato type %d" % inst.vibrato[0])
            if inst.fadeout:
                used.add("fadeout")
            for s in inst.samples:
                used.add("%d-bit" % s.bits)
                used.add(["no loop", "forward loop", "ping-pong loop"][s.loop])
                if s.relative_note:
                    used.add("relative note")
                if s.finetune:
                    used.add("finetune")
        used.add("linear" if self.linear else "amiga")
        return sorted(used)

    def apply_gain(self):
        if self.gain == 1.0:
            return
        for inst in self.instruments:
            for s in inst.samples:
                full = 127 if s.bits == 8 else 32767
                peak = max(abs(v) for v in s.values) or 1
                scale = min(self.gain, full / peak)
                s.values = [int(round(v * scale)) for v in s.values]
        self.gain = 1.0

    def encode(self):
        self.check()
        self.apply_gain()
        numbers = {name: i for i, name in enumerate(self.pattern_order)}
        return encode_module(self.title, self.channels,
                             [self.patterns[n].rows for n in self.pattern_order],
                             [numbers[n] for n in self.orders], self.restart, self.instruments,
                             self.speed, self.bpm, self.linear)


def seconds(frames):
    return frames / MIX_RATE


def db(x):
    return 20 * math.log10(x) if x > 0 else -999.0
