// A song's life on the loading side: LoadSong builds the tree from a module
// opened through the installed file table; ReleaseSongTree frees it.
#pragma once

#include "song.h"

// Allocates a zeroed Song, opens `name` through the installed file table and
// parses it. Gives none when the module cannot be opened or is refused; then
// nothing stays allocated.
Song* LoadSong(const char* name, SampleLoadCallback sampleLoadCallback);

// Releases a song tree that no one plays: each instrument's own samples
// (below sampleCount) with their data, the instrument table, each pattern's
// cells (below patternCount), the pattern table, and last the Song. Null
// pointers and the shared empty records are skipped. Gives false for none.
bool ReleaseSongTree(Song* song);
