#include "song_loading.h"

#include "file_access.h"
#include "memory.h"
#include "memory_arena.h"
#include "song_update.h"
#include "xm_loader.h"

Song* LoadSong(const char* name, SampleLoadCallback sampleLoadCallback, LoadRefusal* refusal) {
  auto* song = AllocateArray<Song>(1);
  ModuleFile* file = ModuleFileOpen(name);
  if (file == nullptr) {
    Release(song);
    if (refusal != nullptr) *refusal = {RefusalReason::NotOpened, 0, 0, 0, 0};
    return nullptr;
  }
  // The loader consults the sample callback for every sample; the tick
  // callback is how the output later reaches the sequencer without knowing it.
  song->sampleLoadCallback = sampleLoadCallback;
  song->tickCallback = UpdateSong;
  // The song's blocks are written as they are read and released together.
  song->arena = CreateArena();
  bool ok = LoadXM(song, file, refusal);
  ModuleFileClose(file);
  if (!ok) {
    // The song never played, so releasing the tree is all there is to do.
    ReleaseSongTree(song);
    return nullptr;
  }
  return song;
}

bool ReleaseSongTree(Song* song) {
  if (song == nullptr) return false;
  if (song->arena != nullptr) {
    // Every block of the tree but the Song record lies in the arena.
    ReleaseArena(song->arena);
    Release(song);
    return true;
  }
  if (song->instruments != nullptr) {
    for (int32_t i = 0; i < song->instrumentCount; ++i) {
      Instrument& instrument = song->instruments[i];
      for (int32_t s = 0; s < instrument.sampleCount && s < MaxSamplesPerInstrument; ++s) {
        Sample* sample = instrument.samples[s];
        if (sample == nullptr || sample == &EmptySample) continue;
        Release(sample->data);
        Release(sample);
      }
    }
    Release(song->instruments);
  }
  if (song->patterns != nullptr) {
    for (int32_t p = 0; p < song->patternCount; ++p) Release(song->patterns[p].notes);
    Release(song->patterns);
  }
  Release(song);
  return true;
}
