// A plain voice mixer for checking the player's one: frame by frame, loop
// wraps and reflections done one step at a time, position arithmetic in wide
// integers. It keeps the same rules (segments, frame estimate, ramps, float32
// storage with double intermediates) and records every data frame it reads.
#pragma once

#include <cstdint>

#include "voice.h"

struct ReferenceReads {
  int64_t framesRead = 0;
  // Reads whose frame or next frame lies outside the sample's data block; the
  // reference reads 0 there instead.
  int64_t outsideReads = 0;
};

// Mixes voices[0..63] into span exactly as MixVoices mixes VoiceTable.
void ReferenceMixVoices(Voice* voices, float* span, int32_t frameCount, int32_t rampLength,
                        float rampPerFrame, ReferenceReads* reads);
