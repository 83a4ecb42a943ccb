// The output ring, RenderBlock's ticks and the output thread's refill,
// driven through a test device whose play count the test sets.
#include "output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "channel.h"
#include "test_sound_device.h"
#include "voice.h"

namespace {

constexpr uint64_t BlockBytes = 884 * 4;
constexpr uint64_t RingBytes = 88400 * 4;

// What the test tick callback saw at each tick, in order. Written by
// whichever thread renders; read after the device's AwaitRefill or after
// StopSong, both of which order the reads after the writes.
struct TickRecord {
  int32_t block;       // fillBlock: the block being rendered
  int32_t storedLeft;  // the song's tickSamplesLeft, stored at the last block end
  int32_t row;         // the song's currentRow
};
std::vector<TickRecord> ticks;
std::atomic<int> tickCount{0};
int32_t framesPerTick = 0;  // 0: leave samplesPerTick as SetTempo set it
void (*onTick)(int tick) = nullptr;

void RecordTick(Song* song) {
  const int n = tickCount.load();
  if (n < static_cast<int>(ticks.size())) {
    ticks[n] = {fillBlock, song->tickSamplesLeft, song->currentRow};
  }
  song->currentRow += 1;
  if (framesPerTick != 0) song->samplesPerTick = framesPerTick;
  if (onTick != nullptr) onTick(n);
  tickCount.store(n + 1);
}

// A looping sample of constant value: a voice playing it makes every frame
// it is mixed into non-zero, once its fade-in has left the first frame.
int16_t constantFrames[16 + 8];
Sample constantSample{constantFrames, 16, 0, 16, 64, 0, 128, 16, LoopForward, 0};

void StartConstantVoice() {
  for (int16_t& frame : constantFrames) frame = 1000;
  Voice& voice = VoiceTable[0];
  voice.sample = &constantSample;
  voice.positionInt = 0;
  voice.positionFrac = 0;
  voice.direction = DirectionForward;
  voice.leftVolume = 255;
  voice.rightVolume = 255;
}

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ticks.assign(4096, {});
    tickCount = 0;
    framesPerTick = 0;
    onTick = nullptr;
    song.channelCount = 4;
    song.defaultBpm = 125;
    song.defaultSpeed = 6;
    song.defaultGlobalVolume = 64;
    song.tickCallback = RecordTick;
  }
  void TearDown() override { StopSong(&song); }

  Song song{};
  TestSoundDevice device;
  ScopedSoundDevice installed{&device};
};

TEST_F(OutputTest, FirstFillRendersTheWholeRingBeforeTheDeviceStarts) {
  int ticksAtStart = -1;
  int32_t fillBlockAtStart = -1;
  device.onStart = [&] {
    ticksAtStart = tickCount.load();
    fillBlockAtStart = fillBlock;
  };
  ASSERT_TRUE(PlaySong(&song));

  EXPECT_EQ(blockFrames, 884);
  EXPECT_EQ(ringFrames, 88400);
  EXPECT_EQ(blockCount, 100);
  EXPECT_EQ(device.frameRate, 44100);
  EXPECT_EQ(device.calls, "open start ");
  EXPECT_EQ(device.ring, outputRing);
  EXPECT_EQ(device.ringBytes, 353600u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(mixBuffer) % 16, 0u);

  // 125 BPM: a tick every 882 frames, so the 100 blocks (88,400 frames) hold
  // the ticks at frames 0, 882, ..., 88,200 and end 682 frames into the next.
  EXPECT_EQ(ticksAtStart, 101);
  EXPECT_EQ(fillBlockAtStart, 0);
  EXPECT_EQ(song.tickSamplesLeft, 682);
  EXPECT_EQ(song.samplesPerTick, 882);
}

TEST_F(OutputTest, TicksFallOnTheirFramesAndRunOnAcrossBlocks) {
  // The second tick starts a voice, the third stops it: the voice sounds
  // from the tick at frame 882 of block 0 (its first frame fades in from 0)
  // up to the tick after the 880 frames that block 0 left owing.
  onTick = [](int tick) {
    if (tick == 1) StartConstantVoice();
    if (tick == 2) VoiceTable[0].sample = nullptr;
  };
  ASSERT_TRUE(PlaySong(&song));
  auto sounds = [](int32_t frame) { return outputRing[frame * 2] != 0; };
  EXPECT_FALSE(sounds(881));
  EXPECT_FALSE(sounds(882));
  EXPECT_TRUE(sounds(883));
  EXPECT_TRUE(sounds(884 + 879));
  EXPECT_FALSE(sounds(884 + 880));
  StopSong(&song);

  EXPECT_EQ(ticks[0].block, 0);
  EXPECT_EQ(ticks[1].block, 0);
  EXPECT_EQ(ticks[2].block, 1);
  EXPECT_EQ(ticks[2].storedLeft, 880);
  // Block 1 ends 878 frames into its tick; block 2 ticks after those.
  EXPECT_EQ(ticks[3].block, 2);
  EXPECT_EQ(ticks[3].storedLeft, 878);
}

