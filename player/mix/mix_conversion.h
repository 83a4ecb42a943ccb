// Conversion of the mixer's float stereo frames to 16-bit stereo frames:
// rounded to nearest, ties to even, clipped to -32768..32767, NaN to 0.
// frameCount > 0 and both pointers valid.
#pragma once

#include <cstdint>

// A value at a time.
void ConvertFramesPlain(int16_t* output, const float* mix, int32_t frameCount);
// The same, setting each float to +0.0 once it is read, so that the buffer
// is ready for the next block's mixing without a pass of its own.
void ConvertClearFramesPlain(int16_t* output, float* mix, int32_t frameCount);

#if defined(__SSE2__)
// Four values at a time.
void ConvertFramesSse2(int16_t* output, const float* mix, int32_t frameCount);
void ConvertClearFramesSse2(int16_t* output, float* mix, int32_t frameCount);
#endif
