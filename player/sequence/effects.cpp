/*
 * Applies a cell's effect and volume column to a channel. First-tick functions store parameter
 * memories, set values at once and set up portamento and vibrato. Later-tick functions repeat the
 * slides, vibrato, portamento steps and arpeggio. Each change sets the matching updateFlags bit.
 * Volume is clamped to 0..64, while panning and period use saturating adds.
 */
#include "effects.h"

#include <algorithm>
#include <limits>

#include "pitch.h"
#include "vibrato.h"

namespace {

constexpr uint8_t HighNibble(uint8_t byte) { return byte >> 4; }
constexpr uint8_t LowNibble(uint8_t byte) { return byte & 0x0F; }

// Volume changes stop at 0 and 64 (the channel volume never leaves 0..64).
void SlideVolume(MusicChannel& channel, int32_t amount) {
  // Volume 60 plus 8 gives 64; volume 3 minus 5 gives 0.
  channel.volume = std::clamp(channel.volume + amount, 0, 64);
  channel.updateFlags |= UpdateVolume;
}

// Panning and period slides are not bounded; they saturate at the ends of
// the 32-bit range instead of overflowing, far beyond where they make a
// difference (a period that large plays at the 100 Hz floor).
int32_t SaturatingAdd(int32_t value, int32_t amount) {
  // Summed in 64 bits, so INT32_MAX plus 1 clamps instead of wrapping to a negative value.
  const int64_t sum = static_cast<int64_t>(value) + amount;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void SlidePanning(MusicChannel& channel, int32_t amount) {
  channel.panning = SaturatingAdd(channel.panning, amount);
  channel.updateFlags |= UpdatePanning;
}

void StartTonePortamento(MusicChannel& channel) {
  // Aims the slide at the new note's period, and clears TriggerNote so the playing sample goes on
  // instead of restarting.
  channel.portaTarget = channel.notePeriod;
  channel.updateFlags &= static_cast<uint8_t>(~TriggerNote);
}

// Period offset that raises the pitch by the given number of semitones.
int32_t SemitoneOffset(const MusicChannel& channel, const Sample& sample, const Song& song,
                       int32_t semitones) {
  // In linear mode 64 period units make one semitone, matching the note * 64 term of LinearPeriod.
  if (UsesLinearFrequencies(song)) return semitones * 64;
  // Amiga periods are not evenly spaced, so the offset is the difference of two periods; for a
  // rise in pitch it is negative.
  return AmigaPeriod(channel.realNote + semitones, sample.finetune) -
         AmigaPeriod(channel.realNote, sample.finetune);
}

}  // namespace

void ProcessVolumeColumn(MusicChannel& channel, uint8_t volumeColumn) {
  const uint8_t y = LowNibble(volumeColumn);
  // Checked before the switch, so the switch sees only 0x00..0x0F and 0x51..0xFF. For example 0x30
  // sets volume 32.
  if (volumeColumn >= VolumeColumnSetVolume && volumeColumn <= VolumeColumnSetVolume + 64) {
    channel.volume = volumeColumn - VolumeColumnSetVolume;
    channel.updateFlags |= UpdateVolume;
    return;
  }
  switch (HighNibble(volumeColumn)) {
    // Plain and fine slides both act on the first tick; only the plain slides are repeated on
    // later ticks.
    case VolumeColumnSlideDown:
    case VolumeColumnFineSlideDown:
      SlideVolume(channel, -y);
      break;
    case VolumeColumnSlideUp:
    case VolumeColumnFineSlideUp:
      SlideVolume(channel, y);
      break;
    case VolumeColumnVibratoSpeed:
      channel.vibratoSpeed = y;
      break;
    case VolumeColumnVibrato:
      channel.vibratoDepth = y;
      break;
    case VolumeColumnSetPanning:
      // y 15 gives 240, so this column cannot reach 255.
      channel.panning = y * 16;
      channel.updateFlags |= UpdatePanning;
      break;
    case VolumeColumnPanningSlideDown:
      SlidePanning(channel, -y);
      break;
    case VolumeColumnPanningSlideUp:
      SlidePanning(channel, y);
      break;
    case VolumeColumnTonePortamento:
      // A parameter of 0 keeps the last speed; y 3 gives speed 48.
      if (y != 0) channel.portaSpeed = static_cast<uint8_t>(y * 16);
      StartTonePortamento(channel);
      break;
    default:  // 0x01..0x0F and 0x51..0x5F do nothing
      break;
  }
}

// Fine slides, vibrato speed, set volume and set panning have no case here, so they act only once,
// on the first tick.
void VolumeColumnLaterTick(MusicChannel& channel, uint8_t volumeColumn) {
  const uint8_t y = LowNibble(volumeColumn);
  switch (HighNibble(volumeColumn)) {
    case VolumeColumnSlideDown:
      SlideVolume(channel, -y);
      break;
    case VolumeColumnSlideUp:
      SlideVolume(channel, y);
      break;
    case VolumeColumnVibrato:
      channel.vibratoDepth = y;
      // Vibrato runs before AdvanceVibrato, the same order as effect 4.
      Vibrato(channel);
      AdvanceVibrato(channel);
      break;
    case VolumeColumnPanningSlideDown:
      SlidePanning(channel, -y);
      break;
    case VolumeColumnPanningSlideUp:
      SlidePanning(channel, y);
      break;
    case VolumeColumnTonePortamento:
      TonePortamentoStep(channel);
      break;
    default:
      break;
  }
}

void EffectFirstTick(MusicChannel& channel, const Note& cell) {
  const uint8_t parameter = cell.parameter;
  switch (cell.effect) {
    case EffectPortamentoDown:
      // A parameter of 0 reuses the remembered speed; the slide itself happens in EffectLaterTick.
      if (parameter != 0) channel.portaDownSpeed = parameter;
      break;
    case EffectTonePortamento:
      if (parameter != 0) channel.portaSpeed = parameter;
      channel.portaTarget = channel.notePeriod;
      // Unlike the volume-column form, this also clears UpdateFrequency, so the first tick neither
      // restarts the note nor moves to the new period.
      channel.updateFlags &= static_cast<uint8_t>(~(TriggerNote | UpdateFrequency));
      break;
    case EffectVibrato:
      if (HighNibble(parameter) != 0) channel.vibratoSpeed = HighNibble(parameter);
      if (LowNibble(parameter) != 0) channel.vibratoDepth = LowNibble(parameter);
      // The vibrato offset applies on the first tick too, but the phase only advances on later
      // ticks.
      Vibrato(channel);
      break;
    case EffectSetPanning:
      channel.panning = parameter;
      channel.updateFlags |= UpdatePanning;
      break;
    case EffectVolumeSlide:
      if (parameter != 0) channel.volumeSlideParameter = parameter;
      break;
    case EffectExtended:
      // EBx is the only extended effect handled, and it slides once, on the first tick. EB0
      // repeats the remembered amount: after EB4 it takes 4 off again.
      if (HighNibble(parameter) == ExtendedFineVolumeDown) {
        if (LowNibble(parameter) != 0) channel.fineVolumeDown = LowNibble(parameter);
        SlideVolume(channel, -channel.fineVolumeDown);
      }
      break;
    case EffectKeyOff:
      channel.keyOff = 1;
      break;
    default:  // arpeggio, effect 5 and every unknown effect: nothing here
      break;
  }
}

void EffectLaterTick(MusicChannel& channel, const Note& cell, const Sample& sample,
                     const Song& song) {
  const uint8_t parameter = cell.parameter;
  switch (cell.effect) {
    case EffectArpeggio:
      if (parameter != 0) {
        // Tick 1 of each cycle of three uses x and tick 2 uses y; when tick % 3 is 0, this code
        // leaves periodDelta as it is. With 0x37 in linear mode, tick 1 gives an offset of 192
        // units and tick 2 an offset of 448.
        const int32_t r = song.tick % 3;
        if (r == 1)
          channel.periodDelta = SemitoneOffset(channel, sample, song, HighNibble(parameter));
        if (r == 2)
          channel.periodDelta = SemitoneOffset(channel, sample, song, LowNibble(parameter));
        channel.updateFlags |= UpdateFrequency;
      }
      break;
    case EffectPortamentoDown:
      // Clears any arpeggio or vibrato offset before the base period moves.
      channel.periodDelta = 0;
      // A memory of 3 raises the period by 12 units a tick, which lowers the pitch.
      channel.period = SaturatingAdd(channel.period, channel.portaDownSpeed * 4);
      channel.updateFlags |= UpdateFrequency;
      break;
    case EffectTonePortamento:
      channel.periodDelta = 0;
      TonePortamentoStep(channel);
      break;
    case EffectVibrato:
      Vibrato(channel);
      AdvanceVibrato(channel);
      break;
    case EffectVolumeSlide: {
      // Sliding up takes precedence over sliding down.
      const uint8_t x = HighNibble(channel.volumeSlideParameter);
      const uint8_t y = LowNibble(channel.volumeSlideParameter);
      // A memory of 0x0F takes 15 off each later tick; 0x20 adds 2.
      SlideVolume(channel, x != 0 ? x : -y);
      break;
    }
    default:
      break;
  }
}
