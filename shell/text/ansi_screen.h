// ANSI art: text written onto a text-mode screen through escape codes, the
// way scene art is drawn, and read back as lines of cells.
//
// The screen is `columns` wide (80, or the SAUCE record's width) and starts
// light grey on black. Placement follows the scene's renderers:
// - Writing into the last column moves the cursor to the start of the next
//   row at once, so a line end right after it adds an empty row (art leaves
//   full rows without one). Art made for today's terminals (it uses the
//   256-colour or 24-bit forms, or OSC sequences), and art the layout says
//   was written that way (AnsiLayout::holdWrap), is drawn for terminals
//   that hold the wrap back instead: there a line end right after the last
//   column only ends that row.
// - Cursor forward (C) that reaches or passes the last column goes to the
//   start of the next row; back (D) and up (A) stop at the edge; down (B)
//   has no bottom but the screen's row limit. A tab goes to the next multiple
//   of 8 columns, or to the next row when there is none.
// - Position (H f; a missing or 0 number is 1, a column past the edge is the
//   last one), save and restore (s u), erase display (2J, which also homes
//   the cursor), erase line (K, 0 K 1 K 2 K).
// - Colours (m): reset 0; bold 1 brightens the foreground, 22 undoes it;
//   blink 5 (and 6) brightens the background when the SAUCE record asks for
//   iCE colours and otherwise makes the cells blink (NfoText::blinkCells), 25
//   undoes it; inverse 7, 27; foreground 30-37, 90-97, 39 (light grey),
//   background 40-47, 100-107, 49 (black); 38;5;n and 48;5;n from the
//   256-colour table, 38;2;r;g;b and 48;2;r;g;b in 24 bits (with ':' between
//   the numbers as well). PabloDraw's 24-bit colours, "ESC [ 1;r;g;b t" for
//   the foreground and "ESC [ 0;r;g;b t" for the background, too.
// - OSC sequences, ESC ] ... ended by BEL or ESC \, are read, never drawn: an
//   OSC 8 hyperlink makes the cells written until the next OSC 8 a link to
//   its address when link detection accepts that address as it would in the
//   text (http, https, ftp, mailto); other OSC sequences are dropped. An OSC
//   sequence that a line end cuts short is dropped with what it held.
// Any other sequence, private modes such as "ESC [ ? 7 h" included, is dropped
// without a trace; an ESC that starts no sequence is the cell 0x1B (the
// glyph ←).
//
// Cursor positions stay on the screen and above AnsiRowLimit, so no code can
// make the screen grow without bound, nor a short file make a screen of
// millions of rows. The screen holds cells only for the rows written to, each
// taken when it is first written: a move far down costs nothing, and a row
// written there costs one row, however far it lies. Cells in the screen's own
// light grey on black keep the default colours (kDefaultColour), so art that
// sets no other colour stores none.
//
// The screen takes its characters one at a time (through AnsiDecoder, a
// piece of the file's bytes at a time), and its state can be read between
// them: the cursor and the cells written so far.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cell_store.h"
#include "nfo_text.h"
#include "sauce_record.h"

inline constexpr size_t kAnsiColumns = 80;
inline constexpr size_t kMaxAnsiColumns = 1000;
inline constexpr size_t kMaxAnsiRows = 1000000;
inline constexpr size_t kMaxAnsiCells = 64 * 1000 * 1000;
// Link runs (a link's cells on one row) kept at most; later ones are left out.
inline constexpr size_t kMaxAnsiLinkRuns = size_t{1} << 20;
// Characters of an OSC sequence kept; a longer one makes no link.
inline constexpr size_t kMaxOscLength = 4096;

// The rows a screen `columns` wide may have for a text of `characters`:
// kMaxAnsiRows, fewer on a wide screen (kMaxAnsiCells in all), and at most
// 1000 plus 16 for each character.
constexpr size_t AnsiRowLimit(size_t columns, size_t characters) {
  const size_t byCells = kMaxAnsiCells / (columns == 0 ? 1 : columns);
  const size_t byText = characters < kMaxAnsiRows ? 1000 + 16 * characters : kMaxAnsiRows;
  return std::min({kMaxAnsiRows, byCells, byText});
}

// What the SAUCE record says about the screen.
struct AnsiLayout {
  size_t columns = kAnsiColumns;
  bool iceColours = false;  // blink gives the bright backgrounds
  // The art was written for a screen that holds the wrap back after the
  // last column (see HoldsWrapBack in ansi_decoder.h): a line end right
  // after it ends that row only.
  bool holdWrap = false;
};
AnsiLayout AnsiLayoutOf(const std::optional<SauceRecord>& sauce);

// Colour n of the 256-colour table: the 16 text-mode colours, then a 6 x 6 x
// 6 cube and 24 greys as 24-bit colours.
CellColour Colour256(size_t n);

// Where the cursor stands: the row from the top of the screen, the column.
struct AnsiCursor {
  size_t row = 0;
  size_t column = 0;
};

class AnsiScreen {
 public:
  // Writes into `text`, which must be empty; `characters` is how many
  // characters the text has.
  AnsiScreen(NfoText& text, const AnsiLayout& layout, size_t characters);

  void Put(uint32_t value) {
    // Plain text, the common case, goes straight onto the screen.
    if (state_ == State::Text && value != 0x1B && value != '\t' && value < 0x100 && !text_.wide &&
        !linkOpen_) {
      if (const uint32_t slot = SlotOf(row_); slot != kNoSlot) {
        store_.Set(slot * columns_ + column_, StreamValueCell(value), colours_, blinking_);
        if (rowLengths_[slot] <= column_) rowLengths_[slot] = static_cast<uint32_t>(column_ + 1);
        Advance(1);
        return;
      }
    }
    PutSlowly(value);
  }
  void LineEnd();
  // Turns the screen rows into the text's lines, each as long as its last
  // written cell, and the link runs into the text's cell links.
  void Finish();

