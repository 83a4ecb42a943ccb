// The player's front end: the calls the viewer makes, and the one current
// song they manage.
#pragma once

#include <cstdint>
#include <memory>

#include "music_source.h"
#include "song.h"

// The song PlayResourceSong loaded; owned here until StopMusic. Null when
// there is none.
extern Song* currentSong;

// Loads the module stored as resource (type, name) and starts it. Dropped
// while a song or a source is current. A module that cannot be loaded leaves no song;
// one that loads but finds no sound device stays current and silent.
void PlayResourceSong(const char* name, const char* type);

// Plays music that does not come from the player's own modules (a user's
// module, read by another library) through the same ring, output thread and
// device, pulling its blocks from `source` at MusicFrameRate(). The source
// becomes current and is owned here until StopMusic. Dropped (the source is
// released at once) while a song or a source is current; without a sound
// device it stays current and silent, like a song.
void PlayMusicSource(std::unique_ptr<MusicSource> source);

// The frames per second every source is pulled at.
int32_t MusicFrameRate();

// True while the current song or source plays on a sound device: false when
// there is none, and when it stays silent for want of a device.
bool IsMusicPlaying();

// Stops the current song or source and releases it; returns only after the
// output thread has ended. Does nothing when there is none.
void StopMusic();

// Stops the output and then releases the song's whole tree. False for a null
// song, else true.
bool FreeSong(Song* song);
