#include "player_music.h"

#include "front_end.h"
#include "output.h"

PlayerMusic::~PlayerMusic() { ::StopMusic(); }

bool PlayerMusic::PlayResourceSong(const char* name, const char* type) {
  ::PlayResourceSong(name, type);
  // The output holds its ring exactly while a song plays on a device.
  return currentSong != nullptr && outputRing != nullptr;
}

void PlayerMusic::StopMusic() { ::StopMusic(); }
