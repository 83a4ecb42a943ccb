// Picks the instrument and sample a channel plays on this tick.
#pragma once

#include "channel.h"
#include "song.h"

struct InstrumentAndSample {
  const Instrument* instrument;
  const Sample* sample;
};

// The channel's instrument (instrumentIndex) and the sample that its sample
// map gives for noteIndex. An instrument index beyond the song's instruments
// gives EmptyInstrument with EmptySample; a sample map entry of 16 or more
// gives EmptySample.
InstrumentAndSample SelectInstrumentAndSample(const MusicChannel& channel, const Song& song);
