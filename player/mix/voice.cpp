/*
 * Holds the voice table; the reset zeroes it, then restores each index and a one-frame step.
 */
#include "voice.h"

#include "memory.h"

Voice VoiceTable[VoiceCount];

void ResetVoiceTable() {
  FillBytes(VoiceTable, 0, sizeof VoiceTable);
  for (int i = 0; i < VoiceCount; ++i) {
    VoiceTable[i].index = i;
    VoiceTable[i].stepInt = 1;
    VoiceTable[i].stepFrac = 0;
  }
}
