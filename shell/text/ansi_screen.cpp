/*
 * Draws characters onto a sparse text-mode screen through a small state machine: plain text, a
 * pending ESC, a CSI sequence gathering numbered parameters, and an OSC string. Put writes plain
 * characters straight into a row that already has cells, and sends everything else to PutSlowly.
 * EndSequence moves the cursor, erases, or changes the colour state, which UpdateColours folds
 * into colours_ for the cells written next. Rows get slots of cells in the order they are first
 * written, and OSC 8 links are kept as runs per row. Finish must come last: it sorts the slots
 * into row order, packs the rows into the text's lines, turns the runs into non-overlapping cell
 * links, and frees the bookkeeping.
 */
#include "ansi_screen.h"

#include <algorithm>

#include "link_detection.h"

namespace {

// Each digit is clamped as it comes, so number * 10 cannot overflow: 10000000 followed by a 9
// gives 100000009, which is clamped back to 10000000.
constexpr size_t kMaxNumber = 10000000;  // larger numbers mean the same as this
constexpr uint32_t kBell = 0x07;
constexpr uint32_t kEscape = 0x1B;

// The SAUCE flag for iCE colours.
constexpr uint8_t kIceColoursFlag = 0x01;

// These are the screen's own colours, which UpdateColours stores as kDefaultColour.
constexpr CellColour kLightGrey = 7;
constexpr CellColour kBlack = 0;

// Brightens a text-mode colour 0-7; others stay as they are.
CellColour Brightened(CellColour colour) { return colour < 8 ? colour | 8 : colour; }

}  // namespace

// Only a record of data type 1 changes the layout, and a width of 0 keeps 80 columns; holdWrap is
// left false here.
AnsiLayout AnsiLayoutOf(const std::optional<SauceRecord>& sauce) {
  AnsiLayout layout;
  if (sauce && sauce->dataType == 1) {
    if (sauce->width > 0) layout.columns = sauce->width;
    layout.iceColours = (sauce->flags & kIceColoursFlag) != 0;
  }
  return layout;
}

// For n = 196, cube is 180, giving levels 5, 0 and 0, so red is 55 + 40 * 5 = 255 and the colour
// is pure red. The greys run from 8 at n = 232 up to 238 at n = 255.
CellColour Colour256(size_t n) {
  if (n < 16) return static_cast<CellColour>(n);
  if (n >= 232) {
    const uint32_t grey = 8 + 10 * static_cast<uint32_t>(n - 232);
    return RgbColour(grey << 16 | grey << 8 | grey);
  }
  const size_t cube = n - 16;
  const auto level = [](size_t step) -> uint32_t {
    return step == 0 ? 0 : static_cast<uint32_t>(55 + 40 * step);
  };
  return RgbColour(level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6));
}

// Clamping the columns to at least 1 keeps every division and slot multiplication by columns_
// meaningful. The cell store never asks for more than kMaxAnsiCells.
AnsiScreen::AnsiScreen(NfoText& text, const AnsiLayout& layout, size_t characters)
    : text_(text),
      store_(text, std::min(characters, kMaxAnsiCells)),
      columns_(std::clamp<size_t>(layout.columns, 1, kMaxAnsiColumns)),
      iceColours_(layout.iceColours),
      holdWrap_(layout.holdWrap),
      maxRows_(AnsiRowLimit(columns_, characters)) {
  text_.lineStarts.clear();
  // The reserve is only an estimate: 4000 characters on 80 columns reserve 51 rows.
  const size_t rows = std::min(characters / columns_ + 1, maxRows_);
  rowLengths_.reserve(rows);
  slotRows_.reserve(rows);
}

// Bold brightens before inverse swaps, so bold and inverse on the defaults give a background of 15
// and a foreground of 0. With iCE colours, blink brightens the background and nothing blinks.
void AnsiScreen::UpdateColours() {
  CellColour foreground = bold_ ? Brightened(foreground_) : foreground_;
  CellColour background = blink_ && iceColours_ ? Brightened(background_) : background_;
  if (inverse_) std::swap(foreground, background);
  blinking_ = blink_ && !iceColours_;
  // The screen's own colours are the default ones, which need no storage.
  colours_ = {foreground == kLightGrey ? kDefaultColour : foreground,
              background == kBlack ? kDefaultColour : background};
}

