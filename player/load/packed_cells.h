// Decoding of a pattern's packed cell data, as the module stores it: each
// cell is either a mask byte followed by the fields it names, or a note byte
// followed by the four other fields.
#pragma once

#include <cstdint>

#include "song.h"

// Decodes cells, row after row, from the `size` bytes of packed data until
// either the cells or the data run out. Cells the data does not reach are
// left as they are (empty in a new pattern); a cell that the end of the data
// cuts keeps the fields it got. A stored key off (97) becomes KeyOffNote,
// other notes above 96 become 0, and instruments above 128 become 0.
void DecodePackedCells(const uint8_t* data, uint32_t size, Note* cells, int64_t cellCount);
