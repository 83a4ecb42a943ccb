// Picks, once, the fastest set of inner loops this processor runs, and the
// entry points that call through it. Every set gives the same bits.
#pragma once

#include <cstdint>
#include <span>

using ConstantMixLoop = uint64_t (*)(float* out, int32_t frames, const int16_t* data,
                                     uint64_t position, uint64_t advance, float leftGain,
                                     float rightGain);
using RampMixLoop = uint64_t (*)(float* out, int32_t frames, const int16_t* data, uint64_t position,
                                 uint64_t advance, double* leftGain, double* rightGain,
                                 double leftStep, double rightStep);
using ConvertLoop = void (*)(int16_t* output, const float* mix, int32_t frameCount);
using ConvertClearLoop = void (*)(int16_t* output, float* mix, int32_t frameCount);

// One set of loops for one instruction set.
struct MixLoops {
  const char* name;
  ConstantMixLoop constant;
  RampMixLoop ramp;
  ConvertLoop convert;
  ConvertClearLoop convertClear;  // convert, then set the floats read to +0.0
};

// Every set of loops this processor can run, the plain ones first and the
// fastest last; the entry points below use the last.
std::span<const MixLoops> RunnableMixLoops();
const MixLoops& FastestMixLoops();

// The constant-gain and ramping loops of mix_kernels.h, the fastest version.
uint64_t MixFramesConstant(float* out, int32_t frames, const int16_t* data, uint64_t position,
                           uint64_t advance, float leftGain, float rightGain);
uint64_t MixFramesRamp(float* out, int32_t frames, const int16_t* data, uint64_t position,
                       uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                       double rightStep);

// Rounds (ties to even) and clips frameCount float stereo frames into 16-bit
// stereo frames. Does nothing for frameCount <= 0 or a null pointer.
void ConvertMixBuffer(int16_t* output, const float* mix, int32_t frameCount);

// ConvertMixBuffer, leaving the floats it has read at +0.0: the block's part
// of the mix buffer is then ready for the next block without zeroing it
// anew.
void ConvertAndClearMixBuffer(int16_t* output, float* mix, int32_t frameCount);
