// Fuzz target: arbitrary bytes as an information file, through the text
// view's decoding and layout: the split into lines and cells (line ends, tab
// expansion), the wrapped screen rows at a width taken from the input, and
// the code page 437 characters of every line. Besides the sanitizers'
// checks, the result must hold together: every byte but the line ends is
// kept, and the rows cover every cell of every line exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cp437.h"
#include "nfo_text.h"
#include "wrapped_rows.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const NfoText text = DecodeNfo(data, size);

  size_t lineEnds = 0;
  size_t lineEndBytes = 0;
  size_t tabs = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') {
      ++lineEnds;
      lineEndBytes += 2;
      ++i;
    } else if (data[i] == '\r' || data[i] == '\n') {
      ++lineEnds;
      ++lineEndBytes;
    } else if (data[i] == '\t') {
      ++tabs;
    }
  }
  Check(text.LineCount() == lineEnds + 1);
  Check(text.lineStarts.front() == 0 && text.lineStarts.back() == text.cells.size());
  // A tab becomes 1 to kTabWidth spaces; every other byte one cell.
  const size_t plain = size - lineEndBytes - tabs;
  Check(text.cells.size() >= plain + tabs && text.cells.size() <= plain + tabs * kTabWidth);
  for (size_t line = 0; line < text.LineCount(); ++line) {
    Check(text.lineStarts[line] <= text.lineStarts[line + 1]);
    const std::u16string characters = Cp437ToUnicode(text.LineCells(line), text.LineLength(line));
    Check(characters.size() == text.LineLength(line));
  }
  for (const uint8_t cell : text.cells) Check(cell != '\r' && cell != '\n' && cell != '\t');

  // The view is 67 columns wide at its normal size; the first byte picks a
  // narrower or wider one now and then.
  const size_t columns = size > 0 && data[0] < 32 ? data[0] : 67;
  WrappedRows rows;
  rows.Build(text, columns);
  size_t line = 0;
  size_t offset = 0;
  const size_t shown = rows.RowCount() < 100000 ? rows.RowCount() : 100000;
  for (size_t r = 0; r < shown; ++r) {
    const ScreenRow row = rows.RowAt(text, r);
    // Rows follow each other: the rest of the line, or the next line.
    if (offset == text.LineLength(line) && r > 0) {
      ++line;
      offset = 0;
    }
    Check(row.line == line && row.offset == offset);
    Check(row.length <= rows.Columns() && row.offset + row.length <= text.LineLength(row.line));
    Check(row.length > 0 || text.LineLength(row.line) == 0);
    Check(rows.RowOf(text, {row.line, row.offset}) == r);
    offset += row.length;
  }
  if (shown == rows.RowCount())
    Check(line + 1 == text.LineCount() && offset == text.LineLength(line));
  return 0;
}