// For example, if row 500 is the first row written on 80 columns, rowSlots_ grows to 501 entries
// and the store grows to just 80 cells.
uint32_t AnsiScreen::EnsureRow(size_t row) {
  if (const uint32_t slot = SlotOf(row); slot != kNoSlot) return slot;
  const auto slot = static_cast<uint32_t>(slotRows_.size());
  if (row >= rowSlots_.size()) rowSlots_.resize(row + 1, kNoSlot);
  rowSlots_[row] = slot;
  slotRows_.push_back(static_cast<uint32_t>(row));
  rowLengths_.push_back(0);
  store_.Resize(slotRows_.size() * columns_);
  rows_ = std::max(rows_, row + 1);
  return slot;
}

void AnsiScreen::StartSequence() {
  state_ = State::Sequence;
  // One parameter that was not given, so a bare "ESC [ m" reads as code 0 through Parameter's
  // fallback.
  parameterCount_ = 1;
  parameters_[0] = 0;
  given_[0] = false;
  sub_[0] = false;
  privateOrIntermediate_ = false;
  colon_ = false;
}

void AnsiScreen::PutSlowly(uint32_t value) {
  switch (state_) {
    case State::Text:
      if (value == kEscape) {
        state_ = State::Escape;
      } else {
        Write(value);
      }
      return;
    case State::Escape:
      if (value == '[') {
        StartSequence();
        return;
      }
      if (value == ']') {
        state_ = State::Osc;
        osc_.clear();
        oscUsable_ = true;
        return;
      }
      // The ESC becomes a cell, and the value is fed again through Put, so in "ESC ESC [" the
      // second ESC still starts a sequence.
      state_ = State::Text;
      Write(kEscape);
      Put(value);
      return;
    case State::Sequence:
      if (value >= '0' && value <= '9') {
        // For example, "12" builds up as 1 and then 12.
        size_t& number = parameters_[parameterCount_ - 1];
        number = std::min(number * 10 + (value - '0'), kMaxNumber);
        given_[parameterCount_ - 1] = true;
      } else if (value == ';' || value == ':') {
        colon_ = colon_ || value == ':';
        // After kMaxParameters parameters, further separators add no more.
        if (parameterCount_ < kMaxParameters) {
          parameters_[parameterCount_] = 0;
          given_[parameterCount_] = false;
          sub_[parameterCount_++] = value == ':';
        }
      } else if ((value >= 0x3C && value <= 0x3F) || (value >= 0x20 && value <= 0x2F)) {
        // Private markers ('<' to '?') and intermediates (space to '/') make the whole sequence be
        // dropped when its final byte comes.
        privateOrIntermediate_ = true;
      } else if (value >= 0x40 && value <= 0x7E) {
        state_ = State::Text;
        // Numbers split by ':' belong to colours only.
        if (!privateOrIntermediate_ && (!colon_ || value == 'm')) EndSequence(value);
      } else {
        // Not part of any sequence: the sequence so far is dropped.
        state_ = State::Text;
        // The character that broke the sequence is then drawn as text.
        Put(value);
      }
      return;
    case State::Osc:
      if (value == kBell) {
        EndOsc();
      } else if (value == kEscape) {
        state_ = State::OscEscape;
      } else if (value >= 0x80 || osc_.size() >= kMaxOscLength) {
        oscUsable_ = false;
      } else {
        osc_ += static_cast<char>(value);
      }
      return;
    case State::OscEscape:
      if (value == '\\') {
        EndOsc();
        return;
      }
      // An ESC that is not the end of the sequence drops it and starts
      // what it starts.
      state_ = State::Escape;
      // Fed again in the Escape state, so "ESC [" after an unfinished OSC starts a CSI sequence.
      PutSlowly(value);
      return;
  }
}

