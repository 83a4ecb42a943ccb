// MixVoices against the plain frame-by-frame reference mixer, bit for bit, on
// random voice states and on a grid of extreme ones (largest steps, one-frame
// loops, positions at and beyond the ends of the data). The reference also
// checks that no frame is read from outside a sample's data block.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "mix_stage_test.h"
#include "mixer.h"
#include "reference_mixer.h"
#include "test_samples.h"
#include "voice_compare.h"
#include "voice_setup.h"

namespace {

using Rng = std::mt19937_64;

uint32_t Uniform(Rng& rng, uint32_t low, uint32_t high) {
  return std::uniform_int_distribution<uint32_t>(low, high)(rng);
}

uint64_t Uniform64(Rng& rng, uint64_t low, uint64_t high) {
  return std::uniform_int_distribution<uint64_t>(low, high)(rng);
}

bool Chance(Rng& rng, double probability) { return std::bernoulli_distribution(probability)(rng); }

std::unique_ptr<TestSample> RandomSample(Rng& rng) {
  const uint32_t length = Chance(rng, 0.3)   ? Uniform(rng, 1, 4)
                          : Chance(rng, 0.5) ? Uniform(rng, 5, 200)
                                             : Uniform(rng, 200, 3000);
  std::vector<int16_t> frames(length);
  for (int16_t& frame : frames) frame = static_cast<int16_t>(Uniform(rng, 0, 65535));
  const uint32_t pick = Uniform(rng, 0, 99);
  const uint8_t loopMode = pick < 30 ? LoopNone : pick < 65 ? LoopForward : LoopPingPong;
  const uint32_t loopStart = Chance(rng, 0.4) ? 0 : Uniform(rng, 0, length - 1);
  const uint32_t room = length - loopStart;
  const uint32_t loopLength = Chance(rng, 0.1)   ? 1
                              : Chance(rng, 0.2) ? room
                                                 : Uniform(rng, 1, room);
  return MakeTestSample(frames, loopMode, loopStart, loopLength);
}

uint64_t RandomStep(Rng& rng) {
  const uint32_t pick = Uniform(rng, 0, 99);
  if (pick < 65) return Uniform64(rng, StepOfFrames(0.2), StepOfFrames(4.0));
  if (pick < 72) return StepOfFrames(Uniform(rng, 1, 8));
  if (pick < 84) return Uniform64(rng, 0, StepOfFrames(64.0));
  if (pick < 87) return Uniform64(rng, StepOfFrames(64.0), HighestPitchStep());
  if (pick < 88) return HighestPitchStep();
  if (pick < 91) return 0;
  if (pick < 94) return Uniform(rng, 1, 255);
  return StepOfFrames(1.0) + Uniform(rng, 0, 600) - 300;
}

// Mostly inside the sample, often right at its loop boundaries, sometimes
// past the loop end or outside the data altogether.
void RandomPosition(Rng& rng, Voice& voice, const Sample& sample) {
  const int64_t loopStart = int64_t{sample.loopStart} << 32;
  const int64_t loopEnd = (int64_t{sample.loopStart} + sample.loopLength) << 32;
  const int64_t end = int64_t{sample.length} << 32;
  const int64_t nearby = Uniform64(rng, 0, uint64_t{3} << 32);
  const int64_t offset = nearby - (int64_t{3} << 31);
  int64_t position;
  switch (Uniform(rng, 0, 9)) {
    case 0:
      position = loopEnd + offset;
      break;
    case 1:
      position = loopStart + offset;
      break;
    case 2:
      position = loopEnd + Uniform(rng, 0, UINT32_MAX);  // on the loop end's frame
      break;
    case 3:
      position = static_cast<int64_t>(Uniform64(rng, 0, uint64_t(end) + (uint64_t{12} << 32)));
      break;
    case 4:  // from 50 frames before the data to 50 frames after the sample
      position = (int64_t{static_cast<int32_t>(Uniform(rng, 0, sample.length + 100)) - 50} << 32) |
                 Uniform(rng, 0, UINT32_MAX);
      break;
    default:
      position = static_cast<int64_t>(Uniform64(rng, 0, end > 0 ? uint64_t(end) - 1 : 0));
      break;
  }
  SetPosition(voice, static_cast<int32_t>(position >> 32), static_cast<uint32_t>(position));
}

void RandomVolumes(Rng& rng, Voice& voice) {
  voice.leftVolume = static_cast<int32_t>(Uniform(rng, 0, 255));
  voice.rightVolume = static_cast<int32_t>(Uniform(rng, 0, 255));
}

void RandomVoice(Rng& rng, Voice& voice, const std::vector<std::unique_ptr<TestSample>>& pool) {
  voice.finalVolume = static_cast<int32_t>(Uniform(rng, 0, 128));
  voice.finalPanning = static_cast<int32_t>(Uniform(rng, 0, 255));
  const uint32_t which = Uniform(rng, 0, static_cast<uint32_t>(pool.size()) + 2);
  if (which == pool.size()) {
    voice.sample = nullptr;
  } else if (which == pool.size() + 1) {
    voice.sample = &EmptySample;
  } else {
    voice.sample = &pool[which % pool.size()]->sample;
  }
  const uint32_t direction = Uniform(rng, 0, 19);
  voice.direction = direction < 13 ? DirectionForward : direction < 19 ? DirectionBackward : 0;
  SetStep(voice, RandomStep(rng));
  if (voice.sample != nullptr) RandomPosition(rng, voice, *voice.sample);
  RandomVolumes(rng, voice);
  voice.currentLeft =
      static_cast<int32_t>(Chance(rng, 0.5) ? Uniform(rng, 0, 255) * 256 : Uniform(rng, 0, 65280));
  voice.currentRight =
      static_cast<int32_t>(Chance(rng, 0.5) ? Uniform(rng, 0, 255) * 256 : Uniform(rng, 0, 65280));
  if (Chance(rng, 0.5)) {
    voice.rampFramesLeft = 0;
    voice.rampTargetLeft = voice.leftVolume;
    voice.rampTargetRight = voice.rightVolume;
    voice.rampStepLeft = 0.0f;
    voice.rampStepRight = 0.0f;
  } else {
    voice.rampFramesLeft = static_cast<int32_t>(Uniform(rng, 1, 128));
    voice.rampTargetLeft =
        Chance(rng, 0.7) ? voice.leftVolume : static_cast<int32_t>(Uniform(rng, 0, 255));
    voice.rampTargetRight = voice.rightVolume;
    voice.rampStepLeft =
        static_cast<float>(static_cast<int32_t>(Uniform(rng, 0, 510)) - 255) / 32640.0f;
    voice.rampStepRight =
        static_cast<float>(static_cast<int32_t>(Uniform(rng, 0, 510)) - 255) / 32640.0f;
  }
}

// A sequencer tick between two calls: new volumes, pitches and notes on some voices.
void RandomTick(Rng& rng, Voice* voices, const std::vector<std::unique_ptr<TestSample>>& pool) {
  for (int i = 0; i < VoiceCount; ++i) {
    Voice& voice = voices[i];
    if (Chance(rng, 0.3)) RandomVolumes(rng, voice);
    if (Chance(rng, 0.1)) SetStep(voice, RandomStep(rng));
    if (Chance(rng, 0.05)) {
      StartNote(voice, &pool[Uniform(rng, 0, static_cast<uint32_t>(pool.size()) - 1)]->sample,
                voice.leftVolume, voice.rightVolume, RandomStep(rng));
    }
  }
}

::testing::AssertionResult SameBits(const std::vector<float>& expected,
                                    const std::vector<float>& actual) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (FloatBits(expected[i]) != FloatBits(actual[i])) {
      return ::testing::AssertionFailure() << "frame " << i / 2 << (i % 2 ? " right" : " left")
                                           << ": expected " << expected[i] << ", got " << actual[i];
    }
  }
  return ::testing::AssertionSuccess();
}

