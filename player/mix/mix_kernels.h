// Per-frame inner loops of the voice mixer, and of the conversion of its float
// frames to 16-bit ones, in versions for several instruction sets.
//
// Each mixing loop mixes `frames` frames of one voice into `out` (interleaved
// left/right floats), reading 16-bit frames of `data` at a 32.32 fixed-point
// position. Per frame:
//   w = (fraction >> 1) * 2^-31                      (double)
//   v = d[i] + w * (d[i+1] - d[i])                   (double)
//   out.left  = float(out.left  + v * leftGain)      (double sum, stored as float)
//   out.right = float(out.right + v * rightGain)
//   position  = (position with bit 0 cleared) + advance   (64-bit, wraps)
// The caller guarantees that every frame read lies inside `data`.
// All of them return the position after the last frame.
#pragma once

#include <cstdint>
#include <span>

using ConstantMixLoop = uint64_t (*)(float* out, int32_t frames, const int16_t* data,
                                     uint64_t position, uint64_t advance, float leftGain,
                                     float rightGain);

// Ramping gains: each frame uses the gains, then adds the steps to them (in
// double). The gains after the last frame's increment are left in *leftGain and
// *rightGain.
using RampMixLoop = uint64_t (*)(float* out, int32_t frames, const int16_t* data, uint64_t position,
                                 uint64_t advance, double* leftGain, double* rightGain,
                                 double leftStep, double rightStep);

// Constant gains, the plain two-frames-per-iteration loop.
uint64_t MixFramesConstantPlain(float* out, int32_t frames, const int16_t* data, uint64_t position,
                                uint64_t advance, float leftGain, float rightGain);

// Constant gains, the fastest loop this processor runs; same bits as the plain one.
uint64_t MixFramesConstant(float* out, int32_t frames, const int16_t* data, uint64_t position,
                           uint64_t advance, float leftGain, float rightGain);

uint64_t MixFramesRampPlain(float* out, int32_t frames, const int16_t* data, uint64_t position,
                            uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                            double rightStep);

uint64_t MixFramesRamp(float* out, int32_t frames, const int16_t* data, uint64_t position,
                       uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                       double rightStep);

// The position the loops above leave after `frames` frames, worked out
// without mixing: for a voice whose gains are both +0.0, whose frames add
// nothing to a buffer that holds no -0.0.
uint64_t SkipFrames(int32_t frames, uint64_t position, uint64_t advance);

// Whether the gains of a ramp of `frames` frames from `gain` by `step` are all
// exact in double: gain and step whole multiples of 2^-52 and every gain
// below 2 in magnitude. Then adding the step frame by frame gives
// gain + k * step itself at frame k, and the fast loops work the gains out
// that way instead of one add after another.
bool RampIsExact(double gain, double step, int32_t frames);

// Converts frameCount float stereo frames (frameCount > 0, both pointers
// valid) to 16-bit ones as ConvertMixBuffer does (mixer.h): rounded to
// nearest, ties to even, clipped to -32768..32767, NaN to 0.
using ConvertLoop = void (*)(int16_t* output, const float* mix, int32_t frameCount);

// The plain conversion, a value at a time (mix_conversion.cpp).
void ConvertFramesPlain(int16_t* output, const float* mix, int32_t frameCount);

// One set of loops for one instruction set.
struct MixLoops {
  const char* name;
  ConstantMixLoop constant;
  RampMixLoop ramp;
  ConvertLoop convert;
};

// Every set of loops this processor can run, the plain ones first and the
// fastest last; MixFramesConstant, MixFramesRamp and ConvertMixBuffer use the
// last.
std::span<const MixLoops> RunnableMixLoops();
const MixLoops& FastestMixLoops();

#if defined(__SSE2__)
// The SSE2 conversion, four values at a time (mix_conversion.cpp).
void ConvertFramesSse2(int16_t* output, const float* mix, int32_t frameCount);
#endif

#if defined(__x86_64__)
// The AVX2 loops (mix_kernels_avx2.cpp): four frames per iteration, positions
// four at a time in 64-bit lanes. Only for processors that have AVX2.
uint64_t MixFramesConstantAvx2(float* out, int32_t frames, const int16_t* data, uint64_t position,
                               uint64_t advance, float leftGain, float rightGain);
uint64_t MixFramesRampAvx2(float* out, int32_t frames, const int16_t* data, uint64_t position,
                           uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                           double rightStep);
// The AVX-512 loops (mix_kernels_avx512.cpp): eight frames per iteration; a
// ramp whose gains are not exact (RampIsExact) goes to the AVX2 loop. Only
// for processors that have AVX-512F, VL, BW and DQ (and AVX2).
uint64_t MixFramesConstantAvx512(float* out, int32_t frames, const int16_t* data, uint64_t position,
                                 uint64_t advance, float leftGain, float rightGain);
uint64_t MixFramesRampAvx512(float* out, int32_t frames, const int16_t* data, uint64_t position,
                             uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                             double rightStep);
void ConvertFramesAvx512(int16_t* output, const float* mix, int32_t frameCount);
#endif
