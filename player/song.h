// The loaded module: one Song with its patterns, instruments and samples.
// Plain records, zero-filled when allocated. The loader fills some runs of
// neighbouring fields with single block reads, so the declared order of the
// fields matters.
#pragma once

#include <cstdint>

struct Song;

// Per-tick operation called by the sound output once per tick.
using TickCallback = void (*)(Song* song);

// Hands a sample's data to the caller instead of reading it from the file:
// buffer (length * 2 + 16 bytes, zeroed), stored byte count, bits per stored
// value (8 or 16), zero-based instrument index, zero-based sample index.
using SampleLoadCallback = void (*)(void* buffer, uint32_t byteCount, uint8_t bits,
                                    int32_t instrumentIndex, int32_t sampleIndex);

// Sample loop modes (values, not bits to combine; 0 only in EmptySample).
constexpr uint8_t LoopNone = 1;
constexpr uint8_t LoopForward = 2;
constexpr uint8_t LoopPingPong = 4;

// Envelope flag bits.
constexpr uint8_t EnvelopeOn = 1;
constexpr uint8_t EnvelopeSustain = 2;
constexpr uint8_t EnvelopeLoop = 4;

// Stored note value meaning key off (the file stores 97).
constexpr uint8_t KeyOffNote = 255;

struct Note {
  uint8_t note;        // 0 none, 1..96 semitones, 255 key off
  uint8_t instrument;  // 0 none, 1..128
  uint8_t volumeColumn;
  uint8_t effect;
  uint8_t parameter;
};

struct Pattern {
  int32_t rowCount;
  Note* notes;  // rowCount * channelCount cells, row after row; null when empty
};

struct EnvelopePoint {
  uint16_t position;
  uint16_t value;
};

struct Sample {
  int16_t* data;  // length + 8 frames; null when length is 0
  uint32_t length;
  uint32_t loopStart;
  uint32_t loopLength;
  uint8_t volume;
  int8_t finetune;
  int32_t panning;
  uint8_t bits;
  uint8_t loopMode;
  int8_t relativeNote;
};

struct Instrument {
  int32_t sampleCount;
  Sample* samples[16];
  uint8_t sampleMap[96];
  EnvelopePoint volumePoints[12];
  EnvelopePoint panningPoints[12];
  uint8_t volumePointCount;
  uint8_t panningPointCount;
  uint8_t volumeSustain;
  uint8_t volumeLoopStart;
  uint8_t volumeLoopEnd;
  uint8_t panningSustain;
  uint8_t panningLoopStart;
  uint8_t panningLoopEnd;
  uint8_t volumeFlags;
  uint8_t panningFlags;
  uint8_t vibratoType;
  uint8_t vibratoSweep;
  uint8_t vibratoDepth;
  uint8_t vibratoRate;
  uint16_t fadeout;
};

// One of an instrument's two sets of envelope fields.
struct Envelope {
  const EnvelopePoint* points;
  uint8_t pointCount;
  uint8_t sustain;
  uint8_t loopStart;
  uint8_t loopEnd;
  uint8_t flags;
};

inline Envelope VolumeEnvelope(const Instrument& instrument) {
  return {instrument.volumePoints,    instrument.volumePointCount, instrument.volumeSustain,
          instrument.volumeLoopStart, instrument.volumeLoopEnd,    instrument.volumeFlags};
}

inline Envelope PanningEnvelope(const Instrument& instrument) {
  return {instrument.panningPoints,    instrument.panningPointCount, instrument.panningSustain,
          instrument.panningLoopStart, instrument.panningLoopEnd,    instrument.panningFlags};
}

struct Song {
  Pattern* patterns;
  Instrument* instruments;
  int32_t tickSamplesLeft;
  int32_t samplesPerTick;
  int16_t songLength;
  int16_t restartPosition;
  int16_t channelCount;
  int32_t usedPatternCount;
  int32_t patternCount;
  int16_t instrumentCount;
  uint16_t flags;  // bit 0: linear frequency table
  int16_t defaultSpeed;
  int16_t defaultBpm;
  uint8_t orderTable[256];
  uint8_t defaultGlobalVolume;
  int32_t globalVolume;
  int32_t tick;
  int32_t speed;
  int32_t currentRow;
  int32_t currentOrder;
  int32_t nextRow;
  int32_t nextOrder;
  TickCallback tickCallback;
  SampleLoadCallback sampleLoadCallback;
};

// Shared all-zero records; never released and never written.
extern Sample EmptySample;
extern Instrument EmptyInstrument;
