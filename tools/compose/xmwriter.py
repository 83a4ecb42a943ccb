"""Writes FastTracker 2 Extended Module (XM) files.

The layout is the one FastTracker 2 writes (version 0x0104): a 276-byte
header after the fixed 60-byte preamble, patterns with a 9-byte header and
packed cells, instruments with a 263-byte header, 40-byte sample headers and
delta-coded sample data.
"""

import struct

# Effect numbers as stored in the file.
EFFECT_KEY_OFF = 0x14

# Sample type bits.
LOOP_NONE = 0
LOOP_FORWARD = 1
LOOP_PINGPONG = 2
SIXTEEN_BITS = 0x10


def _text(value, size):
    raw = value.encode("ascii", "replace")[:size]
    return raw + b"\0" * (size - len(raw))


def _blank_text(value, size):
    """Names padded with blanks, as FastTracker 2 pads the tracker name."""
    raw = value.encode("ascii", "replace")[:size]
    return raw + b" " * (size - len(raw))


class XmSample:
    """One sample: values are integers already scaled to the sample's bit depth."""

    def __init__(self, name, values, bits, loop=LOOP_NONE, loop_start=0, loop_length=0,
                 volume=64, finetune=0, panning=128, relative_note=0):
        if bits not in (8, 16):
            raise ValueError("bits must be 8 or 16")
        if loop != LOOP_NONE and (loop_length <= 0 or loop_start + loop_length > len(values)):
            raise ValueError("loop of %s lies outside the sample" % name)
        self.name = name
        self.values = values
        self.bits = bits
        self.loop = loop
        self.loop_start = loop_start
        self.loop_length = loop_length
        self.volume = volume
        self.finetune = finetune
        self.panning = panning
        self.relative_note = relative_note

    def header(self):
        scale = 2 if self.bits == 16 else 1
        kind = self.loop | (SIXTEEN_BITS if self.bits == 16 else 0)
        start = self.loop_start if self.loop != LOOP_NONE else 0
        length = self.loop_length if self.loop != LOOP_NONE else 0
        return struct.pack("<IIIBbBBbB", len(self.values) * scale, start * scale, length * scale,
                           self.volume, self.finetune, kind, self.panning, self.relative_note,
                           0) + _text(self.name, 22)

    def data(self):
        """Delta-coded values: each stored value is the difference from the previous one."""
        out = bytearray()
        previous = 0
        if self.bits == 8:
            for value in self.values:
                out.append((value - previous) & 0xFF)
                previous = value
        else:
            for value in self.values:
                out += struct.pack("<H", (value - previous) & 0xFFFF)
                previous = value
        return bytes(out)


class XmEnvelope:
    """Up to 12 (tick, value) points with optional sustain point and loop."""

    def __init__(self, points=(), sustain=None, loop=None):
        if len(points) > 12:
            raise ValueError("an envelope holds at most 12 points")
        positions = [p for p, _ in points]
        if positions != sorted(set(positions)):
            raise ValueError("envelope positions must increase")
        for index in [sustain] + list(loop or []):
            if index is not None and not 0 <= index < len(points):
                raise ValueError("envelope index out of range")
        self.points = list(points)
        self.sustain = sustain
        self.loop = loop

    def flags(self):
        if len(self.points) < 2:
            return 0
        return 1 | (2 if self.sustain is not None else 0) | (4 if self.loop else 0)

    def packed_points(self):
        out = b"".join(struct.pack("<HH", p, v) for p, v in self.points)
        return out + b"\0" * (48 - len(out))


class XmInstrument:
    def __init__(self, name, samples, sample_map=None, volume_envelope=None,
                 panning_envelope=None, vibrato=(0, 0, 0, 0), fadeout=0):
        if not 1 <= len(samples) <= 16:
            raise ValueError("an instrument holds 1 to 16 samples")
        self.name = name
        self.samples = samples
        self.sample_map = sample_map or [0] * 96
        self.volume_envelope = volume_envelope or XmEnvelope()
        self.panning_envelope = panning_envelope or XmEnvelope()
        self.vibrato = vibrato  # type, sweep, depth, rate
        self.fadeout = fadeout

    def encode(self):
        vol = self.volume_envelope
        pan = self.panning_envelope
        body = struct.pack("<I", 263) + _text(self.name, 22) + struct.pack(
            "<BHI", 0, len(self.samples), 40)
        body += bytes(self.sample_map)
        body += vol.packed_points() + pan.packed_points()
        body += struct.pack(
            "<BBBBBBBBBBBBBBH", len(vol.points), len(pan.points),
            vol.sustain or 0, (vol.loop or (0, 0))[0], (vol.loop or (0, 0))[1],
            pan.sustain or 0, (pan.loop or (0, 0))[0], (pan.loop or (0, 0))[1],
            vol.flags(), pan.flags(), *self.vibrato, self.fadeout)
        body += b"\0" * (263 - len(body))
        assert len(body) == 263
        out = body + b"".join(s.header() for s in self.samples)
        return out + b"".join(s.data() for s in self.samples)


def pack_cell(note, instrument, volume, effect, parameter):
    fields = (note, instrument, volume, effect, parameter)
    if all(fields):
        return bytes(fields)
    mask = 0x80
    out = bytearray()
    for bit, value in enumerate(fields):
        if value:
            mask |= 1 << bit
            out.append(value)
    return bytes([mask]) + bytes(out)


def encode_pattern(rows, channel_count):
    """rows: list of rows, each a list of channel_count (note, ins, vol, eff, par) tuples."""
    data = b"".join(pack_cell(*cell) for row in rows for cell in row)
    if all(not any(cell) for row in rows for cell in row):
        data = b""
    for row in rows:
        if len(row) != channel_count:
            raise ValueError("row width differs from the channel count")
    return struct.pack("<IBHH", 9, 0, len(rows), len(data)) + data


def encode_module(name, channel_count, patterns, orders, restart, instruments, speed, bpm,
                  linear=True):
    if not 1 <= len(orders) <= 256 or not 0 <= restart < len(orders):
        raise ValueError("bad order list or restart position")
    if channel_count % 2 or not 2 <= channel_count <= 32:
        raise ValueError("channel count must be even, 2 to 32")
    header = b"Extended Module: " + _text(name, 20) + b"\x1a" + _blank_text("Vorn Composer", 20)
    header += struct.pack("<HI", 0x0104, 276)
    header += struct.pack("<HHHHHHHH", len(orders), restart, channel_count, len(patterns),
                          len(instruments), 1 if linear else 0, speed, bpm)
    header += bytes(orders) + b"\0" * (256 - len(orders))
    assert len(header) == 336
    out = header + b"".join(encode_pattern(p, channel_count) for p in patterns)
    return out + b"".join(i.encode() for i in instruments)
