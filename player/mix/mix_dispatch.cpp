/*
 * Builds, once, a table of the loop sets this build and processor can run, in the order plain,
 * SSE2, AVX2, AVX-512, and sends every mixing and conversion entry point to the last one. The
 * table and the reference to its fastest set are function-local statics, so only the first call
 * runs the processor checks.
 */
#include "mix_dispatch.h"

#include "mix_conversion.h"
#include "mix_kernels.h"
#include "mix_kernels_avx2.h"
#include "mix_kernels_avx512.h"

namespace {

// Four slots, one for each set that can be added; count is how many are filled, and it is never
// below 1.
struct LoopTable {
  MixLoops loops[4];
  size_t count = 0;
};

LoopTable FindRunnableLoops() {
  LoopTable table;
  table.loops[table.count++] = {"plain", MixFramesConstantPlain, MixFramesRampPlain,
                                ConvertFramesPlain, ConvertClearFramesPlain};
#if defined(__SSE2__)
  table.loops[table.count++] = {"sse2", MixFramesConstantSse2, MixFramesRampSse2, ConvertFramesSse2,
                                ConvertClearFramesSse2};
#endif
#if defined(__x86_64__)
  // __builtin_cpu_supports reads what this fills in, which matters if the table is first built
  // before static constructors have run.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) {
    table.loops[table.count++] = {"avx2", MixFramesConstantAvx2, MixFramesRampAvx2,
                                  ConvertFramesAvx2, ConvertClearFramesAvx2};
    // AVX-512 is checked only inside the AVX2 branch and needs all four features, so the set added
    // last is always the fastest one runnable.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq")) {
      table.loops[table.count++] = {"avx512", MixFramesConstantAvx512, MixFramesRampAvx512,
                                    ConvertFramesAvx512, ConvertClearFramesAvx512};
    }
  }
#endif
  return table;
}

const LoopTable& RunnableLoopTable() {
  static const LoopTable table = FindRunnableLoops();
  return table;
}

}  // namespace

std::span<const MixLoops> RunnableMixLoops() {
  return {RunnableLoopTable().loops, RunnableLoopTable().count};
}

const MixLoops& FastestMixLoops() {
  // The plain set is always added, so count - 1 is a valid index.
  static const MixLoops& fastest = RunnableLoopTable().loops[RunnableLoopTable().count - 1];
  return fastest;
}

uint64_t MixFramesConstant(float* out, int32_t frames, const int16_t* data, uint64_t position,
                           uint64_t advance, float leftGain, float rightGain) {
  return FastestMixLoops().constant(out, frames, data, position, advance, leftGain, rightGain);
}

uint64_t MixFramesRamp(float* out, int32_t frames, const int16_t* data, uint64_t position,
                       uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                       double rightStep) {
  return FastestMixLoops().ramp(out, frames, data, position, advance, leftGain, rightGain, leftStep,
                                rightStep);
}

void ConvertMixBuffer(int16_t* output, const float* mix, int32_t frameCount) {
  // The conversion loops require frameCount > 0 and valid pointers, so bad input stops here.
  if (frameCount <= 0 || output == nullptr || mix == nullptr) return;
  FastestMixLoops().convert(output, mix, frameCount);
}

void ConvertAndClearMixBuffer(int16_t* output, float* mix, int32_t frameCount) {
  if (frameCount <= 0 || output == nullptr || mix == nullptr) return;
  FastestMixLoops().convertClear(output, mix, frameCount);
}
