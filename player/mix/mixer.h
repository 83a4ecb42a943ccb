// The voice mixer: adds voices 0..63 into a float stereo buffer.
#pragma once

#include <cstdint>

#include "voice.h"

// Ramp length in frames and its reciprocal, owned by mixer.cpp.
extern const int32_t& rampFrames;
extern const float& rampStep;

// Sets the ramp for mixRate, as a song starts playing: 128 frames at 44100
// frames per second (2.9 ms), and its reciprocal as a float.
void ResetMixer();

// Adds frameCount frames of voices 0..63 into span (interleaved left/right
// floats). Does nothing for frameCount <= 0.
void MixVoices(float* span, int32_t frameCount);
