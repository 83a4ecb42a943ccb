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

// The running state of one of a channel's two envelopes.
struct EnvelopeState {
  int32_t tick;      // ticks since the envelope started; moved back when it loops
  int32_t point;     // index of the envelope point that ends the current segment
  int32_t fraction;  // current level, 16.16 fixed point (0 .. 64 << 16)
  int32_t value;     // current level 0..64; for panning 32 is the middle
  int32_t step;      // 16.16 change of fraction per tick within the segment
  uint8_t finished;  // 0 or 1: past the last point, no longer stepped, value kept
};

// The state of one track of the playing song, kept from tick to tick.
struct MusicChannel {
  uint8_t noteIndex;    // zero-based note 0..95 last given; indexes the sampleMap
  uint8_t updateFlags;  // Update* and TriggerNote bits: what this tick hands the voice
  Voice* voice;         // the voice this track drives: VoiceTable[c] or its partner
  int32_t period;       // linear or Amiga period units; a lower period plays higher
  int32_t volume;       // channel volume 0..64
  int32_t panning;      // 0..255, 128 the middle, 255 left; slides may leave the range
  int32_t periodDelta;  // period offset of this tick only (arpeggio, vibratos)
  EnvelopeState volumeEnvelope;
  EnvelopeState panningEnvelope;
  int32_t fadeoutVolume;             // 65536 (none) down to 0, lowered each tick after key-off
  int32_t autoVibratoPosition;       // auto-vibrato phase 0..255
  int32_t autoVibratoSweepPosition;  // ticks of auto-vibrato so far, held at vibratoSweep
  uint8_t keyOff;                    // 0 or 1: released (sustain let go, fadeout running)
  uint8_t instrumentIndex;           // zero-based instrument number last given
  uint8_t realNote;                  // zero-based note plus the sample's relativeNote, mod 256
  int32_t notePeriod;                // period of realNote with the sample's finetune
  uint8_t portaDownSpeed;            // effect 2's parameter memory: 4 period units per tick each
  uint8_t volumeSlideParameter;      // effect A's parameter memory (up and down nibbles)
  int32_t portaTarget;               // period that tone portamento slides towards
  uint8_t portaSpeed;                // tone portamento: 4 period units per tick each
  int8_t vibratoPosition;            // vibrato phase -32..31 (64 steps per cycle)
  uint8_t vibratoSpeed;              // vibrato phase step per tick, 0..15
  uint8_t vibratoDepth;              // vibrato depth 0..15
  uint8_t fineVolumeDown;            // effect EBx's parameter memory, volume 0..15
};

extern MusicChannel ChannelTable[ChannelCount];

// Zeroes the first `count` channels (0 to 32; the song's channelCount as a
// song starts playing) and puts each on the voice of its own number.
void ResetChannelTable(int32_t count);
