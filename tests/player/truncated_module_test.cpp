// A module whose last bytes are missing sounds like the complete one with
// the missing sample frames silent: every sample keeps its declared length
// and loop, so a looped single-cycle wave keeps its pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "byte_file.h"
#include "loader_fixtures.h"
#include "song_renderer.h"
#include "xm_writer.h"

namespace {

constexpr int64_t RenderFrames = 44100;  // one second
constexpr uint32_t WaveFrames = 1000;    // 8-bit, first in the file
constexpr uint32_t CycleFrames = 128;    // 16-bit, last in the file
constexpr size_t SampleDataBytes = WaveFrames + CycleFrames * 2;

std::vector<int32_t> Sine(uint32_t frames, double cycles, double amplitude) {
  std::vector<int32_t> values;
  for (uint32_t k = 0; k < frames; ++k) {
    values.push_back(
        static_cast<int32_t>(std::lround(amplitude * std::sin(6.283185307 * cycles * k / frames))));
  }
  return values;
}

// One instrument with two looped samples, played together on two channels:
// an 8-bit wave with a loop over its last 800 frames for the low notes, and
// a 16-bit single cycle looped whole, whose data ends the file, for the
// high notes. The waves are set in the module and then delta-coded by the
// writer, so a frame whose bytes are missing can be written as 0.
xm::Module TwoLoops(const std::vector<int32_t>& wave, const std::vector<int32_t>& cycle) {
  xm::Sample low = EightBit(wave);
  low.loopType = xm::ForwardLoop;
  low.loopStart = 200;
  low.loopLength = WaveFrames - 200;
  xm::Sample high = SixteenBit(cycle);
  high.loopType = xm::ForwardLoop;
  high.loopLength = CycleFrames;
  xm::Instrument instrument = WithSamples({low, high});
  for (size_t k = 48; k < 96; ++k) instrument.sampleMap[k] = 1;

  xm::Module module;
  module.channelCount = 2;
  module.patterns.resize(1);
  module.patterns[0].rows = {{{37, 1, 0, 0, 0}, {61, 1, 0, 0, 0}}};
  module.patterns[0].rowCount = 64;
  module.instruments = {instrument};
  return module;
}

std::vector<int16_t> Render(const std::vector<uint8_t>& bytes) {
  OwnedSong song = LoadOwned(bytes);
  std::vector<int16_t> pcm(static_cast<size_t>(RenderFrames) * 2);
  if (song == nullptr || !RenderSongFrames(song.get(), pcm.data(), RenderFrames)) pcm.clear();
  return pcm;
}

class CutModule : public testing::TestWithParam<size_t /*bytes cut*/> {};

TEST_P(CutModule, SoundsLikeTheCompleteOneWithTheMissingFramesSilent) {
  const size_t cut = GetParam();
  std::vector<int32_t> wave = Sine(WaveFrames, 5, 100);
  std::vector<int32_t> cycle = Sine(CycleFrames, 1, 20000);
  const std::vector<uint8_t> whole = xm::Write(TwoLoops(wave, cycle));
  const std::vector<uint8_t> cutShort(whole.begin(), whole.end() - static_cast<ptrdiff_t>(cut));

  // The same module written whole, with every frame of which a byte is cut
  // set to silence: the last bytes are the 16-bit cycle's, before them the
  // 8-bit wave's.
  const size_t cycleBytesLeft = cut < CycleFrames * 2 ? CycleFrames * 2 - cut : 0;
  for (size_t k = cycleBytesLeft / 2; k < CycleFrames; ++k) cycle[k] = 0;
  const size_t waveBytesCut = cut > CycleFrames * 2 ? cut - CycleFrames * 2 : 0;
  for (size_t k = WaveFrames - waveBytesCut; k < WaveFrames; ++k) wave[k] = 0;
  const std::vector<uint8_t> silenced = xm::Write(TwoLoops(wave, cycle));

  OwnedSong complete = LoadOwned(whole);
  OwnedSong loaded = LoadOwned(cutShort);
  ASSERT_NE(complete, nullptr);
  ASSERT_NE(loaded, nullptr);
  for (int s = 0; s < 2; ++s) {
    const Sample& expected = *complete->instruments[0].samples[s];
    const Sample& got = *loaded->instruments[0].samples[s];
    EXPECT_EQ(got.length, expected.length) << "sample " << s;
    EXPECT_EQ(got.loopStart, expected.loopStart) << "sample " << s;
    EXPECT_EQ(got.loopLength, expected.loopLength) << "sample " << s;
    EXPECT_EQ(got.loopMode, expected.loopMode) << "sample " << s;
  }

  const std::vector<int16_t> heard = Render(cutShort);
  const std::vector<int16_t> wanted = Render(silenced);
  ASSERT_EQ(heard.size(), static_cast<size_t>(RenderFrames) * 2);
  ASSERT_EQ(heard.size(), wanted.size());
  size_t differing = 0;
  for (size_t i = 0; i < heard.size(); ++i) differing += heard[i] != wanted[i];
  EXPECT_EQ(differing, 0u);
  // The fixture does lose sound: the silenced module is not the complete one.
  EXPECT_NE(wanted, Render(whole));
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutModule,
                         testing::Values(size_t{1}, size_t{100}, SampleDataBytes / 2),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return "cut_" + std::to_string(info.param) + "_bytes";
                         });

}  // namespace
