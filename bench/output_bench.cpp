// Time PlaySong spends before it returns: opening the device, allocating the
// buffers, rendering the whole ring (about 2 s of sound) and starting the
// output thread. The device is the render device, so no audio system's own
// start-up time is counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "byte_file.h"
#include "dense_modules.h"
#include "file_access.h"
#include "front_end.h"
#include "output.h"
#include "render_sound_device.h"
#include "song_loading.h"

namespace {

void TimeFirstFill(benchmark::State& state, Song* song) {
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
}

void PlaySongFirstFill(benchmark::State& state, const char* tune) {
  InstallResourceFileCallbacks("XMMOD");
  Song* song = LoadSong(tune, nullptr);
  if (song == nullptr) {
    state.SkipWithError("tune not found");
    return;
  }
  TimeFirstFill(state, song);
  FreeSong(song);
}

// The dense test module of `channels` channels, every one busy.
void PlaySongFirstFillDense(benchmark::State& state, uint16_t channels) {
  const std::vector<uint8_t> bytes = DenseModuleBytes(channels);
  OwnedSong song = LoadOwned(bytes);
  if (song == nullptr) {
    state.SkipWithError("module refused");
    return;
  }
  TimeFirstFill(state, song.get());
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

BENCHMARK_CAPTURE(PlaySongFirstFillDense, dense32, 32)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
