/*
 * Gives small helpers for sequencer tests: one to tick UpdateSong, one to build a one-pattern,
 * one-instrument module from rows, and one to load a module straight into its play-start state.
 */
#include "sequencer_state.h"

#include "song_update.h"

void RunTicks(Song& song, int ticks) {
  for (int i = 0; i < ticks; ++i) UpdateSong(&song);
}

xm::Module OneInstrumentModule(std::vector<std::vector<xm::Cell>> rows, uint16_t channelCount) {
  xm::Module module;
  module.channelCount = channelCount;
  module.flags = 1;
  module.speed = 6;
  module.patterns.resize(1);
  module.patterns[0].rows = std::move(rows);
  xm::Sample sample;
  // The sample is one eight-frame cycle, looped whole.
  sample.frames = {0, 40, 80, 40, 0, -40, -80, -40};
  sample.loopType = xm::ForwardLoop;
  sample.loopStart = 0;
  sample.loopLength = 8;
  xm::Instrument instrument;
  instrument.sampleMap = xm::MapAllNotesTo(0);
  instrument.samples = {sample};
  module.instruments = {instrument};
  return module;
}

OwnedSong LoadForPlay(const xm::Module& module) {
  OwnedSong song = LoadOwned(xm::Write(module));
  // The state is reset only on a loaded song; a refused one is returned empty.
  if (song != nullptr) ResetSequencerState(*song);
  return song;
}
