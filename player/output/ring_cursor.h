// The read side of the output ring as a sound device plays it: a position
// that goes on from the ring's end at its start.
#pragma once

#include <cstdint>

struct RingCursor {
  const uint8_t* ring = nullptr;  // null before Start and after Reset
  uint32_t ringBytes = 0;
  uint32_t position = 0;  // byte of the ring played next, below ringBytes
};

// Copies the next `count` bytes of the ring into out, going round as often as
// needed, and moves the position on. The ring must be set and not empty.
void CopyFromRing(RingCursor& cursor, uint8_t* out, uint32_t count);
