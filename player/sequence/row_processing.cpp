#include "row_processing.h"

#include <algorithm>

#include "channel_select.h"
#include "effects.h"
#include "envelope.h"
#include "pitch.h"
#include "song_position.h"
#include "vibrato.h"
#include "voice_update.h"

void ResetInstrumentState(MusicChannel& channel, const Sample& sample) {
  // Well-formed samples have volumes 0..64; a larger one would push the
  // volume product past the mixer's range.
  channel.volume = std::min<int32_t>(sample.volume, 64);
  channel.panning = sample.panning;
  // Both envelopes start again from tick 0 and point 0, but their 16.16
  // levels stay: until a restarted envelope reaches its first point (when
  // that point is not at tick 0) it goes on at the level the last note's
  // envelope had reached.
  const int32_t volumeFraction = channel.volumeEnvelope.fraction;
  const int32_t panningFraction = channel.panningEnvelope.fraction;
  channel.volumeEnvelope = EnvelopeState{0, 0, volumeFraction, 64, 0, 0};
  channel.panningEnvelope = EnvelopeState{0, 0, panningFraction, 32, 0, 0};
  channel.keyOff = 0;
  channel.fadeoutVolume = 65536;
  channel.autoVibratoPosition = 0;
  channel.autoVibratoSweepPosition = 0;
  channel.vibratoPosition = 0;
  channel.updateFlags |= UpdateVolume | UpdatePanning;
}

namespace {

void ProcessCell(MusicChannel& channel, const Note& cell, const Song& song) {
  const bool tonePortamento =
      cell.effect == EffectTonePortamento || cell.effect == EffectTonePortamentoVolumeSlide;
  const bool hasNote = cell.note != 0 && cell.note != KeyOffNote;
  if (cell.instrument != 0 && !tonePortamento) {
    channel.instrumentIndex = static_cast<uint8_t>(cell.instrument - 1);
  }
  if (hasNote && !tonePortamento) channel.noteIndex = static_cast<uint8_t>(cell.note - 1);

  const InstrumentAndSample selected = SelectInstrumentAndSample(channel, song);
  const Instrument& instrument = *selected.instrument;
  const Sample& sample = *selected.sample;

  channel.updateFlags = 0;
  if (hasNote) {
    channel.realNote = static_cast<uint8_t>(sample.relativeNote + cell.note - 1);
    channel.notePeriod = UsesLinearFrequencies(song)
                             ? LinearPeriod(channel.realNote, sample.finetune)
                             : AmigaPeriod(channel.realNote, sample.finetune);
    if (!tonePortamento) channel.period = channel.notePeriod;
    // Also under effects 3 and 5; effect 3's first tick takes it back.
    channel.updateFlags = TriggerNote;
  }
  channel.periodDelta = 0;
  channel.updateFlags |= UpdateFrequency | UpdateVolume;

  if (cell.instrument != 0) ResetInstrumentState(channel, sample);
  if (cell.volumeColumn != 0) ProcessVolumeColumn(channel, cell.volumeColumn);
  if (cell.note == KeyOffNote || cell.effect == EffectKeyOff) channel.keyOff = 1;

  StepEnvelopes(channel, instrument);
  // Only on a row's first tick does key-off silence a channel whose volume
  // envelope is off.
  if (!(instrument.volumeFlags & EnvelopeOn) && channel.keyOff) {
    channel.volumeEnvelope.value = 0;
  }
  ApplyFadeout(channel, instrument);

  EffectFirstTick(channel, cell);
  AutoVibrato(channel, instrument);
  UpdateVoice(channel, sample, song);
}

}  // namespace

void ProcessRow(Song* song) {
  song->nextOrder = -1;
  song->nextRow = -1;
  const Note* cells = CurrentRowCells(*song);
  if (cells == nullptr) return;
  for (int32_t c = 0; c < song->channelCount; ++c) ProcessCell(ChannelTable[c], cells[c], *song);
}