class MixerAgainstReference : public MixStageTest {
 protected:
  // Mixes one call with both mixers, from VoiceTable and from `voices` (which
  // start equal), and checks buffers and all 256 voices are equal after it.
  void MixBoth(Voice* voices, int32_t frameCount, Rng& rng, const std::string& context) {
    const size_t floats = 2 * static_cast<size_t>(frameCount > 0 ? frameCount : 4);
    std::vector<float> buffer(floats);
    for (float& value : buffer) {
      value = static_cast<float>(static_cast<int32_t>(Uniform(rng, 0, 60000)) - 30000) / 3.0f;
    }
    MixBothInto(voices, buffer, frameCount, context);
  }

  // The same from a given buffer (whose size covers frameCount frames).
  void MixBothInto(Voice* voices, const std::vector<float>& buffer, int32_t frameCount,
                   const std::string& context) {
    std::vector<float> expected = buffer;
    std::vector<float> actual = buffer;
    ReferenceMixVoices(voices, expected.data(), frameCount, rampFrames, rampStep, &reads_);
    MixVoices(actual.data(), frameCount);
    ASSERT_TRUE(SameBits(expected, actual)) << context;
    for (int i = 0; i < VoiceCount; ++i) {
      ASSERT_TRUE(SameVoice(voices[i], VoiceTable[i])) << context << ", voice " << i;
    }
    ASSERT_EQ(reads_.outsideReads, 0) << context;
  }

