/*
 * Runs every tick of a row but the first: for each track, ContinueCell carries on the row's cell
 * without starting notes or instruments.
 */
#include "tick_processing.h"

#include "channel_select.h"
#include "effects.h"
#include "envelope.h"
#include "song_position.h"
#include "vibrato.h"
#include "voice_update.h"

namespace {

void ContinueCell(MusicChannel& channel, const Note& cell, const Song& song) {
  const InstrumentAndSample selected = SelectInstrumentAndSample(channel, song);
  const Instrument& instrument = *selected.instrument;
  const Sample& sample = *selected.sample;

  // Both are rebuilt from zero each tick, so the vibratos add to a fresh delta and UpdateVoice
  // writes only what this tick asks for.
  channel.periodDelta = 0;
  channel.updateFlags = 0;
  StepEnvelopes(channel, instrument);
  ApplyFadeout(channel, instrument);
  VolumeColumnLaterTick(channel, cell.volumeColumn);
  EffectLaterTick(channel, cell, sample, song);
  AutoVibrato(channel, instrument);
  UpdateVoice(channel, sample, song);
}

}  // namespace

void ProcessTick(Song* song) {
  const Note* cells = CurrentRowCells(*song);
  if (cells == nullptr) return;
  for (int32_t c = 0; c < song->channelCount; ++c) {
    ContinueCell(ChannelTable[c], cells[c], *song);
  }
}
