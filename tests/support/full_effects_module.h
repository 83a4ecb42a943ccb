// A module of our own for the path that plays users' modules in full: an XM
// whose song leans on the effects the player's own sequencer leaves out
// (speed and tempo changes, pattern jump and break, portamento, sample
// offset, global volume, the E commands), so that only a player of the
// whole format renders it right. It plays for about 14 s before it loops.
#pragma once

#include <cstdint>
#include <vector>

// The module as XM file bytes.
std::vector<uint8_t> FullEffectsModule();
