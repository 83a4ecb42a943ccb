// Rendering on the calling thread (DirectRenderer, what vorn-render uses)
// against rendering through the output thread and a device (SongRenderer,
// what the viewer plays): the same sound, byte for byte. And the gain that
// vorn-render's --gain applies before the conversion to 16 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "byte_file.h"
#include "dense_modules.h"
#include "output.h"
#include "resource_store.h"
#include "song_renderer.h"

namespace {

// Two rings and a bit: the first fill, the thread's refills and a wrap.
constexpr int64_t Frames = 88400 * 2 + 5000;

struct NamedModule {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<NamedModule> TunesAndADenseModule() {
  std::vector<NamedModule> modules;
  for (const char* tune : {"MUSIC1", "MUSIC2", "MUSIC3", "MUSIC4", "MUSIC5"}) {
    const ResourceBytes bytes = FindResourceBytes("XMMOD", tune);
    EXPECT_NE(bytes.data, nullptr) << tune;
    if (bytes.data != nullptr) modules.push_back({tune, {bytes.data, bytes.data + bytes.size}});
  }
  modules.push_back({"dense-32", DenseModuleBytes(32)});
  return modules;
}

std::vector<int16_t> RenderDirect(Song* song, int64_t frames, int64_t chunk, float gain = 1) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0x5555);
  DirectRenderer renderer(song, gain);
  EXPECT_TRUE(renderer.started());
  for (int64_t done = 0; done < frames; done += chunk) {
    renderer.Render(out.data() + done * 2, std::min(chunk, frames - done));
  }
  return out;
}

size_t FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
}

TEST(DirectRenderer, SoundsAsTheOutputThreadPathOnEveryTuneAndADenseModule) {
  for (const NamedModule& module : TunesAndADenseModule()) {
    OwnedSong song = LoadOwned(module.bytes);
    ASSERT_NE(song, nullptr) << module.name;
    std::vector<int16_t> threaded(static_cast<size_t>(Frames) * 2);
    ASSERT_TRUE(RenderSongFrames(song.get(), threaded.data(), Frames));
    // One large request (whole rings at a time) and one in pieces that end
    // anywhere in a block.
    for (int64_t chunk : {Frames, int64_t{1237}}) {
      const std::vector<int16_t> direct = RenderDirect(song.get(), Frames, chunk);
      EXPECT_EQ(FirstDifference(direct, threaded), direct.size())
          << module.name << " in chunks of " << chunk << ": first difference at frame "
          << FirstDifference(direct, threaded) / 2;
    }
    EXPECT_EQ(playingSong, nullptr) << "the renderer stops the song when it goes";
    EXPECT_EQ(outputRing, nullptr) << "and releases the ring";
  }
}

TEST(DirectRenderer, NextHandsOutAtMostTheRestOfTheRing) {
  OwnedSong song = LoadOwned(DenseModuleBytes(4));
  ASSERT_NE(song, nullptr);
  DirectRenderer renderer(song.get());
  EXPECT_TRUE(renderer.Next(0).empty());
  EXPECT_EQ(renderer.Next(1).size(), 2u);
  // The rest of the first block, then the rest of the ring.
  EXPECT_EQ(renderer.Next(Frames).size(), 883u * 2);
  EXPECT_EQ(renderer.Next(Frames).size(), 99u * 884 * 2);
  EXPECT_EQ(renderer.Next(Frames).size(), 100u * 884 * 2);
}

TEST(DirectRenderer, ANullSongDoesNotStart) {
  DirectRenderer renderer(nullptr);
  EXPECT_FALSE(renderer.started());
  EXPECT_TRUE(renderer.Next(100).empty());
}

// The mix is scaled before it is rounded: each value is within a unit of
// the unscaled output times the gain, and where that lies beyond 16 bits it
// clips to full scale of the same sign instead of wrapping round.
TEST(DirectRenderer, GainScalesTheMixBeforeTheConversion) {
  OwnedSong song = LoadOwned(DenseModuleBytes(16));
  ASSERT_NE(song, nullptr);
  constexpr int64_t GainFrames = 3 * 44100;
  const std::vector<int16_t> plain = RenderDirect(song.get(), GainFrames, GainFrames);
  for (const float gain : {0.5f, 4.0f}) {
    const std::vector<int16_t> scaled = RenderDirect(song.get(), GainFrames, GainFrames, gain);
    size_t clipped = 0;
    // Rounding the unscaled mix moved it by at most half a unit, which the
    // gain scales; rounding the scaled one adds another half.
    const double tolerance = 0.5 + 0.5 * gain;
    for (size_t i = 0; i < plain.size(); ++i) {
      const double expected = plain[i] * static_cast<double>(gain);
      if (expected > 32767 + tolerance) {
        ASSERT_EQ(scaled[i], 32767) << "gain " << gain << " at " << i;
        ++clipped;
      } else if (expected < -32768 - tolerance) {
        ASSERT_EQ(scaled[i], -32768) << "gain " << gain << " at " << i;
        ++clipped;
      } else {
        ASSERT_LE(std::abs(scaled[i] - std::clamp(expected, -32768.0, 32767.0)), tolerance)
            << "gain " << gain << " at " << i << ": " << plain[i] << " became " << scaled[i];
      }
    }
    if (gain > 1) {
      EXPECT_GT(clipped, 0u) << "the fixture should clip at a gain of " << gain;
    }
  }
}

}  // namespace
