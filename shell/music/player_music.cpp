#include "player_music.h"

#include "front_end.h"

PlayerMusic::~PlayerMusic() { ::StopMusic(); }

bool PlayerMusic::PlayResourceSong(const char* name, const char* type) {
  ::PlayResourceSong(name, type);
  return ::IsMusicPlaying();
}

void PlayerMusic::StopMusic() { ::StopMusic(); }
