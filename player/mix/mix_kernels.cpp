/*
 * Mixes one sample's 16-bit frames into a float stereo buffer by a 64-bit fixed-point position:
 * its top 32 bits index the frame, and bits 1 to 31 of its low half give the interpolation weight.
 * Each loop adds value times gain to both floats of each frame, in double rounded back to float.
 * It returns the position after the last frame, so the next call continues from there. The SSE2
 * loops use the same operations in the same order as the plain ones.
 */
#include "mix_kernels.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// 2^-31: turns the top 31 bits of the fraction into a weight in [0, 1).
constexpr double WeightScale = 0x1p-31;

// Clearing bit 0 first means advance's bit 0 never carries, so the result's bit 0 is just
// advance's bit 0, which the weight ignores. For example, 0x1_00000001 plus 3 gives 0x1_00000003:
// frame 1, weight bits 1.
inline uint64_t Advance(uint64_t position, uint64_t advance) {
  return (position & ~uint64_t{1}) + advance;
}

// Linear interpolation between the frame at the position and the next one.
inline double FrameValue(const int16_t* data, uint64_t position) {
  // frame[1] is read as well, so data must hold one frame past every index reached. Example:
  // fraction 0x80000000 gives weight 0.5, and frames 100 and 200 give 150.
  const int16_t* frame = data + static_cast<uint32_t>(position >> 32);
  const double weight = static_cast<double>(static_cast<uint32_t>(position) >> 1) * WeightScale;
  const int32_t first = frame[0];
  return static_cast<double>(first) + weight * static_cast<double>(frame[1] - first);
}

// The sum is kept in double and rounded once to float, at the same point as the SSE2 loops round.
inline void AddFrame(float* out, double value, double left, double right) {
  out[0] = static_cast<float>(static_cast<double>(out[0]) + value * left);
  out[1] = static_cast<float>(static_cast<double>(out[1]) + value * right);
}

}  // namespace

uint64_t MixFramesConstantPlain(float* out, int32_t frames, const int16_t* data, uint64_t position,
                                uint64_t advance, float leftGain, float rightGain) {
  const double left = leftGain;
  const double right = rightGain;
  // Each frame of a pair goes through the same operations as AddFrame, so doing two per pass
  // changes no bits. An odd count leaves one frame for the step below.
  for (; frames >= 2; frames -= 2) {
    const uint64_t next = Advance(position, advance);
    const double value0 = FrameValue(data, position);
    const double value1 = FrameValue(data, next);
    position = Advance(next, advance);
    const double left0 = static_cast<double>(out[0]) + value0 * left;
    const double right0 = static_cast<double>(out[1]) + value0 * right;
    const double left1 = static_cast<double>(out[2]) + value1 * left;
    const double right1 = static_cast<double>(out[3]) + value1 * right;
    out[0] = static_cast<float>(left0);
    out[1] = static_cast<float>(right0);
    out[2] = static_cast<float>(left1);
    out[3] = static_cast<float>(right1);
    out += 4;
  }
  if (frames > 0) {
    AddFrame(out, FrameValue(data, position), left, right);
    position = Advance(position, advance);
  }
  return position;
}

uint64_t MixFramesRampPlain(float* out, int32_t frames, const int16_t* data, uint64_t position,
                            uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                            double rightStep) {
  // Each frame uses the gain before it is stepped. Storing the gains back lets the next call
  // continue the ramp.
  double left = *leftGain;
  double right = *rightGain;
  for (; frames > 0; --frames) {
    AddFrame(out, FrameValue(data, position), left, right);
    position = Advance(position, advance);
    left += leftStep;
    right += rightStep;
    out += 2;
  }
  *leftGain = left;
  *rightGain = right;
  return position;
}

#if defined(__SSE2__)

namespace {

// The two 16-bit frames at the position, read as one 32-bit word (first frame
// in the low half on this little-endian target).
inline int32_t FramePair(const int16_t* data, uint64_t position) {
  int32_t pair;
  std::memcpy(&pair, data + static_cast<uint32_t>(position >> 32), sizeof pair);
  return pair;
}

inline int32_t WeightBits(uint64_t position) {
  // These bits are below 2^31, so they are non-negative as an int32 and convert to double exactly.
  return static_cast<int32_t>(static_cast<uint32_t>(position) >> 1);
}

// Interpolated values of two frames, one per lane, with the same operations as
// FrameValue: first + weight * (second - first).
inline __m128d FrameValues(int32_t pair0, int32_t pair1, int32_t weight0, int32_t weight1) {
  const __m128i pairs = _mm_unpacklo_epi32(_mm_cvtsi32_si128(pair0), _mm_cvtsi32_si128(pair1));
  // A left shift followed by an arithmetic right shift sign-extends the low halves, which are the
  // first frames. The right shift alone does the same for the high halves. The difference stays in
  // int32, as it does in FrameValue.
  const __m128i firsts = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
  const __m128i seconds = _mm_srai_epi32(pairs, 16);
  const __m128i weights =
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(weight0), _mm_cvtsi32_si128(weight1));
  const __m128d weight = _mm_mul_pd(_mm_cvtepi32_pd(weights), _mm_set1_pd(WeightScale));
  const __m128d difference = _mm_cvtepi32_pd(_mm_sub_epi32(seconds, firsts));
  return _mm_add_pd(_mm_cvtepi32_pd(firsts), _mm_mul_pd(weight, difference));
}

