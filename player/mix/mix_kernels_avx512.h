// The mixer's inner loops and the conversion for processors with AVX-512 F,
// VL, BW and DQ (and AVX2): eight frames per iteration. Same arguments, same
// results, bit for bit, as the plain loops (mix_kernels.h, mix_conversion.h);
// a ramp whose gains are not exact (RampIsExact) goes to the AVX2 loop. Call
// them only on processors that have those extensions.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
uint64_t MixFramesConstantAvx512(float* out, int32_t frames, const int16_t* data, uint64_t position,
                                 uint64_t advance, float leftGain, float rightGain);
uint64_t MixFramesRampAvx512(float* out, int32_t frames, const int16_t* data, uint64_t position,
                             uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                             double rightStep);
void ConvertFramesAvx512(int16_t* output, const float* mix, int32_t frameCount);
void ConvertClearFramesAvx512(int16_t* output, float* mix, int32_t frameCount);
#endif
