// libopenmpt's own render of a module, the reference that the viewer's path
// for users' modules must reproduce: libopenmpt's defaults for gain (0 mB),
// stereo separation (100 %), interpolation (8-tap windowed sinc) and volume
// ramping, no dither (its default dither is random noise), looping for
// ever, read with openmpt_module_read_interleaved_stereo in pieces of 1024
// frames (its samples differ by a unit here and there with where the reads
// start).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The first `frames` frames of the module in `bytes` at `rate`, two values a
// frame; empty when libopenmpt cannot load it.
std::vector<int16_t> OpenMptRender(const std::vector<uint8_t>& bytes, int32_t rate, size_t frames);
