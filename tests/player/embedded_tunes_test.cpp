// The five tunes built into the program (MUSIC1 to MUSIC5), loaded from the
// embedded resources and rendered through the player's offline path: their
// structure, levels, and the jump back to the restart position.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "file_access.h"
#include "output.h"
#include "song.h"
#include "song_loading.h"
#include "song_renderer.h"

namespace {

constexpr int TuneCount = 5;
constexpr int64_t RenderFrames = int64_t{70} * mixRate;
constexpr int64_t WindowFrames = int64_t{5} * mixRate;

struct RenderedTune {
  std::string name;
  bool loaded = false;
  int16_t channelCount = 0;
  int16_t songLength = 0;
  int16_t restartPosition = 0;
  int32_t patternCount = 0;
  int32_t samplesPerTick = 0;
  int32_t speed = 0;
  std::vector<int32_t> orderRows;    // rows of the pattern at each order entry
  std::vector<int64_t> orderStarts;  // output frame at which each order entry starts
  int64_t wrapFrame = 0;             // frame of the first jump back to the restart position
  bool ordersInRange = true;
  std::vector<int16_t> pcm;  // RenderFrames stereo frames, left first
};

double Rms(const std::vector<int16_t>& pcm, int64_t firstFrame, int64_t frameCount) {
  double sum = 0;
  for (int64_t i = firstFrame * 2; i < (firstFrame + frameCount) * 2; ++i) {
    const double v = pcm[i];
    sum += v * v;
  }
  return std::sqrt(sum / double(frameCount * 2));
}

double Decibels(double level) { return 20 * std::log10(level / 32768.0); }

// The largest change from one frame to the next on either side, over frames
// first .. first + count.
int LargestStep(const std::vector<int16_t>& pcm, int64_t first, int64_t count) {
  int largest = 0;
  for (int64_t f = std::max<int64_t>(first, 1); f < first + count; ++f) {
    for (int side = 0; side < 2; ++side) {
      largest = std::max(largest, std::abs(pcm[f * 2 + side] - pcm[(f - 1) * 2 + side]));
    }
  }
  return largest;
}

RenderedTune LoadAndRender(int number) {
  RenderedTune tune;
  tune.name = "MUSIC" + std::to_string(number);
  InstallResourceFileCallbacks("XMMOD");
  Song* song = LoadSong(tune.name.c_str(), nullptr);
  currentResourceType.clear();
  if (song == nullptr) return tune;
  tune.loaded = true;
  tune.channelCount = song->channelCount;
  tune.songLength = song->songLength;
  tune.restartPosition = song->restartPosition;
  tune.patternCount = song->patternCount;
  tune.speed = song->defaultSpeed;
  SetTempo(song, song->defaultBpm);
  tune.samplesPerTick = song->samplesPerTick;

  // No effect of the player changes the position, speed or tempo, so every
  // order entry lasts its pattern's rows at the song's speed and tempo.
  const int64_t rowFrames = int64_t{tune.samplesPerTick} * tune.speed;
  int64_t frame = 0;
  for (int order = 0; order < tune.songLength; ++order) {
    const int pattern = song->orderTable[order];
    if (pattern >= tune.patternCount) {
      tune.ordersInRange = false;
      break;
    }
    tune.orderRows.push_back(song->patterns[pattern].rowCount);
    tune.orderStarts.push_back(frame);
    frame += song->patterns[pattern].rowCount * rowFrames;
  }
  tune.wrapFrame = frame;

  tune.pcm.assign(static_cast<size_t>(RenderFrames) * 2, 0);
  if (!RenderSongFrames(song, tune.pcm.data(), RenderFrames)) tune.pcm.clear();
  ReleaseSongTree(song);
  return tune;
}

class EmbeddedTunes : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int i = 0; i < TuneCount; ++i) tunes[i] = LoadAndRender(i + 1);
  }
  static void TearDownTestSuite() {
    for (RenderedTune& tune : tunes) tune = RenderedTune{};
  }

  // The tunes that loaded and rendered; the Structure test reports the others.
  static std::vector<const RenderedTune*> Rendered() {
    std::vector<const RenderedTune*> out;
    for (const RenderedTune& tune : tunes) {
      if (tune.loaded && tune.pcm.size() == static_cast<size_t>(RenderFrames) * 2) {
        out.push_back(&tune);
      }
    }
    return out;
  }

  static std::array<RenderedTune, TuneCount> tunes;
};

