// Helpers for driving the sequencer through small modules: play-start state
// without a sound device (ResetSequencerState, from output.h), and a
// one-instrument module builder.
#pragma once

#include <vector>

#include "byte_file.h"
#include "output.h"
#include "song.h"
#include "xm_writer.h"

// Calls UpdateSong the given number of times.
void RunTicks(Song& song, int ticks);

// A linear-frequency module at speed 6 with one instrument whose one sample
// (8 frames, forward loop, volume 64, panning 128) plays on every note, and
// pattern 0 made of `rows` on `channelCount` tracks.
xm::Module OneInstrumentModule(std::vector<std::vector<xm::Cell>> rows, uint16_t channelCount = 1);

// Loads the module and resets the sequencer state for it; gives none when the
// loader refuses it.
OwnedSong LoadForPlay(const xm::Module& module);
