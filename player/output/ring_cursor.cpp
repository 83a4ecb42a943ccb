/*
 * Copies ring bytes in runs, each stopping at the ring's end or at the count.
 */
#include "ring_cursor.h"

#include <cstring>

void CopyFromRing(RingCursor& cursor, uint8_t* out, uint32_t count) {
  uint32_t copied = 0;
  while (copied < count) {
    uint32_t run = cursor.ringBytes - cursor.position;
    if (run > count - copied) run = count - copied;
    std::memcpy(out + copied, cursor.ring + cursor.position, run);
    copied += run;
    cursor.position += run;
    // Wraps so the position stays below ringBytes.
    if (cursor.position == cursor.ringBytes) cursor.position = 0;
  }
}
