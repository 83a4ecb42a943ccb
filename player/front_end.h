// The player's front end: the calls the viewer makes, and the one current
// song they manage.
#pragma once

#include "song.h"

// The song PlayResourceSong loaded; owned here until StopMusic. Null when
// there is none.
extern Song* currentSong;

// Loads the module stored as resource (type, name) and starts it. Dropped
// while a song is current. A module that cannot be loaded leaves no song;
// one that loads but finds no sound device stays current and silent.
void PlayResourceSong(const char* name, const char* type);

// True while the current song plays on a sound device: false when there is
// none, and when it stays silent for want of a device.
bool IsMusicPlaying();

// Stops the current song and releases it; returns only after the output
// thread has ended. Does nothing when there is no song.
void StopMusic();

// Stops the output and then releases the song's whole tree. False for a null
// song, else true.
bool FreeSong(Song* song);
