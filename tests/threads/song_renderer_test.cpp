// Offline rendering through the output thread: however the frames are asked
// for, the renderer must hand out each block only after the thread has
// refilled it, so every chunking gives the same sound.
#include "song_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "output.h"
#include "voice.h"

namespace {

int16_t rampFrames16[64 + 8];
Sample risingSample{rampFrames16, 64, 0, 64, 64, 0, 128, 16, LoopForward, 0};

// Changes voice 0's volume on every tick (a new ramp each time), so the sound
// differs from block to block and a stale block would show.
void VaryVolume(Song* song) {
  Voice& voice = VoiceTable[0];
  if (song->currentRow == 0) {
    for (int i = 0; i < 64 + 8; ++i) rampFrames16[i] = static_cast<int16_t>(i * 400 - 12800);
    voice.sample = &risingSample;
    voice.direction = DirectionForward;
    voice.stepInt = 1;
    voice.stepFrac = 0x40000000;
  }
  voice.leftVolume = (song->currentRow * 37 + 100) % 256;
  voice.rightVolume = (song->currentRow * 91 + 50) % 256;
  song->currentRow += 1;
}

std::vector<int16_t> RenderInChunks(Song* song, int64_t frames, int64_t chunk) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0x5555);
  SongRenderer renderer(song);
  EXPECT_TRUE(renderer.started());
  for (int64_t done = 0; done < frames; done += chunk) {
    renderer.Render(out.data() + done * 2, std::min(chunk, frames - done));
  }
  return out;
}

TEST(SongRenderer, EveryChunkingGivesTheSameSound) {
  Song song{};
  song.defaultBpm = 125;
  song.defaultSpeed = 6;
  song.tickCallback = VaryVolume;
  constexpr int64_t Frames = 88400 * 3 + 1234;  // several trips round the ring

  std::vector<int16_t> whole(Frames * 2);
  ASSERT_TRUE(RenderSongFrames(&song, whole.data(), Frames));
  EXPECT_EQ(playingSong, nullptr);  // stopped again

  // The first ring's worth comes from the first fill; later blocks from the
  // thread. The first block's frame 0 has gain 0; later frames sound.
  EXPECT_NE(whole[2], 0);
  EXPECT_NE(whole[(Frames - 1) * 2], 0);
  // A block that was handed out again before the thread refilled it would
  // repeat the block one ring earlier; in this song no block does.
  constexpr int64_t Block = 884 * 2;
  constexpr int64_t Ring = 88400 * 2;
  for (int64_t start = Ring; start + Block <= Frames * 2; start += Block) {
    ASSERT_FALSE(std::equal(whole.begin() + start, whole.begin() + start + Block,
                            whole.begin() + start - Ring))
        << "block at frame " << start / 2 << " repeats the ring before";
  }
  for (int64_t chunk : {int64_t{1000}, int64_t{884}, int64_t{88399}, int64_t{88400 * 2 + 7}}) {
    EXPECT_EQ(RenderInChunks(&song, Frames, chunk), whole) << "chunks of " << chunk;
  }
}

TEST(SongRenderer, ANullSongDoesNotStart) {
  SongRenderer renderer(nullptr);
  EXPECT_FALSE(renderer.started());
  int16_t frame[2] = {7, 7};
  renderer.Render(frame, 1);
  EXPECT_EQ(frame[0], 7);
  EXPECT_FALSE(RenderSongFrames(nullptr, frame, 1));
}

}  // namespace
