// Draws screen rows of an NfoText into 32-bit pixels, cell by cell from glyph
// masks: the text view draws its frame with it, and a picture export draws the
// whole text the same way, so the two agree pixel for pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cell_font.h"
#include "glyph_masks.h"
#include "link_detection.h"
#include "nfo_text.h"
#include "wrapped_rows.h"

// Cells drawn in other colours than their own: the selection, and the
// matches of a search (the current one like the selection).
struct RowMarks {
  // In the selection colours (text and background swapped).
  TextRange selection;
  TextRange current;  // the current search match
  // Drawn on the highlight colour; ranges in text order.
  std::vector<TextRange> highlights;
  // Blinking cells (NfoText::blinkCells) in the phase that hides them: their
  // ink is their paper. Pictures draw the other phase.
  bool blinkHidden = false;
};

// A colour as 0xAARRGGBB (Qt's QRgb).
using Rgb = uint32_t;

// Pixels of `width` x `height`, row y starting at bits + y * stride.
struct PixelRows {
  Rgb* bits = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;  // in pixels
  Rgb* Row(int y) const { return bits + y * stride; }
};

// Glyphs for the cells beyond code page 437.
class UnicodeGlyphs {
 public:
  virtual ~UnicodeGlyphs() = default;
  // A mask of `cells` * cell width by cell height device pixels, row by row,
  // 1 where the glyph has ink.
  virtual const uint8_t* Glyph(char32_t character, int cells) = 0;
};

class CellDrawing {
 public:
  // Glyphs of the embedded `font` at `scale` device pixels per font pixel
  // (at least 1), and `unicode` for characters beyond code page 437; without
  // it those cells are drawn blank.
  explicit CellDrawing(int scale = 1, CellFont font = CellFont::kPixel,
                       std::unique_ptr<UnicodeGlyphs> unicode = nullptr);

  int Scale() const { return masks_.Scale(); }
  CellFont Font() const { return font_; }
  const GlyphMasks& Masks() const { return masks_; }
  int CellWidth() const { return masks_.Width(); }
  int CellHeight() const { return masks_.Height(); }

  // Fills `image` with `background` and draws rows of `rows`
  // from `firstRow` down, starting at cell `left` of each row, in the user's
  // `text` and `background` colours unless a cell has ANSI colours. ANSI art
  // is drawn on its own screen instead: light grey on black where a cell has
  // no colours of its own, and black around it; in the text's own palette
  // and glyphs when it brings them (NfoText::palette, NfoText::font). Links
  // (the spans `links` gives for a line) are underlined in the ink colour.
  void DrawRows(const PixelRows& image, const NfoText& text, const WrappedRows& rows,
                size_t firstRow, size_t left, Rgb textColour, Rgb background,
                const std::function<const std::vector<LinkSpan>&(size_t line)>& links,
                const RowMarks& marks = {});

  // Every colour DrawRows may paint for the whole of `text` without marks,
  // each once, in the order first met (the background first): the cells'
  // ink and paper colours and the background; perhaps a few it will not
  // need. Stops once it has more than `limit`.
  std::vector<Rgb> Colours(const NfoText& text, Rgb textColour, Rgb background, size_t limit) const;

 private:
  // Draws `width` x CellHeight() pixels of `mask` at (x, y), clipped to the image.
  void DrawMask(const PixelRows& image, int x, int y, const uint8_t* mask, int width, Rgb ink,
                Rgb paper) const;
  // The glyphs of the cells of `text`: the font's own, or the text's
  // (NfoText::font) drawn into cells of the same size.
  const GlyphMasks& MasksFor(const NfoText& text);
  // The glyph of a cell beyond code page 437.
  const uint8_t* UnicodeGlyph(char32_t character, int cells);

  CellFont font_;
  GlyphMasks masks_;
  // The glyphs of the last text that brought a font, and that font.
  ArtFont artFont_;
  GlyphMasks artMasks_{1, 1, 1};
  std::unique_ptr<UnicodeGlyphs> unicode_;
  std::vector<uint8_t> blank_;  // two cells, for want of `unicode_`
};

// The colour search matches other than the current one are drawn on.
inline constexpr Rgb kHighlightColour = 0xFFB8860B;
