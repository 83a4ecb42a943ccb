// The mixer's inner loops for processors with AVX2, compiled for AVX2 only in
// these functions and chosen at run time (mix_dispatch.cpp).
//
// Four frames per iteration. With bit 0 cleared before every add, the
// position of frame k differs from (start with bit 0 cleared) + k * stride,
// stride being the advance with bit 0 cleared, in bit 0 alone, which neither
// the frame index (bits 32..63) nor the weight (bits 1..31) reads. So the four
// positions sit in four 64-bit lanes and move on by 4 * stride together, and
// each one is even: its fraction, converted exactly to double and scaled by
// 2^-32, is the weight (fraction >> 1) * 2^-31.
//
// The interpolated value first + w * (second - first) is exact in double (a
// 31-bit weight times a 17-bit difference plus a 16-bit value), so working it
// out four lanes at a time gives the same bits; the products with the gains
// and the sums are the same double operations as in the plain loops, one
// rounding each, and the sums are stored as float with the same rounding.
#include "mix_kernels_avx2.h"

#include <type_traits>

#include "mix_conversion.h"
#include "mix_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#define VORN_AVX2 __attribute__((target("avx2")))

namespace {

constexpr double WeightScale = 0x1p-31;

// One frame as the plain loops mix it, at a reading position (bit 0 ignored).
inline void MixOneFrame(float* out, const int16_t* data, uint64_t position, double left,
                        double right) {
  const int16_t* frame = data + static_cast<uint32_t>(position >> 32);
  const double weight = static_cast<double>(static_cast<uint32_t>(position) >> 1) * WeightScale;
  const int32_t first = frame[0];
  const double value = static_cast<double>(first) + weight * static_cast<double>(frame[1] - first);
  out[0] = static_cast<float>(static_cast<double>(out[0]) + value * left);
  out[1] = static_cast<float>(static_cast<double>(out[1]) + value * right);
}

// Reads the positions in `lanes`: gives the four interpolated values.
VORN_AVX2 inline __m256d FourValues(const int16_t* data, __m256i lanes) {
  // The two 16-bit frames at each position as one 32-bit word, first frame in
  // the low half. The gather merges into its destination register, so that
  // register is zeroed first, each time: merging into whatever it last held
  // would chain each iteration to the one before. (The empty asm keeps the
  // compiler from dropping or hoisting the zeroing.)
  __m128i zero = _mm_setzero_si128();
  asm volatile("" : "+x"(zero));
  const __m128i pairs =
      _mm256_mask_i64gather_epi32(zero, reinterpret_cast<const int*>(data),
                                  _mm256_srli_epi64(lanes, 32), _mm_set1_epi32(-1), 2);
  const __m128i firsts = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
  // second - first in one multiply-add of the two halves by -1 and +1.
  const __m128i differences = _mm_madd_epi16(pairs, _mm_set1_epi32(0x0001FFFF));
  // The fraction as a double: its 32 bits put under the exponent of 2^52, then
  // 2^52 taken away.
  const __m256i fractionBits =
      _mm256_or_si256(_mm256_and_si256(lanes, _mm256_set1_epi64x(0xFFFFFFFF)),
                      _mm256_set1_epi64x(0x4330000000000000));
  const __m256d fraction = _mm256_sub_pd(_mm256_castsi256_pd(fractionBits), _mm256_set1_pd(0x1p52));
  const __m256d weight = _mm256_mul_pd(fraction, _mm256_set1_pd(0x1p-32));
  const __m256d difference = _mm256_cvtepi32_pd(differences);
  return _mm256_add_pd(_mm256_cvtepi32_pd(firsts), _mm256_mul_pd(weight, difference));
}

// Adds two frames' values (both lanes of each pair equal) times their gains
// (left, right, left, right) to the four floats at out.
VORN_AVX2 inline void AddTwoFrames(float* out, __m256d values, __m256d gains) {
  const __m256d sums =
      _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(out)), _mm256_mul_pd(values, gains));
  _mm_storeu_ps(out, _mm256_cvtpd_ps(sums));
}

VORN_AVX2 inline __m256i FirstLanes(uint64_t start, uint64_t stride) {
  return _mm256_set_epi64x(static_cast<int64_t>(start + 3 * stride),
                           static_cast<int64_t>(start + 2 * stride),
                           static_cast<int64_t>(start + stride), static_cast<int64_t>(start));
}

