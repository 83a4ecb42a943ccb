// Helpers for driving the sequencer through small modules: play-start state
// without a sound device, and a one-instrument module builder.
#pragma once

#include <vector>

#include "byte_file.h"
#include "song.h"
#include "xm_writer.h"

// The play-start state that PlaySong sets, without a sound device: the
// mixer's ramp, voices zeroed with their index and a step of 1.0, all 32
// channels zeroed, each on the voice of its own number, and the song at
// order 0, row 0, tick 0 with its default speed, tempo and global volume.
void ResetSequencerState(Song& song);

// Calls UpdateSong the given number of times.
void RunTicks(Song& song, int ticks);

// A linear-frequency module at speed 6 with one instrument whose one sample
// (8 frames, forward loop, volume 64, panning 128) plays on every note, and
// pattern 0 made of `rows` on `channelCount` tracks.
xm::Module OneInstrumentModule(std::vector<std::vector<xm::Cell>> rows, uint16_t channelCount = 1);

// Loads the module and resets the sequencer state for it; gives none when the
// loader refuses it.
OwnedSong LoadForPlay(const xm::Module& module);
