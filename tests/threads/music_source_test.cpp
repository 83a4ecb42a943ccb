// The music source seam: the output pulls a source's blocks into the same
// ring, through the same first fill and output thread as a song's, and the
// front end owns the source it plays. Driven through a test device whose
// play count the test sets, with a source that numbers its frames.
#include "music_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "front_end.h"
#include "output.h"
#include "test_sound_device.h"

namespace {

constexpr int32_t BlockFrames = 884;
constexpr int32_t RingFrames = 88400;
constexpr uint64_t BlockBytes = BlockFrames * 4;

// Frame n holds (n mod 32768, -(n / 32768)): every frame of the source's
// sound is told apart from every other in the first minutes.
int16_t LeftOf(int64_t n) { return static_cast<int16_t>(n % 32768); }
int16_t RightOf(int64_t n) { return static_cast<int16_t>(-(n / 32768)); }

// Records the frame count of each call. Written by whichever thread renders;
// read after the device's AwaitRefill or after the stop, both of which order
// the reads after the writes.
class NumberingSource final : public MusicSource {
 public:
  explicit NumberingSource(std::atomic<bool>* destroyed = nullptr) : destroyed_(destroyed) {}
  ~NumberingSource() override {
    if (destroyed_ != nullptr) destroyed_->store(true);
  }
  void RenderFrames(int16_t* frames, int32_t frameCount) override {
    calls.push_back(frameCount);
    for (int32_t i = 0; i < frameCount; ++i, ++next) {
      frames[2 * i] = LeftOf(next);
      frames[2 * i + 1] = RightOf(next);
    }
  }
  std::vector<int32_t> calls;
  int64_t next = 0;  // the number of the next frame

 private:
  std::atomic<bool>* destroyed_;
};

// The first ring frame (counting from `ringFrame`) that does not hold source
// frame `first` + i at ring frame `ringFrame` + i, for `count` frames; -1
// when all do.
int64_t FirstMismatch(int32_t ringFrame, int64_t first, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const int16_t* frame = outputRing + (static_cast<int64_t>(ringFrame) + i) * 2;
    if (frame[0] != LeftOf(first + i) || frame[1] != RightOf(first + i)) return ringFrame + i;
  }
  return -1;
}

TEST(MusicSourceSeam, TheOutputPullsExactlyTheSourcesBlocksIntoTheRing) {
  TestSoundDevice device;
  ScopedSoundDevice scoped(&device);
  NumberingSource source;
  ASSERT_TRUE(PlaySource(&source));
  EXPECT_EQ(playingSource, &source);
  EXPECT_EQ(playingSong, nullptr);
  EXPECT_EQ(device.frameRate, 44100);
  EXPECT_EQ(device.ring, outputRing);
  EXPECT_EQ(device.ringBytes, RingFrames * 4u);

  // The first fill: the whole ring, one block a call, in order.
  EXPECT_EQ(source.calls, std::vector<int32_t>(100, BlockFrames));
  EXPECT_EQ(FirstMismatch(0, 0, RingFrames), -1);

  // The device has played five blocks: the thread refills exactly those five
  // with the source's next frames, and nothing else.
  device.SetBytesPlayed(5 * BlockBytes);
  device.AwaitRefill();
  EXPECT_EQ(source.calls, std::vector<int32_t>(105, BlockFrames));
  EXPECT_EQ(FirstMismatch(0, RingFrames, 5 * BlockFrames), -1);
  EXPECT_EQ(FirstMismatch(5 * BlockFrames, 5 * BlockFrames, RingFrames - 5 * BlockFrames), -1);

  // Round the ring and on: block 3 of the second round is playing.
  device.SetBytesPlayed(RingFrames * 4 + 3 * BlockBytes);
  device.AwaitRefill();
  EXPECT_EQ(source.calls.size(), 203u);
  EXPECT_EQ(FirstMismatch(0, 2 * RingFrames, 3 * BlockFrames), -1);
  EXPECT_EQ(
      FirstMismatch(3 * BlockFrames, RingFrames + 3 * BlockFrames, RingFrames - 3 * BlockFrames),
      -1);

  ASSERT_TRUE(StopSource(&source));
  EXPECT_EQ(device.calls, "open start reset close ");
  EXPECT_EQ(playingSource, nullptr);
  EXPECT_EQ(outputRing, nullptr);
  EXPECT_EQ(fillBlock, 0);
  // Not called again once stopped.
  device.SetBytesPlayed(2 * RingFrames * 4);
  EXPECT_EQ(source.calls.size(), 203u);
  EXPECT_FALSE(StopSource(nullptr));
  EXPECT_FALSE(PlaySource(nullptr));
}

TEST(MusicSourceSeam, TheFrontEndOwnsTheSourceItPlaysUntilStopMusic) {
  TestSoundDevice device;
  ScopedSoundDevice scoped(&device);
  EXPECT_EQ(MusicFrameRate(), 44100);
  std::atomic<bool> firstGone{false}, secondGone{false};
  auto first = std::make_unique<NumberingSource>(&firstGone);
  const NumberingSource* playing = first.get();
  PlayMusicSource(std::move(first));
  EXPECT_TRUE(IsMusicPlaying());
  EXPECT_EQ(playingSource, playing);

  // While a source is current, another source and a tune are dropped; the
  // dropped source is released at once.
  PlayMusicSource(std::make_unique<NumberingSource>(&secondGone));
  EXPECT_TRUE(secondGone.load());
  PlayResourceSong("MUSIC1", "XMMOD");
  EXPECT_EQ(currentSong, nullptr);
  EXPECT_EQ(playingSource, playing);

  device.SetBytesPlayed(2 * BlockBytes);
  device.AwaitRefill();
  EXPECT_EQ(playing->calls.size(), 102u);
  EXPECT_FALSE(firstGone.load());

  StopMusic();
  EXPECT_TRUE(firstGone.load());
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(playingSource, nullptr);
  EXPECT_EQ(device.calls, "open start reset close ");

  // A tune after the source plays through the player as before.
  PlayResourceSong("MUSIC1", "XMMOD");
  ASSERT_NE(currentSong, nullptr);
  EXPECT_EQ(playingSong, currentSong);
  EXPECT_NE(playingSource, nullptr);
  StopMusic();
}

TEST(MusicSourceSeam, WithoutASoundDeviceTheSourceStaysCurrentAndSilent) {
  TestSoundDevice device;
  device.openSucceeds = false;
  ScopedSoundDevice scoped(&device);
  std::atomic<bool> gone{false};
  auto source = std::make_unique<NumberingSource>(&gone);
  const NumberingSource* current = source.get();
  PlayMusicSource(std::move(source));
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(outputRing, nullptr);
  EXPECT_TRUE(current->calls.empty());
  EXPECT_FALSE(gone.load());
  StopMusic();
  EXPECT_TRUE(gone.load());
  EXPECT_EQ(device.calls, "open ");
}

// A process can end while a source plays, without StopMusic (a library may
// call exit()): the output thread is stopped and the source, never released
// under it, is not called after it has gone.
TEST(MusicSourceSeam, ExitWhileASourcePlaysEndsTheProcessNormally) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TestSoundDevice device;
        ScopedSoundDevice scoped(&device);
        PlayMusicSource(std::make_unique<NumberingSource>());
        if (!IsMusicPlaying()) std::exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
