// Per-track sequencer state.
#pragma once

#include <cstdint>

#include "song.h"
#include "voice.h"

// Bits of MusicChannel::updateFlags: what UpdateVoice passes on this tick.
constexpr uint8_t UpdateFrequency = 1;
constexpr uint8_t UpdateVolume = 2;
constexpr uint8_t UpdatePanning = 4;
constexpr uint8_t TriggerNote = 8;

struct EnvelopeState {
  int32_t tick;
  int32_t point;
  int32_t fraction;  // 16.16
  int32_t value;
  int32_t step;  // 16.16
  uint8_t finished;
};

struct MusicChannel {
  uint8_t noteIndex;
  uint8_t updateFlags;
  Voice* voice;
  int32_t period;
  int32_t volume;
  int32_t panning;
  int32_t periodDelta;
  EnvelopeState volumeEnvelope;
  EnvelopeState panningEnvelope;
  int32_t fadeoutVolume;
  int32_t autoVibratoPosition;
  int32_t autoVibratoSweepPosition;
  uint8_t keyOff;
  uint8_t instrumentIndex;
  uint8_t realNote;
  int32_t notePeriod;
  uint8_t portaDownSpeed;
  uint8_t volumeSlideParameter;
  int32_t portaTarget;
  uint8_t portaSpeed;
  int8_t vibratoPosition;
  uint8_t vibratoSpeed;
  uint8_t vibratoDepth;
  uint8_t fineVolumeDown;
};

extern MusicChannel ChannelTable[ChannelCount];

// Zeroes the first `count` channels (0 to 32; the song's channelCount as a
// song starts playing) and puts each on the voice of its own number.
void ResetChannelTable(int32_t count);
