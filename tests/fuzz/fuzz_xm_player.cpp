// Fuzz target: arbitrary bytes as a module. They are loaded through the
// player's file table as the viewer loads its tunes (LoadSong, LoadXM); a
// song that is accepted is played on a render device, so PlaySong's first
// fill renders the whole ring, 100 blocks or 2 s, through RenderBlock, the
// sequencer and the mixer; then FreeSong stops the output thread and
// releases the song. AddressSanitizer and UndefinedBehaviorSanitizer turn any
// stray read or write, overflow or leak into a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "file_access.h"
#include "front_end.h"
#include "output.h"
#include "render_sound_device.h"
#include "song_loading.h"

namespace {

const uint8_t* inputBytes = nullptr;
uint32_t inputSize = 0;

void* OpenInput(const char*) { return OpenByteStream(inputBytes, inputSize); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The device only plays when asked, so the output thread never refills:
  // every block rendered is one of the first fill, on this thread.
  static RenderSoundDevice device;
  static SoundDevice* const previous = SetSoundDevice(&device);
  (void)previous;

  if (size > UINT32_MAX / 2) return 0;
  inputBytes = data;
  inputSize = static_cast<uint32_t>(size);
  SetFileCallbacks(OpenInput, ResourceClose, ResourceRead, ResourceSeek, ResourceTell);

  Song* song = LoadSong("fuzz input", nullptr);
  if (song == nullptr) return 0;
  if (!PlaySong(song)) std::abort();  // the render device always opens
  FreeSong(song);
  return 0;
}
