/*
 * Tests the vibrato.h effects one MusicChannel at a time. Vibrato sets periodDelta from the
 * current phase and depth without moving the phase; AdvanceVibrato moves the phase.
 * TonePortamentoStep walks the period toward portaTarget. AutoVibratoWaveform gives the instrument
 * waveforms, and AutoVibrato applies them with a sweep. In every case checked, each call leaves
 * UpdateFrequency as the channel's only update flag.
 */
#include "vibrato.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(Vibrato, SineDeltaReplacesThePeriodDeltaWithTheSignOfThePhase) {
  struct Case {
    int8_t position;
    uint8_t depth;
    int32_t delta;
  };
  // The delta has the opposite sign to the phase and is symmetric: +16 gives -64 and -16 gives +64
  // at depth 8. It grows with depth: 120 at depth 15.
  const Case cases[] = {
      {0, 8, 0}, {4, 8, -24}, {8, 8, -44}, {16, 8, -64}, {-16, 8, 64}, {-4, 8, 24}, {16, 15, -120},
  };
  for (const Case& c : cases) {
    MusicChannel channel{};
    channel.vibratoPosition = c.position;
    channel.vibratoDepth = c.depth;
    // 999 is preset, so the checks show the delta is replaced, not added to.
    channel.periodDelta = 999;
    Vibrato(channel);
    EXPECT_EQ(channel.periodDelta, c.delta) << int(c.position);
    EXPECT_EQ(channel.updateFlags, UpdateFrequency);
    // Vibrato leaves the phase alone; only AdvanceVibrato moves it.
    EXPECT_EQ(channel.vibratoPosition, c.position);
  }
}

TEST(Vibrato, PhaseWrapsFrom31ToMinus32) {
  MusicChannel channel{};
  channel.vibratoSpeed = 15;
  // Speed 15 from 0: 15, 30, then 45 wraps by 64 to -19, then -4, 11, 26, and 41 wraps to -23.
  const int8_t expected[] = {15, 30, -19, -4, 11, 26, -23};
  for (int8_t position : expected) {
    AdvanceVibrato(channel);
    EXPECT_EQ(channel.vibratoPosition, position);
  }
}

TEST(Vibrato, TonePortamentoStopsExactlyOnTheTarget) {
  struct Case {
    int32_t from;
    int32_t target;
    uint8_t speed;
    std::vector<int32_t> periods;
  };
  // Speed 0x10 moves 64 per step toward the target, then holds there. In the third case the target
  // 4650 is reached in one step instead of overshooting to 4672. At 0xFF the distance 712 is
  // covered at once. An equal period stays put.
  const Case cases[] = {
      {4608, 4800, 0x10, {4672, 4736, 4800, 4800}},
      {4800, 4608, 0x10, {4736, 4672, 4608, 4608}},
      {4608, 4650, 0x10, {4650, 4650}},
      {1712, 1000, 0xFF, {1000}},
      {500, 500, 0x10, {500}},
  };
  for (const Case& c : cases) {
    MusicChannel channel{};
    channel.period = c.from;
    channel.portaTarget = c.target;
    channel.portaSpeed = c.speed;
    for (int32_t period : c.periods) {
      // Flags are cleared before each step, so each call is seen to ask for the frequency, even
      // when already on target.
      channel.updateFlags = 0;
      TonePortamentoStep(channel);
      EXPECT_EQ(channel.period, period) << c.from << " -> " << c.target;
      EXPECT_EQ(channel.updateFlags, UpdateFrequency);
    }
  }
}

TEST(AutoVibrato, WaveformsAtTheListedPhases) {
  const int32_t phases[] = {0, 32, 64, 127, 128, 129, 192, 255};
  // Rows are vibrato types 0 to 3 at the listed phases.
  const int32_t values[4][8] = {
      {0, 45, 64, 2, 0, -2, -64, -2},
      {64, 64, 64, 64, -64, -64, -64, -64},
      {0, -16, -32, -64, 64, 63, 32, 0},
      {0, 16, 32, 63, 64, -64, -32, -1},
  };
  for (uint8_t type = 0; type < 4; ++type) {
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(AutoVibratoWaveform(type, phases[i]), values[type][i])
          << "type " << int(type) << " phase " << phases[i];
    }
  }
  // Types past 3 give 0 at every phase.
  for (uint8_t type : {4, 7, 255}) {
    for (int32_t phase : phases) EXPECT_EQ(AutoVibratoWaveform(type, phase), 0);
  }
}

TEST(AutoVibrato, SweepGrowsTheDepthAndTheShiftRoundsDown) {
  struct Case {
    uint8_t type, sweep, depth, rate;
    std::vector<int32_t> deltas;
  };
  const Case cases[] = {
      // Square 64 * 16 = 1024, scaled by sweep positions 0, 1, 2, 3, then 4 of 4.
      {1, 4, 16, 64, {0, 4, -8, -12, 16, 16, -16}},
      // No sweep: full depth at once. Sine at 129 is -2: -2 >> 6 = -1.
      {0, 0, 1, 129, {0, -1, 0, -1}},
      // Types without a waveform add nothing.
      {9, 0, 255, 64, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Instrument instrument{};
    instrument.vibratoType = c.type;
    instrument.vibratoSweep = c.sweep;
    instrument.vibratoDepth = c.depth;
    instrument.vibratoRate = c.rate;
    MusicChannel channel{};
    int32_t phase = 0;
    for (size_t i = 0; i < c.deltas.size(); ++i) {
      channel.periodDelta = 100;
      channel.updateFlags = 0;
      AutoVibrato(channel, instrument);
      EXPECT_EQ(channel.periodDelta, 100 + c.deltas[i]) << "type " << int(c.type) << " tick " << i;
      EXPECT_EQ(channel.updateFlags, UpdateFrequency);
      // The phase advances by rate modulo 256 each call. The sweep position counts up one per call
      // and stops at sweep.
      phase = (phase + c.rate) % 256;
      EXPECT_EQ(channel.autoVibratoPosition, phase);
      EXPECT_EQ(channel.autoVibratoSweepPosition, std::min<int32_t>(i + 1, c.sweep));
    }
  }
}

// The shared EmptyInstrument adds no delta and leaves the phase at 0, yet still sets
// UpdateFrequency.
TEST(AutoVibrato, EmptyInstrumentAddsNothingButAsksForTheFrequency) {
  MusicChannel channel{};
  AutoVibrato(channel, EmptyInstrument);
  EXPECT_EQ(channel.periodDelta, 0);
  EXPECT_EQ(channel.updateFlags, UpdateFrequency);
  EXPECT_EQ(channel.autoVibratoPosition, 0);
}

}  // namespace
