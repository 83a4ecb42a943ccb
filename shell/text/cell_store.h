// Writing the cells of an NfoText while it is decoded: one byte a cell until
// a character beyond code page 437 comes, colours only once one is not the
// default.
#pragma once

#include <algorithm>
#include <cstring>

#include "huge_pages.h"
#include "nfo_text.h"
#include "text_stream.h"

// The cell of a stream value (see text_stream.h) that is not a control.
constexpr Cell StreamValueCell(uint32_t value) {
  if (value & kUnicodeCell) return value & ~kWideMark;
  return value & 0xFF;
}

class CellStore {
 public:
  // `expected` is about how many cells there will be, to allocate once.
  explicit CellStore(NfoText& text, size_t expected = 0) : text_(text), expected_(expected) {
    ReserveHugePages(text_.cells, expected_);
  }

  size_t Size() const { return text_.CellCount(); }

  void Append(Cell cell) {
    if (text_.IsWide()) {
      text_.wideCells.push_back(cell);
    } else if (cell < 0x100) {
      text_.cells.push_back(static_cast<uint8_t>(cell));
    } else {
      Widen();
      text_.wideCells.push_back(cell);
    }
  }

  // New cells are blanks in the default colours.
  void Resize(size_t size) {
    if (text_.IsWide()) {
      text_.wideCells.resize(size, ' ');
    } else {
      text_.cells.resize(size, ' ');
    }
    if (!text_.fullColours.empty()) {
      text_.fullColours.resize(size, kDefaultColours);
    } else if (!text_.colours.empty()) {
      text_.colours.resize(size, kDefaultPackedColours);
    }
    if (!text_.blinkCells.empty()) text_.blinkCells.resize(size, false);
  }

  // `blink`: the cell blinks (see NfoText::blinkCells).
  void Set(size_t index, Cell cell, CellColours colours, bool blink = false) {
    if (blink || !text_.blinkCells.empty()) SetBlink(index, blink);
    if (cell >= 0x100 && !text_.IsWide()) Widen();
    if (text_.IsWide()) {
      text_.wideCells[index] = cell;
    } else {
      text_.cells[index] = static_cast<uint8_t>(cell);
    }
    if (!text_.fullColours.empty()) {
      text_.fullColours[index] = colours;
      return;
    }
    if (!IsPackable(colours)) {
      WidenColours();
      text_.fullColours[index] = colours;
      return;
    }
    if (colours != kDefaultColours && text_.colours.empty()) {
      ReserveHugePages(text_.colours, std::max(expected_, Size()));
      text_.colours.assign(Size(), kDefaultPackedColours);
    }
    if (!text_.colours.empty()) text_.colours[index] = Pack(colours);
  }

  // Moves `count` cells from `from` down to `to` (<= from).
  void MoveDown(size_t from, size_t to, size_t count) {
    if (from == to || count == 0) return;
    if (text_.IsWide()) {
      std::memmove(text_.wideCells.data() + to, text_.wideCells.data() + from,
                   count * sizeof(Cell));
    } else {
      std::memmove(text_.cells.data() + to, text_.cells.data() + from, count);
    }
    if (!text_.fullColours.empty()) {
      std::memmove(text_.fullColours.data() + to, text_.fullColours.data() + from,
                   count * sizeof(CellColours));
    } else if (!text_.colours.empty()) {
      std::memmove(text_.colours.data() + to, text_.colours.data() + from,
                   count * sizeof(PackedColours));
    }
    if (!text_.blinkCells.empty()) {
      // Down (to < from): a forward copy never reads a bit it wrote.
      std::copy(text_.blinkCells.begin() + static_cast<ptrdiff_t>(from),
                text_.blinkCells.begin() + static_cast<ptrdiff_t>(from + count),
                text_.blinkCells.begin() + static_cast<ptrdiff_t>(to));
    }
  }

  // Swaps cells [a, a + count) with [b, b + count), runs that do not overlap.
  void SwapRuns(size_t a, size_t b, size_t count) {
    const auto swap = [&](auto& cells) {
      if (!cells.empty())
        std::swap_ranges(cells.begin() + a, cells.begin() + a + count, cells.begin() + b);
    };
    swap(text_.cells);
    swap(text_.wideCells);
    swap(text_.colours);
    swap(text_.fullColours);
    swap(text_.blinkCells);
  }

  // Cuts the cells to `size`, and gives memory back when more than a third
  // of it would lie unused (giving it back copies the cells).
  void Shrink(size_t size) {
    ShrinkVector(text_.cells, size);
    ShrinkVector(text_.wideCells, size);
    ShrinkVector(text_.colours, size);
    ShrinkVector(text_.fullColours, size);
    ShrinkVector(text_.blinkCells, size);
  }

  void Clear() {
    text_.cells.clear();
    text_.wideCells.clear();
    text_.colours.clear();
    text_.fullColours.clear();
    text_.blinkCells.clear();
  }

 private:
  void SetBlink(size_t index, bool blink) {
    if (text_.blinkCells.empty()) text_.blinkCells.assign(Size(), false);
    text_.blinkCells[index] = blink;
  }

  template <class T>
  static void ShrinkVector(std::vector<T>& cells, size_t size) {
    cells.resize(std::min(cells.size(), size));
    if (cells.capacity() > cells.size() + cells.size() / 2) cells.shrink_to_fit();
  }

  void Widen() {
    ReserveHugePages(text_.wideCells, std::max(expected_, text_.cells.size()));
    text_.wideCells.assign(text_.cells.begin(), text_.cells.end());
    text_.wide = true;
    std::vector<uint8_t>().swap(text_.cells);
  }

  // From two bytes of colours a cell to the full form, for a 24-bit colour.
  void WidenColours() {
    ReserveHugePages(text_.fullColours, std::max(expected_, Size()));
    text_.fullColours.resize(Size(), kDefaultColours);
    for (size_t i = 0; i < text_.colours.size(); ++i) {
      text_.fullColours[i] = Unpack(text_.colours[i]);
    }
    std::vector<PackedColours>().swap(text_.colours);
  }

  NfoText& text_;
  size_t expected_;
};
