#include "render_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__x86_64__)

// What the SSE2 loop below does, sixteen values at a time, on processors
// with AVX2. Gives the number of values taken (whole groups of sixteen); the
// rest are left to the caller.
__attribute__((target("avx2"))) size_t AddAvx2(std::span<const int16_t> values, int32_t& peak,
                                               uint64_t& clipped) {
  constexpr size_t Lanes = 16;
  constexpr size_t ValuesPerCount = Lanes * 32767;
  __m256i highest = _mm256_set1_epi16(-32768);
  __m256i lowest = _mm256_set1_epi16(32767);
  size_t at = 0;
  while (values.size() - at >= Lanes) {
    const size_t end = at + std::min(ValuesPerCount, (values.size() - at) / Lanes * Lanes);
    __m256i counts = _mm256_setzero_si256();
    for (; at < end; at += Lanes) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values.data() + at));
      highest = _mm256_max_epi16(highest, v);
      lowest = _mm256_min_epi16(lowest, v);
      const __m256i full = _mm256_or_si256(_mm256_cmpeq_epi16(v, _mm256_set1_epi16(32767)),
                                           _mm256_cmpeq_epi16(v, _mm256_set1_epi16(-32768)));
      counts = _mm256_sub_epi16(counts, full);  // a match is -1
    }
    alignas(32) uint16_t laneCounts[Lanes];
    _mm256_store_si256(reinterpret_cast<__m256i*>(laneCounts), counts);
    for (const uint16_t count : laneCounts) clipped += count;
  }
  alignas(32) int16_t high[Lanes];
  alignas(32) int16_t low[Lanes];
  _mm256_store_si256(reinterpret_cast<__m256i*>(high), highest);
  _mm256_store_si256(reinterpret_cast<__m256i*>(low), lowest);
  for (size_t lane = 0; lane < Lanes; ++lane) {
    peak = std::max(
        {peak, std::min(int32_t{high[lane]}, 32767), std::min(-int32_t{low[lane]}, 32767)});
  }
  return at;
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
#if defined(__x86_64__)
  if (HasAvx2()) {
    int32_t peak = levels.peak;
    uint64_t clipped = 0;
    const size_t at = AddAvx2(values, peak, clipped);
    AddPlain(values.subspan(at), peak, clipped);
    levels.peak = peak;
    levels.clipped += clipped;
    levels.samples += values.size();
    return;
  }
#endif
  int32_t peak = levels.peak;
  uint64_t clipped = 0;
#if defined(__SSE2__)
  // Eight values at a time: the running highest and lowest value, and a
  // count of full-scale values per lane, added up before a lane could
  // overflow.
  constexpr size_t Lanes = 8;
  constexpr size_t ValuesPerCount = Lanes * 32767;
  __m128i highest = _mm_set1_epi16(-32768);
  __m128i lowest = _mm_set1_epi16(32767);
  size_t at = 0;
  while (values.size() - at >= Lanes) {
    const size_t end = at + std::min(ValuesPerCount, (values.size() - at) / Lanes * Lanes);
    __m128i counts = _mm_setzero_si128();
    for (; at < end; at += Lanes) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values.data() + at));
      highest = _mm_max_epi16(highest, v);
      lowest = _mm_min_epi16(lowest, v);
      const __m128i full = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(32767)),
                                        _mm_cmpeq_epi16(v, _mm_set1_epi16(-32768)));
      counts = _mm_sub_epi16(counts, full);  // a match is -1
    }
    alignas(16) uint16_t laneCounts[Lanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(laneCounts), counts);
    for (const uint16_t count : laneCounts) clipped += count;
  }
  alignas(16) int16_t high[Lanes];
  alignas(16) int16_t low[Lanes];
  _mm_store_si128(reinterpret_cast<__m128i*>(high), highest);
  _mm_store_si128(reinterpret_cast<__m128i*>(low), lowest);
  for (size_t lane = 0; lane < Lanes; ++lane) {
    peak = std::max(
        {peak, std::min(int32_t{high[lane]}, 32767), std::min(-int32_t{low[lane]}, 32767)});
  }
  AddPlain(values.subspan(at), peak, clipped);
#else
  AddPlain(values, peak, clipped);
#endif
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
