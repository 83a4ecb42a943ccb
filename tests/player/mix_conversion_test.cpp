/*
 * Checks that ConvertMixBuffer turns interleaved float mix values into 16-bit samples, rounding
 * ties to even, clipping to the int16 range and giving 0 for NaN. It also checks that nothing is
 * written when the frame count is zero or negative or a pointer is null. Each edge value is placed
 * at every position among ordinary values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "mix_dispatch.h"

namespace {

// One float mix value and the int16 it must become.
struct ConversionCase {
  float value;
  int16_t expected;
};

TEST(ConvertMixBuffer, RoundsTiesToEvenAndClips) {
  const float infinity = std::numeric_limits<float>::infinity();
  const ConversionCase cases[] = {
      {32767.4f, 32767},   {32767.5f, 32767},   {2.5f, 2},           {3.5f, 4},
      {-2.5f, -2},         {-3.5f, -4},         {0.5f, 0},           {-0.5f, 0},
      {1.5f, 2},           {0.49999997f, 0},    {-1.4f, -1},         {40000.0f, 32767},
      {-40000.0f, -32768}, {-32768.5f, -32768}, {-32767.5f, -32768}, {-32768.6f, -32768},
      {1e10f, 32767},      {-1e10f, -32768},    {3e9f, 32767},       {infinity, 32767},
      {-infinity, -32768}, {std::nanf(""), 0},
  };
  // Each value at every place of a block of 9 frames (so both the loop that
  // converts several frames at once and the one for the last frames see it),
  // among ordinary values.
  for (const ConversionCase& c : cases) {
    // 18 values make the 9 stereo frames, two floats per frame.
    for (size_t place = 0; place < 18; ++place) {
      float mix[18];
      int16_t expected[18];
      for (size_t i = 0; i < 18; ++i) {
        // Ordinary values are whole numbers from -20 up in steps of 3, so they convert exactly;
        // for example, index 7 holds 1.
        mix[i] = static_cast<float>(i) * 3.0f - 20.0f;
        expected[i] = static_cast<int16_t>(i * 3) - 20;
      }
      mix[place] = c.value;
      expected[place] = c.expected;
      int16_t output[18];
      std::fill(std::begin(output), std::end(output), int16_t{1});
      ConvertMixBuffer(output, mix, 9);
      for (size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(output[i], expected[i]) << c.value << " at " << place << ", value " << i;
      }
    }
  }
}

TEST(ConvertMixBuffer, WritesNothingForNoFramesOrNullPointers) {
  const std::vector<float> mix(8, 100.0f);
  std::vector<int16_t> output(8, 5);
  for (int32_t frameCount : {0, -1, -1000}) {
    ConvertMixBuffer(output.data(), mix.data(), frameCount);
    EXPECT_EQ(output, std::vector<int16_t>(8, 5)) << frameCount;
  }
  ConvertMixBuffer(output.data(), nullptr, 4);
  EXPECT_EQ(output, std::vector<int16_t>(8, 5));
  ConvertMixBuffer(nullptr, mix.data(), 4);
  // 3 frames are six values, so only the first six become 100 and the last two keep 5.
  ConvertMixBuffer(output.data(), mix.data(), 3);
  EXPECT_EQ(output, (std::vector<int16_t>{100, 100, 100, 100, 100, 100, 5, 5}));
}

}  // namespace
