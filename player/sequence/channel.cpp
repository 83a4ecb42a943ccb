/*
 * Holds every track's state; a reset zeroes a channel and then ties it to its voice.
 */
#include "channel.h"

#include <algorithm>

#include "memory.h"

MusicChannel ChannelTable[ChannelCount];

void ResetChannelTable(int32_t count) {
  count = std::clamp<int32_t>(count, 0, ChannelCount);
  for (int32_t c = 0; c < count; ++c) {
    FillBytes(&ChannelTable[c], 0, sizeof ChannelTable[c]);
    // Set after the fill, which has just cleared it.
    ChannelTable[c].voice = &VoiceTable[c];
  }
}
