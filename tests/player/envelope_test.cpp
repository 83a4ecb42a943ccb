/*
 * Tests envelope stepping by wrapping a point list in an Envelope and stepping a channel's volume
 * envelope one tick at a time, reading back the value and update flags left on the channel. The
 * cases cover sustain until key-off, release toward the last point, loops back to the loop-start
 * point, clamping to 0..64 when positions fall back or values exceed 64, StepEnvelopes skipping
 * envelopes that are off or finished, and fadeout after key-off.
 */
#include "envelope.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the points in a member vector because the Envelope holds a pointer into them, so they must
// live as long as the fixture.
struct EnvelopeFixture {
  std::vector<EnvelopePoint> points;
  Envelope envelope{};
  MusicChannel channel{};

  EnvelopeFixture(std::vector<EnvelopePoint> p, uint8_t flags, uint8_t sustain = 0,
                  uint8_t loopStart = 0, uint8_t loopEnd = 0)
      : points(std::move(p)) {
    envelope = {points.data(), static_cast<uint8_t>(points.size()), sustain, loopStart, loopEnd,
                flags};
    channel.volumeEnvelope = {0, 0, 0, 64, 0, 0};
  }

  // Steps the volume envelope once and gives its value; checks the update flag.
  int32_t Step() {
    // Cleared first so the check below sees only the flag set by this one step.
    channel.updateFlags = 0;
    StepEnvelope(channel, channel.volumeEnvelope, envelope, UpdateVolume);
    EXPECT_EQ(channel.updateFlags, UpdateVolume);
    return channel.volumeEnvelope.value;
  }
};

TEST(Envelope, SustainHoldsUntilKeyOffThenTheReleaseFallsToTheLastPoint) {
  EnvelopeFixture f({{0, 64}, {10, 0}}, EnvelopeOn | EnvelopeSustain, 0);
  // With sustain on point 0 and no key-off, the level holds at 64 and the tick never advances past
  // 0.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(f.Step(), 64);
  EXPECT_EQ(f.channel.volumeEnvelope.tick, 0);

  f.channel.keyOff = 1;
  // Released from tick 0, the level falls 64/10 = 6.4 per tick and is truncated: 57.6 gives 57,
  // 51.2 gives 51, down to 0 at tick 10.
  const int32_t release[] = {64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0};
  for (int32_t expected : release) EXPECT_EQ(f.Step(), expected);
  // The step is in 16.16 fixed point: -6.4 * 65536 = -419430.4, truncated to -419430.
  EXPECT_EQ(f.channel.volumeEnvelope.step, -419430);
  EXPECT_EQ(f.channel.volumeEnvelope.finished, 1);
  EXPECT_EQ(f.channel.volumeEnvelope.tick, 10);
}

TEST(Envelope, LoopGoesBackToTheLoopStartPointsPositionAndValue) {
  EnvelopeFixture f({{0, 0}, {4, 64}, {8, 32}, {12, 0}}, EnvelopeOn | EnvelopeLoop, 0, 1, 2);
  // The level rises 16 a tick to 64 at tick 4, falls 8 a tick toward 32, and at tick 8 shows the
  // loop-start point's 64 instead of the loop end's 32.
  const int32_t expected[] = {0, 16, 32, 48, 64, 56, 48, 40, 64, 56, 48, 40, 64, 56};
  for (int32_t value : expected) EXPECT_EQ(f.Step(), value);
  EXPECT_EQ(f.channel.volumeEnvelope.finished, 0);
}

TEST(Envelope, LoopEndingOnTheLastPointKeepsLooping) {
  EnvelopeFixture f({{0, 64}, {2, 0}}, EnvelopeOn | EnvelopeLoop, 0, 0, 1);
  // The loop ends on the last point, yet the envelope jumps back to 64 each time instead of
  // finishing.
  const int32_t expected[] = {64, 32, 64, 32, 64, 32};
  for (int32_t value : expected) EXPECT_EQ(f.Step(), value);
  EXPECT_EQ(f.channel.volumeEnvelope.finished, 0);
}

TEST(Envelope, ValuesStayWithin0To64WhatEverThePointsSay) {
  struct Case {
    std::vector<EnvelopePoint> points;
    int32_t settles;
  };
  // Positions that fall back leave the last segment running for ever; its
  // step would push the level past 64 or below 0 and overflow.
  const Case cases[] = {
      {{{0, 0}, {10, 64}, {5, 0}}, 64},
      {{{0, 64}, {10, 0}, {5, 64}}, 0},
      {{{0, 1000}, {10, 65535}}, 64},
      {{{0, 65535}, {1, 0}, {0, 65535}}, 0},
  };
  // Each case must stay within 0..64 at every one of the 5000 steps, then rest on the bound it was
  // pushed toward.
  for (const Case& c : cases) {
    EnvelopeFixture f(c.points, EnvelopeOn);
    for (int i = 0; i < 5000; ++i) {
      const int32_t value = f.Step();
      ASSERT_GE(value, 0);
      ASSERT_LE(value, 64);
    }
    EXPECT_EQ(f.channel.volumeEnvelope.value, c.settles);
  }
}

TEST(Envelope, StepEnvelopesSkipsEnvelopesThatAreOffOrFinished) {
  Instrument instrument{};
  instrument.volumePoints[0] = {0, 64};
  instrument.volumePoints[1] = {2, 0};
  instrument.volumePointCount = 2;
  instrument.panningPoints[0] = {0, 0};
  instrument.panningPoints[1] = {2, 64};
  instrument.panningPointCount = 2;
  MusicChannel channel{};
  channel.volumeEnvelope.value = 64;
  channel.panningEnvelope.value = 32;

  // With both flag sets still zero, nothing is stepped, no flag is set and the values stay as
  // seeded.
  StepEnvelopes(channel, instrument);
  EXPECT_EQ(channel.updateFlags, 0);
  EXPECT_EQ(channel.volumeEnvelope.value, 64);

  instrument.volumeFlags = EnvelopeOn;
  instrument.panningFlags = EnvelopeOn;
  // Points at ticks 0 and 2 move each envelope 32 a tick, and the fourth step sets no flag because
  // both envelopes have finished.
  const int32_t volumes[] = {64, 32, 0, 0};
  const int32_t pannings[] = {0, 32, 64, 64};
  for (int i = 0; i < 4; ++i) {
    channel.updateFlags = 0;
    StepEnvelopes(channel, instrument);
    EXPECT_EQ(channel.volumeEnvelope.value, volumes[i]);
    EXPECT_EQ(channel.panningEnvelope.value, pannings[i]);
    EXPECT_EQ(channel.updateFlags, i < 3 ? (UpdateVolume | UpdatePanning) : 0);
  }
}

TEST(Envelope, FadeoutRunsOnlyAfterKeyOffAndStopsAtZero) {
  Instrument instrument{};
  instrument.fadeout = 30000;
  MusicChannel channel{};
  channel.fadeoutVolume = 65536;
  ApplyFadeout(channel, instrument);
  EXPECT_EQ(channel.fadeoutVolume, 65536);
  EXPECT_EQ(channel.updateFlags, 0);

  channel.keyOff = 1;
  // Each call after key-off takes 30000 away: 65536 to 35536 to 5536, then 0 rather than a
  // negative level, with UpdateVolume still set.
  const int32_t expected[] = {35536, 5536, 0, 0};
  for (int32_t value : expected) {
    channel.updateFlags = 0;
    ApplyFadeout(channel, instrument);
    EXPECT_EQ(channel.fadeoutVolume, value);
    EXPECT_EQ(channel.updateFlags, UpdateVolume);
  }
}

}  // namespace
