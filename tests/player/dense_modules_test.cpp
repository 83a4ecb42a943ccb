// The dense modules the comparison benchmark plays: they must keep every
// channel busy, or the benchmark measures less than it says.
#include "dense_modules.h"

#include <gtest/gtest.h>

#include <set>

#include "channel.h"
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

}  // namespace
