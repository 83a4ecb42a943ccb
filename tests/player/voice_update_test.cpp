/*
 * Tests UpdateVoice, which turns a channel's updateFlags into fields of its Voice. UpdateFrequency
 * gives a 32.32 step at 44100 Hz, clamped between 100 Hz and 2^31 - 1 Hz. UpdateVolume gives
 * finalVolume and the left and right split. UpdatePanning gives finalPanning. TriggerNote restarts
 * the voice on a sample. When the channel's voice still sounds, TriggerNote moves the channel to
 * the partner voice 32 slots on and silences the old one. Each test works on channel 3 after the
 * fixture resets the global tables.
 */
#include "voice_update.h"

#include <gtest/gtest.h>

#include "pitch.h"
#include "sequencer_state.h"

namespace {

class VoiceUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    // Flags 1 selects linear periods; the first test sets 0 for the other mode.
    song_.flags = 1;
    song_.defaultGlobalVolume = 64;
    // Reset before every test, since ChannelTable and VoiceTable are globals that earlier tests
    // changed.
    ResetSequencerState(song_);
    channel_ = &ChannelTable[3];
  }

  // A channel as a note with a full-volume instrument leaves it.
  void FullVolume() {
    channel_->volume = 64;
    channel_->panning = 128;
    channel_->volumeEnvelope.value = 64;
    channel_->panningEnvelope.value = 32;
    // 65536 is full fadeout volume; 32768 halves the result in the volume test.
    channel_->fadeoutVolume = 65536;
  }

  Song song_{};
  Sample sample_{};
  MusicChannel* channel_ = nullptr;
};

TEST_F(VoiceUpdate, FrequencyBecomesA32Dot32StepAtTheMixRate) {
  struct Case {
    bool linear;
    int32_t period;
    int32_t periodDelta;
    int32_t stepInt;
    uint32_t stepFrac;
  };
  // Steps are f / 44100 in 32.32: 8363 Hz gives 0 + 814485521 / 2^32.
  const auto frac = [](uint64_t f) { return static_cast<uint32_t>(((f % 44100) << 32) / 44100); };
  // In linear mode, 12 notes up doubles the frequency and 12 down halves it. A delta of +768
  // raises it like 12 notes. In the other mode the frequency is 14317056 / period, so a positive
  // delta lowers it: 856 + 856 = 1712. Period 1 gives 14317056 Hz, a step of 324 plus a fraction.
  const Case cases[] = {
      {true, LinearPeriod(48, 0), 0, 0, 814485521},
      {true, LinearPeriod(60, 0), 0, 0, frac(16726)},
      {true, LinearPeriod(36, 0), 0, 0, frac(4182)},
      {true, LinearPeriod(48, 0), 768, 0, frac(16726)},  // a positive delta raises the pitch
      {false, 1712, 0, 0, frac(8362)},                   // 14317056 / 1712, truncated
      {false, 856, 856, 0, frac(8362)},                  // the delta lowers the pitch
      {false, 14317056 / 100 + 1, 0, 0, frac(100)},      // below the 100 Hz floor
      {false, -5, 0, 0, frac(100)},                      // negative frequency
      {true, 100000, 0, 0, frac(100)},                   // underflows to 0 Hz
      {false, 1, 0, 324, frac(14317056)},
      // Far below any note's period: held at 2^31 - 1 Hz, not overflowing.
      {true, -30000, 0, 48695, frac(2147483647)},
      {true, -2147483647 - 1, 0, 48695, frac(2147483647)},
      {false, 2147483647, 2000, 0, frac(100)},
  };
  for (const Case& c : cases) {
    song_.flags = c.linear ? 1 : 0;
    channel_->period = c.period;
    channel_->periodDelta = c.periodDelta;
    channel_->updateFlags = UpdateFrequency;
    UpdateVoice(*channel_, sample_, song_);
    EXPECT_EQ(channel_->voice->stepInt, c.stepInt) << c.period << "+" << c.periodDelta;
    EXPECT_EQ(channel_->voice->stepFrac, c.stepFrac) << c.period << "+" << c.periodDelta;
  }
}

