/*
 * Builds GlyphMasks: 256 glyphs of Width() × Height() bytes, each 0 or 1, scaled from font bitmaps
 * stored one byte per glyph row, with a blank flag per code. The constructors start every glyph
 * blank, and FillFromBitmap or SetGlyph fill them in and set fontLoaded_. ArtFontMasks resamples
 * an 8-bit-wide font of any height into cells of another size.
 */
#include "glyph_masks.h"

#include <algorithm>

#include "resource_store.h"

GlyphMasks::GlyphMasks(int fontWidth, int fontHeight, int scale)
    : scale_(std::max(scale, 1)), fontWidth_(fontWidth), fontHeight_(fontHeight) {
  // All zero and all blank, so a missing font, or one of the wrong size, draws only paper.
  bits_.assign(256u * Width() * Height(), 0);
  std::fill(std::begin(blank_), std::end(blank_), true);
}

GlyphMasks::GlyphMasks(const uint8_t* bitmap, size_t size, int width, int scale)
    : GlyphMasks(width, kVgaRows, scale) {
  if (bitmap == nullptr || size != kVgaBitmapSize) return;
  FillFromBitmap(bitmap);
}

GlyphMasks GlyphMasks::FromPixelBitmap(const uint8_t* bitmap, size_t size, int scale) {
  GlyphMasks masks(kCellWidth, kCellHeight, scale);
  if (bitmap != nullptr && size == kPixelBitmapSize) masks.FillFromBitmap(bitmap);
  return masks;
}

void GlyphMasks::SetGlyph(uint8_t code, const uint8_t* mask) {
  fontLoaded_ = true;
  const size_t size = static_cast<size_t>(Width()) * Height();
  std::copy(mask, mask + size, bits_.begin() + static_cast<ptrdiff_t>(code * size));
  blank_[code] = std::find(mask, mask + size, 1) == mask + size;
}

void GlyphMasks::FillFromBitmap(const uint8_t* bitmap) {
  fontLoaded_ = true;
  for (int code = 0; code < 256; ++code) {
    const bool lineDrawing = code >= 0xC0 && code <= 0xDF;
    uint8_t* out = bits_.data() + static_cast<size_t>(code) * Width() * Height();
    for (int y = 0; y < Height(); ++y) {
      // Each font row is one byte, leftmost pixel in bit 7; y / scale_ picks the font row, so at
      // scale 2 device row 5 reads font row 2.
      const uint8_t row = bitmap[code * fontHeight_ + y / scale_];
      for (int x = 0; x < Width(); ++x) {
        int column = x / scale_;
        // Only a 9-wide cell reaches column 8. Codes 0xC0 to 0xDF repeat column 7 there so box
        // lines join; other codes leave it 0.
        if (column >= 8) {
          if (!lineDrawing) continue;
          column = 7;
        }
        const uint8_t ink = (row >> (7 - column)) & 1;
        out[y * Width() + x] = ink;
        if (ink) blank_[code] = false;
      }
    }
  }
}

GlyphMasks ArtFontMasks(const ArtFont& font, int fontWidth, int fontHeight, int scale) {
  GlyphMasks masks(fontWidth, fontHeight, scale);
  const int height = font.height;
  // A font with no rows, or fewer than 256 × height bytes, gives blank masks.
  if (height <= 0 || font.bitmap.size() < static_cast<size_t>(256 * height)) return masks;
  std::vector<uint8_t> mask(static_cast<size_t>(masks.Width()) * masks.Height());
  for (int code = 0; code < 256; ++code) {
    const bool lineDrawing = code >= 0xC0 && code <= 0xDF;
    for (int y = 0; y < masks.Height(); ++y) {
      // Vertical resampling. An 8-row font in 16-row cells at scale 1 maps y = 5 to 5 × 8 / 16 =
      // 2.
      const int fontRow = y / masks.Scale() * height / fontHeight;
      const uint8_t row = font.bitmap[static_cast<size_t>(code * height + fontRow)];
      for (int x = 0; x < masks.Width(); ++x) {
        const int fontColumn = x / masks.Scale();
        // Cells 8 or more wide read the bits directly, and columns past 7 are inked only for line
        // drawing. Narrower cells squeeze the 8 bits: at width 6, column 5 reads bit column 5 × 8
        // / 6 = 6.
        int column = fontWidth >= 8 ? fontColumn : fontColumn * 8 / fontWidth;
        uint8_t ink = 0;
        if (column >= 8 && lineDrawing) column = 7;
        if (column < 8) ink = (row >> (7 - column)) & 1;
        mask[static_cast<size_t>(y) * masks.Width() + x] = ink;
      }
    }
    // SetGlyph works out each code's blank flag again from the finished mask.
    masks.SetGlyph(static_cast<uint8_t>(code), mask.data());
  }
  return masks;
}

GlyphMasks EmbeddedGlyphMasks(CellFont font, int scale) {
  if (font == CellFont::kPixel) {
    const ResourceBytes bitmap = FindResourceBytes("FONT", "PIXEL6X12");
    return GlyphMasks::FromPixelBitmap(bitmap.data, bitmap.size, scale);
  }
  const ResourceBytes bitmap = FindResourceBytes("FONT", "VGA8X16");
  // Every face other than kPixel shares one bitmap; CellFontWidth makes it 8 or 9 wide.
  return GlyphMasks(bitmap.data, bitmap.size, CellFontWidth(font), scale);
}
