#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "mixer.h"

namespace {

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
  for (const ConversionCase& c : cases) {
    // Each value once as the left and once as the right half of a frame.
    const float mix[4] = {c.value, 7.0f, -9.0f, c.value};
    int16_t output[4] = {1, 1, 1, 1};
    ConvertMixBuffer(output, mix, 2);
    EXPECT_EQ(output[0], c.expected) << c.value;
    EXPECT_EQ(output[1], 7) << c.value;
    EXPECT_EQ(output[2], -9) << c.value;
    EXPECT_EQ(output[3], c.expected) << c.value;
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
  ConvertMixBuffer(output.data(), mix.data(), 3);
  EXPECT_EQ(output, (std::vector<int16_t>{100, 100, 100, 100, 100, 100, 5, 5}));
}

}  // namespace
