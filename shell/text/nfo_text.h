// The text of an information file as lines of cells. No Qt here, so that any
// byte sequence can be fed to it directly.
//
// A cell holds one character and, for ANSI art, its colours. The storage stays
// as small as the file allows: one byte a cell (the code page 437 byte) while
// every character is one of code page 437's 256; four bytes a cell once a
// character beyond them turns up; colours only once an ANSI colour other
// than the screen's own is set, two bytes a cell while they are text-mode
// colours and eight once a 24-bit one turns up.
#pragma once

#include <array>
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

// One side of a cell's colours, its ink or its paper: one of the 16
// text-mode colours (0-7 black, red, green, brown, blue, magenta, cyan, light
// grey; 8-15 their bright forms), a 24-bit colour (kRgbColour | 0xRRGGBB), or
// kDefaultColour, the text's own: the user's text or background colour in a
// plain file, light grey (7) or black (0) on the screen of ANSI art.
using CellColour = uint32_t;
inline constexpr CellColour kRgbColour = 0x01000000u;
inline constexpr CellColour kDefaultColour = 0xFFFFFFFFu;
constexpr CellColour RgbColour(uint32_t rgb) { return kRgbColour | (rgb & 0xFFFFFFu); }
constexpr bool IsRgbColour(CellColour colour) { return (colour & 0xFF000000u) == kRgbColour; }

struct CellColours {
  CellColour foreground = kDefaultColour;
  CellColour background = kDefaultColour;
  friend constexpr bool operator==(const CellColours&, const CellColours&) = default;
};
// Both sides in the text's own colours: every cell of a plain file.
inline constexpr CellColours kDefaultColours{};
constexpr CellColour Foreground(CellColours colours) { return colours.foreground; }
constexpr CellColour Background(CellColours colours) { return colours.background; }

// Both sides in two bytes, while every colour of the text is a text-mode one
// or the default: the foreground in the low byte, the background in the
// high byte, 0xFF for the default.
using PackedColours = uint16_t;
inline constexpr PackedColours kDefaultPackedColours = 0xFFFF;
constexpr bool IsPackable(CellColours colours) {
  return (colours.foreground < 16 || colours.foreground == kDefaultColour) &&
         (colours.background < 16 || colours.background == kDefaultColour);
}
constexpr PackedColours Pack(CellColours colours) {
  return static_cast<PackedColours>((colours.background & 0xFF) << 8 | (colours.foreground & 0xFF));
}
constexpr CellColours Unpack(PackedColours packed) {
  const auto side = [](uint32_t byte) { return byte == 0xFF ? kDefaultColour : byte; };
  return {side(packed & 0xFFu), side(packed >> 8)};
}

// A link that ANSI art gives with its escape codes (OSC 8) rather than in
// its text: `count` cells from cell `first`, all on one line, opening
// NfoText::linkTargets[target].
struct CellLink {
  size_t first;
  uint32_t count;
  uint32_t target;
};

// The 16 colours of an art format's own palette as 0xRRGGBB, indexed as
// CellColour numbers 0-15 are (ANSI order): drawn instead of the standard
// VGA colours.
using ArtPalette = std::array<uint32_t, 16>;

// The glyphs an art format brings: 256 glyphs of `height` rows (1 to 32), one
// byte a row from the top, the leftmost of 8 pixels in the highest bit.
struct ArtFont {
  int height = 16;
  std::vector<uint8_t> bitmap;  // 256 * height bytes
  friend bool operator==(const ArtFont&, const ArtFont&) = default;
};

struct NfoText {
  // The cells of all lines, one line after another, line ends left out: code
  // page 437 bytes while `wideCells` is empty.
  std::vector<uint8_t> cells;
  // All cells, replacing `cells`, once a character beyond code page 437 is
  // in the text (then `wide` is set).
  std::vector<Cell> wideCells;
  bool wide = false;
  // Empty, or the colours of every cell in two bytes.
  std::vector<PackedColours> colours;
  // The colours of every cell, replacing `colours`, once a 24-bit colour is
  // in the text.
  std::vector<CellColours> fullColours;
  // Empty, or a bit for every cell: set for the cells of ANSI art that blink
  // (blink without iCE colours). They are drawn steadily unless a view
  // blinks them.
  std::vector<bool> blinkCells;
  // The links ANSI escape codes give, in cell order, none overlapping, and
  // what they open (each an address that link detection accepts).
  std::vector<CellLink> cellLinks;
  std::vector<std::string> linkTargets;
  // Where each line starts in the cells, followed by the cell count; so there
  // is always at least one (possibly empty) line.
  LineStarts lineStarts{0, 0};

  // How the bytes were read: "CP437", "UTF-8", "UTF-16 LE", ... and whether
  // ANSI escape codes were followed.
  std::string encodingName = "CP437";
  bool ansi = false;
  std::optional<SauceRecord> sauce;

  // What a format other than plain text and ANSI brings. Its name ("XBin";
  // empty for plain text and ANSI, which `ansi` tells apart); the columns it
  // was laid out in (0 when not given); its own palette and font, when it
  // has them; whether blink gave the bright backgrounds (iCE colours); the
  // letter spacing asked for, 8 or 9 pixels (0 for no choice).
  std::string artFormat;
  size_t artColumns = 0;
  std::optional<ArtPalette> palette;
  std::optional<ArtFont> font;
  bool iceColours = false;
  int letterSpacing = 0;
  // Why the file was refused (a size in its header that does not fit the
  // file, naming the field), or what is missing from a file cut short (the
  // cells it has are drawn); empty when neither.
  std::string refusal;
  std::string missing;

  // Whether the text is art drawn on its own screen (light grey on black,
  // in its own columns) rather than in the user's colours.
  bool IsArt() const { return ansi || !artFormat.empty(); }
  bool IsWide() const { return wide; }
  size_t CellCount() const { return IsWide() ? wideCells.size() : cells.size(); }
  Cell CellAt(size_t index) const { return IsWide() ? wideCells[index] : cells[index]; }
  CellColours ColoursAt(size_t index) const {
    if (!fullColours.empty()) return fullColours[index];
    return colours.empty() ? kDefaultColours : Unpack(colours[index]);
  }
  bool Blinks(size_t index) const { return !blinkCells.empty() && blinkCells[index]; }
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
