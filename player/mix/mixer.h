// The voice mixer: adds voices 0..63 into a float stereo buffer and converts
// float stereo blocks to 16-bit stereo with rounding and clipping.
#pragma once

#include <cstdint>

#include "voice.h"

// Ramp length in frames and its reciprocal, set at play start.
extern int32_t rampFrames;
extern float rampStep;

// Adds frameCount frames of voices 0..63 into span (interleaved left/right
// floats). Does nothing for frameCount <= 0.
void MixVoices(float* span, int32_t frameCount);

// Rounds (ties to even) and clips frameCount float stereo frames into 16-bit
// stereo frames. Does nothing for frameCount <= 0 or a null pointer.
void ConvertMixBuffer(int16_t* output, const float* mix, int32_t frameCount);
