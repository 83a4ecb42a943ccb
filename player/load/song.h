// The loaded module: one Song with its patterns, instruments and samples.
// Plain records, zero-filled when allocated; the loader copies the file's
// fields into them one by one, converting and bounding them on the way.
#pragma once

#include <cstdint>

#include "memory_arena.h"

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

// The most tracks a song may have, and so the size of the sequencer's
// channel table.
constexpr int ChannelCount = 32;

// Most samples an instrument may hold; sampleMap entries from here on name
// no sample.
constexpr int MaxSamplesPerInstrument = 16;

// Stored note value meaning key off (the file stores 97).
constexpr uint8_t KeyOffNote = 255;

// One cell of a pattern: one track of one row.
struct Note {
  uint8_t note;          // 0 none, 1..96 semitones from C-0, KeyOffNote
  uint8_t instrument;    // 0 none, 1..128
  uint8_t volumeColumn;  // 0 none, 0x10..0x50 volume 0..64, else a command (effects.h)
  uint8_t effect;        // effect number 0x00..0x23 (Effect* in effects.h)
  uint8_t parameter;     // the effect's parameter byte
};

struct Pattern {
  int32_t rowCount;  // 0..1024
  Note* notes;       // rowCount * channelCount cells, row after row; null when none
};

struct EnvelopePoint {
  uint16_t position;  // ticks from the envelope's start
  uint16_t value;     // level 0..64 (for panning, 32 is the middle)
};

struct Sample {
  int16_t* data;        // length + 8 frames, the spare ones 0; null when length is 0
  uint32_t length;      // frames
  uint32_t loopStart;   // frames; the loop lies inside the sample
  uint32_t loopLength;  // frames; 0 for no loop
  uint8_t volume;       // 0..64
  int8_t finetune;      // -128..127, in 1/128 semitone
  int32_t panning;      // 0..255, 128 the middle, 255 left
  uint8_t bits;         // bits per value in the file, 8 or 16 (data always holds 16)
  uint8_t loopMode;     // LoopNone, LoopForward or LoopPingPong
  int8_t relativeNote;  // semitones added to every note played with this sample
};

struct Instrument {
  int32_t sampleCount;                       // 0..MaxSamplesPerInstrument
  Sample* samples[MaxSamplesPerInstrument];  // own samples below sampleCount, EmptySample after
  uint8_t sampleMap[96];                     // sample slot per zero-based note
  EnvelopePoint volumePoints[12];
  EnvelopePoint panningPoints[12];
  uint8_t volumePointCount;   // 0..12
  uint8_t panningPointCount;  // 0..12
  uint8_t volumeSustain;      // point index
  uint8_t volumeLoopStart;    // point index
  uint8_t volumeLoopEnd;      // point index
  uint8_t panningSustain;     // point index
  uint8_t panningLoopStart;   // point index
  uint8_t panningLoopEnd;     // point index
  uint8_t volumeFlags;        // EnvelopeOn | EnvelopeSustain | EnvelopeLoop
  uint8_t panningFlags;       // EnvelopeOn | EnvelopeSustain | EnvelopeLoop
  uint8_t vibratoType;        // auto-vibrato waveform 0..3 (sine, square, ramp down, ramp up)
  uint8_t vibratoSweep;       // ticks the auto-vibrato takes to reach its depth
  uint8_t vibratoDepth;       // auto-vibrato depth 0..15
  uint8_t vibratoRate;        // auto-vibrato phase step per tick, of 256 per cycle
  // Fall of the channel's fadeoutVolume (65536 = full) per tick after
  // key-off: twice the file's value, which counts in 1/32768ths.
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

// Bit of Song::flags: periods and frequencies follow the linear table
// (else the Amiga one).
constexpr uint16_t LinearFrequencyFlag = 1;

struct Song {
  Pattern* patterns;                      // patternCount patterns
  Instrument* instruments;                // instrumentCount instruments
  int32_t tickSamplesLeft;                // output frames still to go in the running tick
  int32_t samplesPerTick;                 // output frames per tick at the tempo, at least 1
  int16_t songLength;                     // order entries played, 1..256
  int16_t restartPosition;                // order entry played after the last, 0..songLength-1
  int16_t channelCount;                   // tracks, 0..ChannelCount
  int32_t usedPatternCount;               // highest pattern number the played orders name, + 1
  int32_t patternCount;                   // the stored patterns, then empty 64-row ones up to used
  int16_t instrumentCount;                // 0..128
  uint16_t flags;                         // LinearFrequencyFlag
  int16_t defaultSpeed;                   // ticks per row at the start
  int16_t defaultBpm;                     // tempo at the start, at least 1
  uint8_t orderTable[256];                // pattern number per order entry
  uint8_t defaultGlobalVolume;            // 64
  int32_t globalVolume;                   // 0..64
  int32_t tick;                           // tick within the row, 0..speed-1
  int32_t speed;                          // ticks per row
  int32_t currentRow;                     // row being played
  int32_t currentOrder;                   // order entry being played
  int32_t nextRow;                        // row to go on at on the next row's tick, -1 none yet
  int32_t nextOrder;                      // order entry to go on at, -1 none yet
  TickCallback tickCallback;              // the sequencer's UpdateSong, set by LoadSong
  SampleLoadCallback sampleLoadCallback;  // null: sample data come from the file
  // Where the loader takes the song's blocks from (but the Song record's
  // own): set by LoadSong. None: each block from Allocate.
  MemoryArena* arena;
};

inline bool UsesLinearFrequencies(const Song& song) {
  return (song.flags & LinearFrequencyFlag) != 0;
}

// Shared all-zero records; never released and never written.
extern Sample EmptySample;
extern Instrument EmptyInstrument;
