// The 256 glyphs of the embedded cell font as one-byte-per-pixel masks, at a
// whole-number scale so that a pixel of the font is always a square of whole
// screen pixels.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

inline constexpr int kCellWidth = 6;
inline constexpr int kCellHeight = 12;

class GlyphMasks {
 public:
  // Draws the code page 437 glyphs of `fontData`, a TrueType font whose
  // outlines are pixel squares filling kCellWidth x kCellHeight cells at a
  // pixel size of kCellHeight, magnified `scale` times (at least 1), without
  // antialiasing. A font that cannot be read leaves the glyphs blank.
  GlyphMasks(const QByteArray& fontData, int scale);

  bool FontLoaded() const { return fontLoaded_; }
  int Scale() const { return scale_; }
  int Width() const { return kCellWidth * scale_; }
  int Height() const { return kCellHeight * scale_; }
  // Width() * Height() bytes, row by row: 1 where the glyph has ink, else 0.
  const uint8_t* Glyph(uint8_t code) const {
    return bits_.data() + static_cast<size_t>(code) * Width() * Height();
  }
  bool IsBlank(uint8_t code) const { return blank_[code]; }

 private:
  int scale_ = 1;
  bool fontLoaded_ = false;
  std::vector<uint8_t> bits_;
  bool blank_[256];
};

// The embedded cell font (resource FONT/TERMINAL), empty when it is missing.
QByteArray EmbeddedFontData();