void AnsiScreen::Write(uint32_t value) {
  if (value == '\t') {
    // Column 13 goes to 16. Column 75 on 80 columns gives 80, which is past the screen, so the
    // cursor goes to the next row instead. A tab writes no cells.
    const size_t next = (column_ / kTabWidth + 1) * kTabWidth;
    if (next >= columns_) {
      NextRow();
    } else {
      column_ = next;
    }
    wrapped_ = false;
    return;
  }
  const size_t width = (value & kWideMark) && columns_ > 1 ? 2 : 1;
  // A wide character at column 79 of 80 needs 81 columns, so it moves to the next row whole.
  if (column_ + width > columns_) NextRow();
  const uint32_t slot = EnsureRow(row_);
  Unpair(slot, column_, column_ + width);
  const size_t at = slot * columns_ + column_;
  store_.Set(at, StreamValueCell(value), colours_, blinking_);
  if (width == 2) store_.Set(at + 1, kWideTail, colours_, blinking_);
  if (linkOpen_) AddToLink(width);
  // A row's length only grows here; only Erase shortens it.
  rowLengths_[slot] = std::max<uint32_t>(rowLengths_[slot], static_cast<uint32_t>(column_ + width));
  Advance(width);
}

// Each link target is pushed into linkTargets once, and is reused when it equals the last one
// pushed. link_ keeps its index until the next OSC 8.
void AnsiScreen::AddToLink(size_t width) {
  if (link_ == kNoLink) {
    if (text_.linkTargets.empty() || text_.linkTargets.back() != linkTarget_) {
      if (linkRuns_.size() >= kMaxAnsiLinkRuns) return;
      text_.linkTargets.push_back(linkTarget_);
    }
    link_ = static_cast<uint32_t>(text_.linkTargets.size() - 1);
  }
  const uint32_t from = static_cast<uint32_t>(column_);
  const uint32_t to = static_cast<uint32_t>(column_ + width);
  if (!linkRuns_.empty()) {
    LinkRun& last = linkRuns_.back();
    // Cells written side by side on one row extend the last run: writing columns 3, 4 and 5 gives
    // the single run [3, 6).
    if (last.row == row_ && last.to == from && last.target == link_) {
      last.to = to;
      return;
    }
  }
  if (linkRuns_.size() < kMaxAnsiLinkRuns) linkRuns_.push_back({row_, from, to, link_});
}

void AnsiScreen::LineEnd() {
  // A pending ESC is drawn, and any sequence or OSC still open is dropped.
  if (state_ == State::Escape) Write(kEscape);
  state_ = State::Text;
  ++lineEnds_;
  // These counts feed HoldsWrapBack. For example, 80 characters on 80 columns followed by a line
  // end: the last character already moved the cursor to a new row, and without holding the wrap,
  // NextRow leaves an empty row.
  if (wrapped_) ++fullWidthLineEnds_;
  // Terminals hold the wrap back after the last column: the line end that
  // follows only ends that row.
  if (wrapped_ && (terminalArt_ || holdWrap_)) {
    wrapped_ = false;
    return;
  }
  wrapped_ = false;
  NextRow();
}

size_t AnsiScreen::Parameter(size_t index, size_t fallback) const {
  if (index >= parameterCount_ || !given_[index]) return fallback;
  return parameters_[index];
}

void AnsiScreen::EndSequence(uint32_t final) {
  // Moves count at least one, as a 0 does on the screen.
  const size_t count = std::max<size_t>(Parameter(0, 1), 1);
  switch (final) {
    case 'A':
      row_ -= std::min(row_, count);
      break;
    case 'B':
      row_ = std::min(row_ + count, maxRows_ - 1);
      break;
    case 'C':
      column_ += count;
      // For example, "ESC [ 100 C" at column 10 goes to column 0 of the next row.
      if (column_ >= columns_) NextRow();
      break;
    case 'D':
      column_ -= std::min(column_, count);
      break;
    case 'H':
    case 'f':
      // Parameters are 1-based: "ESC [ 5;90 H" on 80 columns puts the cursor at row 4, column 79.
      row_ = std::clamp<size_t>(Parameter(0, 1), 1, maxRows_) - 1;
      column_ = std::clamp<size_t>(Parameter(1, 1), 1, columns_) - 1;
      break;
    case 's':
      savedRow_ = row_;
      savedColumn_ = column_;
      // Returns without clearing wrapped_ because the cursor did not move.
      return;
    case 'u':
      row_ = savedRow_;
      column_ = savedColumn_;
      break;
    case 'J':
      // Only 2J is handled; every other J is ignored.
      if (Parameter(0, 0) != 2) return;
      // Only the rows written are let go: the cost is theirs, not the
      // screen's height.
      for (const uint32_t row : slotRows_) rowSlots_[row] = kNoSlot;
      slotRows_.clear();
      rowLengths_.clear();
      rows_ = 0;
      store_.Clear();
      linkRuns_.clear();
      row_ = column_ = 0;
      break;
    case 'K':
      // 0 erases from the cursor to the edge, 1 from the start through the cursor, and 2 the whole
      // row.
      switch (Parameter(0, 0)) {
        case 0:
          Erase(row_, column_, columns_);
          break;
        case 1:
          Erase(row_, 0, column_ + 1);
          break;
        case 2:
          Erase(row_, 0, columns_);
          break;
        default:
          break;
      }
      return;
    case 'm':
      SetGraphics();
      return;
    case 't':
      // PabloDraw's 24-bit colours: 0 the background, 1 the foreground.
      if (parameterCount_ == 4 && Parameter(0, 2) <= 1 && Parameter(1, 256) < 256 &&
          Parameter(2, 256) < 256 && Parameter(3, 256) < 256) {
        const CellColour colour = RgbColour(
            static_cast<uint32_t>(Parameter(1, 0) << 16 | Parameter(2, 0) << 8 | Parameter(3, 0)));
        (Parameter(0, 0) == 1 ? foreground_ : background_) = colour;
        UpdateColours();
      }
      return;
    default:
      return;
  }
  // The cursor moved.
  wrapped_ = false;
}

