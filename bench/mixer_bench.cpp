// Voice mixer throughput: 64 voices over 10 s of output at 44100 frames per
// second, looping 16-bit samples at steps from 0.2 to 4.0. Reported as
// voice-frames per second (items_per_second).
//   MixVoices/constant: steady volumes, mixed block by block (884 frames).
//   MixVoices/ramping:  every voice changes volume every 128 frames, so a ramp
//                       runs on every frame.
//   Kernel/*: the inner loops alone, every set this processor runs: the
//             plain loops (two frames per iteration at constant gain, one
//             frame per iteration in a ramp) against the faster ones; MixVoices
//             uses the last.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mix_dispatch.h"
#include "mixer.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = 10 * kRate;
constexpr int32_t kBlockFrames = 884;
constexpr int kSampleCount = 16;

struct Samples {
  std::vector<std::vector<int16_t>> data;
  std::vector<Sample> records;

  Samples() : data(kSampleCount), records(kSampleCount) {
    std::mt19937 rng(1);
    for (int s = 0; s < kSampleCount; ++s) {
      const uint32_t length = 4000 + 1500 * s;
      data[s].assign(length + 8, 0);
      for (uint32_t i = 0; i < length; ++i) data[s][i] = static_cast<int16_t>(rng());
      Sample& sample = records[s];
      sample.data = data[s].data();
      sample.length = length;
      sample.loopStart = length / 4;
      sample.loopLength = length - length / 4;
      sample.loopMode = s % 4 == 3 ? LoopPingPong : LoopForward;
      sample.bits = 16;
      const uint32_t loopEnd = sample.loopStart + sample.loopLength;
      data[s][loopEnd] =
          sample.loopMode == LoopForward ? data[s][sample.loopStart] : data[s][loopEnd - 1];
    }
  }
};

const Samples& BenchSamples() {
  static const Samples samples;
  return samples;
}

uint64_t StepOf(int voice) {  // 0.2 .. 4.0, spread over the voices
  return static_cast<uint64_t>((0.2 + 3.8 * voice / 63.0) * 4294967296.0) | 12345;
}

void StartVoices() {
  std::memset(static_cast<void*>(VoiceTable), 0, sizeof VoiceTable);
  ResetMixer();
  for (int v = 0; v < VoiceCount; ++v) {
    Voice& voice = VoiceTable[v];
    voice.index = v;
    voice.stepInt = 1;
    if (v >= MixedVoiceCount) continue;
    const uint64_t step = StepOf(v);
    voice.sample = &BenchSamples().records[v % kSampleCount];
    voice.direction = DirectionForward;
    voice.stepInt = static_cast<int32_t>(step >> 32);
    voice.stepFrac = static_cast<uint32_t>(step);
    voice.leftVolume = 40 + v;
    voice.rightVolume = 100 - v;
  }
}

void BM_MixVoicesConstant(benchmark::State& state) {
  std::vector<float> block(2 * kBlockFrames);
  for (auto _ : state) {
    state.PauseTiming();
    StartVoices();
    std::vector<float> first(2 * 128);
    MixVoices(first.data(), 128);  // let the note-start ramps finish
    state.ResumeTiming();
    for (int32_t done = 0; done < kFrames; done += kBlockFrames) {
      const int32_t frames = kFrames - done < kBlockFrames ? kFrames - done : kBlockFrames;
      std::memset(block.data(), 0, block.size() * sizeof(float));
      MixVoices(block.data(), frames);
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t{MixedVoiceCount} * kFrames);
}
BENCHMARK(BM_MixVoicesConstant)->Name("MixVoices/constant")->Unit(benchmark::kMillisecond);

void BM_MixVoicesRamping(benchmark::State& state) {
  std::vector<float> block(2 * 128);
  for (auto _ : state) {
    state.PauseTiming();
    StartVoices();
    state.ResumeTiming();
    int32_t change = 0;
    for (int32_t done = 0; done < kFrames; done += 128) {
      const int32_t frames = kFrames - done < 128 ? kFrames - done : 128;
      for (int v = 0; v < MixedVoiceCount; ++v) {  // a new volume for every voice
        VoiceTable[v].leftVolume = (change + v) % 2 ? 200 : 30 + v;
        VoiceTable[v].rightVolume = (change + v) % 2 ? 20 + v : 180;
      }
      ++change;
      std::memset(block.data(), 0, block.size() * sizeof(float));
      MixVoices(block.data(), frames);
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t{MixedVoiceCount} * kFrames);
}
BENCHMARK(BM_MixVoicesRamping)->Name("MixVoices/ramping")->Unit(benchmark::kMillisecond);

// The constant-gain inner loop on 64 segments per block (no boundaries), so
// the figure is the loop alone; the data (64 Ki frames) stays in the cache as
// the samples of a song do.
void BM_Kernel(benchmark::State& state, ConstantMixLoop kernel) {
  std::vector<int16_t> data((1u << 16) + 8);
  std::mt19937 rng(2);
  for (int16_t& frame : data) frame = static_cast<int16_t>(rng());
  std::vector<float> block(2 * kBlockFrames);
  for (auto _ : state) {
    uint64_t positions[MixedVoiceCount] = {};
    for (int32_t done = 0; done < kFrames; done += kBlockFrames) {
      const int32_t frames = kFrames - done < kBlockFrames ? kFrames - done : kBlockFrames;
      std::memset(block.data(), 0, block.size() * sizeof(float));
      for (int v = 0; v < MixedVoiceCount; ++v) {
        positions[v] = kernel(block.data(), frames, data.data(), positions[v] % (uint64_t{1} << 47),
                              StepOf(v), 0.5f + v / 200.0f, 0.7f - v / 200.0f);
      }
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t{MixedVoiceCount} * kFrames);
}

// The ramping inner loop the same way, in 128-frame ramps.
void BM_RampKernel(benchmark::State& state, RampMixLoop kernel) {
  std::vector<int16_t> data((1u << 16) + 8);
  std::mt19937 rng(3);
  for (int16_t& frame : data) frame = static_cast<int16_t>(rng());
  std::vector<float> block(2 * 128);
  for (auto _ : state) {
    uint64_t positions[MixedVoiceCount] = {};
    for (int32_t done = 0; done < kFrames; done += 128) {
      const int32_t frames = kFrames - done < 128 ? kFrames - done : 128;
      std::memset(block.data(), 0, block.size() * sizeof(float));
      for (int v = 0; v < MixedVoiceCount; ++v) {
        double left = 0.25;
        double right = 0.75;
        positions[v] = kernel(block.data(), frames, data.data(), positions[v] % (uint64_t{1} << 47),
                              StepOf(v), &left, &right, 0.001953125, -0.001953125);
      }
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t{MixedVoiceCount} * kFrames);
}

// Kernel/constant-NAME and Kernel/ramp-NAME for every set of loops this
// processor runs (plain, sse2, avx2, ...).
const bool kernelsRegistered = [] {
  for (const MixLoops& loops : RunnableMixLoops()) {
    benchmark::RegisterBenchmark((std::string("Kernel/constant-") + loops.name).c_str(), BM_Kernel,
                                 loops.constant)
        ->Unit(benchmark::kMillisecond);
  }
  for (const MixLoops& loops : RunnableMixLoops()) {
    benchmark::RegisterBenchmark((std::string("Kernel/ramp-") + loops.name).c_str(), BM_RampKernel,
                                 loops.ramp)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
