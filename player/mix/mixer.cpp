// MixVoices: each of voices 0..63 is mixed over the whole stretch before the
// next one, in segments. A segment is a run of frames in which the voice meets
// no loop boundary, no end of its volume ramp and no end of the stretch, so the
// inner loops (mix_kernels.h) test nothing but their frame count.
#include "mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "mix_dispatch.h"
#include "mix_kernels.h"
#include "mix_rate.h"

namespace {

// Frames of MixerState::unrolled: a stretch whose reads go further round its
// loop than this goes round it segment by segment instead.
constexpr int64_t UnrolledFrames = 16384;

// The mixer's own state: the length of every volume ramp and its reciprocal.
struct MixerState {
  int32_t rampFrames = 128;
  float rampStep = 0.0078125f;
  // Per mixed voice, the frames its last round of a loop took: where
  // RoundCounter starts (a hint only, checked before it is used).
  uint64_t roundCounts[MixedVoiceCount] = {};
  // A short forward loop written out again and again, for MixUnrolled.
  int16_t unrolled[UnrolledFrames];
};

MixerState mixer;

// Float32 constants of the gain arithmetic; products are worked out in double.
constexpr float OneOver255 = 1.0f / 255.0f;
constexpr float OneOver256 = 1.0f / 256.0f;
constexpr float GainToVolume = 255.0f;
constexpr float VolumeToCurrent = 256.0f;

// One frame in raw 32.32 units.
constexpr int64_t OneFrame = int64_t{1} << 32;

// A step of 0 (and the steps below 256 raw units, whose top 56 bits are 0)
// counts as the step of 256 Hz at 44100 Hz in the frame estimate.
constexpr uint64_t IdleStepEstimate = 24932236;

// Frames after a sample's last one that its data block holds; interpolation
// reads the frame at the position and the one after it, so positions below
// length + SpareFrames - 1 frames can be read.
constexpr int64_t SpareFrames = 8;

// Longest sample whose readable positions all fit the signed 32-bit integer
// half of a position.
constexpr uint32_t LongestPlayableLength = 0x80000000u - SpareFrames;

int64_t VoicePosition(const Voice& voice) {
  return static_cast<int64_t>(
      static_cast<uint64_t>(static_cast<uint32_t>(voice.positionInt)) << 32 | voice.positionFrac);
}

uint64_t VoiceStep(const Voice& voice) {
  return static_cast<uint64_t>(static_cast<uint32_t>(voice.stepInt)) << 32 | voice.stepFrac;
}

void StorePosition(Voice& voice, uint64_t position) {
  voice.positionInt = static_cast<int32_t>(static_cast<uint32_t>(position >> 32));
  voice.positionFrac = static_cast<uint32_t>(position);
}

void StopVoice(Voice& voice) {
  voice.sample = nullptr;
  voice.positionInt = 0;
  voice.positionFrac = 0;
}

int32_t VolumeTimes256(int32_t volume) {
  return static_cast<int32_t>(static_cast<uint32_t>(volume) * 256u);
}

// round(gain * 255 * 256), ties to even, kept inside the int32 range.
int32_t GainToCurrent(double gain) {
  const double scaled = gain * GainToVolume * VolumeToCurrent;
  // Below 2^51 in magnitude, adding and taking away 1.5 * 2^52 rounds to an
  // integer, ties to even, as nearbyint does (but for the sign of a zero,
  // which the conversion drops).
  const double value =
      std::fabs(scaled) < 0x1p51 ? (scaled + 0x1.8p52) - 0x1.8p52 : std::nearbyint(scaled);
  if (value >= 2147483647.0) return INT32_MAX;
  if (value >= -2147483648.0) return static_cast<int32_t>(value);
  return value < 0 ? INT32_MIN : 0;  // NaN gives 0
}

// The sample records the loader makes always pass; anything else (no data, a
// loop reaching past the data, a loop of no frames) stops the voice at once
// without reading data.
bool Playable(const Sample& sample) {
  if (sample.data == nullptr || sample.length == 0 || sample.length > LongestPlayableLength) {
    return false;
  }
  if (uint64_t{sample.loopStart} + sample.loopLength > sample.length) return false;
  return (sample.loopMode & (LoopForward | LoopPingPong)) == 0 || sample.loopLength != 0;
}

struct Segment {
  int32_t frames;
  bool reachesBoundary;
};

// What the segments of one voice in one MixVoices call share: the sample's
// loop and data bounds and the voice's step, all in raw 32.32 units. The
// sequencer changes a voice's step and sample only between calls.
struct VoiceBounds {
  int64_t loopStart;
  int64_t loopEnd;
  int64_t sampleEnd;
  int64_t readLimit;  // positions below this can be read
  uint64_t step;
  uint64_t divisor;  // the step's top 56 bits for the frame estimate, never 0
};

VoiceBounds BoundsOf(const Voice& voice, const Sample& sample) {
  VoiceBounds bounds;
  bounds.loopStart = int64_t{sample.loopStart} << 32;
  bounds.loopEnd = (int64_t{sample.loopStart} + sample.loopLength) << 32;
  bounds.sampleEnd = int64_t{sample.length} << 32;
  bounds.readLimit = (int64_t{sample.length} + SpareFrames - 1) << 32;
  bounds.step = VoiceStep(voice);
  bounds.divisor = bounds.step >> 8;
  if (bounds.divisor == 0) bounds.divisor = IdleStepEstimate >> 8;
  return bounds;
}

// Frames the voice needs to cover `distance` raw units (0 or more), rounded
// up, worked out on the top 56 bits of distance and step (`divisor`).
inline uint64_t FramesToCover(int64_t distance, uint64_t divisor) {
  const uint64_t scaled = static_cast<uint64_t>(distance) >> 8;
  return scaled / divisor + (scaled % divisor != 0 ? 1 : 0);
}

// How many frames can be mixed from `position` (inside [0, readLimit)) before
// a frame would be read from outside [0, readLimit). After the first frame the
// positions are exactly base + k * stride (k = 1, 2, ...), since clearing bit 0
// before each add takes the odd part of the advance out of the stride.
uint64_t ReadableFrames(int64_t position, uint64_t advance, int64_t readLimit) {
  const uint64_t base = (static_cast<uint64_t>(position) & ~uint64_t{1}) + (advance & 1);
  const uint64_t stride = advance & ~uint64_t{1};
  if (static_cast<int64_t>(stride) < 0) return 1 + base / (0 - stride);
  if (base >= static_cast<uint64_t>(readLimit)) return 1;
  if (stride == 0) return UINT64_MAX;
  return 1 + (static_cast<uint64_t>(readLimit) - 1 - base) / stride;
}

// Whether the last of `frames` frames from `position` (inside [0, readLimit))
// is read inside [0, readLimit), and so every frame before it: the positions
// move one way. One multiplication, where ReadableFrames divides; almost every
// segment passes.
bool LastFrameReadable(int64_t position, uint64_t advance, int32_t frames, int64_t readLimit) {
  if (frames <= 1) return true;
  const uint64_t base = (static_cast<uint64_t>(position) & ~uint64_t{1}) + (advance & 1);
  const auto stride = static_cast<int64_t>(advance & ~uint64_t{1});
  const __int128 last = static_cast<__int128>(base) + static_cast<__int128>(stride) * (frames - 1);
  return last >= 0 && last < readLimit;
}

// The length of the next segment of a playable voice at `position` and
// whether it ends at the voice's boundary (loop end going forward, loop start
// going backward).
inline Segment PlanSegment(const VoiceBounds& bounds, int64_t position, bool forward,
                           int32_t framesLeft) {
  // A position the data cannot be read at goes straight to the boundary, which
  // brings a looping voice back into its loop and ends any other.
  if (position < 0 || position >= bounds.readLimit) return {0, true};

  int64_t distance;
  if (forward) {
    if (position <= bounds.loopEnd) {
      distance = bounds.loopEnd - position;
    } else if (position < bounds.loopEnd + OneFrame) {
      distance = 0;  // on the loop end's frame with a fraction: the boundary is here
    } else {
      // Past the loop end: the boundary is the end of the sample.
      distance = position < bounds.sampleEnd ? bounds.sampleEnd - position : 0;
    }
  } else {
    if (position >= bounds.loopStart) {
      distance = position - bounds.loopStart;
    } else if (position >= bounds.loopStart - OneFrame) {
      distance = 0;  // on the frame before the loop start: the boundary is here
    } else {
      distance = position;  // before the loop: the boundary is the start of the data
    }
  }

  Segment segment{framesLeft, false};
  const uint64_t toBoundary = FramesToCover(distance, bounds.divisor);
  if (toBoundary <= static_cast<uint64_t>(segment.frames)) {
    segment.frames = static_cast<int32_t>(toBoundary);
    segment.reachesBoundary = true;
  }
  // The frame estimate works at reduced precision and may run past the
  // boundary; never so far that a frame outside the data block is read.
  const uint64_t advance = forward ? bounds.step : 0 - bounds.step;
  if (!LastFrameReadable(position, advance, segment.frames, bounds.readLimit)) [[unlikely]] {
    const uint64_t readable = ReadableFrames(position, advance, bounds.readLimit);
    if (readable < static_cast<uint64_t>(segment.frames)) {
      segment.frames = static_cast<int32_t>(readable);
      segment.reachesBoundary = true;
    }
  }
  return segment;
}

// Goes on with the running ramp while the target volumes are those it
// was planned for, else plans a new one from the present gains. Gives the ramp
// length, 0 when no ramp runs.
int32_t PlanRamp(Voice& voice) {
  if (voice.leftVolume == voice.rampTargetLeft && voice.rightVolume == voice.rampTargetRight) {
    if (voice.rampFramesLeft != 0) return voice.rampFramesLeft;
    // Steady at its targets (most voices, most of the time): planning anew
    // would store what the voice already holds.
    if (voice.currentLeft == VolumeTimes256(voice.leftVolume) &&
        voice.currentRight == VolumeTimes256(voice.rightVolume) &&
        std::bit_cast<uint32_t>(voice.rampStepLeft) == 0 &&
        std::bit_cast<uint32_t>(voice.rampStepRight) == 0) {
      return 0;
    }
  }
  voice.rampTargetLeft = voice.leftVolume;
  voice.rampTargetRight = voice.rightVolume;
  float leftStep = 0.0f;
  float rightStep = 0.0f;
  int32_t length = 0;
  const int64_t leftDiff =
      int64_t{voice.leftVolume} - (static_cast<uint32_t>(voice.currentLeft) >> 8);
  const int64_t rightDiff =
      int64_t{voice.rightVolume} - (static_cast<uint32_t>(voice.currentRight) >> 8);
  if (leftDiff != 0) {
    leftStep = static_cast<float>(static_cast<double>(leftDiff) * OneOver255 * mixer.rampStep);
    length = mixer.rampFrames;
  }
  if (rightDiff != 0) {
    rightStep = static_cast<float>(static_cast<double>(rightDiff) * OneOver255 * mixer.rampStep);
    length = mixer.rampFrames;
  }
  voice.rampStepLeft = leftStep;
  voice.rampStepRight = rightStep;
  if (length > 0) {
    voice.rampFramesLeft = length;
    return length;
  }
  // Nothing to ramp: any ramp still running is over, and the gains applied
  // from now on are those of the target volumes.
  voice.rampFramesLeft = 0;
  voice.currentLeft = VolumeTimes256(voice.leftVolume);
  voice.currentRight = VolumeTimes256(voice.rightVolume);
  return 0;
}

// Forward loop: a position at or past the loop end goes back by whole loop
// lengths until it is inside the loop (the fraction stays). A position left
// short of the loop end by the estimate's rounding starts the loop again at
// loopStart with its fraction, unless that fraction would leave it within 256
// raw units of the loop end (a one-frame loop), where the next estimate would
// give no frames again; then it starts at loopStart exactly.
void WrapForwardLoop(Voice& voice, const Sample& sample) {
  voice.direction = DirectionForward;
  const uint32_t loopEnd = sample.loopStart + sample.loopLength;
  if (voice.positionInt >= 0 && static_cast<uint32_t>(voice.positionInt) >= loopEnd) {
    uint32_t past = static_cast<uint32_t>(voice.positionInt) - loopEnd;
    if (past >= sample.loopLength) past %= sample.loopLength;  // steps longer than the loop
    voice.positionInt = static_cast<int32_t>(sample.loopStart + past);
    return;
  }
  voice.positionInt = static_cast<int32_t>(sample.loopStart);
  if ((uint64_t{sample.loopLength} << 32) - voice.positionFrac < 256) voice.positionFrac = 0;
}

// Ping-pong loop: mirror the position at the loop end (forward) or the loop
// start (backward), one raw unit inside the mirror image, as often as needed
// to land inside the loop, turning the direction at each mirror. A position
// that has not reached the boundary (left short by the estimate's rounding)
// turns at the boundary itself.
void ReflectPingPong(Voice& voice, const Sample& sample) {
  const int64_t start = int64_t{sample.loopStart} << 32;
  const uint64_t length = uint64_t{sample.loopLength} << 32;
  const int64_t end = start + static_cast<int64_t>(length);
  const int64_t position = VoicePosition(voice);
  int64_t reflected;
  int32_t direction;
  if (voice.direction == DirectionForward) {
    if (position < end) {
      reflected = end - 1;
      direction = DirectionBackward;
    } else {
      // Two mirrors (end, then start) move the position back by twice the loop.
      const uint64_t past =
          (static_cast<uint64_t>(position) - static_cast<uint64_t>(end)) % (2 * length);
      if (past < length) {
        reflected = end - 1 - static_cast<int64_t>(past);
        direction = DirectionBackward;
      } else {
        reflected = start + static_cast<int64_t>(past - length);
        direction = DirectionForward;
      }
    }
  } else {
    if (position >= start) {
      reflected = start;
      direction = DirectionForward;
    } else {
      const uint64_t before = static_cast<uint64_t>(start) - static_cast<uint64_t>(position);
      const uint64_t folded = (before - 1) % (2 * length) + 1;
      if (folded <= length) {
        reflected = start + static_cast<int64_t>(folded) - 1;
        direction = DirectionForward;
      } else {
        reflected = start + static_cast<int64_t>(2 * length - folded);
        direction = DirectionBackward;
      }
    }
  }
  StorePosition(voice, static_cast<uint64_t>(reflected));
  voice.direction = direction;
}

// Acts on a segment that reached the voice's boundary, by the sample's loop
// mode; false when the voice has stopped.
bool CrossBoundary(Voice& voice, const Sample& sample) {
  if (sample.loopMode & LoopForward) {
    WrapForwardLoop(voice, sample);
  } else if (sample.loopMode & LoopPingPong) {
    ReflectPingPong(voice, sample);
  } else {
    StopVoice(voice);  // the end of a sample without a loop
    return false;
  }
  return true;
}

// The most frames a stretch may have for MixRounds and SkipRounds: see there.
constexpr int32_t LongestForwardSegment = 1 << 24;

// Whether MixRounds and SkipRounds may take a voice's rounds for a stretch
// of `framesLeft` frames (or fewer) at its step.
inline bool PlainForwardStep(const VoiceBounds& bounds, int32_t framesLeft) {
  return framesLeft <= LongestForwardSegment && static_cast<int64_t>(bounds.step) >= 0;
}

// One segment of a voice at steady gains that is not a plain forward wrap,
// with a constant-gain loop or (for a silent voice, mix = null) without
// mixing. Gives false when the voice is done for this call; else moves out
// and framesLeft on.
bool SteadySegment(Voice& voice, const Sample& sample, const VoiceBounds& bounds,
                   ConstantMixLoop mix, float left, float right, float*& out, int32_t& framesLeft) {
  const int64_t position = VoicePosition(voice);
  const bool forward = voice.direction == DirectionForward;
  const Segment segment = PlanSegment(bounds, position, forward, framesLeft);
  const uint64_t advance = forward ? bounds.step : 0 - bounds.step;
  const uint64_t next = mix == nullptr
                            ? SkipFrames(segment.frames, static_cast<uint64_t>(position), advance)
                            : mix(out, segment.frames, sample.data, static_cast<uint64_t>(position),
                                  advance, left, right);
  StorePosition(voice, next);
  if (!segment.reachesBoundary || !CrossBoundary(voice, sample)) return false;
  out += 2 * static_cast<int64_t>(segment.frames);
  framesLeft -= segment.frames;
  return framesLeft != 0;
}

// The frames from a position to the loop end, ceil(scaled / divisor) as
// PlanSegment works them out, for one voice going round its loop at a
// steady step: they come out the same, or one more or one fewer, nearly
// every time round, so the last count (kept from call to call in
// `lastCount`, a hint that is always checked) is tried against its bounds,
// (count - 1) * divisor < scaled <= count * divisor, before dividing. Rounds
// are the most numerous segments of a song: a short loop goes round every
// few dozen frames.
class RoundCounter {
 public:
  RoundCounter(uint64_t divisor, uint64_t& lastCount) : divisor_(divisor), lastCount_(lastCount) {
    Take(lastCount);
  }
  ~RoundCounter() { lastCount_ = count_; }
  RoundCounter(const RoundCounter&) = delete;
  RoundCounter& operator=(const RoundCounter&) = delete;

