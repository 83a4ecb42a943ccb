#include "pitch.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Period of zero-based note n before finetune: 13.375 * 2^((132 - n) / 12),
// worked out in extended precision and rounded to nearest, ties to even.
int32_t NotePeriod(int32_t note) {
  const long double exponent = static_cast<long double>(132 - note) / 12.0L;
  return static_cast<int32_t>(std::llrint(13.375L * std::exp2(exponent)));
}

// Linear periods per octave.
constexpr int64_t Octave = 768;

// Terms below this give less than a tenth of the floor, terms above it twice
// the ceiling: the power is only worked out between them.
constexpr int64_t LowestTerm = -10 * Octave;
constexpr int64_t HighestTerm = 19 * Octave;

// 8363 * 2^(r / 768) for r = 0..767, worked out in extended precision and
// rounded to double. Scaled by 2^q it gives 8363 * 2^((q * 768 + r) / 768),
// and rounded to an integer it gives the same frequency as the power worked
// out in extended precision for that term itself, for every term between
// LowestTerm and HighestTerm: the tests check each one. One multiplication
// instead of an extended-precision power and rounding on every channel's
// every tick.
struct PowerTable {
  double power[Octave];
  PowerTable() {
    for (int64_t r = 0; r < Octave; ++r) {
      power[r] = static_cast<double>(8363.0L * std::exp2(static_cast<long double>(r) / 768.0L));
    }
  }
};

const PowerTable& Powers() {
  static const PowerTable table;
  return table;
}

}  // namespace

int64_t LinearFrequency(int64_t term) {
  if (term < LowestTerm) return FrequencyFloor;
  if (term > HighestTerm) return FrequencyCeiling;
  // term = octave * 768 + step with step in 0..767 (octave may be negative).
  const int64_t octave = (term - LowestTerm) / Octave + LowestTerm / Octave;
  const int64_t step = term - octave * Octave;
  const double scale = std::bit_cast<double>(static_cast<uint64_t>(octave + 1023) << 52);
  const double frequency = Powers().power[step] * scale;
  // Below 2^52, adding and taking away 2^52 rounds to an integer, ties to even.
  const double rounded = (frequency + 0x1p52) - 0x1p52;
  return std::clamp(static_cast<int64_t>(rounded), FrequencyFloor, FrequencyCeiling);
}

int32_t LinearPeriod(int32_t note, int32_t finetune) { return 7680 - note * 64 - finetune / 2; }

int32_t AmigaPeriod(int32_t note, int32_t finetune) {
  const int32_t period = NotePeriod(note);
  if (finetune < 0 && note != 0) {
    return period - ((period - NotePeriod(note - 1)) * -finetune) / 128;
  }
  return period + ((NotePeriod(note + 1) - period) * finetune) / 128;
}
