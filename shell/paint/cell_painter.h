// The cell drawing of the window and the exports: the embedded glyphs, and
// for characters beyond code page 437 the fallback fonts, drawn into a
// QImage.
#pragma once

#include <QImage>
#include <memory>

#include "cell_drawing.h"

// `image`'s pixels (Format_RGB32) as CellDrawing draws into them.
PixelRows PixelsOf(QImage& image);

// The fallback fonts' glyphs for cells of `font` at `scale`.
std::unique_ptr<UnicodeGlyphs> FallbackGlyphsFor(int scale, CellFont font);

class CellPainter : public CellDrawing {
 public:
  // Glyphs of the embedded `font` and the fallback fonts at `scale` device
  // pixels per font pixel (at least 1).
  explicit CellPainter(int scale = 1, CellFont font = CellFont::kPixel);

  using CellDrawing::DrawRows;
  // Fills `image` (Format_RGB32) and draws into it: see CellDrawing::DrawRows.
  void DrawRows(QImage& image, const NfoText& text, const WrappedRows& rows, size_t firstRow,
                size_t left, QRgb textColour, QRgb background,
                const std::function<const std::vector<LinkSpan>&(size_t line)>& links,
                const RowMarks& marks = {}) {
    DrawRows(PixelsOf(image), text, rows, firstRow, left, textColour, background, links, marks);
  }
};
