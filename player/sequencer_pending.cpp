// Temporary: empty row and tick handlers until the sequencer lands. The
// sequencer's own files replace this file.
#include "row_processing.h"

void ProcessRow(Song* song) {
  song->nextOrder = -1;
  song->nextRow = -1;
}

void ProcessTick(Song*) {}