std::array<RenderedTune, TuneCount> EmbeddedTunes::tunes;

TEST_F(EmbeddedTunes, LoadWithAPlayableStructure) {
  std::vector<int64_t> rowLengths;
  for (const RenderedTune& tune : tunes) {
    SCOPED_TRACE(tune.name);
    ASSERT_TRUE(tune.loaded);
    EXPECT_FALSE(tune.pcm.empty()) << "the song did not start";
    EXPECT_GE(tune.channelCount, 4);
    EXPECT_LE(tune.channelCount, 32);
    EXPECT_GE(tune.songLength, 2);
    EXPECT_LE(tune.songLength, 256);
    EXPECT_GE(tune.restartPosition, 0);
    EXPECT_LT(tune.restartPosition, tune.songLength);
    EXPECT_TRUE(tune.ordersInRange);
    EXPECT_GE(tune.speed, 3);
    EXPECT_LE(tune.speed, 6);
    // At least a minute before the first loop, and the loop lies inside the
    // rendered 70 s with room after it for the seam checks.
    EXPECT_GE(tune.wrapFrame, int64_t{60} * mixRate);
    EXPECT_LE(tune.wrapFrame, RenderFrames - mixRate);
    rowLengths.push_back(int64_t{tune.samplesPerTick} * tune.speed);
  }
  // Each tune moves at a tempo of its own.
  std::sort(rowLengths.begin(), rowLengths.end());
  EXPECT_EQ(std::adjacent_find(rowLengths.begin(), rowLengths.end()), rowLengths.end());
}

TEST_F(EmbeddedTunes, SoundInEveryFiveSecondWindow) {
  for (const RenderedTune* tune : Rendered()) {
    for (int64_t start = 0; start + WindowFrames <= RenderFrames; start += WindowFrames) {
      EXPECT_GT(Decibels(Rms(tune->pcm, start, WindowFrames)), -40.0)
          << tune->name << " is nearly silent from " << start / mixRate << " s";
    }
  }
}

TEST_F(EmbeddedTunes, ClipAtMostOneSampleInTenThousand) {
  for (const RenderedTune* tune : Rendered()) {
    const auto clipped = std::count_if(tune->pcm.begin(), tune->pcm.end(),
                                       [](int16_t v) { return v >= 32767 || v <= -32768; });
    EXPECT_LE(double(clipped) / double(tune->pcm.size()), 0.0001) << tune->name;
  }
}

TEST_F(EmbeddedTunes, LevelsWithinSixDecibelsOfEachOther) {
  std::vector<const RenderedTune*> rendered = Rendered();
  ASSERT_EQ(rendered.size(), size_t{TuneCount});
  double quietest = 0;
  double loudest = -1000;
  for (const RenderedTune* tune : rendered) {
    const double level = Decibels(Rms(tune->pcm, 0, RenderFrames));
    quietest = quietest == 0 ? level : std::min(quietest, level);
    loudest = std::max(loudest, level);
  }
  EXPECT_LE(loudest - quietest, 6.0);
}

TEST_F(EmbeddedTunes, LoopBackToTheRestartPositionIsSeamless) {
  const int64_t slice = mixRate / 100;  // 10 ms
  for (const RenderedTune* tune : Rendered()) {
    SCOPED_TRACE(tune->name);
    const int64_t wrap = tune->wrapFrame;
    ASSERT_GE(wrap, mixRate);
    ASSERT_LE(wrap + mixRate, RenderFrames);

    // No gap: every 10 ms for half a second either side of the jump holds sound
    // within 30 dB of the tune's average level.
    const double average = Decibels(Rms(tune->pcm, 0, RenderFrames));
    for (int64_t start = wrap - mixRate / 2; start < wrap + mixRate / 2; start += slice) {
      EXPECT_GT(Decibels(Rms(tune->pcm, start, slice)), average - 30.0)
          << "quiet at frame " << start << " (jump at " << wrap << ")";
    }

    // No click: the steps between frames around the jump are no larger than
    // those around the tune's other pattern changes, where the same kind of
    // row starts.
    const int64_t before = 256;
    const int64_t after = 2048;
    int usual = 0;
    for (size_t order = 1; order < tune->orderStarts.size(); ++order) {
      usual = std::max(usual,
                       LargestStep(tune->pcm, tune->orderStarts[order] - before, before + after));
    }
    EXPECT_LE(LargestStep(tune->pcm, wrap - before, before + after), usual);
  }
}

}  // namespace
