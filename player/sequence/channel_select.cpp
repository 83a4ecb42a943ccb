/*
 * Picks what a channel plays from its instrument and note. An instrument index or a map slot that
 * is out of range gives the empty instrument or sample instead.
 */
#include "channel_select.h"

InstrumentAndSample SelectInstrumentAndSample(const MusicChannel& channel, const Song& song) {
  if (channel.instrumentIndex >= song.instrumentCount) return {&EmptyInstrument, &EmptySample};
  const Instrument& instrument = song.instruments[channel.instrumentIndex];
  const uint8_t slot = instrument.sampleMap[channel.noteIndex];
  if (slot >= MaxSamplesPerInstrument) return {&instrument, &EmptySample};
  return {&instrument, instrument.samples[slot]};
}
