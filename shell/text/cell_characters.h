// The characters of a run of cells as UTF-16, with the cell each UTF-16 unit
// came from: a wide character's second cell adds no unit, a character beyond
// the Basic Multilingual Plane adds two. Finding links and search matches in
// the characters gives offsets in units; CellAtUnit turns them back into cells.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "nfo_text.h"

struct CellCharacters {
  std::u16string units;
  // The cell of each unit, relative to the first cell, and one more entry
  // for the end; empty while unit i is cell i.
  std::vector<size_t> cells;
  size_t CellAtUnit(size_t unit) const { return cells.empty() ? unit : cells[unit]; }
};

// The characters of `count` cells of `text` from cell `first`.
CellCharacters CharactersOfCells(const NfoText& text, size_t first, size_t count);
