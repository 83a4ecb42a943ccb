// Dense and busy test modules for the player comparison. In the dense ones
// every channel plays looped samples, with a fast arpeggio in the effect
// column and a vibrato in the volume column on every row, and a new note
// every four rows; the busy ones stress what real songs do (below). Built
// with the test XM writer, so the same bytes go to every player.
#pragma once

#include <cstdint>
#include <vector>

#include "xm_writer.h"

// A module of channelCount (1 to 32) channels: four patterns of 64 rows at
// speed 3, 125 BPM, linear frequencies, four instruments with forward and
// ping-pong loops of 64 to 2000 frames, one with a sustained volume envelope
// and auto-vibrato.
xm::Module DenseModule(uint16_t channelCount);

// DenseModule as file bytes.
std::vector<uint8_t> DenseModuleBytes(uint16_t channelCount);

// A busy module in the way real songs are busy: channelCount (1 to 32)
// channels at speed `speed` (1 to 3 for the heaviest songs), 150 BPM, twelve
// instruments with short forward and ping-pong loops (16 to 280 frames), a
// looped volume envelope, a panning envelope and a fadeout on every one, a
// note (now and then a key-off) on every other row of every channel, with
// arpeggio, vibrato, volume slides, panning and portamento.
xm::Module BusyModule(uint16_t channelCount, uint16_t speed);

// BusyModule as file bytes.
std::vector<uint8_t> BusyModuleBytes(uint16_t channelCount, uint16_t speed);

// A chip tune as the ones that cost a player most per second of sound:
// channelCount (1 to 32) channels at speed `speed` (1 to 3) and `bpm` (180 to
// 255), so ticks are short; eight 8-bit instruments that are one tiny looped
// wave each (squares, triangle, saw and noise of 16 to 300 frames), without
// envelopes, so the voices wrap their loops every few dozen frames; a note
// with its instrument on three rows of four of every channel, volume-column
// slides on the others, and arpeggio, vibrato, portamento and volume slides
// in the effect column.
xm::Module ChipModule(uint16_t channelCount, uint16_t speed, uint16_t bpm);

// ChipModule as file bytes.
std::vector<uint8_t> ChipModuleBytes(uint16_t channelCount, uint16_t speed, uint16_t bpm);

// ChipModule at speed 3 and 183 BPM with its instruments made 1 KB each, as
// chip tunes often have them: 1024 8-bit frames of a wave of 2 to 8 frames
// decaying to half its height, the last period looped. Tiny loops in samples
// of ordinary size make the player go round its loops most per second of
// sound.
xm::Module KilobyteChipModule(uint16_t channelCount);

// KilobyteChipModule as file bytes.
std::vector<uint8_t> KilobyteChipModuleBytes(uint16_t channelCount);

// The chip modules the comparison plays: channels, speed and tempo.
struct ChipSetting {
  uint16_t channels;
  uint16_t speed;
  uint16_t bpm;
};
constexpr ChipSetting ChipSettings[] = {{8, 3, 240}, {16, 2, 200}, {32, 1, 183}, {32, 3, 255}};
