#include "ansi_screen.h"

#include <algorithm>

namespace {

constexpr size_t kMaxNumber = 10000000;  // larger numbers mean the same as this

}  // namespace

AnsiScreen::AnsiScreen(NfoText& text, size_t columns, size_t characters)
    : text_(text),
      store_(text, std::min(characters, kMaxAnsiCells)),
      columns_(std::clamp<size_t>(columns, 1, kMaxAnsiColumns)),
      maxRows_(AnsiRowLimit(columns_, characters)) {
  text_.lineStarts.clear();
  rowLengths_.reserve(std::min(characters / columns_ + 1, maxRows_));
}

void AnsiScreen::UpdateColours() {
  const uint8_t foreground =
      foreground_ == kUserColour ? kUserColour : foreground_ | (bold_ ? 8 : 0);
  const uint8_t background =
      background_ == kUserColour ? kUserColour : background_ | (blink_ ? 8 : 0);
  colours_ = static_cast<CellColours>(background << 8 | foreground);
}

void AnsiScreen::EnsureRow(size_t row) {
  if (row < rowLengths_.size()) return;
  rowLengths_.resize(row + 1, 0);
  store_.Resize(rowLengths_.size() * columns_);
}

void AnsiScreen::PutSlowly(uint32_t value) {
  switch (state_) {
    case State::Text:
      if (value == 0x1B) {
        state_ = State::Escape;
      } else {
        Write(value);
      }
      return;
    case State::Escape:
      if (value == '[') {
        state_ = State::Sequence;
        parameterCount_ = 1;
        parameters_[0] = 0;
        given_[0] = false;
        privateOrIntermediate_ = false;
        return;
      }
      state_ = State::Text;
      Write(0x1B);
      Put(value);
      return;
    case State::Sequence:
      if (value >= '0' && value <= '9') {
        size_t& number = parameters_[parameterCount_ - 1];
        number = std::min(number * 10 + (value - '0'), kMaxNumber);
        given_[parameterCount_ - 1] = true;
      } else if (value == ';') {
        if (parameterCount_ < kMaxParameters) {
          parameters_[parameterCount_] = 0;
          given_[parameterCount_++] = false;
        }
      } else if ((value >= 0x3C && value <= 0x3F) || (value >= 0x20 && value <= 0x2F) ||
                 value == ':') {
        privateOrIntermediate_ = true;
      } else if (value >= 0x40 && value <= 0x7E) {
        state_ = State::Text;
        if (!privateOrIntermediate_) EndSequence(value);
      } else {
        // Not part of any sequence: the sequence so far is dropped.
        state_ = State::Text;
        Put(value);
      }
      return;
  }
}

void AnsiScreen::Write(uint32_t value) {
  if (value == '\t') {
    column_ = std::min((std::min(column_, columns_ - 1) / kTabWidth + 1) * kTabWidth, columns_ - 1);
    return;
  }
  const size_t width = (value & kWideMark) && columns_ > 1 ? 2 : 1;
  if (column_ + width > columns_) {
    column_ = 0;
    row_ = std::min(row_ + 1, maxRows_ - 1);
  }
  EnsureRow(row_);
  Unpair(row_, column_, column_ + width);
  const size_t at = row_ * columns_ + column_;
  store_.Set(at, StreamValueCell(value), colours_);
  if (width == 2) store_.Set(at + 1, kWideTail, colours_);
  column_ += width;
  rowLengths_[row_] = std::max<uint32_t>(rowLengths_[row_], static_cast<uint32_t>(column_));
}

void AnsiScreen::LineEnd() {
  if (state_ == State::Escape) Write(0x1B);
  state_ = State::Text;
  column_ = 0;
  row_ = std::min(row_ + 1, maxRows_ - 1);
}

size_t AnsiScreen::Parameter(size_t index, size_t fallback) const {
  if (index >= parameterCount_ || !given_[index]) return fallback;
  return parameters_[index];
}

