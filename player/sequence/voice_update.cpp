#include "voice_update.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mix_rate.h"
#include "pitch.h"

namespace {

constexpr int64_t LinearMiddlePeriod = 4608;
constexpr int64_t AmigaClock = 14317056;
// Last factor of the volume product, 255 / 2^35, exact in single precision.
constexpr float VolumeScale = 255.0f / 34359738368.0f;

// A new note on a voice that still sounds goes to the partner voice (i + 32
// for i below 32, else i - 32), which takes a copy of the whole record. The
// old voice keeps playing its sample with its volumes set to 0, so the mixer
// ramps the old note down while the new one ramps up on the partner.
Voice* MoveToPartner(Voice* voice) {
  Voice* partner = &VoiceTable[voice->index < 32 ? voice->index + 32 : voice->index - 32];
  const int32_t partnerIndex = static_cast<int32_t>(partner - VoiceTable);
  *partner = *voice;
  partner->index = partnerIndex;
  voice->finalVolume = 0;
  voice->leftVolume = 0;
  voice->rightVolume = 0;
  return partner;
}

}  // namespace

void UpdateVoice(MusicChannel& channel, const Sample& sample, const Song& song) {
  // Periods are kept within int32 by the effects; their sum with the delta is
  // worked out in 64 bits.
  const int64_t period = static_cast<int64_t>(channel.period) + channel.periodDelta;
  if (period == 0) channel.updateFlags &= static_cast<uint8_t>(~UpdateFrequency);

  Voice* voice = channel.voice;
  if (channel.updateFlags & TriggerNote) {
    if (voice->sample != nullptr) {
      voice = MoveToPartner(voice);
      channel.voice = voice;
    }
    voice->sample = &sample;
    voice->positionInt = 0;
    voice->positionFrac = 0;
    voice->direction = DirectionForward;
    voice->currentLeft = 0;
    voice->currentRight = 0;
    voice->rampFramesLeft = 0;
  }

  if (channel.updateFlags & UpdateVolume) {
    float t = static_cast<float>(channel.volumeEnvelope.value);
    t = static_cast<float>(channel.volume) * t;
    t = static_cast<float>(channel.fadeoutVolume) * t;
    t = static_cast<float>(song.globalVolume) * t;
    t = VolumeScale * t;
    const int32_t volume = static_cast<int32_t>(std::nearbyint(t));
    voice->finalVolume = volume;
    // Panning 255 puts the voice wholly on the left, 0 wholly on the right.
    voice->leftVolume = volume * voice->finalPanning / 255;
    voice->rightVolume = volume * (255 - voice->finalPanning) / 255;
  }

  if (channel.updateFlags & UpdatePanning) {
    // Panning slides leave the channel panning unclamped, so work in 64 bits.
    // The envelope (0..64, 32 the middle) swings the panning by k per level
    // step, where k, the distance to the nearer edge / 32, is 4 in the middle
    // and falls to 0 at the edges; so an envelope can move a panning halfway
    // to either edge at most, and never past one.
    const int64_t panning = channel.panning;
    const int64_t k = (128 - std::llabs(panning - 128)) / 32;
    const int64_t moved = panning + k * (channel.panningEnvelope.value - 32);
    const int32_t finalPanning = static_cast<int32_t>(std::clamp<int64_t>(moved, 0, 255));
    voice->finalPanning = finalPanning;
    voice->leftVolume = voice->finalVolume * finalPanning / 255;
    voice->rightVolume = voice->finalVolume * (255 - finalPanning) / 255;
  }

  if (channel.updateFlags & UpdateFrequency) {
    // Linear mode adds the delta to the exponent, so a positive delta raises
    // the pitch; Amiga mode divides by the period, so it lowers the pitch.
    const int64_t frequency =
        UsesLinearFrequencies(song)
            ? LinearFrequency(LinearMiddlePeriod - channel.period + channel.periodDelta)
            : AmigaClock / period;
    const uint64_t floored = static_cast<uint64_t>(std::max(frequency, FrequencyFloor));
    voice->stepInt = static_cast<int32_t>(floored / mixRate);
    voice->stepFrac = static_cast<uint32_t>(((floored % mixRate) << 32) / mixRate);
  }
}
