/*
 * Turns the song's order and row position into a pattern and its cells, with nullptr for any
 * position outside the tables.
 */
#include "song_position.h"

const Pattern* CurrentPattern(const Song& song) {
  if (song.currentOrder < 0 || song.currentOrder >= song.songLength) return nullptr;
  const int32_t pattern = song.orderTable[song.currentOrder];
  if (pattern >= song.patternCount) return nullptr;
  return &song.patterns[pattern];
}

const Note* CurrentRowCells(const Song& song) {
  const Pattern* pattern = CurrentPattern(song);
  if (pattern == nullptr || pattern->notes == nullptr) return nullptr;
  if (song.currentRow < 0 || song.currentRow >= pattern->rowCount) return nullptr;
  // Cells lie row after row, channelCount per row; the offset is worked out in 64 bits.
  return pattern->notes + static_cast<int64_t>(song.currentRow) * song.channelCount;
}
