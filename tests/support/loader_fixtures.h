// The small modules that the loader tests build their fixtures from, and
// ways to load them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "load_refusal.h"
#include "song.h"
#include "xm_writer.h"

xm::Sample EightBit(std::vector<int32_t> frames);
xm::Sample SixteenBit(std::vector<int32_t> frames);

// An instrument that plays its first sample for every note.
xm::Instrument WithSamples(std::vector<xm::Sample> samples);

// A one-channel module with one empty pattern of one row and the given
// instruments.
xm::Module OneChannel(std::vector<xm::Instrument> instruments = {});

// The only sample of the only instrument.
const Sample& OnlySample(const Song& song);

// Runs LoadXM on `song` (zeroed, as LoadSong allocates it) over `bytes`.
bool LoadDirect(const std::vector<uint8_t>& bytes, Song* song, LoadRefusal* refusal = nullptr);

bool AllZero(const void* block, size_t size);