  ReferenceReads reads_;
};

TEST_F(MixerAgainstReference, RandomVoiceStatesGiveTheSameBits) {
  Rng rng(20261213);
  for (int trial = 0; trial < 80; ++trial) {
    std::vector<std::unique_ptr<TestSample>> pool;
    for (int i = 0; i < 12; ++i) pool.push_back(RandomSample(rng));
    pool.push_back(MakeTestSample({}, LoopNone));
    for (int i = 0; i < VoiceCount; ++i) RandomVoice(rng, VoiceTable[i], pool);
    std::vector<Voice> voices(VoiceTable, VoiceTable + VoiceCount);
    for (int call = 0; call < 4; ++call) {
      const uint32_t pick = Uniform(rng, 0, 19);
      const int32_t frameCount = pick == 0   ? 0
                                 : pick == 1 ? -static_cast<int32_t>(Uniform(rng, 1, 100))
                                             : static_cast<int32_t>(Uniform(rng, 1, 600));
      const std::string context =
          "trial " + std::to_string(trial) + ", call " + std::to_string(call);
      ASSERT_NO_FATAL_FAILURE(MixBoth(voices.data(), frameCount, rng, context));
      RandomTick(rng, voices.data(), pool);
      std::copy(voices.begin(), voices.end(), VoiceTable);
    }
  }
  EXPECT_GT(reads_.framesRead, 2'500'000);
}

struct Geometry {
  uint32_t length;
  uint8_t loopMode;
  uint32_t loopStart;
  uint32_t loopLength;
};

// Every combination of loop shape, extreme step, direction and extreme
// position, 64 voices at a time, over a few short calls.
TEST_F(MixerAgainstReference, ExtremeStepsAndPositionsStayInsideTheData) {
  const Geometry geometries[] = {
      {1, LoopForward, 0, 1},   {1, LoopPingPong, 0, 1},   {1, LoopNone, 0, 0},
      {2, LoopForward, 1, 1},   {3, LoopPingPong, 0, 3},   {5, LoopPingPong, 4, 1},
      {50, LoopForward, 0, 50}, {50, LoopPingPong, 10, 2}, {50, LoopNone, 0, 0},
  };
  const uint64_t highest = HighestPitchStep();
  const uint64_t steps[] = {
      highest, highest / 2 + 1,       StepOfFrames(7.999),   StepOfFrames(8.0),        0, 1, 255,
      256,     StepOfFrames(1.0) - 1, StepOfFrames(1.0) + 1, StepOfFrames(3.0) + 12345};
  Rng rng(7);
  std::vector<std::unique_ptr<TestSample>> samples;
  std::vector<Voice> combos;
  for (const Geometry& g : geometries) {
    std::vector<int16_t> frames(g.length);
    for (int16_t& frame : frames) frame = static_cast<int16_t>(Uniform(rng, 0, 65535));
    samples.push_back(MakeTestSample(frames, g.loopMode, g.loopStart, g.loopLength));
    const Sample& sample = samples.back()->sample;
    const int32_t loopStart = static_cast<int32_t>(sample.loopStart);
    const int32_t loopEnd = static_cast<int32_t>(sample.loopStart + sample.loopLength);
    const int32_t length = static_cast<int32_t>(sample.length);
    const std::pair<int32_t, uint32_t> positions[] = {{0, 0},
                                                      {0, 1},
                                                      {loopEnd - 1, UINT32_MAX},
                                                      {loopEnd, 0},
                                                      {loopEnd, 1},
                                                      {loopEnd, UINT32_MAX},
                                                      {length + 6, UINT32_MAX},
                                                      {length + 7, 0},
                                                      {loopStart, 0},
                                                      {loopStart - 1, UINT32_MAX},
                                                      {-1, UINT32_MAX},
                                                      {-3, 5},
                                                      {length + 30, 0}};
    for (uint64_t step : steps) {
      for (int32_t direction : {DirectionForward, DirectionBackward}) {
        for (const auto& [frame, fraction] : positions) {
          Voice voice{};
          StartNote(voice, &sample, 255, 100, step);
          if (Chance(rng, 0.5)) SetSteadyVolumes(voice, 255, 100);
          SetPosition(voice, frame, fraction);
          voice.direction = direction;
          combos.push_back(voice);
        }
      }
    }
  }
  for (size_t first = 0; first < combos.size(); first += MixedVoiceCount) {
    ResetVoiceTable();
    for (size_t i = first; i < combos.size() && i < first + MixedVoiceCount; ++i) {
      VoiceTable[i - first] = combos[i];
      VoiceTable[i - first].index = static_cast<int32_t>(i - first);
    }
    std::vector<Voice> voices(VoiceTable, VoiceTable + VoiceCount);
    for (int32_t frameCount : {7, 1, 12}) {
      ASSERT_NO_FATAL_FAILURE(
          MixBoth(voices.data(), frameCount, rng, "combination " + std::to_string(first)));
    }
  }
}

