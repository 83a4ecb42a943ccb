// Glyphs for characters beyond code page 437, which the embedded pixel font
// lacks: drawn from fixed-pitch fallback fonts without antialiasing into one
// cell, or two for an East Asian wide character, at the cell font's size and
// magnified by the same whole-pixel scale. A character no fallback font has
// is drawn as an empty box, so it never disappears.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QStringList>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cell_drawing.h"
#include "glyph_masks.h"

// The fallback fonts, first choice first: WenQuanYi Bitmap Song (xfonts-wqy),
// hand-drawn at 12 pixels, for CJK and the Latin letters it draws narrow;
// Unifont (fonts-unifont) for nearly everything else, Cyrillic and Greek
// among them, whose letters WenQuanYi draws full-width.
const QStringList& FallbackFontFamilies();

class FallbackGlyphs : public UnicodeGlyphs {
 public:
  // Glyphs for cells of `cellWidth` x `cellHeight` font pixels, drawn at a
  // pixel size of `cellHeight`. The fonts are looked up and loaded when the
  // first glyph is asked for: text within code page 437 never needs them, so
  // a window showing it comes up without reading them, and an export of it
  // never starts the font machinery (a QGuiApplication must exist by then).
  explicit FallbackGlyphs(int scale = 1, int cellWidth = kCellWidth, int cellHeight = kCellHeight);

  int Scale() const { return scale_; }
  // A mask of `cells` * cellWidth * Scale() by cellHeight * Scale() bytes,
  // row by row, 1 where the glyph has ink.
  const uint8_t* Glyph(char32_t character, int cells) override;

 private:
  // Finds and loads the fallback fonts the first time a glyph is drawn.
  void LoadFonts();
  std::vector<uint8_t> Draw(char32_t character, int cells) const;

  static constexpr size_t kMaxCachedGlyphs = 4096;

  int scale_;
  int cellWidth_;
  int cellHeight_;
  // Index of the font to draw the character in `cells` cells with: the first
  // that has it and whose glyph fits in the cells, else the first that has
  // it (its glyph is then narrowed), else fonts_.size().
  size_t FontFor(char32_t character, int cells) const;

  bool fontsLoaded_ = false;
  std::vector<QFont> fonts_;
  std::vector<QRawFont> rawFonts_;
  std::unordered_map<uint64_t, std::vector<uint8_t>> cache_;
};