// 300 + -300 gives an effective period of 0, in both modes. The old step stays, UpdateFrequency is
// cleared and UpdateVolume is left set.
TEST_F(VoiceUpdate, ZeroEffectivePeriodKeepsTheStepInBothModes) {
  for (uint16_t flags : {0, 1}) {
    song_.flags = flags;
    channel_->voice->stepInt = 7;
    channel_->voice->stepFrac = 9;
    channel_->period = 300;
    channel_->periodDelta = -300;
    channel_->updateFlags = UpdateFrequency | UpdateVolume;
    UpdateVoice(*channel_, sample_, song_);
    EXPECT_EQ(channel_->voice->stepInt, 7);
    EXPECT_EQ(channel_->voice->stepFrac, 9u);
    EXPECT_EQ(channel_->updateFlags, UpdateVolume);
  }
}

TEST_F(VoiceUpdate, VolumeProductRoundsInSinglePrecisionAndSplitsByPanning) {
  struct Case {
    int32_t volume;
    int32_t envelope;
    int32_t fadeout;
    int32_t panning;
    int32_t finalVolume;
    int32_t left;
    int32_t right;
  };
  // Left and right are finalVolume * panning / 255 and finalVolume * (255 - panning) / 255,
  // truncated. For example, 128 at panning 128 gives 64 and 63. A zero envelope or fadeout gives
  // silence.
  const Case cases[] = {
      {64, 64, 65536, 128, 128, 64, 63},  // 127.5 rounds to even
      {32, 64, 65536, 128, 64, 32, 31},   // 63.75
      {1, 64, 65536, 255, 2, 2, 0},       // 1.99
      {64, 64, 32768, 0, 64, 0, 64},      // half faded out
      {64, 0, 65536, 128, 0, 0, 0},      {64, 64, 0, 128, 0, 0, 0},
  };
  for (const Case& c : cases) {
    channel_->voice->finalPanning = c.panning;
    channel_->volume = c.volume;
    channel_->volumeEnvelope.value = c.envelope;
    channel_->fadeoutVolume = c.fadeout;
    channel_->updateFlags = UpdateVolume;
    UpdateVoice(*channel_, sample_, song_);
    EXPECT_EQ(channel_->voice->finalVolume, c.finalVolume) << c.volume;
    EXPECT_EQ(channel_->voice->leftVolume, c.left) << c.volume;
    EXPECT_EQ(channel_->voice->rightVolume, c.right) << c.volume;
  }
}

TEST_F(VoiceUpdate, PanningEnvelopeMovesMorePannedTowardsTheMiddle) {
  struct Case {
    int32_t panning;
    int32_t envelope;
    int32_t finalPanning;
  };
  // Envelope 32 keeps the panning as it is; 64 drives it toward 255 and 0 toward 0. Panning
  // outside 0..255 ends clamped to that range.
  const Case cases[] = {
      {128, 64, 255},
      {128, 0, 0},
      {64, 48, 96},
      {0, 64, 0},
      {255, 0, 255},
      {128, 32, 128},
      {300, 32, 255},
      {-40, 40, 0},
      {200, 0, 168},
      // A panning slid far out of range is clamped, not overflowed.
      {2147483647, 64, 255},
      {-2147483647 - 1, 0, 0},
  };
  // Full volume, so left and right follow directly from finalPanning by the formula checked below.
  channel_->voice->finalVolume = 128;
  for (const Case& c : cases) {
    channel_->panning = c.panning;
    channel_->panningEnvelope.value = c.envelope;
    channel_->updateFlags = UpdatePanning;
    UpdateVoice(*channel_, sample_, song_);
    EXPECT_EQ(channel_->voice->finalPanning, c.finalPanning) << c.panning << " " << c.envelope;
    EXPECT_EQ(channel_->voice->leftVolume, 128 * c.finalPanning / 255);
    EXPECT_EQ(channel_->voice->rightVolume, 128 * (255 - c.finalPanning) / 255);
  }
}

