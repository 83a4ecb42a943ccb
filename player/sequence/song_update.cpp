#include "song_update.h"

#include "row_processing.h"
#include "song_position.h"
#include "tick_processing.h"

void UpdateSong(Song* song) {
  if (song->tick == 0) {
    if (song->nextOrder >= 0) song->currentOrder = song->nextOrder;
    if (song->nextRow >= 0) song->currentRow = song->nextRow;
    ProcessRow(song);
    if (song->nextRow == -1) {
      song->nextRow = song->currentRow + 1;
      // A position without a pattern (a song without played order entries,
      // or an order entry naming no pattern) counts as an empty pattern.
      const Pattern* pattern = CurrentPattern(*song);
      if (song->nextRow >= (pattern != nullptr ? pattern->rowCount : 0)) {
        song->nextOrder = song->currentOrder + 1;
        song->nextRow = 0;
        if (song->nextOrder >= song->songLength) song->nextOrder = song->restartPosition;
      }
    }
  } else {
    ProcessTick(song);
  }
  song->tick += 1;
  if (song->tick >= song->speed) song->tick = 0;
}