// Adds two frames' values times the gains to the four floats at out.
inline void AddTwoFrames(float* out, __m128d values, __m128d gains) {
  // out holds left0, right0, left1, right1. The low pair widens to frame 0, and the high pair,
  // moved down, widens to frame 1. The low lane of gains is the left gain.
  const __m128 mixed = _mm_loadu_ps(out);
  const __m128d frame0 =
      _mm_add_pd(_mm_cvtps_pd(mixed), _mm_mul_pd(_mm_unpacklo_pd(values, values), gains));
  const __m128d frame1 = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(mixed, mixed)),
                                    _mm_mul_pd(_mm_unpackhi_pd(values, values), gains));
  _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(frame0), _mm_cvtpd_ps(frame1)));
}

}  // namespace

uint64_t MixFramesConstantSse2(float* out, int32_t frames, const int16_t* data, uint64_t position,
                               uint64_t advance, float leftGain, float rightGain) {
  const __m128d gains = _mm_set_pd(rightGain, leftGain);
  // Four frames per iteration. With bit 0 cleared before every add, the
  // positions after p0 are q + advance, q + even + advance, ... where
  // q = p0 with bit 0 cleared and even = advance with bit 0 cleared; so the
  // next positions follow from p0 without a chain of four adds.
  const uint64_t even = advance & ~uint64_t{1};
  for (; frames >= 4; frames -= 4) {
    const uint64_t p0 = position;
    // Example: p0 = 5 and advance = 3 give p1 = 7, p2 = 9 and p3 = 11, the same as Advance step by
    // step (6 + 3, then 8 + 3).
    const uint64_t p1 = (p0 & ~uint64_t{1}) + advance;
    const uint64_t p2 = p1 + even;
    const uint64_t p3 = p2 + even;
    position = p3 + even;
    const __m128d values01 =
        FrameValues(FramePair(data, p0), FramePair(data, p1), WeightBits(p0), WeightBits(p1));
    const __m128d values23 =
        FrameValues(FramePair(data, p2), FramePair(data, p3), WeightBits(p2), WeightBits(p3));
    AddTwoFrames(out, values01, gains);
    AddTwoFrames(out + 4, values23, gains);
    out += 8;
  }
  for (; frames > 0; --frames) {
    // Any leftover frames go one at a time, with the float gains widened to double, as in the
    // plain loop.
    AddFrame(out, FrameValue(data, position), leftGain, rightGain);
    position = Advance(position, advance);
    out += 2;
  }
  return position;
}

uint64_t MixFramesRampSse2(float* out, int32_t frames, const int16_t* data, uint64_t position,
                           uint64_t advance, double* leftGain, double* rightGain, double leftStep,
                           double rightStep) {
  __m128d gains = _mm_set_pd(*rightGain, *leftGain);
  const __m128d steps = _mm_set_pd(rightStep, leftStep);
  for (; frames >= 2; frames -= 2) {
    const uint64_t next = Advance(position, advance);
    const __m128d values = FrameValues(FramePair(data, position), FramePair(data, next),
                                       WeightBits(position), WeightBits(next));
    position = Advance(next, advance);
    const __m128 mixed = _mm_loadu_ps(out);
    const __m128d frame0 =
        _mm_add_pd(_mm_cvtps_pd(mixed), _mm_mul_pd(_mm_unpacklo_pd(values, values), gains));
    // Stepping between the two frames keeps the plain ramp's order.
    gains = _mm_add_pd(gains, steps);
    const __m128d frame1 = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(mixed, mixed)),
                                      _mm_mul_pd(_mm_unpackhi_pd(values, values), gains));
    gains = _mm_add_pd(gains, steps);
    _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(frame0), _mm_cvtpd_ps(frame1)));
    out += 4;
  }
  if (frames > 0) {
    const __m128d value = _mm_set1_pd(FrameValue(data, position));
    position = Advance(position, advance);
    // Only 8 bytes are read and written, so the last frame touches only its own two floats.
    const __m128 mixed = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)));
    const __m128d sum = _mm_add_pd(_mm_cvtps_pd(mixed), _mm_mul_pd(value, gains));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_castps_si128(_mm_cvtpd_ps(sum)));
    gains = _mm_add_pd(gains, steps);
  }
  // Left goes back from the low lane and right from the high lane, one step past the last frame's
  // gains.
  _mm_storel_pd(leftGain, gains);
  _mm_storeh_pd(rightGain, gains);
  return position;
}

#endif