// Nothing is done unless the text holds wide cells and the row has a slot. For a wide character at
// columns 4 and 5: writing column 5 starts on its tail, so column 4 is blanked; writing column 4
// alone leaves the tail at column 5 after the range, so column 5 is blanked.
void AnsiScreen::Unpair(uint32_t slot, size_t from, size_t to) {
  if (!text_.IsWide() || slot == kNoSlot) return;
  const size_t first = slot * columns_;
  const auto blank = [this](size_t at) { store_.Set(at, ' ', text_.ColoursAt(at)); };
  if (from > 0 && from < columns_ && text_.wideCells[first + from] == kWideTail)
    blank(first + from - 1);
  if (to < columns_ && text_.wideCells[first + to] == kWideTail) blank(first + to);
}

void AnsiScreen::Erase(size_t row, size_t from, size_t to) {
  Unpair(SlotOf(row), from, to);
  const CellColours colours = colours_;
  // With a coloured background, the row is taken and extended to `to`. Otherwise only written
  // cells are blanked, and an erase reaching past the row's length shortens the row to `from`. For
  // example, 0K at column 10 of a 30-cell row leaves 10 cells, while 1K at column 5 keeps all 30.
  if (Background(colours) != kDefaultColour) {
    // A coloured background shows on the erased cells.
    const uint32_t slot = EnsureRow(row);
    for (size_t column = from; column < to; ++column) {
      store_.Set(slot * columns_ + column, ' ', colours);
    }
    rowLengths_[slot] = std::max<uint32_t>(rowLengths_[slot], static_cast<uint32_t>(to));
    return;
  }
  const uint32_t slot = SlotOf(row);
  if (slot == kNoSlot) return;
  const size_t length = rowLengths_[slot];
  for (size_t column = from; column < std::min(to, length); ++column) {
    store_.Set(slot * columns_ + column, ' ', kDefaultColours);
  }
  if (to >= length) rowLengths_[slot] = static_cast<uint32_t>(std::min(length, from));
}

