// Voice set-up for mixer tests: the play-start state of VoiceTable and the
// voice state a note start leaves, without the sequencer.
#pragma once

#include <cstdint>

#include "voice.h"

// Raw 32.32 step of a whole or fractional number of frames per output frame.
constexpr uint64_t StepOfFrames(double frames) {
  return static_cast<uint64_t>(frames * 4294967296.0);
}

// The step of the highest frequency the pitch code hands over (2^31 - 1 Hz at
// 44100 frames per second): 48695 frames and a fraction.
uint64_t HighestPitchStep();

// The mix stage as a song starts playing: every voice zeroed with its index
// and a step of 1.0 (ResetVoiceTable), and the volume ramp at its length.
void ResetMixStage();

void SetStep(Voice& voice, uint64_t rawStep);
void SetPosition(Voice& voice, int32_t frame, uint32_t fraction);

// A note start: the sample from frame 0, forward, silent current gains and no
// ramp, so the mixer fades it in towards the given side volumes.
void StartNote(Voice& voice, const Sample* sample, int32_t leftVolume, int32_t rightVolume,
               uint64_t rawStep);

// A voice whose gains have already reached its side volumes (no ramp runs).
void SetSteadyVolumes(Voice& voice, int32_t leftVolume, int32_t rightVolume);
