// The sequencer's tick entry point, which the loaded song carries as its
// tickCallback.
#pragma once

#include "song.h"

// Advances playback by one tick. Runs ProcessRow on the first tick of a row
// and ProcessTick on the others, then moves on one row at a time, going on at
// restartPosition after the last order entry.
void UpdateSong(Song* song);
