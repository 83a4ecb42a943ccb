// Time PlaySong spends before it returns: opening the device, allocating the
// buffers, rendering the whole ring (about 2 s of sound) and starting the
// output thread. The device is the render device, so no audio system's own
// start-up time is counted.
#include <benchmark/benchmark.h>

#include <chrono>

#include "file_access.h"
#include "front_end.h"
#include "output.h"
#include "render_sound_device.h"
#include "song_loading.h"

namespace {

void PlaySongFirstFill(benchmark::State& state, const char* tune) {
  currentResourceType = "XMMOD";
  SetFileCallbacks(ResourceOpen, ResourceClose, ResourceRead, ResourceSeek, ResourceTell);
  Song* song = LoadSong(tune, nullptr);
  if (song == nullptr) {
    state.SkipWithError("tune not found");
    return;
  }
  RenderSoundDevice device;
  SoundDevice* previous = SetSoundDevice(&device);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool started = PlaySong(song);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(started);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    StopSong(song);
  }
  SetSoundDevice(previous);
  FreeSong(song);
}

BENCHMARK_CAPTURE(PlaySongFirstFill, MUSIC1, "MUSIC1")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlaySongFirstFill, MUSIC2, "MUSIC2")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlaySongFirstFill, MUSIC3, "MUSIC3")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlaySongFirstFill, MUSIC4, "MUSIC4")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlaySongFirstFill, MUSIC5, "MUSIC5")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
