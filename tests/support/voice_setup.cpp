/*
 * Writes mixer voice fields directly for tests. Steps are split from a raw 32.32 value into whole
 * and fractional parts, and a note start leaves gains at zero so the mixer ramps them, while
 * steady volumes leave them settled.
 */
#include "voice_setup.h"

#include "mixer.h"

uint64_t HighestPitchStep() {
  const uint64_t frequency = 2147483647;
  const uint64_t rate = 44100;
  // Whole frames per output frame go in the high 32 bits, and the remainder, scaled by 2^32 and
  // divided by the rate, in the low 32: 2147483647 / 44100 gives 48695 with remainder 34147.
  return (frequency / rate) << 32 | ((frequency % rate) << 32) / rate;
}

void ResetMixStage() {
  ResetVoiceTable();
  ResetMixer();
}

void SetStep(Voice& voice, uint64_t rawStep) {
  voice.stepInt = static_cast<int32_t>(static_cast<uint32_t>(rawStep >> 32));
  voice.stepFrac = static_cast<uint32_t>(rawStep);
}

void SetPosition(Voice& voice, int32_t frame, uint32_t fraction) {
  voice.positionInt = frame;
  voice.positionFrac = fraction;
}

void StartNote(Voice& voice, const Sample* sample, int32_t leftVolume, int32_t rightVolume,
               uint64_t rawStep) {
  voice.sample = sample;
  voice.positionInt = 0;
  voice.positionFrac = 0;
  voice.direction = DirectionForward;
  voice.currentLeft = 0;
  voice.currentRight = 0;
  voice.rampFramesLeft = 0;
  voice.leftVolume = leftVolume;
  voice.rightVolume = rightVolume;
  SetStep(voice, rawStep);
}

void SetSteadyVolumes(Voice& voice, int32_t leftVolume, int32_t rightVolume) {
  voice.leftVolume = leftVolume;
  voice.rightVolume = rightVolume;
  voice.rampTargetLeft = leftVolume;
  voice.rampTargetRight = rightVolume;
  // Current gains carry eight fractional bits, so a volume of 64 becomes 16384.
  voice.currentLeft = leftVolume * 256;
  voice.currentRight = rightVolume * 256;
  voice.rampStepLeft = 0.0f;
  voice.rampStepRight = 0.0f;
  voice.rampFramesLeft = 0;
}
