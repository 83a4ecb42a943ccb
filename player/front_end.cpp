#include "front_end.h"

#include <thread>

#include "file_access.h"
#include "output.h"
#include "song_loading.h"

Song* currentSong = nullptr;

namespace {

// The source PlayMusicSource started; owned here until StopMusic. A plain
// pointer, so that no destructor at exit releases it while the output thread
// (stopped only by the output's own destructor then) may still call it.
MusicSource* currentSource = nullptr;

}  // namespace

void PlayResourceSong(const char* name, const char* type) {
  // A request while a song is current is dropped; callers that change the
  // tune stop the current one first.
  if (currentSong != nullptr || currentSource != nullptr) return;
  InstallResourceFileCallbacks(type);
  currentSong = LoadSong(name, nullptr);
  // Without a sound device the song stays current and silent.
  PlaySong(currentSong);
}

void PlayMusicSource(std::unique_ptr<MusicSource> source) {
  if (currentSong != nullptr || currentSource != nullptr || source == nullptr) return;
  currentSource = source.release();
  // Without a sound device the source stays current and silent.
  PlaySource(currentSource);
}

int32_t MusicFrameRate() { return mixRate; }

bool IsMusicPlaying() {
  // The output holds its ring exactly while something plays on a device.
  return (currentSong != nullptr || currentSource != nullptr) && outputRing != nullptr;
}

void StopMusic() {
  FreeSong(currentSong);
  currentSong = nullptr;
  // The source goes only after the output thread has ended.
  StopSource(currentSource);
  std::unique_ptr<MusicSource>(currentSource).reset();
  currentSource = nullptr;
}

bool FreeSong(Song* song) {
  if (song == nullptr) return false;
  // The output thread may be inside a block; the song's memory goes only
  // after StopSong has seen the thread end.
  while (rendering.load(std::memory_order_acquire)) std::this_thread::yield();
  StopSong(song);
  return ReleaseSongTree(song);
}