TEST_F(OutputTest, PlaySongResetsThePlaybackStateVoicesAndChannels) {
  song.tick = 5;
  song.currentOrder = 3;
  song.currentRow = 40;
  song.nextRow = 2;
  song.nextOrder = 1;
  song.tickSamplesLeft = 17;
  VoiceTable[3].sample = &EmptySample;
  VoiceTable[200].leftVolume = 9;
  ChannelTable[1].volume = 33;
  ChannelTable[1].voice = nullptr;
  tickCount = 0;
  device.onStart = [&] {
    // The first tick saw the reset state, and nothing else touched it.
    EXPECT_EQ(ticks[0].row, 0);
    EXPECT_EQ(ticks[0].storedLeft, 0);
  };
  ASSERT_TRUE(PlaySong(&song));
  StopSong(&song);
  EXPECT_EQ(song.currentOrder, 0);
  EXPECT_EQ(song.tick, 0);
  EXPECT_EQ(song.nextRow, -1);
  EXPECT_EQ(song.nextOrder, -1);
  EXPECT_EQ(song.globalVolume, 64);
  EXPECT_EQ(song.speed, 6);
  EXPECT_EQ(VoiceTable[3].sample, nullptr);
  EXPECT_EQ(VoiceTable[200].leftVolume, 0);
  EXPECT_EQ(VoiceTable[200].index, 200);
  EXPECT_EQ(VoiceTable[200].stepInt, 1);
  EXPECT_EQ(ChannelTable[1].volume, 0);
  EXPECT_EQ(ChannelTable[1].voice, &VoiceTable[1]);
}

TEST_F(OutputTest, PlayingAgainStopsTheOldRunAndRestartsFromTheTop) {
  ASSERT_TRUE(PlaySong(&song));
  EXPECT_EQ(ticks[100].row, 100);
  tickCount = 0;
  ASSERT_TRUE(PlaySong(&song));
  EXPECT_EQ(device.calls, "open start reset close open start ");
  EXPECT_EQ(ticks[0].row, 0);
}

// With one tick per block the tick count is the count of blocks rendered.
class RefillTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    framesPerTick = 884;
    ASSERT_TRUE(PlaySong(&song));
    ASSERT_EQ(tickCount.load(), 100);
  }
  // Sets the device's count and gives the number of blocks the thread
  // rendered for it.
  int BlocksRenderedAt(uint64_t bytes) {
    const int before = tickCount.load();
    device.SetBytesPlayed(bytes);
    device.AwaitRefill();
    return tickCount.load() - before;
  }
};

TEST_F(RefillTest, RendersExactlyTheBlocksPlayedSinceTheLastPoll) {
  EXPECT_EQ(BlocksRenderedAt(0), 0);
  EXPECT_EQ(BlocksRenderedAt(BlockBytes - 4), 0);
  EXPECT_EQ(BlocksRenderedAt(BlockBytes), 1);  // block 1 playing: block 0 again
  EXPECT_EQ(ticks[100].block, 0);
  EXPECT_EQ(BlocksRenderedAt(6 * BlockBytes), 5);
  EXPECT_EQ(BlocksRenderedAt(6 * BlockBytes + 100), 0);
  // Round the end of the ring: blocks 6 to 99 and 0 to 2.
  EXPECT_EQ(BlocksRenderedAt(RingBytes + 3 * BlockBytes), 97);
  EXPECT_EQ(ticks[tickCount.load() - 1].block, 2);
}

TEST_F(RefillTest, KeepsInStepAcrossLargeCounts) {
  // The count jumps by whole rings (the thread cannot tell those from a
  // device it kept up with), then moves on ten blocks at a time, across 2^32
  // and across 2^61.
  for (uint64_t near : {uint64_t{1} << 32, uint64_t{1} << 61}) {
    const uint64_t base = near / RingBytes * RingBytes - RingBytes;
    EXPECT_EQ(BlocksRenderedAt(base), 0) << near;
    for (int step = 1; step <= 20; ++step) {
      EXPECT_EQ(BlocksRenderedAt(base + step * 10 * BlockBytes), 10) << near << " step " << step;
    }
  }
}

TEST_F(OutputTest, StopSongEndsTheThreadBeforeTheDeviceLetsGoOfTheRing) {
  ASSERT_TRUE(PlaySong(&song));
  bool ringHeldAtReset = false;
  device.onReset = [&] { ringHeldAtReset = outputRing != nullptr && threadFinished.load(); };
  EXPECT_TRUE(StopSong(&song));
  EXPECT_TRUE(ringHeldAtReset);
  EXPECT_EQ(device.calls, "open start reset close ");
  EXPECT_TRUE(threadFinished.load());
  EXPECT_EQ(fillBlock, 0);
  EXPECT_EQ(playingSong, nullptr);
  EXPECT_EQ(outputRing, nullptr);
  EXPECT_EQ(mixBuffer, nullptr);

  // Nothing plays now: no device call.
  EXPECT_TRUE(StopSong(&song));
  EXPECT_FALSE(StopSong(nullptr));
  EXPECT_EQ(device.calls, "open start reset close ");
}

TEST_F(OutputTest, NoDeviceLeavesTheSongSilentWithNothingAllocated) {
  device.openSucceeds = false;
  song.tickSamplesLeft = 99;
  EXPECT_FALSE(PlaySong(&song));
  EXPECT_EQ(device.calls, "open ");
  EXPECT_EQ(tickCount.load(), 0);
  EXPECT_EQ(outputRing, nullptr);
  EXPECT_EQ(mixBuffer, nullptr);
  EXPECT_TRUE(threadFinished.load());
  EXPECT_EQ(song.tickSamplesLeft, 0);
  EXPECT_EQ(song.samplesPerTick, 882);
  EXPECT_TRUE(StopSong(&song));
  EXPECT_EQ(device.calls, "open ");
  EXPECT_EQ(playingSong, nullptr);
  EXPECT_FALSE(PlaySong(nullptr));
}

// A process that ends by exit() while a song plays (as Qt ends the viewer
// when the display goes away) ends with its own status, not an abort.
TEST_F(OutputTest, ExitWhilePlayingEndsTheProcessNormally) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!PlaySong(&song)) std::exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
