// Draws screen rows of an NfoText into an image, cell by cell from glyph
// masks: the text view draws its frame with it, and a picture export draws the
// whole text the same way, so the two agree pixel for pixel.
#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>
#include <vector>

#include "cell_font.h"
#include "fallback_glyphs.h"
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
};

class CellPainter {
 public:
  // Glyphs of the embedded `font` and the fallback fonts at `scale` device
  // pixels per font pixel (at least 1).
  explicit CellPainter(int scale = 1, CellFont font = CellFont::kPixel);

  int Scale() const { return masks_.Scale(); }
  CellFont Font() const { return font_; }
  const GlyphMasks& Masks() const { return masks_; }
  int CellWidth() const { return masks_.Width(); }
  int CellHeight() const { return masks_.Height(); }

  // Fills `image` (Format_RGB32) with `background` and draws rows of `rows`
  // from `firstRow` down, starting at cell `left` of each row, in the user's
  // `text` and `background` colours unless a cell has ANSI colours. ANSI art
  // is drawn on its own screen instead: light grey on black where a cell has
  // no colours of its own, and black around it. Links
  // (the spans `links` gives for a line) are underlined in the ink colour.
  void DrawRows(QImage& image, const NfoText& text, const WrappedRows& rows, size_t firstRow,
                size_t left, QRgb textColour, QRgb background,
                const std::function<const std::vector<LinkSpan>&(size_t line)>& links,
                const RowMarks& marks = {});

  // Every colour DrawRows may paint for the whole of `text` without marks,
  // each once, in the order first met (the background first): the cells'
  // ink and paper colours and the background; perhaps a few it will not
  // need. Stops once it has more than `limit`.
  std::vector<QRgb> Colours(const NfoText& text, QRgb textColour, QRgb background,
                            size_t limit) const;

 private:
  // Draws `width` x CellHeight() pixels of `mask` at (x, y), clipped to the image.
  void DrawMask(QImage& image, int x, int y, const uint8_t* mask, int width, QRgb ink, QRgb paper);

  CellFont font_;
  GlyphMasks masks_;
  FallbackGlyphs fallback_;
};

// The colour search matches other than the current one are drawn on.
inline constexpr QRgb kHighlightColour = 0xFFB8860B;