// In the ':' form, sub_ marks the numbers after the code. "38:5:196" has a count of 2;
// "38:2:255:0:0" has a count of 4, with red at first + 1; "38:2::255:0:0" adds a colour-space
// slot, so red moves to first + 2.
bool AnsiScreen::ExtendedColour(size_t& index, CellColour& colour) {
  const size_t first = index + 1;
  if (first < parameterCount_ && sub_[first]) {
    // "38:5:n", "38:2:r:g:b" or "38:2:space:r:g:b": the numbers after ':'.
    size_t end = first;
    while (end < parameterCount_ && sub_[end]) ++end;
    index = end - 1;
    const size_t count = end - first;
    const size_t mode = Parameter(first, 0);
    if (mode == 5 && count >= 2 && Parameter(first + 1, 256) < 256) {
      colour = Colour256(Parameter(first + 1, 0));
      return true;
    }
    if (mode != 2 || count < 4) return false;
    const size_t red = first + (count >= 5 ? 2 : 1);
    if (Parameter(red, 0) > 255 || Parameter(red + 1, 0) > 255 || Parameter(red + 2, 0) > 255) {
      return false;
    }
    colour = RgbColour(static_cast<uint32_t>(Parameter(red, 0) << 16 | Parameter(red + 1, 0) << 8 |
                                             Parameter(red + 2, 0)));
    return true;
  }
  // "38;5;n" and "38;2;r;g;b".
  const size_t mode = Parameter(first, 0);
  if (mode == 5) {
    // Even when it fails, index moves past the numbers the form takes, so "38;5;196" is not read
    // again as code 5.
    index = std::min(first + 1, parameterCount_ - 1);
    if (first + 1 >= parameterCount_ || Parameter(first + 1, 256) > 255) return false;
    colour = Colour256(Parameter(first + 1, 0));
    return true;
  }
  if (mode == 2) {
    index = std::min(first + 3, parameterCount_ - 1);
    if (first + 3 >= parameterCount_) return false;
    if (Parameter(first + 1, 0) > 255 || Parameter(first + 2, 0) > 255 ||
        Parameter(first + 3, 0) > 255) {
      return false;
    }
    colour = RgbColour(static_cast<uint32_t>(
        Parameter(first + 1, 0) << 16 | Parameter(first + 2, 0) << 8 | Parameter(first + 3, 0)));
    return true;
  }
  // An unknown mode skips only itself: in "38;7;31", the 7 is skipped and 31 then sets the
  // foreground.
  index = std::min(first, parameterCount_ - 1);
  return false;
}

void AnsiScreen::SetGraphics() {
  // Codes apply left to right, so "1;31" gives red (1), which UpdateColours brightens to 9.
  for (size_t i = 0; i < parameterCount_; ++i) {
    if (sub_[i]) continue;  // a part of a code this one does not know
    const size_t code = Parameter(i, 0);
    if (code == 0) {
      foreground_ = kLightGrey;
      background_ = kBlack;
      bold_ = blink_ = inverse_ = false;
    } else if (code == 1) {
      bold_ = true;
    } else if (code == 22) {
      bold_ = false;
    } else if (code == 5 || code == 6) {
      blink_ = true;
    } else if (code == 25) {
      blink_ = false;
    } else if (code == 7) {
      inverse_ = true;
    } else if (code == 27) {
      inverse_ = false;
    } else if (code >= 30 && code <= 37) {
      foreground_ = static_cast<CellColour>(code - 30);
    } else if (code == 39) {
      foreground_ = kLightGrey;
    } else if (code >= 40 && code <= 47) {
      background_ = static_cast<CellColour>(code - 40);
    } else if (code == 49) {
      background_ = kBlack;
    } else if (code >= 90 && code <= 97) {
      foreground_ = static_cast<CellColour>(code - 90 + 8);
    } else if (code >= 100 && code <= 107) {
      background_ = static_cast<CellColour>(code - 100 + 8);
    } else if (code == 38 || code == 48) {
      CellColour colour = 0;
      if (ExtendedColour(i, colour)) {
        (code == 38 ? foreground_ : background_) = colour;
        terminalArt_ = true;
      }
    }
  }
  UpdateColours();
}

void AnsiScreen::EndOsc() {
  state_ = State::Text;
  // Any OSC at all marks the art as made for today's terminals, even one that makes no link.
  terminalArt_ = true;
  if (osc_.size() < 2 || osc_[0] != '8' || osc_[1] != ';') return;
  // "8;params;address": an address opens a link, an empty one closes it, and
  // so does one that cannot be a link.
  const size_t split = osc_.find(';', 2);
  const std::optional<std::string> target =
      oscUsable_ && split != std::string::npos
          ? LinkTargetOf(std::string_view(osc_).substr(split + 1))
          : std::nullopt;
  linkOpen_ = target.has_value();
  // Clearing link_ makes the next cell written look up or push the target again.
  link_ = kNoLink;
  if (linkOpen_) linkTarget_ = *target;
}

