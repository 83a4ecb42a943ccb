// Loads modules held in memory through the player's own file table, so tests
// go through the same LoadSong path as the program.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "song.h"
#include "song_loading.h"

// Installs a file table whose open gives a stream over `bytes` whatever the
// name. The bytes must stay alive while a stream over them is open.
void InstallByteFile(const std::vector<uint8_t>& bytes);

// LoadSong over `bytes` (installs the byte file table first). Gives none when
// the module is refused. Release the song with ReleaseSongTree.
Song* LoadFromBytes(const std::vector<uint8_t>& bytes, SampleLoadCallback callback = nullptr);

struct SongReleaser {
  void operator()(Song* song) const { ReleaseSongTree(song); }
};
using OwnedSong = std::unique_ptr<Song, SongReleaser>;

// LoadFromBytes with the song released at scope end.
inline OwnedSong LoadOwned(const std::vector<uint8_t>& bytes,
                           SampleLoadCallback callback = nullptr) {
  return OwnedSong(LoadFromBytes(bytes, callback));
}
