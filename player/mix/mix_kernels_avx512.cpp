// The mixer's inner loops for processors with AVX-512 (F, VL, BW
// and DQ), compiled for AVX-512 only in these functions and chosen at run time
// (mix_dispatch.cpp).
//
// Eight frames per iteration, in the same way as the AVX2 loops
// (mix_kernels_avx2.cpp): eight positions in 64-bit lanes, all even and equal
// to the plain loop's positions but for bit 0; exact interpolated values,
// here worked out in integers; the same double products and sums, stored as
// float.
//
// Going forward at up to 4 frames per step, the 8 frames an iteration reads
// (and the frame after each) lie within 30 frames of the first one, so one
// load of 32 frames and two word permutes fetch them; near the end of a run
// the load is cut where the frames the run reads end. The gathers, which are
// slow on some processors, serve the other steps. The last frames go through
// the same code with the lanes past the end masked off: nothing is read or
// written for them.
#include "mix_kernels_avx512.h"

#include <type_traits>

#include "mix_kernels.h"
#include "mix_kernels_avx2.h"

#if defined(__x86_64__)

// GCC 12's AVX-512 intrinsics start their results from a deliberately
// undefined value, which -Wmaybe-uninitialized reports in every caller.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#define VORN_AVX512 __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq")))

namespace {

// The interpolated values, times 2^31, from the two frames at each lane's
// position (sign-extended to 64 bits): first * 2^31 + (fraction >> 1) *
// (second - first), an integer below 2^48, so exact as an integer and as a
// double. The caller scales by 2^-31 through the gains: a product with
// gain * 2^-31 is the product of the unscaled value and the gain, both exact
// up to the one rounding of the product.
VORN_AVX512 inline __m512d ScaledValues(__m512i lanes, __m512i firsts, __m512i seconds) {
  // The dword shift leaves fraction >> 1 in the low half of each lane, which
  // is all the signed 32 x 32 bit multiply reads.
  const __m512i weights = _mm512_srli_epi32(lanes, 1);
  const __m512i products = _mm512_mul_epi32(weights, _mm512_sub_epi64(seconds, firsts));
  return _mm512_cvtepi64_pd(_mm512_add_epi64(_mm512_slli_epi64(firsts, 31), products));
}

// Values at the lanes' positions, whose frames (and the frames after them)
// all lie in the 32 frames from data[base]; of those, only the frames in
// `inside` are read (the others may lie past the data).
VORN_AVX512 inline __m512d ValuesFromWindow(const int16_t* data, uint64_t base, __m512i lanes,
                                            __mmask32 inside) {
  const __m512i window = _mm512_maskz_loadu_epi16(inside, data + base);
  const __m512i offsets =
      _mm512_sub_epi64(_mm512_srli_epi64(lanes, 32), _mm512_set1_epi64(static_cast<int64_t>(base)));
  const __m128i firstOffsets = _mm512_cvtepi64_epi16(offsets);
  const __m128i secondOffsets = _mm_add_epi16(firstOffsets, _mm_set1_epi16(1));
  const __m512i firsts = _mm512_permutexvar_epi16(_mm512_castsi128_si512(firstOffsets), window);
  const __m512i seconds = _mm512_permutexvar_epi16(_mm512_castsi128_si512(secondOffsets), window);
  return ScaledValues(lanes, _mm512_cvtepi16_epi64(_mm512_castsi512_si128(firsts)),
                      _mm512_cvtepi16_epi64(_mm512_castsi512_si128(seconds)));
}

// Values at the positions of the lanes in `live`, gathered; the other lanes
// read nothing.
VORN_AVX512 inline __m512d ValuesFromGather(const int16_t* data, __m512i lanes, __mmask8 live) {
  // The two 16-bit frames at each position as one 32-bit word, first frame in
  // the low half, gathered into a register zeroed each time (merging into its
  // old contents would chain each iteration to the one before; the empty asm
  // keeps the zeroing where it is).
  __m256i zero = _mm256_setzero_si256();
  asm volatile("" : "+v"(zero));
  const __m256i pairs =
      _mm512_mask_i64gather_epi32(zero, live, _mm512_srli_epi64(lanes, 32), data, 2);
  return ScaledValues(lanes,
                      _mm512_cvtepi32_epi64(_mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16)),
                      _mm512_cvtepi32_epi64(_mm256_srai_epi32(pairs, 16)));
}

// Adds four frames' values (both lanes of each pair equal) times the gains
// to the eight floats at out, of which those in `live` are read and written.
VORN_AVX512 inline void AddFourFrames(float* out, __m512d values, __m512d gains, __mmask8 live) {
  const __m512d mixed = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(live, out));
  const __m512d sums = _mm512_add_pd(mixed, _mm512_mul_pd(values, gains));
  _mm256_mask_storeu_ps(out, live, _mm512_cvtpd_ps(sums));
}

