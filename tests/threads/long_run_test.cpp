// The output path over a device whose count of bytes played goes past 2^32,
// as it does after 6 h 45 min of play: what the device plays must stay, frame
// for frame, what a plain render of the song gives. (build/vorn-long-run
// plays the whole 8 hours.)
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "file_access.h"
#include "front_end.h"
#include "output.h"
#include "plain_renderer.h"
#include "song_loading.h"
#include "song_renderer.h"

namespace {

Song* LoadTune(const char* name) {
  InstallResourceFileCallbacks("XMMOD");
  return LoadSong(name, nullptr);
}

TEST(LongRun, OutputPastTwoToThe32BytesPlayedMatchesAPlainRender) {
  Song* song = LoadTune("MUSIC1");
  ASSERT_NE(song, nullptr);
  // The device starts a whole number of rings below 2^32 bytes (2 s of sound
  // below it), so its count agrees with the ring position and crosses 2^32
  // after about 2 s.
  const uint64_t blockBytes = (mixRate * 20 / 1000 + 3) / 4 * 4 * 4;
  const uint64_t ringBytes = (bufferLengthMs / 20) * 2 * blockBytes;
  const uint64_t origin = (uint64_t{1} << 32) / ringBytes * ringBytes - ringBytes;
  const int64_t frames = 6 * mixRate;
  ASSERT_GT(origin + static_cast<uint64_t>(frames) * 4, uint64_t{1} << 32);

  std::vector<int16_t> played(static_cast<size_t>(frames) * 2);
  {
    SongRenderer renderer(song, origin);
    ASSERT_TRUE(renderer.started());
    // In uneven pieces, so the device's reads end anywhere in a block.
    int64_t done = 0;
    for (int64_t piece = 1; done < frames; piece = piece * 3 % 20011 + 1) {
      const int64_t run = std::min(piece, frames - done);
      renderer.Render(played.data() + done * 2, run);
      done += run;
    }
  }
  std::vector<int16_t> plain(played.size());
  PlainRenderer(*song).Render(plain.data(), frames);
  FreeSong(song);

  size_t first = 0;
  while (first < played.size() && played[first] == plain[first]) ++first;
  EXPECT_EQ(first, played.size()) << "first difference at frame " << first / 2;
}

}  // namespace
