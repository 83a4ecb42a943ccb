// Volume and panning envelopes and the fadeout after key-off: the per-tick
// shaping of a channel's volume and panning.
#pragma once

#include <cstdint>

#include "channel.h"
#include "song.h"

// Advances one envelope state of the channel by one tick along the
// instrument's envelope and adds updateFlag (UpdateVolume or UpdatePanning)
// to the channel's updateFlags. Holds at the sustain point until key-off,
// jumps from the loop end back to the loop start, and finishes on the last
// point. Levels are 16.16 fixed point and always stay within 0..64: point
// values above 64 count as 64, so envelopes whose point positions do not
// increase (whose segment then never ends) cannot run away.
void StepEnvelope(MusicChannel& channel, EnvelopeState& state, const Envelope& envelope,
                  uint8_t updateFlag);

// Steps the instrument's volume and panning envelopes when they are on and
// not finished.
void StepEnvelopes(MusicChannel& channel, const Instrument& instrument);

// After key-off, lowers fadeoutVolume by the instrument's fadeout (not below
// 0) and asks for a volume update.
void ApplyFadeout(MusicChannel& channel, const Instrument& instrument);
