// The text of an information file as lines of cells. No Qt here, so that any
// byte sequence can be fed to it directly.
//
// A cell holds one character and, for ANSI art, its colours. The storage stays
// as small as the file allows: one byte a cell (the code page 437 byte) while
// every character is one of code page 437's 256; four bytes a cell once a
// character beyond them turns up; colours only once an ANSI colour is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "line_starts.h"
#include "sauce_record.h"

// A wide cell: below 0x100 a code page 437 byte; with kUnicodeCell set a
// Unicode character that code page 437 lacks; kWideTail the right half of an
// East Asian wide character, whose left half is the cell before it.
using Cell = uint32_t;
inline constexpr Cell kUnicodeCell = 0x80000000u;
inline constexpr Cell kWideTail = 0xFFFFFFFFu;
constexpr bool IsUnicodeCell(Cell cell) { return (cell & kUnicodeCell) != 0 && cell != kWideTail; }
constexpr char32_t CellCharacter(Cell cell) { return cell & 0x1FFFFF; }

// Colours of a cell: foreground in the low byte, background in the high byte,
// each one of the 16 text-mode colours (0-7 black, red, green, brown, blue,
// magenta, cyan, light grey; 8-15 their bright forms) or kUserColour, the
// user's text or background colour.
using CellColours = uint16_t;
// One side (foreground or background) in the user's colour.
inline constexpr uint8_t kUserColour = 0xFF;
// Both sides in the user's colours: a cell of a plain file.
inline constexpr CellColours kUserColours = 0xFFFF;
constexpr uint8_t Foreground(CellColours colours) { return colours & 0xFF; }
constexpr uint8_t Background(CellColours colours) { return colours >> 8; }

struct NfoText {
  // The cells of all lines, one line after another, line ends left out: code
  // page 437 bytes while `wideCells` is empty.
  std::vector<uint8_t> cells;
  // All cells, replacing `cells`, once a character beyond code page 437 is
  // in the text (then `wide` is set).
  std::vector<Cell> wideCells;
  bool wide = false;
  // Empty, or the colours of every cell.
  std::vector<CellColours> colours;
  // Where each line starts in the cells, followed by the cell count; so there
  // is always at least one (possibly empty) line.
  LineStarts lineStarts{0, 0};

  // How the bytes were read: "CP437", "UTF-8", "UTF-16 LE", ... and whether
  // ANSI escape codes were followed.
  std::string encodingName = "CP437";
  bool ansi = false;
  std::optional<SauceRecord> sauce;

  bool IsWide() const { return wide; }
  size_t CellCount() const { return IsWide() ? wideCells.size() : cells.size(); }
  Cell CellAt(size_t index) const { return IsWide() ? wideCells[index] : cells[index]; }
  CellColours ColoursAt(size_t index) const {
    return colours.empty() ? kUserColours : colours[index];
  }
  size_t LineCount() const { return lineStarts.size() - 1; }
  size_t LineLength(size_t line) const { return lineStarts[line + 1] - lineStarts[line]; }
  // The cells of the widest line.
  size_t WidestLine() const;
  // Code page 437 bytes of a line; only while !IsWide().
  const uint8_t* LineCells(size_t line) const { return cells.data() + lineStarts[line]; }
  // The characters of `count` cells from cell `first` as UTF-16.
  std::u16string Characters(size_t first, size_t count) const;
};

inline constexpr size_t kTabWidth = 8;