void AnsiScreen::Finish() {
  if (state_ == State::Escape) Write(kEscape);
  state_ = State::Text;
  // A row the cursor reached only by writing the last column holds nothing.
  const size_t cursorRows = wrapped_ ? row_ : row_ + 1;
  const size_t rows = std::max(rows_, cursorRows);
  SortSlots();
  text_.lineStarts.clear();
  text_.lineStarts.reserve(rows + 1);
  size_t out = 0;
  for (size_t row = 0; row < rows; ++row) {
    const uint32_t slot = SlotOf(row);
    const size_t length = slot == kNoSlot ? 0 : rowLengths_[slot];
    // With the slots in row order, every earlier row adds at most columns_ cells, so out never
    // passes slot * columns_. The packed cells never overwrite cells that have not been moved yet.
    store_.MoveDown(slot * columns_, out, length);
    text_.lineStarts.push_back(out);
    out += length;
  }
  // The final entry marks the end of the last line, so line i spans lineStarts[i] to lineStarts[i
  // + 1].
  text_.lineStarts.push_back(out);
  store_.Shrink(out);

  // The link runs as cells of the lines, in order; where text was written
  // over a link with another link, the one that starts first keeps the cells.
  text_.cellLinks.clear();
  text_.cellLinks.reserve(linkRuns_.size());
  for (const LinkRun& run : linkRuns_) {
    // Runs are clipped to the row's final length, since an erase may have shortened the row.
    const size_t length = RowLength(run.row);
    const size_t to = std::min<size_t>(run.to, length);
    if (run.from >= to) continue;
    text_.cellLinks.push_back(
        {text_.lineStarts[run.row] + run.from, static_cast<uint32_t>(to - run.from), run.target});
  }
  // The sort is stable, so of two runs starting at the same cell, the one added first is kept. For
  // example, with A covering cells 10 to 20 and B covering 15 to 25, B is cut to 20 to 25, and a
  // run C over 12 to 18 is dropped.
  std::stable_sort(text_.cellLinks.begin(), text_.cellLinks.end(),
                   [](const CellLink& a, const CellLink& b) { return a.first < b.first; });
  size_t kept = 0;
  size_t covered = 0;  // cells before this belong to a kept link
  for (CellLink link : text_.cellLinks) {
    const size_t end = link.first + link.count;
    if (end <= covered) continue;
    if (link.first < covered) {
      link.count = static_cast<uint32_t>(end - covered);
      link.first = covered;
    }
    text_.cellLinks[kept++] = link;
    covered = end;
  }
  text_.cellLinks.resize(kept);
  // Swapping with empty vectors gives back the memory, which clear alone would keep.
  std::vector<LinkRun>().swap(linkRuns_);
  std::vector<uint32_t>().swap(rowLengths_);
  std::vector<uint32_t>().swap(slotRows_);
  std::vector<uint32_t>().swap(rowSlots_);
  rows_ = 0;
}

void AnsiScreen::SortSlots() {
  if (std::is_sorted(slotRows_.begin(), slotRows_.end())) return;
  // Art that goes back up to rows it has not written yet: the slots are
  // swapped into place, each swap settling one, so no second copy of the
  // cells is made.
  const size_t count = slotRows_.size();
  // For example, if row 5 was written before row 2, slotRows_ is [5, 2] and wanted is [1, 0].
  // Place 0 swaps in slot 1, and slot 0 then already sits at place 1, so one swap settles both.
  std::vector<uint32_t> wanted(count);  // per place: the slot that belongs there
  for (uint32_t slot = 0; slot < count; ++slot) wanted[slot] = slot;
  std::sort(wanted.begin(), wanted.end(),
            [this](uint32_t a, uint32_t b) { return slotRows_[a] < slotRows_[b]; });
  std::vector<uint32_t> place(count);   // per slot: where its cells are now
  std::vector<uint32_t> holder(count);  // per place: whose cells are there now
  for (uint32_t slot = 0; slot < count; ++slot) place[slot] = holder[slot] = slot;
  for (uint32_t to = 0; to < count; ++to) {
    const uint32_t slot = wanted[to];
    const uint32_t from = place[slot];
    if (from == to) continue;
    store_.SwapRuns(from * columns_, to * columns_, columns_);
    const uint32_t displaced = holder[to];
    place[displaced] = from;
    holder[from] = displaced;
    place[slot] = to;
    holder[to] = slot;
  }
  // The per-slot lists and the row-to-slot index are rebuilt to match the new order of the cells.
  std::vector<uint32_t> rows(count), lengths(count);
  for (uint32_t to = 0; to < count; ++to) {
    rows[to] = slotRows_[wanted[to]];
    lengths[to] = rowLengths_[wanted[to]];
    rowSlots_[rows[to]] = to;
  }
  slotRows_ = std::move(rows);
  rowLengths_ = std::move(lengths);
}
