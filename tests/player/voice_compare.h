// Field-by-field comparison of Voice records (floats by their bits).
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "voice.h"

inline uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Compares every field and collects all mismatches in one failure message, so
// EXPECT_TRUE(SameVoice(...)) shows each differing field at once.
inline ::testing::AssertionResult SameVoice(const Voice& expected, const Voice& actual) {
  auto result = ::testing::AssertionSuccess();
  bool same = true;
  auto check = [&](const char* name, auto want, auto got) {
    if (want != got) {
      // The first mismatch turns the result into a failure; later ones only append to its message.
      if (same) result = ::testing::AssertionFailure();
      same = false;
      result << name << ": expected " << want << ", got " << got << "; ";
    }
  };
  check("index", expected.index, actual.index);
  check("finalVolume", expected.finalVolume, actual.finalVolume);
  check("finalPanning", expected.finalPanning, actual.finalPanning);
  // Sample pointers are compared and printed as plain addresses.
  check("sample", static_cast<const void*>(expected.sample),
        static_cast<const void*>(actual.sample));
  check("leftVolume", expected.leftVolume, actual.leftVolume);
  check("rightVolume", expected.rightVolume, actual.rightVolume);
  check("positionInt", expected.positionInt, actual.positionInt);
  check("positionFrac", expected.positionFrac, actual.positionFrac);
  check("stepFrac", expected.stepFrac, actual.stepFrac);
  check("stepInt", expected.stepInt, actual.stepInt);
  check("direction", expected.direction, actual.direction);
  check("rampTargetLeft", expected.rampTargetLeft, actual.rampTargetLeft);
  check("rampTargetRight", expected.rampTargetRight, actual.rampTargetRight);
  check("currentLeft", expected.currentLeft, actual.currentLeft);
  check("currentRight", expected.currentRight, actual.currentRight);
  // Ramp steps are compared bit for bit, not with a tolerance.
  check("rampStepLeft bits", FloatBits(expected.rampStepLeft), FloatBits(actual.rampStepLeft));
  check("rampStepRight bits", FloatBits(expected.rampStepRight), FloatBits(actual.rampStepRight));
  check("rampFramesLeft", expected.rampFramesLeft, actual.rampFramesLeft);
  return result;
}
