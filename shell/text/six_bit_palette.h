// The palettes of the binary art formats: colours of three six-bit levels
// (0-63), as the VGA's colour registers take them.
#pragma once

#include <cstdint>

#include "nfo_text.h"

// A six-bit level as eight bits: the top bits repeated below, so that 63
// gives 255.
constexpr uint32_t EightBitLevel(uint8_t six) {
  return static_cast<uint32_t>((six & 63) << 2 | (six & 63) >> 4);
}

// The colour of the three levels at `rgb` as 0xRRGGBB.
constexpr uint32_t SixBitColour(const uint8_t* rgb) {
  return EightBitLevel(rgb[0]) << 16 | EightBitLevel(rgb[1]) << 8 | EightBitLevel(rgb[2]);
}
