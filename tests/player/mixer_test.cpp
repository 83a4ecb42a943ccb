// MixVoices against hand-worked expected buffers and voice states.
#include "mixer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "mix_stage_test.h"
#include "test_samples.h"
#include "voice_compare.h"
#include "voice_setup.h"

namespace {

constexpr uint64_t kOneFrame = StepOfFrames(1.0);

class MixVoicesTest : public MixStageTest {
 protected:
  // Mixes frameCount frames into a zeroed buffer and gives back its left values.
  static std::vector<float> MixLeft(int32_t frameCount) {
    std::vector<float> span(2 * static_cast<size_t>(frameCount), 0.0f);
    MixVoices(span.data(), frameCount);
    std::vector<float> left(static_cast<size_t>(frameCount));
    for (int32_t i = 0; i < frameCount; ++i) left[i] = span[2 * i];
    return left;
  }
};

// A looping sample of one value, long enough that the tests' ramps meet no
// loop boundary (each segment starts its ramp gain again from currentLeft,
// rounded to float32).
std::unique_ptr<TestSample> ConstantLoop(int16_t value, uint32_t length = 1024) {
  return MakeTestSample(std::vector<int16_t>(length, value), LoopForward, 0, length);
}

TEST_F(MixVoicesTest, FrameCountOfZeroOrLessChangesNeitherBufferNorVoices) {
  auto sample = ConstantLoop(1000);
  StartNote(VoiceTable[0], &sample->sample, 200, 100, kOneFrame);
  StartNote(VoiceTable[5], &sample->sample, 30, 40, StepOfFrames(2.5));
  const Voice before0 = VoiceTable[0];
  const Voice before5 = VoiceTable[5];
  for (int32_t frameCount : {0, -1, INT32_MIN}) {
    std::vector<float> span(16, 7.25f);
    MixVoices(span.data(), frameCount);
    EXPECT_EQ(span, std::vector<float>(16, 7.25f)) << frameCount;
    EXPECT_TRUE(SameVoice(before0, VoiceTable[0])) << frameCount;
    EXPECT_TRUE(SameVoice(before5, VoiceTable[5])) << frameCount;
  }
  MixVoices(nullptr, 10);
  EXPECT_TRUE(SameVoice(before0, VoiceTable[0]));
}

TEST_F(MixVoicesTest, VoicesAbove63AreNeverMixed) {
  auto sample = ConstantLoop(12000);
  for (int i = MixedVoiceCount; i < VoiceCount; ++i) {
    StartNote(VoiceTable[i], &sample->sample, 255, 255, kOneFrame);
    SetStep(VoiceTable[i], StepOfFrames(1.5));
  }
  const std::vector<Voice> before(VoiceTable + MixedVoiceCount, VoiceTable + VoiceCount);
  std::vector<float> span(2 * 100, 0.0f);
  MixVoices(span.data(), 100);
  EXPECT_EQ(span, std::vector<float>(2 * 100, 0.0f));
  for (int i = MixedVoiceCount; i < VoiceCount; ++i) {
    ASSERT_TRUE(SameVoice(before[i - MixedVoiceCount], VoiceTable[i])) << "voice " << i;
  }
}

// A note on an idle voice at left 255, right 0 fades in: gain 0 at the first
// frame, then exactly 1/128 more per frame, 1.0 from frame 128 on.
TEST_F(MixVoicesTest, NoteFadesInByExactly1Over128PerFrame) {
  auto sample = ConstantLoop(16384);
  StartNote(VoiceTable[0], &sample->sample, 255, 0, kOneFrame);
  std::vector<float> span(2 * 300, 0.0f);
  MixVoices(span.data(), 300);
  for (int k = 0; k < 300; ++k) {
    ASSERT_EQ(span[2 * k], k < 128 ? 128.0f * k : 16384.0f) << "frame " << k;
    ASSERT_EQ(FloatBits(span[2 * k + 1]), 0u) << "frame " << k;
  }
  const Voice& voice = VoiceTable[0];
  EXPECT_EQ(voice.currentLeft, 65280);
  EXPECT_EQ(voice.currentRight, 0);
  EXPECT_EQ(voice.rampFramesLeft, 0);
  EXPECT_EQ(voice.rampStepLeft, 0.0f);
  EXPECT_EQ(voice.rampTargetLeft, 255);
}

TEST_F(MixVoicesTest, RampStepIsRoundedToFloatAndCurrentGainIsExactAfter128Frames) {
  auto sample = ConstantLoop(16384);
  StartNote(VoiceTable[0], &sample->sample, 255, 77, kOneFrame);
  std::vector<float> span(2 * 1, 0.0f);
  MixVoices(span.data(), 1);
  // 255 * (1/255) * (1/128) rounds to 1/128 exactly; 77 * (1/255) * (1/128)
  // is rounded to float32 once.
  EXPECT_EQ(VoiceTable[0].rampStepLeft, 0.0078125f);
  EXPECT_EQ(VoiceTable[0].rampStepRight,
            static_cast<float>(77.0 * static_cast<double>(1.0f / 255.0f) * 0.0078125));
  EXPECT_EQ(VoiceTable[0].rampFramesLeft, 127);
  EXPECT_EQ(VoiceTable[0].currentLeft, 510);  // 1/128 of 65280
  std::vector<float> rest(2 * 127, 0.0f);
  MixVoices(rest.data(), 127);
  EXPECT_EQ(VoiceTable[0].currentLeft, 65280);
  EXPECT_EQ(VoiceTable[0].currentRight, 77 * 256);
  EXPECT_EQ(VoiceTable[0].rampFramesLeft, 0);
}

// A new note on a playing channel: the old voice falls to 0 over 128 frames
// while the partner voice rises from 0 over the same frames.
TEST_F(MixVoicesTest, OldAndNewVoiceCrossFadeOverTheSameFrames) {
  auto oldSample = ConstantLoop(16384);
  auto newSample = ConstantLoop(8192);
  Voice& old = VoiceTable[0];
  StartNote(old, &oldSample->sample, 255, 0, kOneFrame);
  SetSteadyVolumes(old, 255, 0);
  SetPosition(old, 17, 0);
  // What a note start does to a sounding voice: copy it to the partner voice,
  // silence the old one, start the note on the copy.
  Voice& partner = VoiceTable[32];
  partner = old;
  partner.index = 32;
  old.finalVolume = 0;
  old.leftVolume = 0;
  old.rightVolume = 0;
  StartNote(partner, &newSample->sample, 255, 0, kOneFrame);

  const std::vector<float> left = MixLeft(200);
  for (int k = 0; k < 200; ++k) {
    ASSERT_EQ(left[k], k <= 128 ? 16384.0f - 64.0f * k : 8192.0f) << "frame " << k;
  }
  EXPECT_EQ(old.sample, &oldSample->sample);  // still running, silent
  EXPECT_EQ(old.currentLeft, 0);
  EXPECT_EQ(partner.currentLeft, 65280);
}

// A ramp that a call does not finish goes on in the next call with the same
// steps and ends on the same frame. Each call starts from the gain kept in
// currentLeft (rounded to float32), so the frames may differ from one long call
// in the last bits only.
TEST_F(MixVoicesTest, RampGoesOnAcrossCalls) {
  auto sample = ConstantLoop(16384);
  StartNote(VoiceTable[0], &sample->sample, 255, 0, kOneFrame);
  std::vector<float> span(2 * 180, 0.0f);
  MixVoices(span.data(), 50);
  EXPECT_EQ(VoiceTable[0].rampFramesLeft, 78);
  EXPECT_EQ(VoiceTable[0].rampStepLeft, 0.0078125f);
  EXPECT_EQ(VoiceTable[0].currentLeft, 25500);
  MixVoices(span.data() + 2 * 50, 30);
  EXPECT_EQ(VoiceTable[0].rampFramesLeft, 48);
  EXPECT_EQ(VoiceTable[0].rampStepLeft, 0.0078125f);
  MixVoices(span.data() + 2 * 80, 100);
  for (int k = 0; k < 180; ++k) {
    if (k < 50 || k >= 128) {
      ASSERT_EQ(span[2 * k], k < 128 ? 128.0f * k : 16384.0f) << "frame " << k;
    } else {
      ASSERT_NEAR(span[2 * k], 128.0f * k, 0.01f) << "frame " << k;
    }
  }
  EXPECT_EQ(VoiceTable[0].currentLeft, 65280);
}

// A volume change during a ramp plans a new ramp from the gain reached.
TEST_F(MixVoicesTest, VolumeChangeDuringRampStartsNewRampFromPresentGain) {
  auto sample = ConstantLoop(16384);
  Voice& voice = VoiceTable[0];
  StartNote(voice, &sample->sample, 255, 0, kOneFrame);
  std::vector<float> first(2 * 64, 0.0f);
  MixVoices(first.data(), 64);
  ASSERT_EQ(voice.currentLeft, 32640);  // half way
  voice.leftVolume = 0;
  std::vector<float> left = MixLeft(1);
  EXPECT_EQ(left[0], 8192.0f);  // gain 0.5 on the first frame of the new ramp
  EXPECT_EQ(voice.rampTargetLeft, 0);
  EXPECT_EQ(voice.rampFramesLeft, 127);
  // (0 - 127 whole steps) * (1/255) * (1/128), rounded to float32.
  EXPECT_EQ(voice.rampStepLeft,
            static_cast<float>(-127.0 * static_cast<double>(1.0f / 255.0f) * 0.0078125));
  const std::vector<float> rest = MixLeft(199);
  left.insert(left.end(), rest.begin(), rest.end());
  for (int k = 1; k < 128; ++k) ASSERT_LT(left[k], left[k - 1]) << "frame " << k;
  EXPECT_GT(left[127], 0.0f);
  for (int k = 128; k < 200; ++k) ASSERT_EQ(left[k], 0.0f) << "frame " << k;
  EXPECT_EQ(voice.currentLeft, 0);
  EXPECT_EQ(voice.rampFramesLeft, 0);
  EXPECT_EQ(voice.rampStepLeft, 0.0f);
}

// A target that equals the whole volume steps already reached plans no ramp:
// the running one is over and the gains are those of the target.
TEST_F(MixVoicesTest, TargetAtPresentWholeStepEndsRunningRamp) {
  auto sample = ConstantLoop(16384);
  Voice& voice = VoiceTable[0];
  StartNote(voice, &sample->sample, 255, 0, kOneFrame);
  std::vector<float> first(2 * 64, 0.0f);
  MixVoices(first.data(), 64);
  ASSERT_EQ(voice.currentLeft, 32640);  // 127.5 volume steps
  voice.leftVolume = 127;
  // Over two calls: a ramp left running would take the gain back to 127.5
  // steps in the second one.
  std::vector<float> left = MixLeft(100);
  const std::vector<float> more = MixLeft(100);
  left.insert(left.end(), more.begin(), more.end());
  const float gain = static_cast<float>(127.0 * static_cast<double>(1.0f / 255.0f));
  EXPECT_EQ(left, std::vector<float>(200, static_cast<float>(16384.0 * gain)));
  EXPECT_EQ(voice.rampFramesLeft, 0);
  EXPECT_EQ(voice.currentLeft, 127 * 256);
}

TEST_F(MixVoicesTest, SampleWithoutLoopEndsAfterExactlyItsLength) {
  std::vector<int16_t> frames(1000);
  for (int i = 0; i < 1000; ++i) frames[i] = static_cast<int16_t>(i + 1);
  auto sample = MakeTestSample(frames, LoopNone);
  for (int32_t firstCall : {1200, 999, 1000, 1}) {
    ResetVoiceTable();
    StartNote(VoiceTable[3], &sample->sample, 255, 255, kOneFrame);
    SetSteadyVolumes(VoiceTable[3], 255, 255);
    std::vector<float> span(2 * 1200, 0.0f);
    MixVoices(span.data(), firstCall);
    MixVoices(span.data() + 2 * firstCall, 1200 - firstCall);
    for (int k = 0; k < 1200; ++k) {
      const float expected = k < 1000 ? static_cast<float>(k + 1) : 0.0f;
      ASSERT_EQ(span[2 * k], expected) << "frame " << k << " first call " << firstCall;
      ASSERT_EQ(span[2 * k + 1], expected) << "frame " << k << " first call " << firstCall;
    }
    EXPECT_EQ(VoiceTable[3].sample, nullptr);
    EXPECT_EQ(VoiceTable[3].positionInt, 0);
    EXPECT_EQ(VoiceTable[3].positionFrac, 0u);
  }
}

TEST_F(MixVoicesTest, SampleWithoutFramesStopsTheVoiceWithoutMixing) {
  auto empty = MakeTestSample({}, LoopNone);
  for (const Sample* sample : {&empty->sample, &EmptySample}) {
    ResetVoiceTable();
    StartNote(VoiceTable[0], sample, 255, 255, kOneFrame);
    SetSteadyVolumes(VoiceTable[0], 255, 255);
    SetPosition(VoiceTable[0], 12, 0x80000000u);
    std::vector<float> span(2 * 10, 1.5f);
    MixVoices(span.data(), 10);
    EXPECT_EQ(span, std::vector<float>(2 * 10, 1.5f));
    EXPECT_EQ(VoiceTable[0].sample, nullptr);
    EXPECT_EQ(VoiceTable[0].positionInt, 0);
    EXPECT_EQ(VoiceTable[0].positionFrac, 0u);
  }
}

struct LoopCase {
  const char* name;
  uint8_t loopMode;
  uint32_t length, loopStart, loopLength;
  int32_t startFrame;
  uint32_t startFraction;
  int32_t direction;
  uint64_t step;
  std::vector<float> expected;  // the first frames mixed (frame value = its index)
};

class LoopTest : public MixVoicesTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, MixesTheExpectedFrames) {
  const LoopCase& c = GetParam();
  auto sample = MakeTestSample(RampFrames(c.length), c.loopMode, c.loopStart, c.loopLength);
  Voice& voice = VoiceTable[7];
  StartNote(voice, &sample->sample, 255, 0, c.step);
  SetSteadyVolumes(voice, 255, 0);
  SetPosition(voice, c.startFrame, c.startFraction);
  voice.direction = c.direction;
  const auto count = static_cast<int32_t>(c.expected.size());
  EXPECT_EQ(MixLeft(count), c.expected);
}

