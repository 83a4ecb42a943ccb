// The dense modules the comparison benchmark plays: they must keep every
// channel busy, or the benchmark measures less than it says.
#include "dense_modules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "channel.h"
#include "mixer.h"
#include "sequencer_state.h"
#include "voice.h"

namespace {

TEST(DenseModules, EveryChannelPlaysLoopedSamplesWithMovingPitch) {
  for (uint16_t channels : {8, 16, 32}) {
    OwnedSong song = LoadForPlay(DenseModule(channels));
    ASSERT_NE(song, nullptr) << channels;
    EXPECT_EQ(song->channelCount, channels);
    for (int i = 0; i < song->instrumentCount; ++i) {
      const Sample& sample = *song->instruments[i].samples[0];
      EXPECT_TRUE(sample.loopMode == LoopForward || sample.loopMode == LoopPingPong) << i;
    }
    // Four rows at speed 3: every channel has had a note.
    RunTicks(*song, 12);
    std::set<int32_t> deltas[32];
    for (int tick = 0; tick < 12; ++tick) {
      for (int c = 0; c < channels; ++c) {
        const Voice& voice = *ChannelTable[c].voice;
        ASSERT_NE(voice.sample, nullptr) << channels << " channels, channel " << c;
        EXPECT_GT(voice.finalVolume, 0) << channels << " channels, channel " << c;
        deltas[c].insert(ChannelTable[c].periodDelta);
      }
      RunTicks(*song, 1);
    }
    // Arpeggio and vibrato move every channel's pitch from tick to tick.
    for (int c = 0; c < channels; ++c) EXPECT_GE(deltas[c].size(), 3u) << c;
  }
}

TEST(BusyModules, EveryChannelRetriggersShortLoopsUnderMovingEnvelopes) {
  for (const auto& [channels, speed] : {std::pair<uint16_t, uint16_t>{16, 1}, {24, 2}, {32, 3}}) {
    OwnedSong song = LoadForPlay(BusyModule(channels, speed));
    ASSERT_NE(song, nullptr) << channels;
    EXPECT_EQ(song->channelCount, channels);
    EXPECT_EQ(song->defaultSpeed, speed);
    for (int i = 0; i < song->instrumentCount; ++i) {
      const Instrument& instrument = song->instruments[i];
      EXPECT_TRUE(instrument.volumeFlags & EnvelopeOn) << i;
      EXPECT_TRUE(instrument.panningFlags & EnvelopeOn) << i;
      const Sample& sample = *instrument.samples[0];
      EXPECT_NE(sample.loopMode, LoopNone) << i;
      EXPECT_LE(sample.loopLength, 280u) << i;
    }
    // Two rows: every channel has had a note. Then four rows more, in which
    // every channel is struck again and its envelopes move.
    RunTicks(*song, 2 * speed);
    std::set<const Voice*> voices[32];
    std::set<int32_t> volumes[32];
    std::set<int32_t> pannings[32];
    for (int tick = 0; tick < 4 * speed; ++tick) {
      for (int c = 0; c < channels; ++c) {
        const MusicChannel& channel = ChannelTable[c];
        ASSERT_NE(channel.voice->sample, nullptr) << channels << " channels, channel " << c;
        voices[c].insert(channel.voice);
        volumes[c].insert(channel.volumeEnvelope.value);
        pannings[c].insert(channel.panningEnvelope.value);
      }
      RunTicks(*song, 1);
    }
    for (int c = 0; c < channels; ++c) {
      // A new note moves the channel to its partner voice.
      EXPECT_EQ(voices[c].size(), 2u) << channels << " channels, channel " << c;
      EXPECT_GE(volumes[c].size(), 2u) << channels << " channels, channel " << c;
      EXPECT_GE(pannings[c].size(), 2u) << channels << " channels, channel " << c;
    }
  }
}

TEST(ChipModules, ShortTicksRetriggerTinyEightBitLoopsWithSlides) {
  for (const ChipSetting& setting : ChipSettings) {
    const std::string name =
        std::to_string(setting.channels) + " channels, speed " + std::to_string(setting.speed);
    OwnedSong song = LoadForPlay(ChipModule(setting.channels, setting.speed, setting.bpm));
    ASSERT_NE(song, nullptr) << name;
    EXPECT_EQ(song->channelCount, setting.channels);
    EXPECT_EQ(song->defaultSpeed, setting.speed);
    EXPECT_EQ(song->defaultBpm, setting.bpm);
    // 183 BPM and more: ticks of at most 603 frames.
    EXPECT_LE(song->samplesPerTick, 603) << name;
    for (int i = 0; i < song->instrumentCount; ++i) {
      const Sample& sample = *song->instruments[i].samples[0];
      EXPECT_NE(sample.loopMode, LoopNone) << i;
      EXPECT_GE(sample.loopLength, 16u) << i;
      EXPECT_LE(sample.loopLength, 300u) << i;
      EXPECT_EQ(sample.length, sample.loopLength) << i;
    }
    // Then eight rows: every channel sounds on every tick, is struck again
    // on most rows (moving between its two voices), and its volume slides.
    RunTicks(*song, 4 * setting.speed);
    std::set<const Voice*> voices[32];
    std::set<int32_t> volumes[32];
    int notes[32] = {};
    for (int tick = 0; tick < 8 * setting.speed; ++tick) {
      RunTicks(*song, 1);
      for (int c = 0; c < setting.channels; ++c) {
        const MusicChannel& channel = ChannelTable[c];
        ASSERT_NE(channel.voice->sample, nullptr) << name << ", channel " << c;
        if (channel.updateFlags & TriggerNote) notes[c] += 1;
        voices[c].insert(channel.voice);
        volumes[c].insert(channel.volume);
      }
    }
    for (int c = 0; c < setting.channels; ++c) {
      EXPECT_GE(notes[c], 5) << name << ", channel " << c;
      EXPECT_EQ(voices[c].size(), 2u) << name << ", channel " << c;
      EXPECT_GE(volumes[c].size(), 2u) << name << ", channel " << c;
    }
  }
}

TEST(ChipModules, KilobyteSamplesLoopTheirLastFewFrames) {
  OwnedSong song = LoadForPlay(KilobyteChipModule(16));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->channelCount, 16);
  EXPECT_EQ(song->defaultSpeed, 3);
  EXPECT_EQ(song->defaultBpm, 183);
  for (int i = 0; i < song->instrumentCount; ++i) {
    const Sample& sample = *song->instruments[i].samples[0];
    // 1024 frames of 8-bit data (the loader widens them), the last 2 to 8
    // looped forward, the loop seamless: its frames repeat the period before.
    EXPECT_EQ(sample.length, 1024u) << i;
    EXPECT_EQ(sample.loopMode, LoopForward) << i;
    EXPECT_GE(sample.loopLength, 2u) << i;
    EXPECT_LE(sample.loopLength, 8u) << i;
    EXPECT_EQ(sample.loopStart + sample.loopLength, sample.length) << i;
    for (uint32_t f = sample.loopStart; f < sample.length; ++f) {
      EXPECT_EQ(sample.data[f], sample.data[f - sample.loopLength]) << i << ", frame " << f;
    }
  }
  // Mixed for a second: the high notes reach their loops between two strikes
  // and go round them every few frames; at the end of one tick in eight or
  // more, a channel is in its loop.
  std::vector<float> mix(2 * static_cast<size_t>(song->samplesPerTick));
  int inLoop = 0;
  for (int tick = 0; tick < 73; ++tick) {
    RunTicks(*song, 1);
    MixVoices(mix.data(), song->samplesPerTick);
    for (int c = 0; c < 16; ++c) {
      const Voice& voice = *ChannelTable[c].voice;
      if (voice.sample != nullptr &&
          voice.positionInt >= static_cast<int32_t>(voice.sample->loopStart)) {
        inLoop += 1;
      }
    }
  }
  EXPECT_GE(inLoop, 73 * 16 / 8);
}

}  // namespace