// Voices at volume 0 with no ramp add only +0.0 and -0.0, which the mixer
// skips; the reference mixes them. Samples of negative values make the
// products -0.0; the buffers are zeroed as RenderBlock leaves them, or hold
// +0.0 among other values. Some voices fade to silence within a call, some
// are silent on one side only, and audible voices sit between silent ones.
TEST_F(MixerAgainstReference, SilentVoicesLeaveTheBufferAsMixingThemWould) {
  Rng rng(5);
  std::vector<std::unique_ptr<TestSample>> samples;
  for (uint8_t loopMode : {LoopForward, LoopPingPong, LoopNone}) {
    std::vector<int16_t> frames(Uniform(rng, 20, 400));
    for (int16_t& frame : frames) frame = static_cast<int16_t>(-1 - Uniform(rng, 0, 3000));
    frames[frames.size() / 2] = 0;
    const auto length = static_cast<uint32_t>(frames.size());
    samples.push_back(MakeTestSample(frames, loopMode, length / 4, length - length / 4));
  }
  for (int trial = 0; trial < 40; ++trial) {
    ResetVoiceTable();
    for (int i = 0; i < MixedVoiceCount; ++i) {
      Voice& voice = VoiceTable[i];
      const Sample* sample = &samples[Uniform(rng, 0, 2)]->sample;
      StartNote(voice, sample, 0, 0, Uniform64(rng, StepOfFrames(0.1), StepOfFrames(3.0)));
      if (Chance(rng, 0.5)) voice.direction = DirectionBackward;
      SetPosition(voice, static_cast<int32_t>(Uniform(rng, 0, sample->length - 1)),
                  Uniform(rng, 0, UINT32_MAX));
      switch (Uniform(rng, 0, 5)) {
        case 0:  // fading out: silent from a frame inside the first call on
          voice.currentLeft = static_cast<int32_t>(Uniform(rng, 1, 255)) * 256;
          voice.currentRight = static_cast<int32_t>(Uniform(rng, 0, 255)) * 256;
          break;
        case 1:  // silent on one side only
          SetSteadyVolumes(voice, 0, static_cast<int32_t>(Uniform(rng, 1, 255)));
          break;
        case 2:  // audible
          SetSteadyVolumes(voice, static_cast<int32_t>(Uniform(rng, 1, 255)),
                           static_cast<int32_t>(Uniform(rng, 1, 255)));
          break;
        default:  // silent
          SetSteadyVolumes(voice, 0, 0);
          break;
      }
    }
    std::vector<Voice> voices(VoiceTable, VoiceTable + VoiceCount);
    for (int call = 0; call < 3; ++call) {
      const auto frameCount = static_cast<int32_t>(Uniform(rng, 1, 300));
      std::vector<float> buffer(2 * static_cast<size_t>(frameCount), 0.0f);
      if (trial % 2) {
        for (float& value : buffer) {
          if (Chance(rng, 0.5)) value = static_cast<float>(Uniform(rng, 0, 2000)) - 1000.0f;
        }
      }
      ASSERT_NO_FATAL_FAILURE(
          MixBothInto(voices.data(), buffer, frameCount,
                      "trial " + std::to_string(trial) + ", call " + std::to_string(call)));
    }
  }
}

