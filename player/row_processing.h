// Row processing: the sequencer's tick entry point and first-tick work.
#pragma once

#include "channel.h"
#include "song.h"

// Advances playback by one tick; the Song's tickCallback.
void UpdateSong(Song* song);

// First tick of a row.
void ProcessRow(Song* song);

// Every other tick of a row.
void ProcessTick(Song* song);
