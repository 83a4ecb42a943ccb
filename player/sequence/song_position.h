// Where in the song the sequencer stands: the pattern at the current order
// position and the cells of the current row.
#pragma once

#include "song.h"

// The pattern at the current order position, or nullptr when the position
// names none (an order index outside the played entries, or a pattern number
// beyond the pattern table).
const Pattern* CurrentPattern(const Song& song);

// The cells of the current row, one per track, or nullptr when the current
// pattern has no cells there.
const Note* CurrentRowCells(const Song& song);
