// Sample records for player tests, laid out as the loader leaves them: a data
// block of length + 8 frames (allocated at exactly that size, so the address
// sanitizer catches any read past it), zero after the last frame except the
// guard frame at the loop end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "song.h"

struct TestSample {
  Sample sample{};
  std::vector<int16_t> data;
};

// LoopNone ignores loopStart and loopLength (the loop is then the whole sample).
// Returns a heap record so that sample.data stays put.
std::unique_ptr<TestSample> MakeTestSample(const std::vector<int16_t>& frames, uint8_t loopMode,
                                           uint32_t loopStart = 0, uint32_t loopLength = 0);

// Frames 0, 1, 2, ... length - 1: a frame's value is its index.
std::vector<int16_t> RampFrames(uint32_t length);
