// The level of rendered 16-bit sound, for the line that ends a render: its
// peak and how many values clipped.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct Levels {
  uint64_t samples = 0;  // 16-bit samples seen, two a frame (left, right)
  uint64_t clipped = 0;  // samples at full scale, 32767 or -32768
  int32_t peak = 0;      // the largest magnitude, 32767 at most
};

// Counts the values in. A value at full scale counts as clipped: the mix is
// clipped to -32768..32767 when it is converted, and a value that overshot is
// then indistinguishable from one that landed on the limit.
void AddLevels(Levels& levels, std::span<const int16_t> values);

// The peak in dB relative to full scale (32767, so -32768 is 0 dBFS too);
// minus infinity for silence.
double PeakDbfs(const Levels& levels);

// "LENGTH s, peak P dBFS, N of M samples clipped (X %)".
std::string LevelSummary(const Levels& levels, double seconds);
