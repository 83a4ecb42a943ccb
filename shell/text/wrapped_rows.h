// Screen rows of an NfoText wrapped at a fixed number of columns: a line
// longer than the row width goes on over as many rows as it needs, an empty
// line takes one row. Only the lines that wrap are stored, so the layout of a
// file whose lines all fit costs no memory, and any row is found by a binary
// search.
#pragma once

#include <cstddef>
#include <vector>

#include "nfo_text.h"

// A place in the text: a line and a cell offset within it (0 .. length).
struct TextPosition {
  size_t line = 0;
  size_t offset = 0;
  friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

// The cells from `from` up to the one before `to`, over one line or several:
// a selection or a search match. Empty unless from < to.
struct TextRange {
  TextPosition from;
  TextPosition to;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

struct ScreenRow {
  size_t line;    // the text line shown on this row
  size_t offset;  // its first cell on this row
  size_t length;  // how many cells this row shows
};

class WrappedRows {
 public:
  // Lays `text` out at `columns` cells a row (at least 1).
  void Build(const NfoText& text, size_t columns);

  size_t Columns() const { return columns_; }
  size_t RowCount() const { return rowCount_; }
  // The row at `row` (< RowCount()) of the text the layout was built for.
  ScreenRow RowAt(const NfoText& text, size_t row) const;
  // The row that shows `position`; the end of a line that exactly fills its
  // rows belongs to its last row.
  size_t RowOf(const NfoText& text, TextPosition position) const;

 private:
  size_t RowsOfLine(size_t length) const {
    return length == 0 ? 1 : (length + columns_ - 1) / columns_;
  }
  size_t columns_ = 1;
  size_t rowCount_ = 1;
  std::vector<size_t> wrappedLines_;     // the lines longer than one row, in order
  std::vector<size_t> wrappedFirstRow_;  // the first row of each of them
};