void AnsiScreen::EndSequence(uint32_t final) {
  // Moves count at least one, as a 0 does on the screen.
  const size_t count = std::max<size_t>(Parameter(0, 1), 1);
  const size_t column = std::min(column_, columns_ - 1);
  switch (final) {
    case 'A':
      row_ -= std::min(row_, count);
      column_ = column;
      break;
    case 'B':
      row_ = std::min(row_ + count, maxRows_ - 1);
      column_ = column;
      break;
    case 'C':
      column_ = std::min(column + count, columns_ - 1);
      break;
    case 'D':
      column_ = column - std::min(column, count);
      break;
    case 'H':
    case 'f':
      row_ = std::clamp<size_t>(Parameter(0, 1), 1, maxRows_) - 1;
      column_ = std::clamp<size_t>(Parameter(1, 1), 1, columns_) - 1;
      break;
    case 's':
      savedRow_ = row_;
      savedColumn_ = column_;
      break;
    case 'u':
      row_ = savedRow_;
      column_ = savedColumn_;
      break;
    case 'J':
      if (Parameter(0, 0) == 2) {
        store_.Clear();
        rowLengths_.clear();
        row_ = column_ = 0;
      }
      break;
    case 'K':
      switch (Parameter(0, 0)) {
        case 0:
          Erase(row_, column, columns_);
          break;
        case 1:
          Erase(row_, 0, column + 1);
          break;
        case 2:
          Erase(row_, 0, columns_);
          break;
        default:
          break;
      }
      break;
    case 'm':
      SetGraphics();
      break;
    default:
      break;
  }
}

void AnsiScreen::Unpair(size_t row, size_t from, size_t to) {
  if (!text_.IsWide() || row >= rowLengths_.size()) return;
  const size_t first = row * columns_;
  const auto blank = [this](size_t at) { store_.Set(at, ' ', text_.ColoursAt(at)); };
  if (from > 0 && from < columns_ && text_.wideCells[first + from] == kWideTail)
    blank(first + from - 1);
  if (to < columns_ && text_.wideCells[first + to] == kWideTail) blank(first + to);
}

void AnsiScreen::Erase(size_t row, size_t from, size_t to) {
  Unpair(row, from, to);
  const CellColours colours = colours_;
  if (Background(colours) != kUserColour) {
    // A coloured background shows on the erased cells.
    EnsureRow(row);
    for (size_t column = from; column < to; ++column) {
      store_.Set(row * columns_ + column, ' ', colours);
    }
    rowLengths_[row] = std::max<uint32_t>(rowLengths_[row], static_cast<uint32_t>(to));
    return;
  }
  if (row >= rowLengths_.size()) return;
  const size_t length = rowLengths_[row];
  for (size_t column = from; column < std::min(to, length); ++column) {
    store_.Set(row * columns_ + column, ' ', kUserColours);
  }
  if (to >= length) rowLengths_[row] = static_cast<uint32_t>(std::min(length, from));
}

void AnsiScreen::SetGraphics() {
  for (size_t i = 0; i < parameterCount_; ++i) {
    const size_t code = Parameter(i, 0);
    if (code == 0) {
      foreground_ = background_ = kUserColour;
      bold_ = blink_ = false;
    } else if (code == 1) {
      bold_ = true;
    } else if (code == 22) {
      bold_ = false;
    } else if (code == 5 || code == 6) {
      blink_ = true;
    } else if (code == 25) {
      blink_ = false;
    } else if (code >= 30 && code <= 37) {
      foreground_ = static_cast<uint8_t>(code - 30);
    } else if (code == 39) {
      foreground_ = kUserColour;
    } else if (code >= 40 && code <= 47) {
      background_ = static_cast<uint8_t>(code - 40);
    } else if (code == 49) {
      background_ = kUserColour;
    } else if (code >= 90 && code <= 97) {
      foreground_ = static_cast<uint8_t>(code - 90 + 8);
    } else if (code >= 100 && code <= 107) {
      background_ = static_cast<uint8_t>(code - 100 + 8);
    }
  }
  UpdateColours();
}

void AnsiScreen::Finish() {
  if (state_ == State::Escape) Write(0x1B);
  state_ = State::Text;
  const size_t rows = std::max(rowLengths_.size(), row_ + 1);
  text_.lineStarts.clear();
  text_.lineStarts.reserve(rows + 1);
  size_t out = 0;
  for (size_t row = 0; row < rows; ++row) {
    const size_t length = row < rowLengths_.size() ? rowLengths_[row] : 0;
    store_.MoveDown(row * columns_, out, length);
    text_.lineStarts.push_back(out);
    out += length;
  }
  text_.lineStarts.push_back(out);
  store_.Shrink(out);
  std::vector<uint32_t>().swap(rowLengths_);
}
