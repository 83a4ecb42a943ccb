// The plain conversion rounds by adding 1.5 * 2^52, the SSE2 one with the
// processor's rounding; both clip to -32768..32767 and give the same bits.
#include "mix_conversion.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Adding this to a double of magnitude below 2^51 leaves the value rounded to
// an integer in the low 32 bits of the sum's bits (bits 0x59C00000 as float).
constexpr float RoundingBias = 6755399441055744.0f;

int16_t ToSample(float value) {
  // Values beyond the 16-bit range clip before the rounding, where the low 32
  // bits would no longer hold the integer; inside it both orders agree.
  if (value >= 32767.0f) return 32767;
  if (value <= -32768.0f) return -32768;
  const double biased = static_cast<double>(value) + static_cast<double>(RoundingBias);
  uint64_t bits;
  std::memcpy(&bits, &biased, sizeof bits);
  const int32_t rounded = static_cast<int32_t>(static_cast<uint32_t>(bits));
  if (rounded > 32767) return 32767;
  if (rounded < -32768) return -32768;
  return static_cast<int16_t>(rounded);
}

#if defined(__SSE2__)
// Four values at a time: clipped to -32768..32767 first, then rounded to the
// nearest integer, ties to even (the processor's rounding mode); inside that
// range this is what adding 1.5 * 2^52 gives. NaN, which the clipping would
// let through, becomes 0 as it does through the rounding constant (whose sum
// with NaN has 0 in its low 32 bits).
inline __m128i FourSamples(const float* mix) {
  const __m128 value = _mm_loadu_ps(mix);
  const __m128 clipped =
      _mm_min_ps(_mm_max_ps(value, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
  return _mm_cvtps_epi32(_mm_and_ps(clipped, _mm_cmpord_ps(value, value)));
}
#endif

}  // namespace

void ConvertFramesPlain(int16_t* output, const float* mix, int32_t frameCount) {
  for (int32_t frame = 0; frame < frameCount; ++frame) {
    output[0] = ToSample(mix[0]);
    output[1] = ToSample(mix[1]);
    output += 2;
    mix += 2;
  }
}

void ConvertClearFramesPlain(int16_t* output, float* mix, int32_t frameCount) {
  for (int32_t frame = 0; frame < frameCount; ++frame) {
    output[0] = ToSample(mix[0]);
    output[1] = ToSample(mix[1]);
    mix[0] = 0.0f;
    mix[1] = 0.0f;
    output += 2;
    mix += 2;
  }
}

#if defined(__SSE2__)
namespace {

template <bool Clear>
void ConvertSse2(int16_t* output, std::conditional_t<Clear, float*, const float*> mix,
                 int32_t frameCount) {
  int32_t frame = 0;
  for (; frame + 4 <= frameCount; frame += 4) {
    // The clipped values fit 16 bits, so the saturating pack keeps them.
    const __m128i samples = _mm_packs_epi32(FourSamples(mix), FourSamples(mix + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output), samples);
    if constexpr (Clear) {
      _mm_storeu_ps(mix, _mm_setzero_ps());
      _mm_storeu_ps(mix + 4, _mm_setzero_ps());
    }
    output += 8;
    mix += 8;
  }
  if (frame == frameCount) return;
  if constexpr (Clear) {
    ConvertClearFramesPlain(output, mix, frameCount - frame);
  } else {
    ConvertFramesPlain(output, mix, frameCount - frame);
  }
}

}  // namespace

void ConvertFramesSse2(int16_t* output, const float* mix, int32_t frameCount) {
  ConvertSse2<false>(output, mix, frameCount);
}

void ConvertClearFramesSse2(int16_t* output, float* mix, int32_t frameCount) {
  ConvertSse2<true>(output, mix, frameCount);
}
#endif
