// The 256 glyphs of a cell font as one-byte-per-pixel masks, at a
// whole-number scale so that a pixel of the font is always a square of whole
// screen pixels.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cell_font.h"

// The cell of Vorn Pixel, the font of the specified window.
inline constexpr int kCellWidth = 6;
inline constexpr int kCellHeight = 12;
// The VGA-style bitmap: 256 glyphs of kVgaRows bytes, one byte a pixel row
// from the top, the leftmost pixel in the highest bit.
inline constexpr int kVgaRows = 16;
inline constexpr size_t kVgaBitmapSize = 256 * kVgaRows;

class GlyphMasks {
 public:
  // Draws the code page 437 glyphs of `fontData`, a TrueType font whose
  // outlines are pixel squares filling kCellWidth x kCellHeight cells at a
  // pixel size of kCellHeight, magnified `scale` times (at least 1), without
  // antialiasing. A font that cannot be read leaves the glyphs blank.
  GlyphMasks(const QByteArray& fontData, int scale);
  // Draws the VGA-style glyphs of `bitmap` (kVgaBitmapSize bytes) in cells
  // `width` pixels wide, 8 or 9: a ninth column repeats the eighth for the
  // line-drawing characters 0xC0-0xDF, as VGA text mode does, and is blank
  // for the others. A bitmap of another size leaves the glyphs blank.
  GlyphMasks(const uint8_t* bitmap, size_t size, int width, int scale);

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

 private:
  int scale_ = 1;
  int fontWidth_ = kCellWidth;
  int fontHeight_ = kCellHeight;
  bool fontLoaded_ = false;
  std::vector<uint8_t> bits_;
  bool blank_[256];
};

// The embedded cell font (resource FONT/TERMINAL), empty when it is missing.
QByteArray EmbeddedFontData();

// The glyphs of `font` from the fonts embedded in the program.
GlyphMasks EmbeddedGlyphMasks(CellFont font, int scale);
