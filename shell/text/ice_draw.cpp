/*
 * Reads an iCE Draw file into a grid of cells. A 12-byte header gives the window's corner columns
 * and rows. The file's last 4096 bytes before its 48-byte palette hold a 16-line font. The bytes
 * between are cells, each a character byte then an attribute byte, some packed into runs. A bad
 * header refuses the file, while a body that ends early keeps what it holds and notes the rest as
 * missing.
 */
#include <algorithm>
#include <string>

#include "art_decoders.h"
#include "attribute_grid.h"
#include "six_bit_palette.h"

namespace {

constexpr size_t kHeaderSize = 12;  // 0x04 "1.4", then x1, y1, x2, y2
constexpr size_t kFontSize = 256 * 16;
constexpr size_t kPaletteSize = 16 * 3;

uint16_t Little16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

void DecodeIceDraw(const uint8_t* data, size_t size, const DecodeOptions&, NfoText& text) {
  text.artFormat = "iCE Draw";
  if (size < kHeaderSize) {
    text.refusal = "iCE Draw: the file ends inside its header";
    return;
  }
  // The corners are little-endian and inclusive, so columns 0 to 79 make rows 80 cells wide.
  const size_t left = Little16(data + 4);
  const size_t top = Little16(data + 6);
  const size_t right = Little16(data + 8);
  const size_t bottom = Little16(data + 10);
  if (right < left) {
    text.refusal = "iCE Draw: the header's window ends (column " + std::to_string(right) +
                   ") before it starts (column " + std::to_string(left) + ")";
    return;
  }
  if (bottom < top) {
    text.refusal = "iCE Draw: the header's window ends (row " + std::to_string(bottom) +
                   ") before it starts (row " + std::to_string(top) + ")";
    return;
  }
  // Size is at least kHeaderSize here, so this subtraction cannot wrap.
  if (size - kHeaderSize < kFontSize + kPaletteSize) {
    text.refusal = "iCE Draw: the font and palette do not fit the file";
    return;
  }
  const uint8_t* font = data + size - kFontSize - kPaletteSize;
  const uint8_t* colours = font + kFontSize;
  text.font = ArtFont{16, std::vector<uint8_t>(font, font + kFontSize)};
  ArtPalette palette{};
  for (uint8_t i = 0; i < 16; ++i) palette[ScreenColour(i)] = SixBitColour(colours + i * 3);
  text.palette = palette;
  text.iceColours = true;
  AttributeGrid grid(right - left + 1, true);
  // The window's cells: a run past its last row stops there.
  const size_t cells = (right - left + 1) * (bottom - top + 1);
  const uint8_t* in = data + kHeaderSize;
  const uint8_t* end = font;
  // A cell of character 1 on attribute 0 starts a run: a count, then the
  // cell repeated that many times.
  while (end - in >= 2 && grid.Cells() < cells) {
    if (in[0] == 1 && in[1] == 0) {
      // A run needs six bytes: the marker cell, a two-byte count and the repeated cell.
      if (end - in < 6) {
        text.missing = "iCE Draw: the file ends inside a run; the rest is missing";
        break;
      }
      // The count is clipped to the cells still missing: with 2000 cells, 1990 placed and a run of
      // 50, only 10 go in.
      const size_t count = std::min<size_t>(Little16(in + 2), cells - grid.Cells());
      for (size_t i = 0; i < count; ++i) grid.Put(in[4], in[5]);
      in += 6;
    } else {
      grid.Put(in[0], in[1]);
      in += 2;
    }
  }
  // A run cut short has noted its own message already.
  if (grid.Cells() < cells && text.missing.empty()) {
    text.missing = "iCE Draw: the file ends after " + std::to_string(grid.Cells()) +
                   " of the window's " + std::to_string(cells) + " cells; the rest is missing";
  }
  grid.MoveInto(text);
}
