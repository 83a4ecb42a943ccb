// The screen of a binary art format as it is read: a character and a
// PC text-mode attribute a cell, row after row, each row a line of the
// picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "nfo_text.h"

// A PC attribute's colour (0-15 in the screen's order: black, blue, green,
// cyan, red, magenta, brown, grey, then their bright forms) as a
// CellColour number (ANSI's order: black, red, green, brown, blue, ...).
constexpr CellColour ScreenColour(uint8_t vga) {
  return static_cast<CellColour>((vga & 8) | (vga & 1) << 2 | (vga & 2) | (vga & 4) >> 2);
}

class AttributeGrid {
 public:
  // Rows of `columns` cells (at least 1); with `iceColours` the attribute's
  // top bit is the bright background rather than blink.
  AttributeGrid(size_t columns, bool iceColours);

  void Put(uint8_t character, uint8_t attribute);
  size_t Cells() const { return cells_.size(); }
  size_t Columns() const { return columns_; }
  // Moves the cells into `text`: a line a row, the last one as long as the
  // cells reach.
  void MoveInto(NfoText& text);

 private:
  size_t columns_;
  uint8_t backgroundMask_;
  std::vector<uint8_t> cells_;
  std::vector<PackedColours> colours_;
};
