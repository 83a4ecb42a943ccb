// The 256 glyphs of a cell font as one-byte-per-pixel masks, at a
// whole-number scale so that a pixel of the font is always a square of whole
// screen pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cell_font.h"
#include "nfo_text.h"

// The VGA-style bitmap: 256 glyphs of kVgaRows bytes, one byte a pixel row
// from the top, the leftmost pixel in the highest bit.
inline constexpr int kVgaRows = 16;
inline constexpr size_t kVgaBitmapSize = 256 * kVgaRows;
// Vorn Pixel's glyphs as the same kind of bitmap, kCellHeight bytes a glyph
// (resources/vorn_pixel_6x12.bin, made from the font's outlines by
// tools/make_pixel_bitmap.cpp): drawn from it, the cells need none of Qt's
// font machinery.
inline constexpr size_t kPixelBitmapSize = 256 * kCellHeight;

class GlyphMasks {
 public:
  // Blank glyphs for cells of `fontWidth` x `fontHeight` font pixels,
  // magnified `scale` times (at least 1), to be filled with SetGlyph.
  GlyphMasks(int fontWidth, int fontHeight, int scale);
  // Draws the VGA-style glyphs of `bitmap` (kVgaBitmapSize bytes) in cells
  // `width` pixels wide, 8 or 9: a ninth column repeats the eighth for the
  // line-drawing characters 0xC0-0xDF, as VGA text mode does, and is blank
  // for the others. A bitmap of another size leaves the glyphs blank.
  GlyphMasks(const uint8_t* bitmap, size_t size, int width, int scale);
  // Vorn Pixel's glyphs from its bitmap (kPixelBitmapSize bytes), the same as
  // the outlines give at every scale. A bitmap of another size leaves the
  // glyphs blank.
  static GlyphMasks FromPixelBitmap(const uint8_t* bitmap, size_t size, int scale);

  bool FontLoaded() const { return fontLoaded_; }
  int Scale() const { return scale_; }
  // The cell in device pixels, and in font pixels.
  int Width() const { return fontWidth_ * scale_; }
  int Height() const { return fontHeight_ * scale_; }
  int FontWidth() const { return fontWidth_; }
  int FontHeight() const { return fontHeight_; }
  // Width() * Height() bytes, row by row: 1 where the glyph has ink, else 0.
  const uint8_t* Glyph(uint8_t code) const {
    return bits_.data() + static_cast<size_t>(code) * Width() * Height();
  }
  bool IsBlank(uint8_t code) const { return blank_[code]; }

  // Sets glyph `code` from a Width() x Height() mask (1 for ink), and counts
  // the font as loaded.
  void SetGlyph(uint8_t code, const uint8_t* mask);
  // Counts the font as loaded though no glyph was set.
  void MarkLoaded() { fontLoaded_ = true; }

 private:
  // Fills the glyphs from a bitmap of one byte a font pixel row, the
  // leftmost pixel in the high bit; columns past the eighth repeat it for
  // 0xC0-0xDF and are blank for the others.
  void FillFromBitmap(const uint8_t* bitmap);

  int scale_ = 1;
  int fontWidth_ = kCellWidth;
  int fontHeight_ = kCellHeight;
  bool fontLoaded_ = false;
  std::vector<uint8_t> bits_;
  bool blank_[256];
};

// The glyphs an art file brings, drawn into cells of `fontWidth` x
// `fontHeight` font pixels at `scale`: exact when the cell is the font's size
// (8 pixels wide, a ninth as VGA text mode makes it), else each cell pixel
// takes the nearest pixel of the glyph.
GlyphMasks ArtFontMasks(const ArtFont& font, int fontWidth, int fontHeight, int scale);

// The glyphs of `font` from the bitmaps embedded in the program.
GlyphMasks EmbeddedGlyphMasks(CellFont font, int scale);
