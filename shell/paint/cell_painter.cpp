/*
 * Wraps a QImage's pixel buffer as rows that CellDrawing can draw into. It also gives CellDrawing
 * fallback glyphs sized to the chosen cell font and scale.
 */
#include "cell_painter.h"

#include <algorithm>

#include "fallback_glyphs.h"

// The row stride is counted in Rgb pixels rather than bytes, so any padding at the end of a line
// is stepped over.
PixelRows PixelsOf(QImage& image) {
  // The pixels are taken once: scanLine() checks for sharing on every call.
  return {reinterpret_cast<Rgb*>(image.bits()), image.width(), image.height(),
          static_cast<ptrdiff_t>(image.bytesPerLine() / sizeof(Rgb))};
}

std::unique_ptr<UnicodeGlyphs> FallbackGlyphsFor(int scale, CellFont font) {
  return std::make_unique<FallbackGlyphs>(std::max(1, scale), CellFontWidth(font),
                                          CellFontHeight(font));
}

CellPainter::CellPainter(int scale, CellFont font)
    : CellDrawing(scale, font, FallbackGlyphsFor(scale, font)) {}