// Gains of an iteration's eight frames, left and right for each, scaled by
// 2^-31 (the values come scaled by 2^31, ScaledValues).
struct EightGains {
  __m512d firstFour;
  __m512d lastFour;
};

// Adds the first `frames` (at most 8) of eight frames' values times their
// gains to the floats at out, two a frame.
VORN_AVX512 inline void AddFrames(float* out, __m512d values, const EightGains& gains,
                                  int32_t frames) {
  const auto firstLive = static_cast<__mmask8>(frames >= 4 ? 0xFF : (1u << (2 * frames)) - 1);
  const auto lastLive = static_cast<__mmask8>(frames >= 8   ? 0xFF
                                              : frames <= 4 ? 0
                                                            : (1u << (2 * (frames - 4))) - 1);
  AddFourFrames(out, _mm512_permutexvar_pd(_mm512_setr_epi64(0, 0, 1, 1, 2, 2, 3, 3), values),
                gains.firstFour, firstLive);
  AddFourFrames(out + 8, _mm512_permutexvar_pd(_mm512_setr_epi64(4, 4, 5, 5, 6, 6, 7, 7), values),
                gains.lastFour, lastLive);
}

VORN_AVX512 inline void MoveOn(EightGains& gains, __m512d eightSteps) {
  gains.firstFour = _mm512_add_pd(gains.firstFour, eightSteps);
  gains.lastFour = _mm512_add_pd(gains.lastFour, eightSteps);
}

// The gains (left, right) * 2^-31 of frames first .. first + 3 of a ramp
// whose gains are exact (RampIsExact): frame k's are (left + k * leftStep)
// * 2^-31 and (right + k * rightStep) * 2^-31, worked out in all eight lanes
// at once with the same operations.
VORN_AVX512 inline __m512d RampGains(__m512d gains, __m512d steps, double first) {
  const __m512d frames =
      _mm512_add_pd(_mm512_set1_pd(first), _mm512_setr_pd(0, 0, 1, 1, 2, 2, 3, 3));
  return _mm512_mul_pd(_mm512_add_pd(gains, _mm512_mul_pd(frames, steps)), _mm512_set1_pd(0x1p-31));
}

// Mixes the frames with the gains of the first eight; with Ramping the gains
// move on by eightSteps after each eight frames.
template <bool Ramping>
VORN_AVX512 uint64_t MixEightAtATime(float* out, int32_t frames, const int16_t* data,
                                     uint64_t position, uint64_t advance, EightGains gains,
                                     __m512d eightSteps) {
  const uint64_t start = position & ~uint64_t{1};
  const uint64_t stride = advance & ~uint64_t{1};
  // Frame k of the eight in lane k.
  __m512i lanes =
      _mm512_add_epi64(_mm512_set1_epi64(static_cast<int64_t>(start)),
                       _mm512_mullo_epi64(_mm512_set1_epi64(static_cast<int64_t>(stride)),
                                          _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7)));
  const __m512i laneStep = _mm512_set1_epi64(static_cast<int64_t>(8 * stride));
  int32_t left = frames;

  // Lane 7 is at most 28 frames past lane 0 when going forward at up to 4
  // frames a step, so an iteration reads frames first..first+29 only.
  const bool windowed = static_cast<int64_t>(stride) >= 0 && stride <= (uint64_t{4} << 32);
  // The second frame of the run's last frame: the data reaches that far.
  const uint64_t lastRead = ((start + static_cast<uint64_t>(frames - 1) * stride) >> 32) + 1;
  uint64_t first = start;
  if (windowed) {
    // Whole windows while they end at or before lastRead.
    for (; left >= 8 && (first >> 32) + 31 <= lastRead; left -= 8) {
      const __m512d values = ValuesFromWindow(data, first >> 32, lanes, 0xFFFFFFFF);
      lanes = _mm512_add_epi64(lanes, laneStep);
      first += 8 * stride;
      AddFrames(out, values, gains, 8);
      if constexpr (Ramping) MoveOn(gains, eightSteps);
      out += 16;
    }
  }
  // The rest, the last frames masked off: windows cut at lastRead, or gathers.
  for (; left > 0; left -= 8) {
    __m512d values;
    if (windowed) {
      const uint64_t readable = lastRead - (first >> 32) + 1;
      const auto inside =
          static_cast<__mmask32>(readable >= 32 ? 0xFFFFFFFF : (1u << readable) - 1);
      values = ValuesFromWindow(data, first >> 32, lanes, inside);
      first += 8 * stride;
    } else {
      values =
          ValuesFromGather(data, lanes, static_cast<__mmask8>(left >= 8 ? 0xFF : (1u << left) - 1));
    }
    lanes = _mm512_add_epi64(lanes, laneStep);
    AddFrames(out, values, gains, left);
    if constexpr (Ramping) MoveOn(gains, eightSteps);
    out += 16;
  }
  return start + static_cast<uint64_t>(frames) * stride + (advance & 1);
}

}  // namespace

