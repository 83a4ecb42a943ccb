/*
 * Build records, for each line longer than the row width, its line number and its first screen
 * row, in two parallel vectors sorted the same way. RowAt and RowOf binary-search those vectors
 * and count the unwrapped lines in between as one row each, so mapping a row to a line and back
 * needs no per-line table. Both must be given the same text Build was given.
 */
#include "wrapped_rows.h"

#include <algorithm>

void WrappedRows::Build(const NfoText& text, size_t columns) {
  columns_ = std::max<size_t>(columns, 1);
  wrappedLines_.clear();
  wrappedFirstRow_.clear();
  size_t extraRows = 0;  // rows added so far by lines that wrap
  const size_t lines = text.LineCount();
  for (size_t line = 0; line < lines; ++line) {
    const size_t length = text.LineLength(line);
    if (length <= columns_) continue;
    wrappedLines_.push_back(line);
    wrappedFirstRow_.push_back(line + extraRows);
    extraRows += RowsOfLine(length) - 1;
  }
  rowCount_ = lines + extraRows;
}

ScreenRow WrappedRows::RowAt(const NfoText& text, size_t row) const {
  // The last wrapped line that starts at or before `row`.
  const auto after = std::upper_bound(wrappedFirstRow_.begin(), wrappedFirstRow_.end(), row);
  size_t line = row;
  size_t offset = 0;
  if (after != wrappedFirstRow_.begin()) {
    const size_t index = static_cast<size_t>(after - wrappedFirstRow_.begin()) - 1;
    const size_t first = wrappedFirstRow_[index];
    const size_t wrappedLine = wrappedLines_[index];
    const size_t rows = RowsOfLine(text.LineLength(wrappedLine));
    if (row < first + rows) {
      line = wrappedLine;
      offset = (row - first) * columns_;
    } else {
      line = wrappedLine + 1 + (row - first - rows);
    }
  }
  const size_t length = text.LineLength(line);
  // On a wrapped line's last row this is the remainder: 25 cells at offset 20 gives 5; an empty
  // line gives 0.
  return {line, offset, std::min(columns_, length - offset)};
}

size_t WrappedRows::RowOf(const NfoText& text, TextPosition position) const {
  // Rows added by the wrapped lines before this line.
  const auto at = std::lower_bound(wrappedLines_.begin(), wrappedLines_.end(), position.line);
  const size_t index = static_cast<size_t>(at - wrappedLines_.begin());
  // A wrapped line's first row minus its line number is the extra rows above it; past the last
  // wrapped line, all extra rows count.
  const size_t extraBefore = index < wrappedLines_.size()
                                 ? wrappedFirstRow_[index] - wrappedLines_[index]
                                 : rowCount_ - text.LineCount();
  const size_t length = text.LineLength(position.line);
  const size_t offset = std::min(position.offset, length);
  // The clamp puts an offset of 20 in a 20-cell line at 10 columns on row 1, not row 2.
  const size_t inLine = std::min(offset / columns_, RowsOfLine(length) - 1);
  return position.line + extraBefore + inLine;
}
