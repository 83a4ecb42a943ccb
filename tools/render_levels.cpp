#include "render_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

void AddLevels(Levels& levels, std::span<const int16_t> values) {
  int32_t peak = levels.peak;
  uint64_t clipped = 0;
  for (const int16_t value : values) {
    // |-32768| counts as 32767, the same full scale as the positive side.
    const int32_t magnitude = std::min(std::abs(int32_t{value}), 32767);
    peak = std::max(peak, magnitude);
    clipped += magnitude == 32767;
  }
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
