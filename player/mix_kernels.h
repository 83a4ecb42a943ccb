// Per-frame inner loops of the voice mixer. Each one mixes `frames` frames of
// one voice into `out` (interleaved left/right floats), reading 16-bit frames of
// `data` at a 32.32 fixed-point position. Per frame:
//   w = (fraction >> 1) * 2^-31                      (double)
//   v = d[i] + w * (d[i+1] - d[i])                   (double)
//   out.left  = float(out.left  + v * leftGain)      (double sum, stored as float)
//   out.right = float(out.right + v * rightGain)
//   position  = (position with bit 0 cleared) + advance   (64-bit, wraps)
// The caller guarantees that every frame read lies inside `data`.
// All of them return the position after the last frame.
#pragma once

#include <cstdint>

// Constant gains, the plain two-frames-per-iteration loop.
uint64_t MixFramesConstantPlain(float* out, int32_t frames, const int16_t* data, uint64_t position,
                                uint64_t advance, float leftGain, float rightGain);

// Constant gains, the fastest loop this machine has; same bits as the plain one.
uint64_t MixFramesConstant(float* out, int32_t frames, const int16_t* data, uint64_t position,
                           uint64_t advance, float leftGain, float rightGain);

// Ramping gains: each frame uses the gains, then adds the steps to them (in
// double). The gains after the last frame's increment are left in *leftGain and
// *rightGain.
uint64_t MixFramesRampPlain(float* out, int32_t frames, const int16_t* data, uint64_t position,
                            uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                            double rightStep);

uint64_t MixFramesRamp(float* out, int32_t frames, const int16_t* data, uint64_t position,
                       uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                       double rightStep);
