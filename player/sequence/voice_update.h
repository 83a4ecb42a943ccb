// Hands a channel's pitch, volume and panning to its mixer voice at the end
// of every tick.
#pragma once

#include "channel.h"
#include "song.h"

// Writes what the channel's updateFlags ask for into the channel's voice:
// a note start (moving the channel to the partner voice when its voice still
// sounds), the volume product, the panning and the pitch step. The sample is
// used only for a note start.
void UpdateVoice(MusicChannel& channel, const Sample& sample, const Song& song);
