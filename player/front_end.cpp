#include "front_end.h"

#include <thread>

#include "file_access.h"
#include "output.h"
#include "song_loading.h"

Song* currentSong = nullptr;

void PlayResourceSong(const char* name, const char* type) {
  // A request while a song is current is dropped; callers that change the
  // tune stop the current one first.
  if (currentSong != nullptr) return;
  InstallResourceFileCallbacks(type);
  currentSong = LoadSong(name, nullptr);
  // Without a sound device the song stays current and silent.
  PlaySong(currentSong);
}

bool IsMusicPlaying() {
  // The output holds its ring exactly while a song plays on a device.
  return currentSong != nullptr && outputRing != nullptr;
}

void StopMusic() {
  FreeSong(currentSong);
  currentSong = nullptr;
}

bool FreeSong(Song* song) {
  if (song == nullptr) return false;
  // The output thread may be inside a block; the song's memory goes only
  // after StopSong has seen the thread end.
  while (rendering.load(std::memory_order_acquire)) std::this_thread::yield();
  StopSong(song);
  return ReleaseSongTree(song);
}
