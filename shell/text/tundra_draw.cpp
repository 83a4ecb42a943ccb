#include <algorithm>
#include <string>
#include <vector>

#include "art_decoders.h"

namespace {

constexpr std::string_view kMagic = "\x18TUNDRA24";
constexpr size_t kColumns = 80;
// The codes among the characters: the cursor placed (row and column), the
// ink, the paper or both set (each followed by the character drawn in them).
constexpr uint8_t kPosition = 1;
constexpr uint8_t kInk = 2;
constexpr uint8_t kPaper = 3;
constexpr uint8_t kInkAndPaper = 6;

uint32_t Big32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

void DecodeTundraDraw(const uint8_t* data, size_t size, const DecodeOptions&, NfoText& text) {
  text.artFormat = "TundraDraw";
  if (size < kMagic.size()) {
    text.refusal = "TundraDraw: the file ends inside its header";
    return;
  }
  // Light grey on black until a code says otherwise.
  CellColours colours{RgbColour(0xAAAAAA), RgbColour(0x000000)};
  std::vector<uint8_t> cells;
  std::vector<CellColours> cellColours;
  size_t row = 0;
  size_t column = 0;
  size_t rows = 0;
  const uint8_t* in = data + kMagic.size();
  const uint8_t* end = data + size;
  const auto cutShort = [&text] {
    text.missing = "TundraDraw: the file ends inside a code; the rest is missing";
  };
  while (in < end) {
    uint8_t code = *in++;
    if (code == kPosition) {
      if (end - in < 8) {
        cutShort();
        break;
      }
      const uint32_t newRow = Big32(in);
      const uint32_t newColumn = Big32(in + 4);
      in += 8;
      // Every row up to the cursor takes cells: a row further below the
      // last one than the rest of the file has bytes is refused rather than
      // made.
      if (newRow > rows + static_cast<size_t>(end - in) || newColumn >= kColumns) {
        text.refusal = "TundraDraw: a position (row " + std::to_string(newRow) + ", column " +
                       std::to_string(newColumn) + ") lies outside what the file can fill";
        return;
      }
      row = newRow;
      column = newColumn;
      continue;
    }
    if (code == kInk || code == kPaper || code == kInkAndPaper) {
      const ptrdiff_t needed = code == kInkAndPaper ? 9 : 5;
      if (end - in < needed) {
        cutShort();
        break;
      }
      const uint8_t character = *in++;
      if (code != kPaper) {
        colours.foreground = RgbColour(Big32(in));
        in += 4;
      }
      if (code != kInk) {
        colours.background = RgbColour(Big32(in));
        in += 4;
      }
      code = character;
    }
    rows = std::max(rows, row + 1);
    cells.resize(rows * kColumns, ' ');
    cellColours.resize(rows * kColumns, CellColours{RgbColour(0xAAAAAA), RgbColour(0)});
    cells[row * kColumns + column] = code;
    cellColours[row * kColumns + column] = colours;
    if (++column == kColumns) {
      column = 0;
      ++row;
    }
  }
  text.lineStarts.clear();
  for (size_t r = 0; r <= rows; ++r) text.lineStarts.push_back(r * kColumns);
  if (rows == 0) text.lineStarts.push_back(0);
  text.cells = std::move(cells);
  text.fullColours = std::move(cellColours);
  text.artColumns = kColumns;
}
