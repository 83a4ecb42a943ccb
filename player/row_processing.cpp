/*
 * Advances the sequencer one tick. On tick 0 it takes the pending order and row (a negative value
 * keeps the current one) and runs ProcessRow. If nextRow is then -1, it queues the following row,
 * moving at a pattern's end to the next order, or to restartPosition after the last one. Other
 * ticks run ProcessTick.
 */
#include "row_processing.h"

void UpdateSong(Song* song) {
  if (song->tick == 0) {
    if (song->nextOrder >= 0) song->currentOrder = song->nextOrder;
    if (song->nextRow >= 0) song->currentRow = song->nextRow;
    ProcessRow(song);
    if (song->nextRow == -1) {
      song->nextRow = song->currentRow + 1;
      if (song->nextRow >= song->patterns[song->orderTable[song->currentOrder]].rowCount) {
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