// A note on a voice that was never given volume stays on that voice. It resets position,
// direction, ramp and current levels on the new sample.
TEST_F(VoiceUpdate, NoteOnAnIdleVoiceStartsThereFromSilence) {
  Voice* voice = channel_->voice;
  voice->positionInt = 55;
  voice->positionFrac = 5;
  voice->direction = DirectionBackward;
  voice->currentLeft = 1000;
  voice->currentRight = 1000;
  voice->rampFramesLeft = 17;
  channel_->updateFlags = TriggerNote;
  UpdateVoice(*channel_, sample_, song_);
  EXPECT_EQ(channel_->voice, voice);
  EXPECT_EQ(voice->sample, &sample_);
  EXPECT_EQ(voice->positionInt, 0);
  EXPECT_EQ(voice->positionFrac, 0u);
  EXPECT_EQ(voice->direction, DirectionForward);
  EXPECT_EQ(voice->currentLeft, 0);
  EXPECT_EQ(voice->currentRight, 0);
  EXPECT_EQ(voice->rampFramesLeft, 0);
}

// The first note brings voice 3 to full volume. A second note then moves the channel to voice 35
// and silences voice 3. A third note moves it back to voice 3.
TEST_F(VoiceUpdate, NotesOnASoundingVoiceMoveToThePartnerAndBack) {
  Sample first{}, second{}, third{};
  FullVolume();
  channel_->period = LinearPeriod(48, 0);
  channel_->updateFlags = TriggerNote | UpdateVolume | UpdatePanning | UpdateFrequency;
  UpdateVoice(*channel_, first, song_);
  // Channel 3 starts on its own slot.
  ASSERT_EQ(channel_->voice, &VoiceTable[3]);
  VoiceTable[3].positionInt = 100;
  VoiceTable[3].currentLeft = 64 * 256;

  channel_->updateFlags = TriggerNote | UpdateVolume;
  UpdateVoice(*channel_, second, song_);
  ASSERT_EQ(channel_->voice, &VoiceTable[35]);
  // The old voice keeps its sample and position but is told to fall silent.
  EXPECT_EQ(VoiceTable[3].sample, &first);
  EXPECT_EQ(VoiceTable[3].positionInt, 100);
  EXPECT_EQ(VoiceTable[3].finalVolume, 0);
  EXPECT_EQ(VoiceTable[3].leftVolume, 0);
  EXPECT_EQ(VoiceTable[3].rightVolume, 0);
  EXPECT_EQ(VoiceTable[3].index, 3);
  // The partner is a copy (step, panning) restarted on the new sample.
  EXPECT_EQ(VoiceTable[35].index, 35);
  EXPECT_EQ(VoiceTable[35].sample, &second);
  EXPECT_EQ(VoiceTable[35].positionInt, 0);
  EXPECT_EQ(VoiceTable[35].currentLeft, 0);
  EXPECT_EQ(VoiceTable[35].stepFrac, 814485521u);
  EXPECT_EQ(VoiceTable[35].finalPanning, 128);
  EXPECT_EQ(VoiceTable[35].finalVolume, 128);

  // The next note goes back, overwriting the old voice even while it ramps.
  VoiceTable[3].rampFramesLeft = 50;
  channel_->updateFlags = TriggerNote;
  UpdateVoice(*channel_, third, song_);
  EXPECT_EQ(channel_->voice, &VoiceTable[3]);
  EXPECT_EQ(VoiceTable[3].sample, &third);
  EXPECT_EQ(VoiceTable[3].index, 3);
  EXPECT_EQ(VoiceTable[3].rampFramesLeft, 0);
  EXPECT_EQ(VoiceTable[3].finalVolume, 128);
  EXPECT_EQ(VoiceTable[35].sample, &second);
  EXPECT_EQ(VoiceTable[35].finalVolume, 0);
}

// With no flags set, UpdateVoice changes no voice field even though the channel's period and
// volumes differ.
TEST_F(VoiceUpdate, NothingChangesWithoutFlags) {
  FullVolume();
  channel_->period = 1234;
  channel_->updateFlags = 0;
  const Voice before = *channel_->voice;
  UpdateVoice(*channel_, sample_, song_);
  EXPECT_EQ(channel_->voice->finalVolume, before.finalVolume);
  EXPECT_EQ(channel_->voice->stepInt, before.stepInt);
  EXPECT_EQ(channel_->voice->stepFrac, before.stepFrac);
  EXPECT_EQ(channel_->voice->sample, nullptr);
}

}  // namespace