std::vector<float> Repeat(std::vector<float> pattern, int times) {
  std::vector<float> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), pattern.begin(), pattern.end());
  return all;
}

std::vector<float> Count(float from, float to) {  // from, from + 1, ..., to
  std::vector<float> values;
  for (float v = from; v <= to; v += 1.0f) values.push_back(v);
  return values;
}

std::vector<float> Join(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LoopTest,
    ::testing::Values(
        // Forward loop 100..149: step 1.0 runs 100..149 and then 100 again.
        LoopCase{"ForwardStep1", LoopForward, 150, 100, 50, 100, 0, DirectionForward,
                 StepOfFrames(1.0), Repeat(Count(100, 149), 3)},
        // Step 0.5: between 149 and 150 the value heads for the guard frame, a copy of 100.
        LoopCase{"ForwardStepHalf",
                 LoopForward,
                 150,
                 100,
                 50,
                 148,
                 0,
                 DirectionForward,
                 StepOfFrames(0.5),
                 {148, 148.5f, 149, 124.5f, 100, 100.5f, 101}},
        // Step 120: 100 + 120 = 220, then 170, then 120 at one boundary.
        LoopCase{"ForwardStep120",
                 LoopForward,
                 150,
                 100,
                 50,
                 100,
                 0,
                 DirectionForward,
                 StepOfFrames(120.0),
                 {100, 120, 140, 110, 130, 100, 120}},
        // From the start of the sample into the loop.
        LoopCase{"ForwardFromZero", LoopForward, 150, 100, 50, 0, 0, DirectionForward,
                 StepOfFrames(1.0), Join({Count(0, 149), Count(100, 149)})},
        // A forward voice on its loop end's frame with a fraction wraps before
        // mixing anything: 150.5 goes on at 100.5.
        LoopCase{"ForwardAtLoopEndWithFraction",
                 LoopForward,
                 150,
                 100,
                 50,
                 150,
                 0x80000000u,
                 DirectionForward,
                 StepOfFrames(1.0),
                 {100.5f, 101.5f, 102.5f}},
        // Past the loop end, the voice plays on to the sample's end and then wraps.
        LoopCase{"ForwardPastLoopEnd", LoopForward, 200, 100, 50, 160, 0, DirectionForward,
                 StepOfFrames(1.0), Join({Count(160, 199), Count(100, 149), Count(100, 101)})},
        // Ping-pong from loop start 0: the voice turns on frame 0 itself and never
        // reads before the data.
        LoopCase{"PingPongTurnsAtDataStart",
                 LoopPingPong,
                 10,
                 0,
                 10,
                 5,
                 0,
                 DirectionBackward,
                 StepOfFrames(1.0),
                 {5, 4, 3, 2, 1, 0, 1, 2, 3}},
        // Without a loop the voice stops at the end; the rest of the stretch gets nothing.
        LoopCase{"NoLoopHighStep",
                 LoopNone,
                 100,
                 0,
                 0,
                 0,
                 0,
                 DirectionForward,
                 StepOfFrames(30.0),
                 {0, 30, 60, 90, 0, 0}}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

struct ReflectionCase {
  const char* name;
  uint32_t loopStart, loopLength;
  int32_t startFrame;
  uint32_t startFraction;
  int32_t direction;
  uint64_t step;
  int32_t frames;
  int32_t endFrame;
  uint32_t endFraction;
  int32_t endDirection;
};

class ReflectionTest : public MixVoicesTest,
                       public ::testing::WithParamInterface<ReflectionCase> {};

TEST_P(ReflectionTest, LandsOneRawUnitInsideTheMirrorImage) {
  const ReflectionCase& c = GetParam();
  auto sample = MakeTestSample(RampFrames(c.loopStart + c.loopLength), LoopPingPong, c.loopStart,
                               c.loopLength);
  Voice& voice = VoiceTable[1];
  StartNote(voice, &sample->sample, 100, 100, c.step);
  SetPosition(voice, c.startFrame, c.startFraction);
  voice.direction = c.direction;
  MixLeft(c.frames);
  EXPECT_EQ(voice.positionInt, c.endFrame);
  EXPECT_EQ(voice.positionFrac, c.endFraction);
  EXPECT_EQ(voice.direction, c.endDirection);
}

INSTANTIATE_TEST_SUITE_P(
    PingPong, ReflectionTest,
    ::testing::Values(
        // Forward to E + 0.75 continues backward from E - 0.75 - 2^-32.
        ReflectionCase{"ForwardAtEnd", 100, 50, 149, 0xC0000000u, DirectionForward,
                       StepOfFrames(1.0), 1, 149, 0x3FFFFFFFu, DirectionBackward},
        // Backward to S - 0.75 continues forward from S + 0.75 - 2^-32.
        ReflectionCase{"BackwardAtStart", 100, 50, 100, 0x40000000u, DirectionBackward,
                       StepOfFrames(1.0), 1, 100, 0xBFFFFFFFu, DirectionForward},
        // Direction 0 counts as backward.
        ReflectionCase{"DirectionZeroIsBackward", 100, 50, 100, 0x40000000u, 0, StepOfFrames(1.0),
                       1, 100, 0xBFFFFFFFu, DirectionForward},
        // A step longer than the loop: 105 + 27 = 132 mirrors at 110 (to 88),
        // at 100 (to 112) and at 110 again (to 108 - 2^-32).
        ReflectionCase{"ThreeMirrorsForward", 100, 10, 105, 0, DirectionForward, StepOfFrames(27.0),
                       1, 107, 0xFFFFFFFFu, DirectionBackward},
        // 105 - 27 = 78 mirrors at 100 (to 122), at 110 (to 98), at 100 (to 102 - 2^-32).
        ReflectionCase{"ThreeMirrorsBackward", 100, 10, 105, 0, DirectionBackward,
                       StepOfFrames(27.0), 1, 101, 0xFFFFFFFFu, DirectionForward},
        // Landing exactly on the loop start turns there (from loop start 0 the
        // mirror image one raw unit below would lie before the data).
        ReflectionCase{"ExactlyOnStart", 0, 10, 3, 0, DirectionBackward, StepOfFrames(1.0), 3, 0, 0,
                       DirectionForward}),
    [](const ::testing::TestParamInfo<ReflectionCase>& info) {
      return std::string(info.param.name);
    });

// The frame estimate can leave a forward position a little short of the loop
// end. It then starts the loop again at loopStart with its fraction, instead of
// taking loopLength off again and again (for a loop from frame 0, about 2^31
// times here).
TEST_F(MixVoicesTest, ForwardPositionLeftShortOfLoopEndGoesToLoopStart) {
  auto sample = MakeTestSample({1000, 2000}, LoopForward, 0, 2);
  Voice& voice = VoiceTable[0];
  StartNote(voice, &sample->sample, 255, 255, kOneFrame);
  // 2 frames - (1 - 255 raw units) = 1 frame + 255 raw units to the loop end;
  // at reduced precision that is one step of 1.0, which ends 256 units short.
  SetPosition(voice, 0, 0xFFFFFF01u);
  MixLeft(1);
  EXPECT_EQ(voice.positionInt, 0);
  EXPECT_EQ(voice.positionFrac, 0xFFFFFF00u);
}

// In a one-frame loop, a fraction within 256 raw units of the loop end would
// give a segment of no frames again and again; the voice starts the loop at
// loopStart exactly instead.
TEST_F(MixVoicesTest, OneFrameLoopWithFractionAtItsEndDoesNotSpin) {
  auto sample = MakeTestSample({500}, LoopForward, 0, 1);
  Voice& voice = VoiceTable[0];
  StartNote(voice, &sample->sample, 255, 255, kOneFrame);
  SetSteadyVolumes(voice, 255, 255);
  SetPosition(voice, 0, 0xFFFFFFF0u);
  EXPECT_EQ(MixLeft(4), std::vector<float>(4, 500.0f));
  EXPECT_EQ(voice.positionInt, 0);
  EXPECT_EQ(voice.positionFrac, 0u);
}

// Positions far outside the data (no frame can be read there) go straight to
// the boundary: a looping voice comes back inside its loop, any other stops.
TEST_F(MixVoicesTest, PositionFarOutsideTheDataReturnsIntoTheLoopOrStops) {
  auto forward = MakeTestSample(RampFrames(40), LoopForward, 10, 3);
  auto pingPong = MakeTestSample(RampFrames(40), LoopPingPong, 0, 1);
  auto none = MakeTestSample(RampFrames(40), LoopNone);
  for (const TestSample* sample : {forward.get(), pingPong.get(), none.get()}) {
    for (int32_t frame : {INT32_MIN, -1000, -2, 48, 1000, INT32_MAX}) {
      for (int32_t direction : {DirectionForward, DirectionBackward}) {
        for (uint64_t step : {kOneFrame, HighestPitchStep()}) {
          ResetVoiceTable();
          Voice& voice = VoiceTable[0];
          StartNote(voice, &sample->sample, 255, 255, step);
          SetPosition(voice, frame, 0x12345678u);
          voice.direction = direction;
          MixLeft(10);
          const Sample& s = sample->sample;
          if (s.loopMode == LoopNone) {
            EXPECT_EQ(voice.sample, nullptr) << frame;
          } else {
            ASSERT_EQ(voice.sample, &s);
            EXPECT_GE(voice.positionInt, static_cast<int32_t>(s.loopStart)) << frame;
            EXPECT_LT(voice.positionInt, static_cast<int32_t>(s.loopStart + s.loopLength)) << frame;
          }
        }
      }
    }
  }
}

// A loop longer than 2^24 frames at a high pitch: the boundary is still found
// within the stretch, and the voice wraps instead of running off the data.
TEST_F(MixVoicesTest, LoopLongerThan2To24FramesStillWraps) {
  const uint32_t length = (1u << 24) + 100;
  auto sample = MakeTestSample(std::vector<int16_t>(length, 1), LoopForward, 0, length);
  Voice& voice = VoiceTable[0];
  StartNote(voice, &sample->sample, 255, 255, StepOfFrames(48000.0));
  SetSteadyVolumes(voice, 255, 255);
  const std::vector<float> left = MixLeft(884);
  EXPECT_EQ(left, std::vector<float>(884, 1.0f));
  EXPECT_GE(voice.positionInt, 0);
  EXPECT_LT(static_cast<uint32_t>(voice.positionInt), length);
}

}  // namespace
