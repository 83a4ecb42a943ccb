// Puts the player's voices and channels and a song's playback state where
// play start leaves them, without opening a sound device.
#pragma once

#include "song.h"

// Voices zeroed with their index and a step of 1.0; all 32 channels
// zeroed, each on the voice of its own number; the song at order 0, row 0,
// tick 0 with its default speed and global volume 64.
void ResetSequencerState(Song& song);

// Calls UpdateSong the given number of times.
void RunTicks(Song& song, int ticks);
