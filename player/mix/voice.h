// Mixer voices: each plays one sample at a 32.32 fixed-point step with a left
// and a right target volume that the mixer reaches through linear ramps.
#pragma once

#include <cstdint>

#include "song.h"

constexpr int32_t DirectionForward = 1;
constexpr int32_t DirectionBackward = 2;

constexpr int VoiceCount = 256;
constexpr int MixedVoiceCount = 64;  // only voices 0..63 are mixed

struct Voice {
  int32_t index;
  int32_t finalVolume;
  int32_t finalPanning;
  const Sample* sample;  // null: idle
  int32_t leftVolume;
  int32_t rightVolume;
  int32_t positionInt;
  uint32_t positionFrac;
  uint32_t stepFrac;
  int32_t stepInt;
  int32_t direction;
  int32_t rampTargetLeft;
  int32_t rampTargetRight;
  int32_t currentLeft;   // gain now applied, volume * 256
  int32_t currentRight;  // gain now applied, volume * 256
  float rampStepLeft;
  float rampStepRight;
  int32_t rampFramesLeft;
};

extern Voice VoiceTable[VoiceCount];

// Zeroes every voice, each with its own index and a step of one frame, as a
// song starts playing.
void ResetVoiceTable();
