#include "sequencer_state.h"

#include "channel.h"
#include "row_processing.h"
#include "voice.h"

void ResetSequencerState(Song& song) {
  for (int i = 0; i < VoiceCount; ++i) {
    VoiceTable[i] = Voice{};
    VoiceTable[i].index = i;
    VoiceTable[i].stepInt = 1;
  }
  for (int c = 0; c < ChannelCount; ++c) {
    ChannelTable[c] = MusicChannel{};
    ChannelTable[c].voice = &VoiceTable[c];
  }
  song.globalVolume = 64;
  song.speed = song.defaultSpeed;
  song.currentRow = 0;
  song.currentOrder = 0;
  song.tick = 0;
  song.tickSamplesLeft = 0;
  song.nextRow = -1;
  song.nextOrder = -1;
}

void RunTicks(Song& song, int ticks) {
  for (int i = 0; i < ticks; ++i) UpdateSong(&song);
}