  // The state so far, cheap to read between characters.
  size_t Columns() const { return columns_; }
  AnsiCursor Cursor() const { return {row_, column_}; }
  // Line ends so far, and those of them that came right after the last
  // column was written; wraps so far (the last column written).
  size_t LineEnds() const { return lineEnds_; }
  size_t FullWidthLineEnds() const { return fullWidthLineEnds_; }
  size_t Wraps() const { return wraps_; }
  // The rows written so far: the last row written to is the last of them.
  size_t Rows() const { return rows_; }
  // Row `row`'s cells up to its last written one; 0 for a row never written.
  size_t RowLength(size_t row) const {
    const uint32_t slot = SlotOf(row);
    return slot == kNoSlot ? 0 : rowLengths_[slot];
  }
  // A cell within RowLength(row), and its colours.
  Cell CellAt(size_t row, size_t column) const {
    return text_.CellAt(SlotOf(row) * columns_ + column);
  }
  CellColours ColoursAt(size_t row, size_t column) const {
    return text_.ColoursAt(SlotOf(row) * columns_ + column);
  }
  bool BlinksAt(size_t row, size_t column) const {
    return text_.Blinks(SlotOf(row) * columns_ + column);
  }

 private:
  enum class State { Text, Escape, Sequence, Osc, OscEscape };
  static constexpr size_t kMaxParameters = 32;
  static constexpr uint32_t kNoLink = UINT32_MAX;
  static constexpr uint32_t kNoSlot = UINT32_MAX;

  // A link's cells on one row: columns [from, to).
  struct LinkRun {
    size_t row;
    uint32_t from;
    uint32_t to;
    uint32_t target;
  };

  void PutSlowly(uint32_t value);
  void Write(uint32_t value);
  // After a character `width` cells wide: past the last column the cursor
  // goes to the start of the next row.
  void Advance(size_t width) {
    column_ += width;
    wrapped_ = column_ >= columns_;
    if (wrapped_) {
      ++wraps_;
      NextRow();
    }
  }
  void NextRow() {
    column_ = 0;
    row_ = std::min(row_ + 1, maxRows_ - 1);
  }
  void StartSequence();
  void EndSequence(uint32_t final);
  void SetGraphics();
  // An extended colour (38 or 48) from parameter `index` on; moves `index` to
  // its last parameter. False when the parameters make none.
  bool ExtendedColour(size_t& index, CellColour& colour);
  void EndOsc();
  void Erase(size_t row, size_t from, size_t to);
  // Before cells [from, to) of the row in `slot` are overwritten: a wide
  // character that only half lies there is blanked, so no half of one is
  // left alone.
  void Unpair(uint32_t slot, size_t from, size_t to);
  // The slot holding row `row`'s cells, or kNoSlot.
  uint32_t SlotOf(size_t row) const { return row < rowSlots_.size() ? rowSlots_[row] : kNoSlot; }
  // The slot of row `row`, taken (as blanks) when the row has none.
  uint32_t EnsureRow(size_t row);
  // Puts the slots in the order of their rows, so that the rows can be moved
  // down into lines in one pass.
  void SortSlots();
  size_t Parameter(size_t index, size_t fallback) const;
  // Works out colours_ from the colour state.
  void UpdateColours();
  // Marks `width` cells from the cursor as part of the open link.
  void AddToLink(size_t width);

  NfoText& text_;
  CellStore store_;
  size_t columns_;
  bool iceColours_;
  bool holdWrap_;
  size_t maxRows_;
  // The written rows' cells lie in slots of `columns_` cells, one a row, in
  // the order the rows were first written.
  std::vector<uint32_t> rowSlots_;    // per row (up to the last one written): its slot
  std::vector<uint32_t> slotRows_;    // per slot: its row
  std::vector<uint32_t> rowLengths_;  // per slot: cells up to the last written one
  size_t rows_ = 0;                   // the last row with a slot, plus one
  size_t row_ = 0;
  size_t column_ = 0;     // always on the screen: < columns_
  bool wrapped_ = false;  // the cursor came to its row by writing the last column
  // The text showed it was made for today's terminals.
  bool terminalArt_ = false;
  size_t lineEnds_ = 0;
  size_t fullWidthLineEnds_ = 0;
  size_t wraps_ = 0;
  size_t savedRow_ = 0;
  size_t savedColumn_ = 0;

  // The colour state: foreground and background before bold and blink
  // brighten them (text-mode colours 0-15 or 24-bit ones).
  CellColour foreground_ = 7;
  CellColour background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool inverse_ = false;
  CellColours colours_ = kDefaultColours;  // of the cells written now
  bool blinking_ = false;                  // the cells written now blink

  State state_ = State::Text;
  size_t parameters_[kMaxParameters];
  bool given_[kMaxParameters];
  bool sub_[kMaxParameters];  // came after ':', part of the parameter before
  size_t parameterCount_ = 0;
  bool privateOrIntermediate_ = false;
  bool colon_ = false;

  std::string osc_;
  bool oscUsable_ = true;    // ASCII and not too long
  std::string linkTarget_;   // of the open link
  uint32_t link_ = kNoLink;  // its index in text_.linkTargets, once a cell uses it
  bool linkOpen_ = false;
  std::vector<LinkRun> linkRuns_;
};
