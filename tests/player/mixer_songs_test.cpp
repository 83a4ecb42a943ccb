// The five embedded tunes, played by the sequencer and mixed tick by tick by
// MixVoices and by the plain reference mixer in lockstep: the voice states of
// real music (note starts on partner voices, volume ramps, envelopes, ping-pong
// samples) give the same bits in both, and no frame is read outside a sample.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "byte_file.h"
#include "mix_stage_test.h"
#include "mixer.h"
#include "reference_mixer.h"
#include "resource_store.h"
#include "sequencer_state.h"
#include "song_update.h"
#include "voice_compare.h"

namespace {

constexpr int32_t kSeconds = 8;
constexpr int32_t kRate = 44100;

class EmbeddedSongs : public MixStageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EmbeddedSongs, MixLikeTheReference) {
  const ResourceBytes resource = FindResourceBytes("XMMOD", GetParam());
  ASSERT_NE(resource.data, nullptr);
  const std::vector<uint8_t> bytes(resource.data, resource.data + resource.size);
  OwnedSong song = LoadOwned(bytes);
  ASSERT_NE(song, nullptr);
  ResetSequencerState(*song);
  // Frames per tick at the song's tempo (2.5 s / bpm); the exact tempo rule is
  // not what this test is about.
  const auto tickFrames =
      static_cast<int32_t>(std::lround(kRate * 2.5 / std::max<int16_t>(song->defaultBpm, 32)));

  std::vector<Voice> voices(VoiceTable, VoiceTable + VoiceCount);
  ReferenceReads reads;
  double loudest = 0.0;
  for (int32_t done = 0; done < kSeconds * kRate; done += tickFrames) {
    UpdateSong(song.get());
    std::copy(VoiceTable, VoiceTable + VoiceCount, voices.begin());
    std::vector<float> expected(2 * static_cast<size_t>(tickFrames), 0.0f);
    std::vector<float> actual = expected;
    ReferenceMixVoices(voices.data(), expected.data(), tickFrames, rampFrames, rampStep, &reads);
    MixVoices(actual.data(), tickFrames);
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(FloatBits(expected[i]), FloatBits(actual[i]))
          << GetParam() << " frame " << done + static_cast<int32_t>(i / 2);
      loudest = std::max(loudest, std::fabs(static_cast<double>(actual[i])));
    }
    for (int v = 0; v < VoiceCount; ++v) {
      ASSERT_TRUE(SameVoice(voices[v], VoiceTable[v])) << GetParam() << " voice " << v;
    }
  }
  EXPECT_EQ(reads.outsideReads, 0);
  EXPECT_GT(reads.framesRead, 0);
  EXPECT_GT(loudest, 1000.0);  // the tune is audible
}

INSTANTIATE_TEST_SUITE_P(Tunes, EmbeddedSongs,
                         ::testing::Values("MUSIC1", "MUSIC2", "MUSIC3", "MUSIC4", "MUSIC5"));

}  // namespace
