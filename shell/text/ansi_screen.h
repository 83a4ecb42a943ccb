// ANSI art: text written onto a text-mode screen through "ESC [" codes, the
// way DOS's ANSI driver drew it, and read back as lines of cells.
//
// Understood: cursor up, down, forward and back (A B C D), position (H f),
// save and restore (s u), erase display (2J, which also homes the cursor) and
// erase line (K, 0 K 1 K 2 K), and the colours (m): reset 0, bold 1 as the
// bright foreground, blink 5 as the bright background (iCE colours), 22 and
// 25 to undo them, foreground 30-37, 90-97 and 39, background 40-47, 100-107
// and 49. Any other sequence, private modes such as "ESC [ ? 7 h" included,
// is dropped without a trace; an ESC that starts no sequence is the cell
// 0x1B (the glyph ←).
//
// The screen is `columns` wide: text wraps there, and a line end just after
// the last column does not add an empty row. Cursor positions stay on the
// screen and above AnsiRowLimit, so no code can make the screen grow without
// bound, nor a short file make a screen of millions of rows. The default colours are the
// user's, and bold or blink leave them as they are: a file that only moves
// the cursor and resets draws like its plain form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cell_store.h"
#include "nfo_text.h"

inline constexpr size_t kAnsiColumns = 80;
inline constexpr size_t kMaxAnsiColumns = 1000;
inline constexpr size_t kMaxAnsiRows = 1000000;
inline constexpr size_t kMaxAnsiCells = 64 * 1000 * 1000;

// The rows a screen `columns` wide may have for a text of `characters`:
// kMaxAnsiRows, fewer on a wide screen (kMaxAnsiCells in all), and at most
// 1000 plus 16 for each character.
constexpr size_t AnsiRowLimit(size_t columns, size_t characters) {
  const size_t byCells = kMaxAnsiCells / (columns == 0 ? 1 : columns);
  const size_t byText = characters < kMaxAnsiRows ? 1000 + 16 * characters : kMaxAnsiRows;
  return std::min({kMaxAnsiRows, byCells, byText});
}

class AnsiScreen {
 public:
  // Writes into `text`, which must be empty; `columns` is at least 1;
  // `characters` is how many characters the text has.
  AnsiScreen(NfoText& text, size_t columns, size_t characters);

  void Put(uint32_t value) {
    // Plain text, the common case, goes straight onto the screen.
    if (state_ == State::Text && value != 0x1B && value != '\t' && value < 0x100 && !text_.wide &&
        column_ < columns_ && row_ < rowLengths_.size()) {
      const size_t at = row_ * columns_ + column_;
      store_.Set(at, StreamValueCell(value), colours_);
      ++column_;
      if (rowLengths_[row_] < column_) rowLengths_[row_] = static_cast<uint32_t>(column_);
      return;
    }
    PutSlowly(value);
  }
  void LineEnd();
  // Turns the screen rows into the text's lines, each as long as its last
  // written cell.
  void Finish();

 private:
  enum class State { Text, Escape, Sequence };
  static constexpr size_t kMaxParameters = 16;

  void PutSlowly(uint32_t value);
  void Write(uint32_t value);
  void EndSequence(uint32_t final);
  void SetGraphics();
  void Erase(size_t row, size_t from, size_t to);
  // Before cells [from, to) of `row` are overwritten: a wide character
  // that only half lies there is blanked, so no half of one is left alone.
  void Unpair(size_t row, size_t from, size_t to);
  void EnsureRow(size_t row);
  size_t Parameter(size_t index, size_t fallback) const;
  // Works out colours_ from the colour state.
  void UpdateColours();

  NfoText& text_;
  CellStore store_;
  size_t columns_;
  size_t maxRows_;
  std::vector<uint32_t> rowLengths_;  // cells up to the last written one, per row
  size_t row_ = 0;
  size_t column_ = 0;  // == columns_ after the last column: wraps at the next cell
  size_t savedRow_ = 0;
  size_t savedColumn_ = 0;
  uint8_t foreground_ = kUserColour;
  uint8_t background_ = kUserColour;
  bool bold_ = false;
  bool blink_ = false;
  CellColours colours_ = kUserColours;  // of the cells written now

  State state_ = State::Text;
  size_t parameters_[kMaxParameters];
  bool given_[kMaxParameters];
  size_t parameterCount_ = 0;
  bool privateOrIntermediate_ = false;
};
