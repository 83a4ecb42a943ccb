#include <gtest/gtest.h>

#include "output.h"

namespace {

TEST(SetTempo, FramesPerTickAt44100) {
  // 100 and 36 BPM land on .5 exactly or nearly: the rounding of each step
  // (tick rate in single precision, the rest in extended) decides them.
  const struct {
    int32_t bpm;
    int32_t frames;
  } cases[] = {{125, 882}, {128, 861}, {130, 848}, {100, 1102},
               {36, 3063}, {252, 437}, {32767, 3}, {1, 110250}};
  for (const auto& c : cases) {
    Song song{};
    SetTempo(&song, c.bpm);
    EXPECT_EQ(song.samplesPerTick, c.frames) << c.bpm << " BPM";
  }
}

TEST(SetTempo, TempoBelowOneCountsAsOne) {
  for (int32_t bpm : {0, -1, -32768}) {
    Song song{};
    SetTempo(&song, bpm);
    EXPECT_EQ(song.samplesPerTick, 110250) << bpm << " BPM";
  }
}

TEST(SetTempo, NeverBelowOneFramePerTick) {
  Song song{};
  SetTempo(&song, 1000000);
  EXPECT_EQ(song.samplesPerTick, 1);
}

}  // namespace