  // The voice stops short of the loop end after `frames` frames: the next
  // call starts that many frames closer to it.
  void StopShort(uint64_t frames) { count_ -= frames; }

  uint64_t FramesToLoopEnd(const VoiceBounds& bounds, int64_t position) {
    const uint64_t scaled = static_cast<uint64_t>(bounds.loopEnd - position) >> 8;
    if (scaled > floor_ && scaled <= ceiling_) return count_;
    if (scaled > ceiling_ && scaled - ceiling_ <= divisor_) {
      Take(count_ + 1);
    } else if (scaled <= floor_ && floor_ - scaled < divisor_ && count_ >= 2) {
      Take(count_ - 1);
    } else {
      Take(FramesToCover(bounds.loopEnd - position, divisor_));
    }
    return count_;
  }

 private:
  // Makes `count` the one tried first; a count whose bounds do not fit 64
  // bits (a hint from another step) is dropped.
  void Take(uint64_t count) {
    uint64_t ceiling;
    if (__builtin_mul_overflow(count, divisor_, &ceiling)) count = ceiling = 0;
    count_ = count;
    ceiling_ = ceiling;
    floor_ = count != 0 ? ceiling - divisor_ : 0;
  }

  uint64_t divisor_;
  uint64_t& lastCount_;
  uint64_t count_ = 0;
  uint64_t floor_ = 0;    // (count - 1) * divisor; 0 for a count of 0, which no scaled fits
  uint64_t ceiling_ = 0;  // count * divisor
};

// The rounds of a voice at steady gains going forward in a forward loop:
// each segment runs to the loop end and goes one loop length back
// (WrapForwardLoop's first case, when the integer half of the position, as a
// signed number, lies less than a loop length past the end), kept in a local
// position. Stops where the position leaves the loop or a wrap is no plain
// one (the position then stored in the voice): gives true when the stretch
// goes on, else the voice is done for this call.
//
// The segments are PlanSegment's for a position at or before the loop end,
// inside the data, with a step below 2^63 and at most LongestForwardSegment
// frames left (PlainForwardStep), but for its readability check, which they
// always pass: with n the estimate, (n - 1) * (step >> 8) < distance >> 8,
// so the last frame mixed, at most n - 1 strides of at most step on, lies
// less than 255 * (n - 1) + 1 raw units past the loop end, less than a
// frame; and the data is readable up to 7 frames past the sample's end.
//
// Before the first round that starts inside the loop, `plain` is given the
// position and the frames left; when it can take the whole rest of the
// stretch at once (PlainRounds), it gives the position the rounds would
// leave, and the rounds are not walked.
template <typename Advance, typename Plain>
bool GoRounds(Voice& voice, const Sample& sample, const VoiceBounds& bounds, int32_t& framesLeft,
              uint64_t& lastCount, Advance advance, Plain plain) {
  const int64_t loopEnd = int64_t{sample.loopStart} + sample.loopLength;
  const uint64_t loopLength = sample.loopLength;
  RoundCounter counter(bounds.divisor, lastCount);
  int64_t position = VoicePosition(voice);
  bool plainTried = false;
  while (position >= 0 && position <= bounds.loopEnd) {
    if (!plainTried && position >= bounds.loopStart) {
      plainTried = true;
      int64_t end;
      if (plain(position, framesLeft, end)) {
        StorePosition(voice, static_cast<uint64_t>(end));
        return false;
      }
    }
    const uint64_t toLoopEnd = counter.FramesToLoopEnd(bounds, position);
    if (toLoopEnd > static_cast<uint64_t>(framesLeft)) {
      StorePosition(voice, advance(framesLeft, static_cast<uint64_t>(position)));
      counter.StopShort(static_cast<uint64_t>(framesLeft));
      return false;
    }
    const auto frames = static_cast<int32_t>(toLoopEnd);
    const uint64_t next = advance(frames, static_cast<uint64_t>(position));
    framesLeft -= frames;
    const int64_t past = (static_cast<int64_t>(next) >> 32) - loopEnd;
    if (static_cast<uint64_t>(past) >= loopLength) {
      StorePosition(voice, next);
      if (!CrossBoundary(voice, sample) || framesLeft == 0) return false;
      position = VoicePosition(voice);
      continue;
    }
    position = static_cast<int64_t>(next - (loopLength << 32));
    if (framesLeft == 0) {
      StorePosition(voice, static_cast<uint64_t>(position));
      return false;
    }
  }
  StorePosition(voice, static_cast<uint64_t>(position));
  return true;
}

// Whether the rounds GoRounds walks for `frames` frames (1 or more) from
// `position`, inside the loop, are all plain wraps whose lengths are the
// exact ones: each round ends with the first frame at or past the loop end,
// as the frame estimate says. Then the position moves on as though the loop
// were written out again and again, and the rounds leave it at
// SkipFrames(frames) less one loop length per loop end reached. Gives that
// number of loop ends, or nothing where a round might come out otherwise or
// where there are fewer than `fewestWraps` (so few that going round segment
// by segment costs less).
//
// With the positions after the first frame at base + j * stride (see
// ReadableFrames), a round of c frames starting at distance D from its loop
// end has the exact length whenever the positions on either side of the loop
// end lie more than 256 * (c + 1) raw units from it: the estimate's operands
// lose less than 256 each to the shift, so ceil((D >> 8) / (step >> 8))
// cannot then be c - 1 or c + 1. The distance from the loop end to the
// position on the far side moves by the loop length modulo the stride from
// one round to the next, so each round costs an add and a comparison. The
// loop end just after the stretch is tried too: there the estimate decides
// that the stretch stops short of it.
std::optional<uint64_t> PlainRounds(const VoiceBounds& bounds, int64_t position, int32_t frames,
                                    uint64_t fewestWraps) {
  const uint64_t step = bounds.step;
  const auto loopLength = static_cast<uint64_t>(bounds.loopEnd - bounds.loopStart);
  // Steps below 2^-12 frames go round long loops seldom; steps longer than
  // the loop do not wrap plainly.
  if (step < (uint64_t{1} << 20) || step > loopLength || frames > LongestForwardSegment) return {};
  // The stretch as though the loop were written out fits 64 bits.
  if (step > (uint64_t{1} << 62) / static_cast<uint64_t>(frames)) return {};
  const auto loopEnd = static_cast<uint64_t>(bounds.loopEnd);
  const uint64_t last = SkipFrames(frames, static_cast<uint64_t>(position), step);
  const uint64_t wraps = last >= loopEnd ? (last - loopEnd) / loopLength + 1 : 0;
  if (wraps < fewestWraps) return {};
  const uint64_t stride = step & ~uint64_t{1};
  // A round from inside the loop has at most loopLength / (step - 1) + 1
  // frames (each frame moves on by at least step - 1); 2 more raw units for
  // the first frame, which need not lie on base + j * stride.
  const uint64_t guard = 256 * (loopLength / (step - 1) + 2) + 2;
  if (guard >= stride / 4) return {};
  const uint64_t base = (static_cast<uint64_t>(position) & ~uint64_t{1}) + (step & 1);
  if (base + guard >= loopEnd) return {};
  // Distance from each loop end reached, and the one after, down to the
  // position before it: (loop end - base) modulo the stride.
  uint64_t below = (loopEnd - base) % stride;
  const uint64_t move = loopLength % stride;
  const uint64_t window = stride - 2 * guard - 1;
  bool near = false;
  for (uint64_t k = 0; k <= wraps; ++k) {
    // Both gaps, below and above, longer than the guard: below - guard - 1 in
    // [0, stride - 2 * guard - 1).
    near |= below - guard - 1 >= window;
    below += move;
    if (below >= stride) below -= stride;
  }
  if (near) return {};
  return wraps;
}

// Loops MixUnrolled writes out: copying a longer one would cost more than
// going round it segment by segment.
constexpr uint32_t LongestUnrolledLoop = 256;

// Frames copied at a time into MixerState::unrolled (whole loops): small
// copies, which the C library makes with vector moves.
constexpr uint64_t UnrollCopyFrames = 256;

// MixRounds' stretch at once, when its rounds are plain (PlainRounds) and go
// round a short loop twice or more: the loop written out into
// MixerState::unrolled as often as the stretch reads it, and mixed from
// there in one call of the mixing loop. The frames read are the same: inside
// the loop, and at the loop end, whose frame the loader makes the loop
// start's (checked here).
bool MixUnrolled(const Sample& sample, const VoiceBounds& bounds, ConstantMixLoop mix, float left,
                 float right, float*& out, int64_t position, int32_t frames, int64_t& end) {
  const uint32_t loopStart = sample.loopStart;
  const uint32_t loopLength = sample.loopLength;
  if (loopLength > LongestUnrolledLoop) return false;
  if (sample.data[loopStart + loopLength] != sample.data[loopStart]) return false;
  const std::optional<uint64_t> wraps = PlainRounds(bounds, position, frames, 2);
  if (!wraps) return false;
  // From the loop start on: the last frame read is the one after the last
  // position, which lies before the end of the stretch.
  const uint64_t start = static_cast<uint64_t>(position - bounds.loopStart);
  const uint64_t last = SkipFrames(frames, start, bounds.step);
  const uint64_t needed = (last >> 32) + 2;
  if (needed > static_cast<uint64_t>(UnrolledFrames)) return false;
  int16_t* unrolled = mixer.unrolled;
  uint64_t written = std::min<uint64_t>(loopLength, needed);
  std::memcpy(unrolled, sample.data + loopStart, written * sizeof(int16_t));
  const uint64_t most = UnrollCopyFrames / loopLength * loopLength;
  while (written < needed) {
    // Whole loops from the start, copied on after the whole loops written.
    const uint64_t copied = std::min({written, needed - written, most});
    std::memcpy(unrolled + written, unrolled, copied * sizeof(int16_t));
    written += copied;
  }
  const uint64_t next = mix(out, frames, unrolled, start, bounds.step, left, right);
  out += 2 * static_cast<int64_t>(frames);
  const auto loopRaw = static_cast<uint64_t>(bounds.loopEnd - bounds.loopStart);
  end = static_cast<int64_t>(next - *wraps * loopRaw) + bounds.loopStart;
  return true;
}

bool MixRounds(Voice& voice, const Sample& sample, const VoiceBounds& bounds, ConstantMixLoop mix,
               float left, float right, float*& out, int32_t& framesLeft, uint64_t& lastCount) {
  return GoRounds(
      voice, sample, bounds, framesLeft, lastCount,
      [&](int32_t frames, uint64_t position) {
        const uint64_t next = mix(out, frames, sample.data, position, bounds.step, left, right);
        out += 2 * static_cast<int64_t>(frames);
        return next;
      },
      [&](int64_t position, int32_t frames, int64_t& end) {
        return MixUnrolled(sample, bounds, mix, left, right, out, position, frames, end);
      });
}

// SkipRounds moves a silent voice through the same rounds without mixing.
bool SkipRounds(Voice& voice, const Sample& sample, const VoiceBounds& bounds, int32_t& framesLeft,
                uint64_t& lastCount) {
  return GoRounds(
      voice, sample, bounds, framesLeft, lastCount,
      [&](int32_t frames, uint64_t position) { return SkipFrames(frames, position, bounds.step); },
      [&](int64_t position, int32_t frames, int64_t& end) {
        const std::optional<uint64_t> wraps = PlainRounds(bounds, position, frames, 2);
        if (!wraps) return false;
        const uint64_t loopLength = static_cast<uint64_t>(bounds.loopEnd - bounds.loopStart);
        end = static_cast<int64_t>(
            SkipFrames(frames, static_cast<uint64_t>(position), bounds.step) - *wraps * loopLength);
        return true;
      });
}

// The rest of the stretch of a playable voice whose gains stay as they are:
// no ramp runs and none is due, which holds for the rest of the call once
// PlanRamp has given 0 (volumes change only between calls), so the segments
// need no ramp bookkeeping. Rounds of a forward loop go through MixRounds or
// SkipRounds; anything else takes one SteadySegment at a time.
//
// A voice silent on both sides is only moved on: both gains are +0.0, so
// every product is +0.0 or -0.0, and adding either to a float that is not
// -0.0 leaves its bits as they were. The buffer holds no -0.0: it starts as
// +0.0, a sum is -0.0 only when both terms are, and a sum that is not 0 is
// far too large to round to 0 as a float (every value is a multiple of
// 2^-123 or so). Such voices (notes their channels have left, faded out)
// are many.
void MixSteady(Voice& voice, const Sample& sample, const VoiceBounds& bounds,
               ConstantMixLoop mixConstant, float* out, int32_t framesLeft, uint64_t& roundCount) {
  const bool silent = voice.leftVolume == 0 && voice.rightVolume == 0;
  const ConstantMixLoop mix = silent ? nullptr : mixConstant;
  const float left = static_cast<float>(static_cast<double>(voice.leftVolume) * OneOver255);
  const float right = static_cast<float>(static_cast<double>(voice.rightVolume) * OneOver255);
  const bool rounds = (sample.loopMode & LoopForward) != 0 && PlainForwardStep(bounds, framesLeft);
  for (;;) {
    if (rounds && voice.direction == DirectionForward) {
      const bool goesOn =
          silent ? SkipRounds(voice, sample, bounds, framesLeft, roundCount)
                 : MixRounds(voice, sample, bounds, mix, left, right, out, framesLeft, roundCount);
      if (!goesOn) return;
    }
    if (!SteadySegment(voice, sample, bounds, mix, left, right, out, framesLeft)) return;
  }
}

void MixVoice(Voice& voice, float* span, int32_t frameCount, const MixLoops& loops,
              uint64_t& roundCount) {
  const Sample& sample = *voice.sample;
  const bool playable = Playable(sample);
  const VoiceBounds bounds = BoundsOf(voice, sample);
  float* out = span;
  int32_t framesLeft = frameCount;
  for (;;) {
    const int32_t rampLength = PlanRamp(voice);
    if (rampLength == 0 && playable) {
      MixSteady(voice, sample, bounds, loops.constant, out, framesLeft, roundCount);
      return;
    }
    const int64_t position = VoicePosition(voice);
    const bool forward = voice.direction == DirectionForward;
    const Segment segment =
        playable ? PlanSegment(bounds, position, forward, framesLeft) : Segment{0, true};
    int32_t frames = segment.frames;
    const bool ramping = rampLength > 0;
    if (ramping && rampLength < frames) frames = rampLength;

    const uint64_t advance = forward ? bounds.step : 0 - bounds.step;
    uint64_t next;
    if (!ramping) {
      // Only a voice that cannot be played gets here without a ramp: its
      // segment has no frames.
      next = static_cast<uint64_t>(position);
    } else {
      double left =
          static_cast<float>(static_cast<double>(voice.currentLeft) * OneOver256 * OneOver255);
      double right =
          static_cast<float>(static_cast<double>(voice.currentRight) * OneOver256 * OneOver255);
      next = loops.ramp(out, frames, sample.data, static_cast<uint64_t>(position), advance, &left,
                        &right, voice.rampStepLeft, voice.rampStepRight);
      voice.currentLeft = GainToCurrent(left);
      voice.currentRight = GainToCurrent(right);
      voice.rampFramesLeft -= frames;
      if (voice.rampFramesLeft == 0) {
        voice.rampStepLeft = 0.0f;
        voice.rampStepRight = 0.0f;
        voice.currentLeft = VolumeTimes256(voice.leftVolume);
        voice.currentRight = VolumeTimes256(voice.rightVolume);
        if (frames < segment.frames) {
          // The ramp's end, not a boundary, ended this segment.
          StorePosition(voice, next);
          out += 2 * static_cast<int64_t>(frames);
          framesLeft -= frames;
          continue;
        }
      }
    }

    StorePosition(voice, next);
    if (!segment.reachesBoundary) return;
    if (!playable) {
      StopVoice(voice);
      return;
    }
    if (!CrossBoundary(voice, sample)) return;
    out += 2 * static_cast<int64_t>(frames);
    framesLeft -= frames;
    if (framesLeft == 0) return;
  }
}

}  // namespace

const int32_t& rampFrames = mixer.rampFrames;
const float& rampStep = mixer.rampStep;

void ResetMixer() {
  mixer.rampFrames = mixRate * 128 / 44100;
  mixer.rampStep = static_cast<float>(1.0 / mixer.rampFrames);
}

void MixVoices(float* span, int32_t frameCount) {
  if (frameCount <= 0 || span == nullptr) return;
  const MixLoops& loops = FastestMixLoops();
  for (int index = 0; index < MixedVoiceCount; ++index) {
    Voice& voice = VoiceTable[index];
    if (voice.sample != nullptr) {
      MixVoice(voice, span, frameCount, loops, mixer.roundCounts[index]);
    }
  }
}
