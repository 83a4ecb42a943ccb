// The continuing effects on every tick of a row but its first.
#pragma once

#include "song.h"

// Every other tick of a row: per track, the envelopes, the fadeout, the
// volume-column and effect slides, the auto-vibrato and the voice update.
void ProcessTick(Song* song);
