// Dense test modules for the player comparison: every channel plays looped
// samples, with a fast arpeggio in the effect column and a vibrato in the
// volume column on every row, and a new note every four rows. Built with the
// test XM writer, so the same bytes go to every player.
#pragma once

#include <cstdint>
#include <vector>

#include "xm_writer.h"

// A module of channelCount (1 to 32) channels: four patterns of 64 rows at
// speed 3, 125 BPM, linear frequencies, four instruments with forward and
// ping-pong loops of 64 to 2000 frames, one with a sustained volume envelope
// and auto-vibrato.
xm::Module DenseModule(uint16_t channelCount);

// DenseModule as file bytes.
std::vector<uint8_t> DenseModuleBytes(uint16_t channelCount);
