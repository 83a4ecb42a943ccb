// The mixer's inner loops for processors with AVX2: four frames per
// iteration, positions four at a time in 64-bit lanes; and the conversion,
// eight frames per iteration. Same arguments, same results, bit for bit, as
// the plain loops (mix_kernels.h, mix_conversion.h). Call them only on
// processors that have AVX2.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
uint64_t MixFramesConstantAvx2(float* out, int32_t frames, const int16_t* data, uint64_t position,
                               uint64_t advance, float leftGain, float rightGain);
uint64_t MixFramesRampAvx2(float* out, int32_t frames, const int16_t* data, uint64_t position,
                           uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                           double rightStep);
void ConvertFramesAvx2(int16_t* output, const float* mix, int32_t frameCount);
void ConvertClearFramesAvx2(int16_t* output, float* mix, int32_t frameCount);
#endif
