"""Sound recipes: waveforms, pads, FM tones and drums as lists of floats in [-1, 1].

Pitched recipes describe their pitch by `cycle`, the number of frames in one
period of the fundamental. `tuning(cycle)` gives the relative note and
finetune that make the sample sound at concert pitch (A-4 = 440 Hz), so
a note played in the pattern sounds as its name says.
"""

import math
import random

TAU = 2.0 * math.pi
C4_RATE = 8363.0  # playback rate of a sample at note C-4 without relative note or finetune


def tuning(cycle):
    """(relative note, finetune) for a waveform with `cycle` frames per period."""
    semitones = 12.0 * math.log2(440.0 * cycle / C4_RATE) - 9.0
    return _split_semitones(semitones)


def rate_tuning(rate):
    """(relative note, finetune) that make note C-4 play the sample at `rate` frames per second."""
    return _split_semitones(12.0 * math.log2(rate / C4_RATE))


def _split_semitones(semitones):
    relative = round(semitones)
    finetune = round((semitones - relative) * 128.0)
    finetune = max(-128, min(127, finetune))
    return relative, finetune


def normalize(values, peak=1.0):
    top = max(abs(v) for v in values) or 1.0
    return [v * peak / top for v in values]


def quantize(values, bits, amplitude):
    """Floats in [-1, 1] scaled by amplitude (0..1) to signed integers of `bits` bits."""
    full = 127 if bits == 8 else 32767
    out = []
    for v in values:
        q = int(round(v * amplitude * full))
        out.append(max(-full - 1, min(full, q)))
    return out


# --- single periods -------------------------------------------------------

def additive(cycle, amplitude_of, harmonics=None, phase_of=None):
    """One period built from harmonics k = 1.. with amplitude amplitude_of(k)."""
    top = harmonics or cycle // 2 - 1
    values = []
    for i in range(cycle):
        t = TAU * i / cycle
        s = 0.0
        for k in range(1, top + 1):
            a = amplitude_of(k)
            if a:
                s += a * math.sin(k * t + (phase_of(k) if phase_of else 0.0))
        values.append(s)
    return normalize(values)


def saw(cycle, harmonics=None):
    return additive(cycle, lambda k: 1.0 / k, harmonics)


def square(cycle, harmonics=None):
    return additive(cycle, lambda k: 1.0 / k if k % 2 else 0.0, harmonics)


