/*
 * Shapes a channel's volume and panning tick by tick. Each EnvelopeState keeps the current point,
 * a tick counter, a 16.16 level with its per-tick step, the whole level and a finished mark. Row
 * and tick processing call StepEnvelopes and then ApplyFadeout for every channel on every tick.
 */
#include "envelope.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int32_t MaxLevel = 64;
constexpr int32_t MaxFraction = MaxLevel << 16;

int32_t PointLevel(const EnvelopePoint& point) { return std::min<int32_t>(point.value, MaxLevel); }

}  // namespace

void StepEnvelope(MusicChannel& channel, EnvelopeState& state, const Envelope& envelope,
                  uint8_t updateFlag) {
  if (state.point < envelope.pointCount) {
    if (state.tick == envelope.points[state.point].position) {
      // The loop jump comes before the last-point test, so a loop that ends on the last point
      // keeps looping instead of finishing.
      if ((envelope.flags & EnvelopeLoop) && state.point == envelope.loopEnd) {
        state.point = envelope.loopStart;
        state.tick = envelope.points[state.point].position;
      }
      if (state.point == envelope.pointCount - 1) {
        state.value = PointLevel(envelope.points[state.point]);
        state.finished = 1;
        channel.updateFlags |= updateFlag;
        return;
      }
      // Holding returns before the tick counter moves, so tick keeps matching this point and each
      // call checks key-off again.
      if ((envelope.flags & EnvelopeSustain) && state.point == envelope.sustain &&
          channel.keyOff == 0) {
        state.value = PointLevel(envelope.points[state.point]);
        channel.updateFlags |= updateFlag;
        return;
      }
      const EnvelopePoint& from = envelope.points[state.point];
      const EnvelopePoint& to = envelope.points[state.point + 1];
      const int32_t span = static_cast<int32_t>(to.position) - from.position;
      // Example: level 0 at position 0 up to level 64 at position 16 gives step (64 * 65536) / 16
      // = 262144, four levels per tick.
      state.step = span != 0 ? (PointLevel(to) * 65536 - PointLevel(from) * 65536) / span : 0;
      state.fraction = PointLevel(from) * 65536;
      state.point += 1;
    } else {
      // Within a segment the level moves between two points' levels; only a
      // segment that never ends (positions that do not increase) can push it
      // further, and it is held within 0..64 there.
      state.fraction = std::clamp(state.fraction + state.step, 0, MaxFraction);
    }
  }
  state.value = std::clamp(state.fraction >> 16, 0, MaxLevel);
  // A segment that never ends counts ticks for ever; stop short of overflow.
  if (state.tick < std::numeric_limits<int32_t>::max()) state.tick += 1;
  channel.updateFlags |= updateFlag;
}

void StepEnvelopes(MusicChannel& channel, const Instrument& instrument) {
  if ((instrument.volumeFlags & EnvelopeOn) && !channel.volumeEnvelope.finished) {
    StepEnvelope(channel, channel.volumeEnvelope, VolumeEnvelope(instrument), UpdateVolume);
  }
  if ((instrument.panningFlags & EnvelopeOn) && !channel.panningEnvelope.finished) {
    StepEnvelope(channel, channel.panningEnvelope, PanningEnvelope(instrument), UpdatePanning);
  }
}

void ApplyFadeout(MusicChannel& channel, const Instrument& instrument) {
  if (!channel.keyOff) return;
  // fadeoutVolume starts at 65536 for a new instrument; a fadeout of 4096 reaches 0 sixteen ticks
  // after key-off.
  channel.fadeoutVolume = std::max(channel.fadeoutVolume - instrument.fadeout, 0);
  channel.updateFlags |= UpdateVolume;
}
