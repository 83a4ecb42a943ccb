/*
 * Mixes voices one at a time into an interleaved float stereo span, in segments. Each segment runs
 * to the next loop or sample boundary, to the end of the span, or to the end of a volume ramp.
 * Frames are read by linear interpolation from a 32.32 fixed-point position held in 128-bit
 * integers. At a boundary the voice wraps, reflects or stops.
 */
#include "reference_mixer.h"

#include <cmath>

namespace {

using Wide = __int128;

constexpr Wide kFrame = Wide{1} << 32;

struct Mixing {
  const Sample* sample;
  bool playable;
  ReferenceReads* reads;
};

Wide PositionOf(const Voice& voice) {
  return Wide{voice.positionInt} * kFrame + voice.positionFrac;
}

void SetPosition(Voice& voice, Wide position) {
  const uint64_t bits = static_cast<uint64_t>(position);
  voice.positionInt = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
  voice.positionFrac = static_cast<uint32_t>(bits);
}

// The position after one frame: bit 0 cleared, the step added or taken away,
// as a 64-bit two's-complement add.
Wide NextPosition(Wide position, const Voice& voice) {
  const uint64_t step = (uint64_t{static_cast<uint32_t>(voice.stepInt)} << 32) + voice.stepFrac;
  // Bit 0 of the position is dropped before each step. The 64-bit result is read back as signed,
  // so stepping back past frame 0 gives a negative position.
  uint64_t bits = static_cast<uint64_t>(position) & ~uint64_t{1};
  if (voice.direction == DirectionForward) {
    bits += step;
  } else {
    bits -= step;
  }
  return static_cast<int64_t>(bits);
}

bool Readable(const Sample& sample, Wide position) {
  const Wide frame = position >> 32;
  // Both the frame and the one after it must lie in the block of length + 8 frames; with length 8,
  // frames 0 to 14 qualify.
  return position >= 0 && frame + 1 <= Wide{sample.length} + 7;
}

double ReadValue(const Mixing& mixing, Wide position) {
  ++mixing.reads->framesRead;
  if (!Readable(*mixing.sample, position)) {
    ++mixing.reads->outsideReads;
    return 0.0;
  }
  const int16_t* data = mixing.sample->data;
  const int64_t i = static_cast<int64_t>(position >> 32);
  const uint32_t fraction = static_cast<uint32_t>(position);
  // The weight comes from the top 31 bits of the fraction and lies in [0, 1); a fraction of
  // 0x80000000 gives 0.5.
  const double weight = static_cast<double>(fraction >> 1) * static_cast<double>(0x1p-31f);
  return static_cast<double>(data[i]) +
         weight * (static_cast<double>(data[i + 1]) - static_cast<double>(data[i]));
}

// A sample is unplayable when its data is missing or empty, its length is over 0x7FFFFFF8, its
// loop runs past the data, or it has a forward or ping-pong loop of zero length.
bool IsPlayable(const Sample& sample) {
  if (sample.data == nullptr || sample.length == 0) return false;
  if (sample.length > 0x7FFFFFF8u) return false;
  if (Wide{sample.loopStart} + sample.loopLength > sample.length) return false;
  const bool looping = (sample.loopMode & LoopForward) || (sample.loopMode & LoopPingPong);
  return !looping || sample.loopLength != 0;
}

struct Plan {
  int32_t frames;
  bool reachesBoundary;
};

Plan PlanFrames(const Voice& voice, const Mixing& mixing, int32_t framesLeft) {
  // An unplayable voice gets no frames and a boundary, which makes MixOneVoice stop it.
  if (!mixing.playable) return {0, true};
  const Sample& sample = *mixing.sample;
  const Wide position = PositionOf(voice);
  const Wide loopStart = Wide{sample.loopStart} * kFrame;
  const Wide loopEnd = (Wide{sample.loopStart} + sample.loopLength) * kFrame;
  const Wide sampleEnd = Wide{sample.length} * kFrame;

  Wide distance;
  // Distance runs in the direction of travel. Going forward it is the distance to the loop end, 0
  // when the position is less than a frame past it, and otherwise the distance to the sample end;
  // going backward the same rules are mirrored on the loop start.
  if (voice.direction == DirectionForward) {
    if (position <= loopEnd) {
      distance = loopEnd - position;
    } else if (position - loopEnd < kFrame) {
      distance = 0;
    } else {
      distance = sampleEnd > position ? sampleEnd - position : 0;
    }
  } else {
    if (position >= loopStart) {
      distance = position - loopStart;
    } else if (loopStart - position <= kFrame) {
      distance = 0;
    } else {
      distance = position > 0 ? position : 0;
    }
  }

  const uint64_t step = (uint64_t{static_cast<uint32_t>(voice.stepInt)} << 32) + voice.stepFrac;
  // The frames needed are the ceiling of distance over step, both shifted down 8 bits; a zero step
  // divides by a fixed value instead. A distance of 10 frames and a step of 1.5 give 167772160 /
  // 25165824 = 6.67, so 7.
  Wide divisor = step >> 8;
  if (divisor == 0) divisor = 24932236 >> 8;
  const Wide scaled = distance >> 8;
  Wide estimate = scaled / divisor;
  if (estimate * divisor != scaled) estimate += 1;

  Plan plan{framesLeft, false};
  if (estimate <= plan.frames) {
    plan.frames = static_cast<int32_t>(estimate);
    plan.reachesBoundary = true;
  }
  // Cut the segment before the first frame that would be read from outside the data.
  Wide walk = position;
  for (int32_t frame = 0; frame < plan.frames; ++frame) {
    if (!Readable(sample, walk)) {
      plan.frames = frame;
      plan.reachesBoundary = true;
      break;
    }
    walk = NextPosition(walk, voice);
  }
  return plan;
}

int32_t PlanVolumeRamp(Voice& voice, int32_t rampLength, float rampPerFrame) {
  // A ramp still heading for the same volumes carries on with the frames it has left.
  if (voice.rampFramesLeft != 0 && voice.leftVolume == voice.rampTargetLeft &&
      voice.rightVolume == voice.rampTargetRight) {
    return voice.rampFramesLeft;
  }
  voice.rampTargetLeft = voice.leftVolume;
  voice.rampTargetRight = voice.rightVolume;
  int32_t length = 0;
  voice.rampStepLeft = 0.0f;
  voice.rampStepRight = 0.0f;
  const double oneOver255 = 1.0f / 255.0f;
  // current holds volume × 256, so dividing by 256 compares whole volume levels. Each side's step
  // is its difference over 255 times rampPerFrame, so going from 0 to 255 steps by rampPerFrame
  // each frame.
  const int64_t leftDiff =
      int64_t{voice.leftVolume} - int64_t{static_cast<uint32_t>(voice.currentLeft) / 256};
  const int64_t rightDiff =
      int64_t{voice.rightVolume} - int64_t{static_cast<uint32_t>(voice.currentRight) / 256};
  if (leftDiff != 0) {
    const double product = static_cast<double>(leftDiff) * oneOver255;
    voice.rampStepLeft = static_cast<float>(product * static_cast<double>(rampPerFrame));
    length = rampLength;
  }
  if (rightDiff != 0) {
    const double product = static_cast<double>(rightDiff) * oneOver255;
    voice.rampStepRight = static_cast<float>(product * static_cast<double>(rampPerFrame));
    length = rampLength;
  }
  if (length > 0) {
    voice.rampFramesLeft = length;
  } else {
    voice.rampFramesLeft = 0;
    voice.currentLeft = static_cast<int32_t>(static_cast<uint32_t>(voice.leftVolume) * 256u);
    voice.currentRight = static_cast<int32_t>(static_cast<uint32_t>(voice.rightVolume) * 256u);
  }
  return length;
}

int32_t RoundCurrent(double gain) {
  const double scaled = gain * 255.0 * 256.0;
  // Turns the gain back into volume × 256, rounded in the current rounding mode, with NaN as 0 and
  // the result clamped to int32.
  const double rounded = std::nearbyint(scaled);
  if (std::isnan(rounded)) return 0;
  if (rounded > 2147483647.0) return INT32_MAX;
  if (rounded < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

void ForwardLoopWrap(Voice& voice, const Sample& sample) {
  voice.direction = DirectionForward;
  const uint32_t loopEnd = sample.loopStart + sample.loopLength;
  // A position short of the loop end, or a negative one, restarts at the loop start and keeps its
  // fraction. The fraction is cleared only when fewer than 256 units of loop are left, which takes
  // a one-frame loop.
  if (voice.positionInt < 0 || static_cast<uint32_t>(voice.positionInt) < loopEnd) {
    voice.positionInt = static_cast<int32_t>(sample.loopStart);
    const Wide left = Wide{sample.loopLength} * kFrame - voice.positionFrac;
    if (left < 256) voice.positionFrac = 0;
    return;
  }
  // Past the loop end, whole loop lengths are taken away until the position falls inside; with a
  // loop from 4 to 12, frame 13 becomes 5.
  do {
    voice.positionInt =
        static_cast<int32_t>(static_cast<uint32_t>(voice.positionInt) - sample.loopLength);
  } while (static_cast<uint32_t>(voice.positionInt) >= loopEnd);
}

void PingPongReflect(Voice& voice, const Sample& sample) {
  const Wide start = Wide{sample.loopStart} * kFrame;
  const Wide end = (Wide{sample.loopStart} + sample.loopLength) * kFrame;
  Wide position = PositionOf(voice);
  bool forward = voice.direction == DirectionForward;
  // Short of the edge it faces, the voice turns at that edge. Otherwise the position is mirrored
  // about start and end in turn until it lies within; with a loop from 4 to 12, a forward position
  // of 12.5 becomes 11.5 less one unit, going back.
  if (forward && position < end) {
    position = end - 1;
    forward = false;
  } else if (!forward && position >= start) {
    position = start;
    forward = true;
  } else {
    for (;;) {
      if (!forward) {
        position = 2 * start - position - 1;
        forward = true;
        if (position < end) break;
      }
      position = 2 * end - position - 1;
      forward = false;
      if (position >= start) break;
    }
  }
  SetPosition(voice, position);
  voice.direction = forward ? DirectionForward : DirectionBackward;
}

void MixOneVoice(Voice& voice, float* span, int32_t frameCount, int32_t rampLength,
                 float rampPerFrame, ReferenceReads* reads) {
  const Mixing mixing{voice.sample, IsPlayable(*voice.sample), reads};
  int32_t offset = 0;
  int32_t framesLeft = frameCount;
  for (;;) {
    const Plan plan = PlanFrames(voice, mixing, framesLeft);
    int32_t frames = plan.frames;
    const int32_t ramp = PlanVolumeRamp(voice, rampLength, rampPerFrame);
    // A ramp that ends inside the segment cuts it short, so the gains can snap to their targets
    // before the rest is mixed.
    if (ramp > 0 && ramp < frames) frames = ramp;

    const double oneOver255 = 1.0f / 255.0f;
    const double oneOver256 = 1.0f / 256.0f;
    double leftGain;
    double rightGain;
    if (ramp > 0) {
      // Ramping gains start from current (volume × 256) and grow by the ramp steps each frame;
      // otherwise the volumes give fixed gains. Either way the starting gain is stored through
      // float.
      leftGain = static_cast<float>(voice.currentLeft * oneOver256 * oneOver255);
      rightGain = static_cast<float>(voice.currentRight * oneOver256 * oneOver255);
    } else {
      leftGain = static_cast<float>(voice.leftVolume * oneOver255);
      rightGain = static_cast<float>(voice.rightVolume * oneOver255);
    }

    Wide position = PositionOf(voice);
    for (int32_t frame = 0; frame < frames; ++frame) {
      const double value = ReadValue(mixing, position);
      float* out = span + 2 * static_cast<int64_t>(offset + frame);
      out[0] = static_cast<float>(out[0] + value * leftGain);
      out[1] = static_cast<float>(out[1] + value * rightGain);
      position = NextPosition(position, voice);
      if (ramp > 0) {
        leftGain += voice.rampStepLeft;
        rightGain += voice.rampStepRight;
      }
    }
    SetPosition(voice, position);

    if (ramp > 0) {
      voice.currentLeft = RoundCurrent(leftGain);
      voice.currentRight = RoundCurrent(rightGain);
      voice.rampFramesLeft -= frames;
      if (voice.rampFramesLeft == 0) {
        voice.rampStepLeft = 0.0f;
        voice.rampStepRight = 0.0f;
        voice.currentLeft = static_cast<int32_t>(static_cast<uint32_t>(voice.leftVolume) * 256u);
        voice.currentRight = static_cast<int32_t>(static_cast<uint32_t>(voice.rightVolume) * 256u);
        // If the ramp cut the segment, the loop goes round again without handling the boundary and
        // plans the frames that are left.
        if (frames < plan.frames) {
          offset += frames;
          framesLeft -= frames;
          continue;
        }
      }
    }

    if (!plan.reachesBoundary) return;
    const Sample& sample = *mixing.sample;
    if (mixing.playable && (sample.loopMode & LoopForward)) {
      ForwardLoopWrap(voice, sample);
    } else if (mixing.playable && (sample.loopMode & LoopPingPong)) {
      PingPongReflect(voice, sample);
    } else {
      // With no loop, or an unplayable sample, the voice stops and its position returns to 0.
      voice.sample = nullptr;
      voice.positionInt = 0;
      voice.positionFrac = 0;
      return;
    }
    offset += frames;
    framesLeft -= frames;
    if (framesLeft == 0) return;
  }
}

}  // namespace

void ReferenceMixVoices(Voice* voices, float* span, int32_t frameCount, int32_t rampLength,
                        float rampPerFrame, ReferenceReads* reads) {
  // Voices are mixed in index order, which fixes the order of the float sums in the span; reads
  // must point to counters.
  if (frameCount <= 0) return;
  for (int index = 0; index < 64; ++index) {
    if (voices[index].sample != nullptr) {
      MixOneVoice(voices[index], span, frameCount, rampLength, rampPerFrame, reads);
    }
  }
}
