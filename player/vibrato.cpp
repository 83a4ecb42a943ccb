/*
 * Works out a channel's per-tick pitch change. Vibrato and AutoVibrato map a waveform position to
 * periodDelta, TonePortamentoStep moves period toward portaTarget, and each flags a frequency
 * update. Vibrato assigns periodDelta while AutoVibrato adds to it, so an auto vibrato run after
 * Vibrato keeps both.
 */
#include "vibrato.h"

#include <algorithm>
#include <cmath>

void Vibrato(MusicChannel& channel) {
  // A full sine cycle spans 64 positions. For example, position 16 with depth 4 gives w = 256 and
  // d = ((256*4)>>7)*4 = 32, negated for positions from 0 up.
  const double angle = 2.0 * 3.141592 * channel.vibratoPosition / 64.0;
  const int32_t w = static_cast<int32_t>(std::nearbyint(std::fabs(std::sin(angle)) * 256.0));
  const int32_t d = ((w * channel.vibratoDepth) >> 7) * 4;
  channel.periodDelta = channel.vibratoPosition >= 0 ? -d : d;
  channel.updateFlags |= UpdateFrequency;
}

void AdvanceVibrato(MusicChannel& channel) {
  int32_t position = channel.vibratoPosition + channel.vibratoSpeed;
  // Keeps positions in -32..31: 30 plus speed 4 is 34, which wraps to -30.
  if (position > 31) position -= 64;
  channel.vibratoPosition = static_cast<int8_t>(position);
}

void TonePortamentoStep(MusicChannel& channel) {
  const int32_t amount = channel.portaSpeed * 4;
  if (channel.period < channel.portaTarget) {
    channel.period += amount;
    // There is no overshoot: period 108 with target 110 and speed 2 would reach 116, and it stops
    // at 110.
    if (channel.period > channel.portaTarget) channel.period = channel.portaTarget;
  } else if (channel.period > channel.portaTarget) {
    channel.period -= amount;
    if (channel.period < channel.portaTarget) channel.period = channel.portaTarget;
  }
  channel.updateFlags |= UpdateFrequency;
}

int32_t AutoVibratoWaveform(uint8_t type, int32_t phase) {
  switch (type) {
    case 0: {
      // The constant is single precision; the sine is taken in double.
      const double angle = 2.0 * static_cast<double>(3.141592f) * phase / 256.0;
      return static_cast<int32_t>(std::nearbyint(std::sin(angle) * 64.0));
    }
    case 1:
      return phase < 128 ? 64 : -64;
    case 2:
      return (128 - ((phase + 128) % 256)) >> 1;
    case 3:
      return (128 - ((384 - phase) % 256)) >> 1;
    default:
      return 0;
  }
}

void AutoVibrato(MusicChannel& channel, const Instrument& instrument) {
  int32_t v = AutoVibratoWaveform(instrument.vibratoType, channel.autoVibratoPosition);
  v *= instrument.vibratoDepth;
  if (instrument.vibratoSweep != 0) {
    // While the sweep ramps in, the depth is scaled by sweepPosition/sweep. Wave 64, depth 8,
    // sweep 4 and position 2 give 256, then 4 after the >>6.
    v = v * channel.autoVibratoSweepPosition / instrument.vibratoSweep;
  }
  channel.periodDelta += v >> 6;
  channel.autoVibratoSweepPosition =
      std::min<int32_t>(channel.autoVibratoSweepPosition + 1, instrument.vibratoSweep);
  channel.autoVibratoPosition += instrument.vibratoRate;
  if (channel.autoVibratoPosition > 255) channel.autoVibratoPosition -= 256;
  channel.updateFlags |= UpdateFrequency;
}
