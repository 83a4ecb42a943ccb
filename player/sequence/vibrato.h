// Pitch modulation of a channel: the vibrato effect, the instrument's
// auto-vibrato and the tone-portamento slide.
#pragma once

#include "channel.h"
#include "song.h"

// Sets periodDelta from the vibrato phase and depth (a 64-step sine) and asks
// for a frequency update. Does not move the phase.
void Vibrato(MusicChannel& channel);

// Moves the vibrato phase on by vibratoSpeed, wrapping within -32..31.
void AdvanceVibrato(MusicChannel& channel);

// Moves period one step of portaSpeed * 4 towards portaTarget, stopping on
// it, and asks for a frequency update.
void TonePortamentoStep(MusicChannel& channel);

// Auto-vibrato waveform value (-64..64) at phase 0..255. Types above 3 have no
// waveform and give 0.
int32_t AutoVibratoWaveform(uint8_t type, int32_t phase);

// Adds the instrument's auto-vibrato to periodDelta, advances its phase and
// sweep, and asks for a frequency update (so every tick recomputes every
// channel's frequency).
void AutoVibrato(MusicChannel& channel, const Instrument& instrument);
