/*
 * Decodes an ArtWorx picture, whose layout is one leading byte, a 64-colour six-bit palette, a
 * 16-line font of 256 characters, then character and attribute pairs. The size checks come first,
 * so a short file gets a refusal and nothing else. Only the 16 text-mode entries of the palette
 * are kept. The cells go through an AttributeGrid of 80 columns with ice colours.
 */
#include "art_decoders.h"
#include "attribute_grid.h"
#include "six_bit_palette.h"

namespace {

// 64 entries of three bytes each, one byte per red, green and blue value.
constexpr size_t kPaletteSize = 64 * 3;
// 256 characters of 16 bytes each, one byte per pixel row.
constexpr size_t kFontSize = 256 * 16;
constexpr size_t kColumns = 80;
// The 16 colours of the EGA's text mode among its 64.
constexpr uint8_t kEgaColours[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

void DecodeArtWorx(const uint8_t* data, size_t size, const DecodeOptions&, NfoText& text) {
  text.artFormat = "ArtWorx";
  // The palette is checked before the font so that the refusal names the part that is cut short.
  if (size < 1 + kPaletteSize) {
    text.refusal = "ArtWorx: the palette does not fit the file";
    return;
  }
  if (size < 1 + kPaletteSize + kFontSize) {
    text.refusal = "ArtWorx: the font does not fit the file";
    return;
  }
  ArtPalette palette{};
  for (uint8_t i = 0; i < 16; ++i) {
    // Each palette entry is stored under its ANSI-order number, so that attribute colours looked
    // up through ScreenColour find it.
    palette[ScreenColour(i)] = SixBitColour(data + 1 + kEgaColours[i] * 3);
  }
  text.palette = palette;
  const uint8_t* font = data + 1 + kPaletteSize;
  text.font = ArtFont{16, std::vector<uint8_t>(font, font + kFontSize)};
  text.iceColours = true;
  const uint8_t* cells = font + kFontSize;
  size_t count = size - (1 + kPaletteSize + kFontSize);
  // The end-of-file mark before a SAUCE record is no cell.
  if (text.sauce && count % 2 == 1 && cells[count - 1] == 0x1A) --count;
  AttributeGrid grid(kColumns, true);
  // A trailing odd byte is not put into the grid; the check below reports it.
  for (size_t i = 0; i + 1 < count; i += 2) grid.Put(cells[i], cells[i + 1]);
  if (count % 2 != 0) {
    text.missing = "ArtWorx: the last cell's colour is missing (the file ends after its character)";
  }
  grid.MoveInto(text);
}
