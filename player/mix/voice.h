// Mixer voices: each plays one sample at a 32.32 fixed-point step with a left
// and a right target volume that the mixer reaches through linear ramps.
#pragma once

#include <cstdint>

#include "song.h"

constexpr int32_t DirectionForward = 1;
constexpr int32_t DirectionBackward = 2;

constexpr int VoiceCount = 256;
constexpr int MixedVoiceCount = 64;  // only voices 0..63 are mixed

// Position and step are 32.32 fixed point in frames of the sample: the
// integer half first in the position, the fraction half first in the step.
struct Voice {
  int32_t index;            // own place in VoiceTable, 0..255
  int32_t finalVolume;      // volume 0..255 before panning (the sequencer gives 0..128)
  int32_t finalPanning;     // 0..255, 128 the middle, 255 left
  const Sample* sample;     // null: idle, skipped by the mixer
  int32_t leftVolume;       // target left gain 0..255
  int32_t rightVolume;      // target right gain 0..255
  int32_t positionInt;      // frame of the sample read next
  uint32_t positionFrac;    // and the fraction of a frame, in 2^-32 frames
  uint32_t stepFrac;        // sample frames per output frame: fraction, in 2^-32
  int32_t stepInt;          // and whole frames
  int32_t direction;        // DirectionForward, else backward (ping-pong loops)
  int32_t rampTargetLeft;   // leftVolume the running ramp was planned for
  int32_t rampTargetRight;  // rightVolume the running ramp was planned for
  int32_t currentLeft;      // left gain now applied, volume * 256 (0..65280)
  int32_t currentRight;     // right gain now applied, volume * 256 (0..65280)
  float rampStepLeft;       // left gain change per frame of the ramp (1.0 = volume 255)
  float rampStepRight;      // right gain change per frame of the ramp
  int32_t rampFramesLeft;   // frames still to go in the running ramp, 0 for none
};

extern Voice VoiceTable[VoiceCount];

// Zeroes every voice, each with its own index and a step of one frame, as a
// song starts playing.
void ResetVoiceTable();
