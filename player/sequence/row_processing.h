// Row processing: the first tick of a row, where cells start notes and
// instruments.
#pragma once

#include "channel.h"
#include "song.h"

// First tick of a row: reads one cell per track and sets up its channel.
void ProcessRow(Song* song);

// Restarts the channel for a new instrument number: the sample's volume and
// panning, both envelopes from their start, no key-off or fadeout, and the
// vibrato phases from 0.
void ResetInstrumentState(MusicChannel& channel, const Sample& sample);