// The position the plain loops leave after `frames` frames (at least one).
inline uint64_t EndPosition(uint64_t start, uint64_t stride, uint64_t advance, int32_t frames) {
  return start + static_cast<uint64_t>(frames) * stride + (advance & 1);
}

// Mixes `frames` frames (at least one), four per iteration. Without Ramping
// every frame takes the gains (left, right); with Ramping frame k takes
// left + k * leftStep and right + k * rightStep, which must be exact
// (RampIsExact): four frames' gains then move on by four steps at once.
template <bool Ramping>
VORN_AVX2 uint64_t MixFourAtATime(float* out, int32_t frames, const int16_t* data,
                                  uint64_t position, uint64_t advance, double left, double right,
                                  double leftStep, double rightStep) {
  const uint64_t start = position & ~uint64_t{1};
  const uint64_t stride = advance & ~uint64_t{1};
  __m256d gains01 = _mm256_setr_pd(left, right, left, right);
  __m256d gains23 = gains01;
  __m256d fourSteps = _mm256_setzero_pd();
  if constexpr (Ramping) {
    gains01 = _mm256_setr_pd(left, right, left + leftStep, right + rightStep);
    gains23 = _mm256_setr_pd(left + 2 * leftStep, right + 2 * rightStep, left + 3 * leftStep,
                             right + 3 * rightStep);
    fourSteps = _mm256_setr_pd(4 * leftStep, 4 * rightStep, 4 * leftStep, 4 * rightStep);
  }
  const __m256i laneStep = _mm256_set1_epi64x(static_cast<int64_t>(4 * stride));
  __m256i lanes = FirstLanes(start, stride);
  int32_t done = 0;
  // Eight frames per iteration, then four, then one at a time.
  for (; done + 8 <= frames; done += 8) {
    const __m256d values = FourValues(data, lanes);
    const __m256d nextValues = FourValues(data, _mm256_add_epi64(lanes, laneStep));
    lanes = _mm256_add_epi64(lanes, _mm256_add_epi64(laneStep, laneStep));
    AddTwoFrames(out, _mm256_permute4x64_pd(values, 0x50), gains01);
    AddTwoFrames(out + 4, _mm256_permute4x64_pd(values, 0xFA), gains23);
    if constexpr (Ramping) {
      gains01 = _mm256_add_pd(gains01, fourSteps);
      gains23 = _mm256_add_pd(gains23, fourSteps);
    }
    AddTwoFrames(out + 8, _mm256_permute4x64_pd(nextValues, 0x50), gains01);
    AddTwoFrames(out + 12, _mm256_permute4x64_pd(nextValues, 0xFA), gains23);
    if constexpr (Ramping) {
      gains01 = _mm256_add_pd(gains01, fourSteps);
      gains23 = _mm256_add_pd(gains23, fourSteps);
    }
    out += 16;
  }
  if (done + 4 <= frames) {
    const __m256d values = FourValues(data, lanes);
    lanes = _mm256_add_epi64(lanes, laneStep);
    AddTwoFrames(out, _mm256_permute4x64_pd(values, 0x50), gains01);
    AddTwoFrames(out + 4, _mm256_permute4x64_pd(values, 0xFA), gains23);
    if constexpr (Ramping) {
      gains01 = _mm256_add_pd(gains01, fourSteps);
      gains23 = _mm256_add_pd(gains23, fourSteps);
    }
    out += 8;
    done += 4;
  }
  for (; done < frames; ++done) {
    const uint64_t at = start + static_cast<uint64_t>(done) * stride;
    if constexpr (Ramping) {
      MixOneFrame(out, data, at, left + done * leftStep, right + done * rightStep);
    } else {
      MixOneFrame(out, data, at, left, right);
    }
    out += 2;
  }
  return EndPosition(start, stride, advance, frames);
}

// Sixteen floats (eight frames) as 16-bit values, as the SSE2 conversion
// does it: clipped, rounded (ties to even), NaN made 0 by masking, packed
// with saturation, which the clipped values pass unchanged.
VORN_AVX2 inline __m256i EightSamples(__m256 values) {
  const __m256 clipped =
      _mm256_min_ps(_mm256_max_ps(values, _mm256_set1_ps(-32768.0f)), _mm256_set1_ps(32767.0f));
  return _mm256_cvtps_epi32(_mm256_and_ps(clipped, _mm256_cmp_ps(values, values, _CMP_ORD_Q)));
}