VORN_AVX512 uint64_t MixFramesConstantAvx512(float* out, int32_t frames, const int16_t* data,
                                             uint64_t position, uint64_t advance, float leftGain,
                                             float rightGain) {
  if (frames <= 0) return position;
  const double left = static_cast<double>(leftGain) * 0x1p-31;
  const double right = static_cast<double>(rightGain) * 0x1p-31;
  const __m512d gains = _mm512_setr_pd(left, right, left, right, left, right, left, right);
  return MixEightAtATime<false>(out, frames, data, position, advance, {gains, gains},
                                _mm512_setzero_pd());
}

VORN_AVX512 uint64_t MixFramesRampAvx512(float* out, int32_t frames, const int16_t* data,
                                         uint64_t position, uint64_t advance, double* leftGain,
                                         double* rightGain, double leftStep, double rightStep) {
  if (frames <= 0) return position;
  const double left = *leftGain;
  const double right = *rightGain;
  if (!RampIsExact(left, leftStep, frames) || !RampIsExact(right, rightStep, frames)) {
    // Gains that need the adds one after another.
    return MixFramesRampAvx2(out, frames, data, position, advance, leftGain, rightGain, leftStep,
                             rightStep);
  }
  // (left, right) and (leftStep, rightStep) in every pair of lanes.
  const __m512d pairGains = _mm512_broadcast_f64x2(_mm_setr_pd(left, right));
  const __m512d pairSteps = _mm512_broadcast_f64x2(_mm_setr_pd(leftStep, rightStep));
  const EightGains gains{RampGains(pairGains, pairSteps, 0), RampGains(pairGains, pairSteps, 4)};
  const __m512d eightSteps =
      _mm512_mul_pd(_mm512_mul_pd(_mm512_set1_pd(8), pairSteps), _mm512_set1_pd(0x1p-31));
  const uint64_t end =
      MixEightAtATime<true>(out, frames, data, position, advance, gains, eightSteps);
  *leftGain = left + frames * leftStep;
  *rightGain = right + frames * rightStep;
  return end;
}

namespace {

// Eight frames as 16-bit values, as the SSE2 conversion gives them: clipped,
// rounded (ties to even), NaN made 0 by masking, and packed with saturation,
// which the clipped values pass unchanged.
VORN_AVX512 inline __m256i EightFrames(__m512 value) {
  const __mmask16 numbers = _mm512_cmp_ps_mask(value, value, _CMP_ORD_Q);
  const __m512 clipped =
      _mm512_min_ps(_mm512_max_ps(value, _mm512_set1_ps(-32768.0f)), _mm512_set1_ps(32767.0f));
  return _mm512_cvtsepi32_epi16(_mm512_maskz_cvtps_epi32(numbers, clipped));
}

template <bool Clear>
VORN_AVX512 void ConvertAvx512(int16_t* output, std::conditional_t<Clear, float*, const float*> mix,
                               int32_t frameCount) {
  // Eight frames at a time; the last ones masked.
  int32_t frame = 0;
  for (; frame + 8 <= frameCount; frame += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(output), EightFrames(_mm512_loadu_ps(mix)));
    if constexpr (Clear) _mm512_storeu_ps(mix, _mm512_setzero_ps());
    output += 16;
    mix += 16;
  }
  if (frame < frameCount) {
    const auto live = static_cast<__mmask16>((1u << (2 * (frameCount - frame))) - 1);
    _mm256_mask_storeu_epi16(output, live, EightFrames(_mm512_maskz_loadu_ps(live, mix)));
    if constexpr (Clear) _mm512_mask_storeu_ps(mix, live, _mm512_setzero_ps());
  }
}

}  // namespace

VORN_AVX512 void ConvertFramesAvx512(int16_t* output, const float* mix, int32_t frameCount) {
  ConvertAvx512<false>(output, mix, frameCount);
}

VORN_AVX512 void ConvertClearFramesAvx512(int16_t* output, float* mix, int32_t frameCount) {
  ConvertAvx512<true>(output, mix, frameCount);
}

#endif
