#include "pitch.h"

#include <cmath>

namespace {

// Period of zero-based note n before finetune: 13.375 * 2^((132 - n) / 12),
// worked out in extended precision and rounded to nearest, ties to even.
int32_t NotePeriod(int32_t note) {
  const long double exponent = static_cast<long double>(132 - note) / 12.0L;
  return static_cast<int32_t>(std::llrint(13.375L * std::exp2(exponent)));
}

}  // namespace

int32_t LinearPeriod(int32_t note, int32_t finetune) { return 7680 - note * 64 - finetune / 2; }

int32_t AmigaPeriod(int32_t note, int32_t finetune) {
  const int32_t period = NotePeriod(note);
  if (finetune < 0 && note != 0) {
    return period - ((period - NotePeriod(note - 1)) * -finetune) / 128;
  }
  return period + ((NotePeriod(note + 1) - period) * finetune) / 128;
}