// Steady voices going round short forward loops (1 to 300 frames, at the end
// or in the middle of a 1024-frame sample) hundreds of times a call, audible
// or silent, over calls of up to 20000 frames: the mixer takes such rounds all
// at once where it can. Steps that land exactly on the loop end, or just
// beside it, and loop ends whose frame is not the loop start's (the loader
// never makes those) must give the same bits as going round one loop at a
// time.
TEST_F(MixerAgainstReference, ShortLoopsGoneRoundManyTimesGiveTheSameBits) {
  Rng rng(183);
  std::vector<std::unique_ptr<TestSample>> samples;
  for (uint32_t loopLength : {1u, 2u, 3u, 4u, 7u, 16u, 64u, 300u}) {
    for (bool atEnd : {true, false}) {
      std::vector<int16_t> frames(1024);
      for (int16_t& frame : frames) frame = static_cast<int16_t>(Uniform(rng, 0, 65535));
      const uint32_t loopStart = atEnd ? 1024 - loopLength : Uniform(rng, 0, 1024 - loopLength);
      samples.push_back(MakeTestSample(frames, LoopForward, loopStart, loopLength));
      if (!atEnd && Chance(rng, 0.5)) {
        // The frame after the loop left as the sample has it.
        TestSample& made = *samples.back();
        made.data[loopStart + loopLength] = static_cast<int16_t>(frames[loopStart] + 1);
      }
    }
  }
  for (int trial = 0; trial < 24; ++trial) {
    ResetVoiceTable();
    for (int i = 0; i < MixedVoiceCount; ++i) {
      Voice& voice = VoiceTable[i];
      const Sample& sample =
          samples[Uniform(rng, 0, static_cast<uint32_t>(samples.size()) - 1)]->sample;
      const double loop = sample.loopLength;
      uint64_t step;
      switch (Uniform(rng, 0, 5)) {
        case 0:  // a whole number of frames per round: exactly on the loop end
          step = StepOfFrames(loop / Uniform(rng, 1, 16));
          break;
        case 1:  // just beside that
          step = StepOfFrames(loop / Uniform(rng, 1, 16)) + Uniform(rng, 0, 2000) - 1000;
          break;
        case 2:  // longer than the loop
          step = StepOfFrames(loop) + Uniform(rng, 0, 3);
          break;
        default:
          step = Uniform64(rng, StepOfFrames(0.05), StepOfFrames(std::min(loop, 8.0)));
          break;
      }
      const uint32_t volume = Uniform(rng, 0, 3);
      StartNote(voice, &sample, 0, 0, step);
      if (volume == 0) {
        SetSteadyVolumes(voice, 0, 0);
      } else {
        SetSteadyVolumes(voice, static_cast<int32_t>(Uniform(rng, 0, 255)),
                         static_cast<int32_t>(Uniform(rng, 1, 255)));
      }
      // In the loop, on its start, or before it.
      const uint32_t where = Uniform(rng, 0, 2);
      const uint32_t frame = where == 0 ? sample.loopStart + Uniform(rng, 0, sample.loopLength - 1)
                             : where == 1 ? sample.loopStart
                                          : Uniform(rng, 0, sample.loopStart);
      SetPosition(voice, static_cast<int32_t>(frame), where == 1 ? 0 : Uniform(rng, 0, UINT32_MAX));
    }
    std::vector<Voice> voices(VoiceTable, VoiceTable + VoiceCount);
    for (int call = 0; call < 4; ++call) {
      const int32_t frameCount =
          call == 3 && trial % 4 == 0 ? 20000 : static_cast<int32_t>(Uniform(rng, 1, 2000));
      ASSERT_NO_FATAL_FAILURE(
          MixBoth(voices.data(), frameCount, rng,
                  "trial " + std::to_string(trial) + ", call " + std::to_string(call)));
    }
  }
}

}  // namespace