def triangle(cycle):
    return additive(cycle, lambda k: (1.0 / (k * k)) * (1 if k % 4 == 1 else -1) if k % 2 else 0.0,
                    min(15, cycle // 2 - 1))


def sine(cycle):
    return [math.sin(TAU * i / cycle) for i in range(cycle)]


def pulse(cycle, duty, harmonics=None):
    """Pulse of the given duty (0..1), band-limited to `harmonics` partials."""
    top = harmonics or cycle // 2 - 1
    return additive(cycle, lambda k: math.sin(math.pi * k * duty) / k, top,
                    lambda k: math.pi / 2 - math.pi * k * duty)


def raw_pulse(cycle, duty):
    """A hard-edged chip pulse with zero average."""
    high = max(1, round(cycle * duty))
    values = [1.0 if i < high else -1.0 for i in range(cycle)]
    mean = sum(values) / cycle
    return normalize([v - mean for v in values])


# --- longer tones ---------------------------------------------------------

def pwm_sweep(cycle, periods, duty_from, duty_to, harmonics=None):
    """`periods` pulse periods whose duty moves from duty_from to duty_to (ping-pong loops)."""
    out = []
    for p in range(periods):
        duty = duty_from + (duty_to - duty_from) * p / max(1, periods - 1)
        out += pulse(cycle, duty, harmonics)
    return normalize(out)


def detuned(cycle, length, wave_of_harmonic, voices=((0, 1.0), (-1, 0.7), (1, 0.7)),
            harmonics=24, seed=1):
    """A chorus of waves fitted into `length` frames so that the sample loops seamlessly.

    Each voice plays length/cycle + offset periods within the loop, so every voice
    is an exact whole number of periods long.
    """
    rng = random.Random(seed)
    base_periods = length // cycle
    out = [0.0] * length
    for offset, gain in voices:
        periods = base_periods + offset
        phases = [rng.random() * TAU for _ in range(harmonics + 1)]
        for k in range(1, harmonics + 1):
            a = wave_of_harmonic(k)
            if not a:
                continue
            w = TAU * periods * k / length
            if periods * k * 2 >= length:
                break
            ph = phases[k]
            for i in range(length):
                out[i] += gain * a * math.sin(w * i + ph)
    return normalize(out)


def fm_tone(cycle, length, ratio, index_from, index_to, loop_periods, feedback=0.0):
    """Two-operator FM: a carrier of period `cycle` modulated at `ratio` times its frequency.

    The modulation index glides from index_from to index_to over the attack part
    and then stays, so the last `loop_periods` periods repeat exactly.
    Returns (values, loop_start, loop_length).
    """
    loop_length = cycle * loop_periods
    attack = length - loop_length
    out = []
    for i in range(length):
        t = TAU * i / cycle
        amount = index_to if i >= attack else index_from + (index_to - index_from) * i / attack
        out.append(math.sin(t + amount * math.sin(ratio * t) + feedback * math.sin(t)))
    return normalize(out), attack, loop_length


def decay(values, seconds, rate, floor=0.0):
    """Exponential decay with time constant `seconds`, ending in a short fade to zero."""
    out = []
    n = len(values)
    fade = min(n, int(rate * 0.004))
    for i, v in enumerate(values):
        g = floor + (1 - floor) * math.exp(-i / (rate * seconds))
        if i >= n - fade:
            g *= (n - i) / fade
        out.append(v * g)
    return out


# --- drums (pitch envelopes baked in) ---------------------------------------

def kick(rate, length=0.30, f_start=160.0, f_end=45.0, sweep=0.04, click=0.35, seed=3):
    rng = random.Random(seed)
    n = int(rate * length)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / rate
        f = f_end + (f_start - f_end) * math.exp(-t / sweep)
        phase += TAU * f / rate
        body = math.sin(phase) * math.exp(-t / (length * 0.45))
        tick = click * (rng.random() * 2 - 1) * math.exp(-t / 0.0025)
        out.append(math.tanh(1.6 * (body + tick)))
    return _fade_ends(normalize(out), rate)


def snare(rate, length=0.22, tone=190.0, noise_decay=0.06, tone_decay=0.045, mix=0.65, seed=5):
    rng = random.Random(seed)
    n = int(rate * length)
    out = []
    phase = 0.0
    lp = 0.0
    for i in range(n):
        t = i / rate
        f = tone * (1.0 + 0.6 * math.exp(-t / 0.01))
        phase += TAU * f / rate
        white = rng.random() * 2 - 1
        lp += 0.55 * (white - lp)
        noise = (white - 0.5 * lp) * math.exp(-t / noise_decay)
        body = math.sin(phase) * math.exp(-t / tone_decay)
        out.append(mix * noise + (1 - mix) * body)
    return _fade_ends(normalize(out), rate)


def hat(rate, length=0.06, decay_s=0.018, brightness=0.85, seed=7):
    """Metallic noise: white noise high-passed, with a few square partials for shimmer."""
    rng = random.Random(seed)
    n = int(rate * length)
    out = []
    prev = 0.0
    partials = [2.0 * 3520.0 * r for r in (1.0, 1.342, 1.617, 1.94)]
    for i in range(n):
        t = i / rate
        white = rng.random() * 2 - 1
        high = white - brightness * prev
        prev = white
        metal = sum(1.0 if math.sin(TAU * f * t) > 0 else -1.0 for f in partials) * 0.12
        out.append((high + metal) * math.exp(-t / decay_s))
    return _fade_ends(normalize(out), rate)


def tom(rate, length=0.35, f_start=220.0, f_end=110.0, sweep=0.08, seed=11):
    rng = random.Random(seed)
    n = int(rate * length)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / rate
        f = f_end + (f_start - f_end) * math.exp(-t / sweep)
        phase += TAU * f / rate
        out.append((math.sin(phase) + 0.15 * (rng.random() * 2 - 1) * math.exp(-t / 0.01))
                   * math.exp(-t / (length * 0.35)))
    return _fade_ends(normalize(out), rate)


def clap(rate, length=0.25, seed=13):
    rng = random.Random(seed)
    n = int(rate * length)
    out = []
    bursts = (0.0, 0.011, 0.022)
    band = 0.0
    low = 0.0
    for i in range(n):
        t = i / rate
        white = rng.random() * 2 - 1
        low += 0.3 * (white - low)
        band = white - low
        env = math.exp(-t / 0.09) * 0.6
        for b in bursts:
            if t >= b:
                env = max(env, math.exp(-(t - b) / 0.008))
        out.append(band * env)
    return _fade_ends(normalize(out), rate)


def noise_burst(rate, length, decay_s, color=0.5, seed=17):
    """Filtered noise for sweeps and crashes."""
    rng = random.Random(seed)
    n = int(rate * length)
    out = []
    low = 0.0
    for i in range(n):
        white = rng.random() * 2 - 1
        low += color * (white - low)
        out.append(low * math.exp(-i / (rate * decay_s)))
    return _fade_ends(normalize(out), rate)


def _fade_ends(values, rate):
    """Short fade-out so a one-shot sample ends at zero without a click."""
    n = len(values)
    fade = min(n, int(rate * 0.005))
    return [v * ((n - i) / fade if i >= n - fade else 1.0) for i, v in enumerate(values)]
