/*
 * Reads an XBin image: a fixed header gives width, height, font height and flags. An optional
 * 16-colour palette and an optional font may follow, then the cells, either as plain character and
 * attribute pairs or as runs. Cells go into an AttributeGrid, which fills `text`. A bad header or
 * a palette or font that does not fit sets a refusal; cells that run out early leave what was
 * read, with a note.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "art_decoders.h"
#include "attribute_grid.h"
#include "six_bit_palette.h"

namespace {

constexpr size_t kHeaderSize = 11;  // "XBIN" 0x1A, width, height, font height, flags
constexpr uint8_t kPaletteFlag = 1;
constexpr uint8_t kFontFlag = 2;
constexpr uint8_t kCompressFlag = 4;
constexpr uint8_t kNonBlinkFlag = 8;  // iCE colours
constexpr uint8_t k512CharactersFlag = 16;
constexpr size_t kPaletteSize = 48;  // 16 colours of three six-bit levels
constexpr int kMostFontHeight = 32;

uint16_t Little16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

void Refuse(NfoText& text, const std::string& why) { text.refusal = "XBin: " + why; }

}  // namespace

void DecodeXBin(const uint8_t* data, size_t size, const DecodeOptions&, NfoText& text) {
  text.artFormat = "XBin";
  if (size < kHeaderSize) return Refuse(text, "the file ends inside its header");
  // Width and height are little-endian 16-bit values after the first five bytes.
  const size_t width = Little16(data + 5);
  const size_t height = Little16(data + 7);
  int fontHeight = data[9];
  const uint8_t flags = data[10];
  if (width == 0) return Refuse(text, "the header's width is 0");
  if (fontHeight > kMostFontHeight) {
    return Refuse(text, "the header's font height (" + std::to_string(fontHeight) +
                            ") is more than 32 lines");
  }
  // A height of 0 is taken as 16 lines.
  if (fontHeight == 0) fontHeight = 16;
  text.iceColours = (flags & kNonBlinkFlag) != 0;
  size_t at = kHeaderSize;
  if (flags & kPaletteFlag) {
    // `at` never passes `size` here, so the subtraction cannot wrap.
    if (size - at < kPaletteSize) return Refuse(text, "the palette does not fit the file");
    ArtPalette palette{};
    for (uint8_t i = 0; i < 16; ++i) {
      // Each colour takes three bytes.
      palette[ScreenColour(i)] = SixBitColour(data + at + i * 3);
    }
    text.palette = palette;
    at += kPaletteSize;
  }
  if (flags & kFontFlag) {
    const size_t glyphs = (flags & k512CharactersFlag) ? 512 : 256;
    // A 512-glyph font of 16 lines uses 8192 bytes, though only its first 4096 are kept.
    const size_t fontSize = glyphs * static_cast<size_t>(fontHeight);
    if (size - at < fontSize) {
      return Refuse(text, "the font (" + std::to_string(glyphs) + " glyphs of " +
                              std::to_string(fontHeight) + " lines) does not fit the file");
    }
    // The first 256 glyphs: the second half of a 512-glyph font is left out.
    text.font = ArtFont{fontHeight, std::vector<uint8_t>(data + at, data + at + 256 * fontHeight)};
    at += fontSize;
  }
  // A height of 0 gives no cells, so no cell bytes are read.
  const size_t cells = width * height;
  AttributeGrid grid(width, text.iceColours);
  const uint8_t* in = data + at;
  const uint8_t* end = data + size;
  if (!(flags & kCompressFlag)) {
    // Two bytes a cell, character then attribute; a last odd byte and bytes beyond the image are
    // ignored.
    const size_t have = std::min(cells, static_cast<size_t>(end - in) / 2);
    for (size_t i = 0; i < have; ++i) grid.Put(in[2 * i], in[2 * i + 1]);
  } else {
    // Runs of 1 to 64 cells: the top two bits of the count byte say which
    // of character and attribute are given once for the whole run.
    while (in < end && grid.Cells() < cells) {
      // Count byte 0x85 is type 2 with 6 cells. Type 0 gives both bytes for each cell, 1 the
      // character once, 2 the attribute once, 3 both once.
      const int type = *in >> 6;
      // A run longer than the cells still to fill is cut to them.
      const size_t count = std::min<size_t>((*in & 63) + 1, cells - grid.Cells());
      ++in;
      const size_t once = type == 0 ? 0 : type == 3 ? 2 : 1;
      const size_t each = type == 0 ? 2 : type == 3 ? 0 : 1;
      // A run whose fixed bytes are missing ends the cells.
      if (static_cast<size_t>(end - in) < once) break;
      const uint8_t* fixed = in;
      in += once;
      // The run stops where its per-cell bytes run out.
      for (size_t i = 0; i < count && static_cast<size_t>(end - in) >= each; ++i) {
        switch (type) {
          case 0:
            grid.Put(in[0], in[1]);
            break;
          case 1:  // the character once
            grid.Put(fixed[0], in[0]);
            break;
          case 2:  // the attribute once
            grid.Put(in[0], fixed[0]);
            break;
          default:
            grid.Put(fixed[0], fixed[1]);
            break;
        }
        in += each;
      }
    }
  }
  // The grid stays partly filled and is still handed over below.
  if (grid.Cells() < cells) {
    text.missing = "XBin: the file ends after " + std::to_string(grid.Cells()) + " of " +
                   std::to_string(cells) + " cells; the rest is missing";
  }
  grid.MoveInto(text);
}
