// Per-frame inner loops of the voice mixer: the plain ones and the SSE2 ones.
// The AVX2 and AVX-512 loops have files of their own; mix_dispatch.h picks
// the fastest this processor runs.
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

#include <cmath>
#include <cstdint>

// Constant gains, the plain two-frames-per-iteration loop.
uint64_t MixFramesConstantPlain(float* out, int32_t frames, const int16_t* data, uint64_t position,
                                uint64_t advance, float leftGain, float rightGain);

// Ramping gains: each frame uses the gains, then adds the steps to them (in
// double). The gains after the last frame's increment are left in *leftGain and
// *rightGain.
uint64_t MixFramesRampPlain(float* out, int32_t frames, const int16_t* data, uint64_t position,
                            uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                            double rightStep);

#if defined(__SSE2__)
// The same loops, two and four frames per iteration in SSE2 registers.
uint64_t MixFramesConstantSse2(float* out, int32_t frames, const int16_t* data, uint64_t position,
                               uint64_t advance, float leftGain, float rightGain);
uint64_t MixFramesRampSse2(float* out, int32_t frames, const int16_t* data, uint64_t position,
                           uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                           double rightStep);
#endif

// The position the loops above leave after `frames` frames, worked out
// without mixing: for a voice whose gains are both +0.0, whose frames add
// nothing to a buffer that holds no -0.0.
inline uint64_t SkipFrames(int32_t frames, uint64_t position, uint64_t advance) {
  if (frames <= 0) return position;
  // With bit 0 cleared before every add, the position after n frames is
  // (start with bit 0 cleared) + n * (advance with bit 0 cleared), plus the
  // advance's own bit 0.
  return (position & ~uint64_t{1}) + static_cast<uint64_t>(frames) * (advance & ~uint64_t{1}) +
         (advance & 1);
}

// Whether the gains of a ramp of `frames` frames from `gain` by `step` are all
// exact in double: gain and step whole multiples of 2^-52 and every gain
// below 2 in magnitude. Then adding the step frame by frame gives
// gain + k * step itself at frame k, and the fast loops work the gains out
// that way instead of one add after another.
inline bool RampIsExact(double gain, double step, int32_t frames) {
  // The bound first; it also turns NaN and infinities away. For whole
  // multiples of 2^-52 it is worked out exactly, or rounds to 2 or more.
  if (!(std::fabs(gain) + std::fabs(step) * frames < 2.0)) return false;
  // Both below 2 in magnitude here, so in units of 2^-52 below 2^53.
  const double gainUnits = gain * 0x1p52;
  const double stepUnits = step * 0x1p52;
  return static_cast<double>(static_cast<int64_t>(gainUnits)) == gainUnits &&
         static_cast<double>(static_cast<int64_t>(stepUnits)) == stepUnits;
}
