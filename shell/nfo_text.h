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
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
// magenta, cyan, light grey; 8-15 their bright forms) or kDefaultColour, the
// user's text or background colour.
using CellColours = uint16_t;
inline constexpr uint8_t kDefaultColour = 0xFF;
inline constexpr CellColours kDefaultColours = 0xFFFF;
constexpr uint8_t Foreground(CellColours colours) { return colours & 0xFF; }
constexpr uint8_t Background(CellColours colours) { return colours >> 8; }

enum class TextEncoding : uint8_t {
  Auto,   // UTF-8 or UTF-16 by byte order mark, else UTF-8 if it is valid, else CP437
  Cp437,  // one byte one cell
  Utf8,
  Utf16,    // little-endian unless a byte order mark says otherwise
  CodePage  // through DecodeOptions::codePage
};

// Turns a code page's bytes into UTF-16, a slice of the text at a time: it is
// called with the slices in order, `last` set on the final one. A character
// split between two slices comes out whole with the later one; bytes that do
// not decode, and a character cut short at the end, become U+FFFD.
using CodePageConverter =
    std::function<std::u16string(const uint8_t* data, size_t size, bool last)>;

struct DecodeOptions {
  TextEncoding encoding = TextEncoding::Auto;
  // For CodePage: makes a converter for one text.
  std::function<CodePageConverter()> codePage;
  std::string codePageName;
  // Called every few megabytes with how far the decoder has come: `offset`
  // bytes from the start of the data are behind it in the present pass, and
  // no later step of that pass reads them again. The scans that choose the
  // encoding come first (`decoding` false), each from the start, then the
  // decoding itself (`decoding` true). The hook may throw to stop decoding;
  // the exception passes through DecodeNfo.
  std::function<void(size_t offset, bool decoding)> progress;
};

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
    return colours.empty() ? kDefaultColours : colours[index];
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

// Turns file bytes into lines of cells:
// - The text ends at a SAUCE record at the end of the file and at the first
//   0x1A byte (U+001A in UTF-16), the DOS end-of-file mark.
// - The encoding is the one asked for, or with Auto found as described at
//   TextEncoding; a byte order mark is not shown; bytes that do not decode
//   become U+FFFD.
// - CR LF, CR CR LF, a lone CR and a lone LF each end a line; a tab becomes
//   spaces up to the next multiple of kTabWidth columns. Every other
//   character is kept as a cell, so nothing of the text is lost; an East
//   Asian wide character takes two.
// - A text that holds "ESC [" is ANSI art: it is drawn on a screen of 80
//   columns (or the SAUCE record's width) as described in ansi_screen.h.
NfoText DecodeNfo(const uint8_t* data, size_t size, const DecodeOptions& options = {});
NfoText DecodeNfo(std::string_view bytes, const DecodeOptions& options = {});
