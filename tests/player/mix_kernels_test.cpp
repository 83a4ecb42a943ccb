// The fast inner loops against the plain ones: same bits, same positions,
// same gains, for random data, positions, steps in both directions, gains and
// frame counts (from 0 up, so every loop's leftover single frames run too).
// Every set of loops this processor can run is checked, not only the one the
// mixer picks.
#include "mix_kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "mix_conversion.h"
#include "mix_dispatch.h"

namespace {

TEST(MixKernels, EveryRunnableLoopGivesThePlainLoopsBits) {
  ASSERT_GE(RunnableMixLoops().size(), 1u);
  std::mt19937_64 rng(99);
  std::vector<int16_t> data(4096 + 8);
  for (int16_t& frame : data) frame = static_cast<int16_t>(rng());
  for (int trial = 0; trial < 2000; ++trial) {
    const auto frames = static_cast<int32_t>(rng() % 300);
    const uint64_t step = rng() % (uint64_t{5} << 32);
    const bool forward = rng() % 2 == 0;
    // Start where the frames read stay inside the data in either direction.
    const uint64_t start = (uint64_t{2048} << 32) | static_cast<uint32_t>(rng());
    const uint64_t advance = forward ? step : 0 - step;
    const float leftGain = static_cast<float>(rng() % 1000) / 997.0f;
    const float rightGain = static_cast<float>(rng() % 1000) / 991.0f;
    std::vector<float> base(2 * 300);
    for (float& value : base)
      value = static_cast<float>(static_cast<int32_t>(rng() % 200001) - 100000) / 7.0f;
    // Ramps as the mixer plans them (float gains and steps, whose sums the
    // fast loops may work out directly) and, every third trial, with gains
    // and steps of full double precision, which need the adds one by one.
    const bool fullPrecision = trial % 3 == 0;
    const auto anyDouble = [&](double scale) {
      return (static_cast<double>(rng() >> 11) * 0x1p-53 - 0.5) * scale;
    };
    const double leftStep =
        fullPrecision ? anyDouble(0.01)
                      : static_cast<float>(static_cast<int32_t>(rng() % 511) - 255) / 32640.0f;
    const double rightStep =
        fullPrecision ? anyDouble(0.01)
                      : static_cast<float>(static_cast<int32_t>(rng() % 511) - 255) / 32640.0f;
    const double leftStart = fullPrecision ? anyDouble(2.0) : leftGain;
    const double rightStart = fullPrecision ? anyDouble(2.0) : rightGain;

    std::vector<float> plain = base;
    const uint64_t plainEnd = MixFramesConstantPlain(plain.data(), frames, data.data(), start,
                                                     advance, leftGain, rightGain);
    std::vector<float> plainRamp = base;
    double plainLeft = leftStart, plainRight = rightStart;
    const uint64_t plainRampEnd =
        MixFramesRampPlain(plainRamp.data(), frames, data.data(), start, advance, &plainLeft,
                           &plainRight, leftStep, rightStep);
    EXPECT_EQ(plainRampEnd, plainEnd);
    EXPECT_EQ(SkipFrames(frames, start, advance), plainEnd) << trial;

    for (const MixLoops& loops : RunnableMixLoops()) {
      std::vector<float> fast = base;
      EXPECT_EQ(
          loops.constant(fast.data(), frames, data.data(), start, advance, leftGain, rightGain),
          plainEnd)
          << loops.name;
      ASSERT_EQ(std::memcmp(plain.data(), fast.data(), plain.size() * sizeof(float)), 0)
          << loops.name << ", trial " << trial;

      fast = base;
      double fastLeft = leftStart, fastRight = rightStart;
      EXPECT_EQ(loops.ramp(fast.data(), frames, data.data(), start, advance, &fastLeft, &fastRight,
                           leftStep, rightStep),
                plainEnd)
          << loops.name;
      ASSERT_EQ(std::memcmp(plainRamp.data(), fast.data(), plainRamp.size() * sizeof(float)), 0)
          << loops.name << ", trial " << trial;
      EXPECT_EQ(plainLeft, fastLeft) << loops.name;
      EXPECT_EQ(plainRight, fastRight) << loops.name;
    }
  }
}

TEST(MixKernels, EveryRunnableConversionGivesThePlainConversionsBits) {
  std::mt19937_64 rng(7);
  const float specials[] = {32767.4f, 32767.5f,  32768.0f, -32768.5f, -32767.5f, 2.5f,
                            -2.5f,    0.5f,      -0.0f,    1e30f,     -1e30f,    std::nanf(""),
                            INFINITY, -INFINITY, 65535.5f, -65536.5f};
  for (int trial = 0; trial < 300; ++trial) {
    const auto frames = static_cast<int32_t>(1 + rng() % 40);
    std::vector<float> mix(2 * static_cast<size_t>(frames));
    for (float& value : mix) {
      value = rng() % 4 == 0 ? specials[rng() % std::size(specials)]
                             : static_cast<float>(static_cast<int64_t>(rng() % 160001) - 80000) /
                                   static_cast<float>(1 + rng() % 4);
    }
    // A guard value after the frames: no loop may write past them.
    std::vector<int16_t> plain(mix.size() + 1, 12345);
    ConvertFramesPlain(plain.data(), mix.data(), frames);
    for (const MixLoops& loops : RunnableMixLoops()) {
      std::vector<int16_t> fast(mix.size() + 1, 12345);
      loops.convert(fast.data(), mix.data(), frames);
      ASSERT_EQ(fast, plain) << loops.name << ", trial " << trial;
      // The clearing conversion gives the same values and leaves +0.0 in
      // every float it read, and nothing after them touched.
      std::vector<float> cleared(mix);
      cleared.push_back(7.0f);
      std::vector<int16_t> drained(mix.size() + 1, 12345);
      loops.convertClear(drained.data(), cleared.data(), frames);
      ASSERT_EQ(drained, plain) << loops.name << ", trial " << trial;
      for (size_t i = 0; i < mix.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint32_t>(cleared[i]), 0u) << loops.name << ", value " << i;
      }
      ASSERT_EQ(cleared.back(), 7.0f) << loops.name;
    }
  }
}

}  // namespace
