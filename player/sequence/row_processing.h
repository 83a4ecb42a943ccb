// Row processing: the sequencer's tick entry point and first-tick work.
#pragma once

#include "channel.h"
#include "song.h"

// Advances playback by one tick; the Song's tickCallback. Runs ProcessRow on
// the first tick of a row and ProcessTick on the others, then moves on one
// row at a time, going on at restartPosition after the last order entry.
void UpdateSong(Song* song);

// First tick of a row: reads one cell per track and sets up its channel.
void ProcessRow(Song* song);

// Every other tick of a row: the continuing effects (tick_processing.cpp).
void ProcessTick(Song* song);

// Restarts the channel for a new instrument number: the sample's volume and
// panning, both envelopes from their start, no key-off or fadeout, and the
// vibrato phases from 0.
void ResetInstrumentState(MusicChannel& channel, const Sample& sample);

// The pattern at the current order position, or nullptr when the position
// names none (an order index outside the played entries, or a pattern number
// beyond the pattern table).
const Pattern* CurrentPattern(const Song& song);

// The cells of the current row, one per track, or nullptr when the current
// pattern has no cells there.
const Note* CurrentRowCells(const Song& song);