template <bool Clear>
VORN_AVX2 void ConvertAvx2(int16_t* output, std::conditional_t<Clear, float*, const float*> mix,
                           int32_t frameCount) {
  int32_t frame = 0;
  for (; frame + 8 <= frameCount; frame += 8) {
    const __m256i low = EightSamples(_mm256_loadu_ps(mix));
    const __m256i high = EightSamples(_mm256_loadu_ps(mix + 8));
    // The pack works within each 128-bit half; the permute puts the four
    // quarters back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(output),
                        _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8));
    if constexpr (Clear) {
      _mm256_storeu_ps(mix, _mm256_setzero_ps());
      _mm256_storeu_ps(mix + 8, _mm256_setzero_ps());
    }
    output += 16;
    mix += 16;
  }
  if (frame == frameCount) return;
  if constexpr (Clear) {
    ConvertClearFramesPlain(output, mix, frameCount - frame);
  } else {
    ConvertFramesPlain(output, mix, frameCount - frame);
  }
}

}  // namespace

VORN_AVX2 void ConvertFramesAvx2(int16_t* output, const float* mix, int32_t frameCount) {
  ConvertAvx2<false>(output, mix, frameCount);
}

VORN_AVX2 void ConvertClearFramesAvx2(int16_t* output, float* mix, int32_t frameCount) {
  ConvertAvx2<true>(output, mix, frameCount);
}

VORN_AVX2 uint64_t MixFramesConstantAvx2(float* out, int32_t frames, const int16_t* data,
                                         uint64_t position, uint64_t advance, float leftGain,
                                         float rightGain) {
  if (frames <= 0) return position;
  return MixFourAtATime<false>(out, frames, data, position, advance, leftGain, rightGain, 0, 0);
}

VORN_AVX2 uint64_t MixFramesRampAvx2(float* out, int32_t frames, const int16_t* data,
                                     uint64_t position, uint64_t advance, double* leftGain,
                                     double* rightGain, double leftStep, double rightStep) {
  if (frames <= 0) return position;
  const double left = *leftGain;
  const double right = *rightGain;
  if (RampIsExact(left, leftStep, frames) && RampIsExact(right, rightStep, frames)) {
    const uint64_t end = MixFourAtATime<true>(out, frames, data, position, advance, left, right,
                                              leftStep, rightStep);
    *leftGain = left + frames * leftStep;
    *rightGain = right + frames * rightStep;
    return end;
  }
  const uint64_t start = position & ~uint64_t{1};
  const uint64_t stride = advance & ~uint64_t{1};
  // The gains run on one add per frame, in order, exactly as in the plain loop.
  __m128d gains = _mm_set_pd(right, left);
  const __m128d steps = _mm_set_pd(rightStep, leftStep);
  const __m256i laneStep = _mm256_set1_epi64x(static_cast<int64_t>(4 * stride));
  __m256i lanes = FirstLanes(start, stride);
  int32_t done = 0;
  for (; done + 4 <= frames; done += 4) {
    const __m256d values = FourValues(data, lanes);
    lanes = _mm256_add_epi64(lanes, laneStep);
    const __m128d gains1 = _mm_add_pd(gains, steps);
    const __m128d gains2 = _mm_add_pd(gains1, steps);
    const __m128d gains3 = _mm_add_pd(gains2, steps);
    AddTwoFrames(out, _mm256_permute4x64_pd(values, 0x50), _mm256_set_m128d(gains1, gains));
    AddTwoFrames(out + 4, _mm256_permute4x64_pd(values, 0xFA), _mm256_set_m128d(gains3, gains2));
    gains = _mm_add_pd(gains3, steps);
    out += 8;
  }
  double runningLeft = _mm_cvtsd_f64(gains);
  double runningRight = _mm_cvtsd_f64(_mm_unpackhi_pd(gains, gains));
  for (; done < frames; ++done) {
    MixOneFrame(out, data, start + static_cast<uint64_t>(done) * stride, runningLeft, runningRight);
    runningLeft += leftStep;
    runningRight += rightStep;
    out += 2;
  }
  *leftGain = runningLeft;
  *rightGain = runningRight;
  return EndPosition(start, stride, advance, frames);
}

#endif
