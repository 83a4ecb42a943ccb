#include "render_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The largest magnitude and the count of full-scale values, one at a time.
void AddPlain(std::span<const int16_t> values, int32_t& peak, uint64_t& clipped) {
  for (const int16_t value : values) {
    // |-32768| counts as 32767, the same full scale as the positive side.
    const int32_t magnitude = std::min(std::abs(int32_t{value}), 32767);
    peak = std::max(peak, magnitude);
    clipped += magnitude == 32767;
  }
}

// Vectors of int16_t lanes (GCC's and Clang's vector extensions): eight lanes
// fit SSE2, sixteen AVX2.
using Lanes8 = int16_t __attribute__((vector_size(16)));
using Lanes16 = int16_t __attribute__((vector_size(32)));

// `Vector`'s lanes at a time: the running highest and lowest value, and a
// count of full-scale values per lane, added up before a lane could
// overflow. Gives the number of values taken (whole vectors); the rest are
// left to the caller.
template <class Vector>
[[gnu::always_inline]] inline size_t AddLanes(std::span<const int16_t> values, int32_t& peak,
                                              uint64_t& clipped) {
  constexpr size_t Lanes = sizeof(Vector) / sizeof(int16_t);
  constexpr size_t ValuesPerCount = Lanes * 32767;
  Vector highest = Vector{} + int16_t{-32768};
  Vector lowest = Vector{} + int16_t{32767};
  size_t at = 0;
  while (values.size() - at >= Lanes) {
    const size_t end = at + std::min(ValuesPerCount, (values.size() - at) / Lanes * Lanes);
    Vector counts{};
    for (; at < end; at += Lanes) {
      Vector v;
      std::memcpy(&v, values.data() + at, sizeof(v));
      const Vector higher = v > highest;  // a lane that holds is -1, else 0
      highest = (v & higher) | (highest & ~higher);
      const Vector lower = v < lowest;
      lowest = (v & lower) | (lowest & ~lower);
      counts -= (v == int16_t{32767}) | (v == int16_t{-32768});
    }
    for (size_t lane = 0; lane < Lanes; ++lane) clipped += static_cast<uint16_t>(counts[lane]);
  }
  for (size_t lane = 0; lane < Lanes; ++lane) {
    peak = std::max(
        {peak, std::min(int32_t{highest[lane]}, 32767), std::min(-int32_t{lowest[lane]}, 32767)});
  }
  return at;
}

#if defined(__x86_64__)

__attribute__((target("avx2"))) size_t AddAvx2(std::span<const int16_t> values, int32_t& peak,
                                               uint64_t& clipped) {
  return AddLanes<Lanes16>(values, peak, clipped);
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

#endif

}  // namespace

void AddLevels(Levels& levels, std::span<const int16_t> values) {
  int32_t peak = levels.peak;
  uint64_t clipped = 0;
#if defined(__x86_64__)
  const size_t at =
      HasAvx2() ? AddAvx2(values, peak, clipped) : AddLanes<Lanes8>(values, peak, clipped);
#else
  const size_t at = AddLanes<Lanes8>(values, peak, clipped);
#endif
  AddPlain(values.subspan(at), peak, clipped);
  levels.peak = peak;
  levels.clipped += clipped;
  levels.samples += values.size();
}

double PeakDbfs(const Levels& levels) {
  if (levels.peak == 0) return -std::numeric_limits<double>::infinity();
  return 20 * std::log10(levels.peak / 32767.0);
}

std::string LevelSummary(const Levels& levels, double seconds) {
  const double share = levels.samples > 0 ? 100.0 * levels.clipped / levels.samples : 0;
  // A peak a hair below full scale shows as 0.0, not -0.0.
  double peak = std::round(PeakDbfs(levels) * 10) / 10;
  if (peak == 0) peak = 0;
  char line[200];
  std::snprintf(line, sizeof line, "%.1f s, peak %.1f dBFS, %llu of %llu samples clipped (%.3g %%)",
                seconds, peak, static_cast<unsigned long long>(levels.clipped),
                static_cast<unsigned long long>(levels.samples), share);
  return line;
}
