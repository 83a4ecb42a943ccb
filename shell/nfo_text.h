// The text of an information file as lines of code page 437 cells: one byte
// of the file is one cell. No Qt here, so that any byte sequence can be fed to
// it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct NfoText {
  // The cells of all lines, one line after another, line ends left out.
  std::vector<uint8_t> cells;
  // Where each line starts in `cells`, followed by cells.size(); so there is
  // always at least one (possibly empty) line.
  std::vector<size_t> lineStarts{0, 0};

  size_t LineCount() const { return lineStarts.size() - 1; }
  size_t LineLength(size_t line) const { return lineStarts[line + 1] - lineStarts[line]; }
  const uint8_t* LineCells(size_t line) const { return cells.data() + lineStarts[line]; }
};

inline constexpr size_t kTabWidth = 8;

// Splits file bytes into lines and cells. A CR LF pair, a lone CR and a lone
// LF each end a line; a tab becomes spaces up to the next multiple of
// kTabWidth columns. Every other byte, NUL and the other control bytes
// included, is kept as a cell, so nothing of the file is lost.
NfoText DecodeNfo(const uint8_t* data, size_t size);
NfoText DecodeNfo(std::string_view bytes);
