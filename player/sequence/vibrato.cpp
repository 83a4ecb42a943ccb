#include "vibrato.h"

#include <algorithm>
#include <cmath>

namespace {

// |sin(2 * 3.141592 * position / 64)| * 256, rounded, for every position.
int32_t VibratoSine(int32_t position) {
  const double angle = 2.0 * 3.141592 * position / 64.0;
  return static_cast<int32_t>(std::nearbyint(std::fabs(std::sin(angle)) * 256.0));
}

// round(sin(2 * 3.141592f * phase / 256) * 64), the sine the auto-vibrato
// plays; the constant is single precision, the sine is taken in double.
int32_t AutoVibratoSine(int32_t phase) {
  const double angle = 2.0 * static_cast<double>(3.141592f) * phase / 256.0;
  return static_cast<int32_t>(std::nearbyint(std::sin(angle) * 64.0));
}

// Both sines for every phase they are played at (any vibrato position, an
// auto-vibrato phase 0..255), worked out once by the functions above: every
// channel asks on every tick.
struct SineTables {
  int16_t vibrato[256];      // position + 128
  int16_t autoVibrato[256];  // phase
  SineTables() {
    for (int32_t i = 0; i < 256; ++i) {
      vibrato[i] = static_cast<int16_t>(VibratoSine(i - 128));
      autoVibrato[i] = static_cast<int16_t>(AutoVibratoSine(i));
    }
  }
};

const SineTables& Sines() {
  static const SineTables tables;
  return tables;
}

}  // namespace

void Vibrato(MusicChannel& channel) {
  const int32_t w = Sines().vibrato[channel.vibratoPosition + 128];
  // The sine (0..256) times the depth (0..15), in period units: >> 7 leaves
  // up to 2 * depth, and the 4 makes the crest 8 period units per depth step,
  // so depth 8 swings a linear-mode semitone (64) either way. The shift goes
  // first, so the offset is always a multiple of 4.
  const int32_t d = ((w * channel.vibratoDepth) >> 7) * 4;
  channel.periodDelta = channel.vibratoPosition >= 0 ? -d : d;
  channel.updateFlags |= UpdateFrequency;
}

void AdvanceVibrato(MusicChannel& channel) {
  int32_t position = channel.vibratoPosition + channel.vibratoSpeed;
  if (position > 31) position -= 64;
  channel.vibratoPosition = static_cast<int8_t>(position);
}

void TonePortamentoStep(MusicChannel& channel) {
  // Speeds count in steps of 4 period units (a linear-mode semitone is 64),
  // as effect 2's does.
  const int32_t amount = channel.portaSpeed * 4;
  if (channel.period < channel.portaTarget) {
    channel.period += amount;
    if (channel.period > channel.portaTarget) channel.period = channel.portaTarget;
  } else if (channel.period > channel.portaTarget) {
    channel.period -= amount;
    if (channel.period < channel.portaTarget) channel.period = channel.portaTarget;
  }
  channel.updateFlags |= UpdateFrequency;
}

int32_t AutoVibratoWaveform(uint8_t type, int32_t phase) {
  switch (type) {
    case 0:
      return phase >= 0 && phase < 256 ? Sines().autoVibrato[phase] : AutoVibratoSine(phase);
    case 1:
      return phase < 128 ? 64 : -64;
    case 2:
      // Ramp down: from 0 at phase 0 to -64 at 127, from 64 at 128 back to 0.
      return (128 - ((phase + 128) % 256)) >> 1;
    case 3:
      // Ramp up, the mirror image: from 0 to 64 at 128, from -64 back to 0.
      // 384 is 128 + 256, which keeps 384 - phase positive for every phase
      // 0..255, where % gives the remainder the waveform needs.
      return (128 - ((384 - phase) % 256)) >> 1;
    default:
      return 0;
  }
}

void AutoVibrato(MusicChannel& channel, const Instrument& instrument) {
  // Without depth the vibrato adds 0 (most instruments have none); its
  // phase and sweep move on all the same.
  if (instrument.vibratoDepth != 0) {
    int32_t v = AutoVibratoWaveform(instrument.vibratoType, channel.autoVibratoPosition);
    v *= instrument.vibratoDepth;
    if (instrument.vibratoSweep != 0) {
      v = v * channel.autoVibratoSweepPosition / instrument.vibratoSweep;
    }
    channel.periodDelta += v >> 6;
  }
  channel.autoVibratoSweepPosition =
      std::min<int32_t>(channel.autoVibratoSweepPosition + 1, instrument.vibratoSweep);
  channel.autoVibratoPosition += instrument.vibratoRate;
  if (channel.autoVibratoPosition > 255) channel.autoVibratoPosition -= 256;
  channel.updateFlags |= UpdateFrequency;
}
