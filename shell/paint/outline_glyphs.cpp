/*
 * Rasterizes the code page 437 outlines of a TrueType font into new GlyphMasks of the default cell
 * size. It draws one glyph at a time through a shared grayscale canvas and mask buffer, and passes
 * each mask to SetGlyph. An empty or invalid font returns the masks unmarked and blank.
 */
#include "outline_glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <vector>

#include "cp437.h"
#include "resource_store.h"

QByteArray EmbeddedFontData() {
  const ResourceBytes font = FindResourceBytes("FONT", "TERMINAL");
  if (font.data == nullptr) return {};
  return QByteArray::fromRawData(reinterpret_cast<const char*>(font.data),
                                 static_cast<qsizetype>(font.size));
}

GlyphMasks GlyphMasksFromOutlines(const QByteArray& fontData, int scale) {
  GlyphMasks masks(kCellWidth, kCellHeight, scale);
  if (fontData.isEmpty()) return masks;
  const QRawFont font(fontData, kCellHeight, QFont::PreferNoHinting);
  if (!font.isValid()) return masks;
  // The masks are marked loaded before any drawing, so a valid font with no drawable glyph still
  // reports loaded.
  masks.MarkLoaded();
  const int width = masks.Width();
  const int height = masks.Height();
  const qreal baseline = font.ascent();
  QImage canvas(width, height, QImage::Format_Grayscale8);
  std::vector<uint8_t> mask(static_cast<size_t>(width) * height);
  for (int code = 0; code < 256; ++code) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(kCp437ToUnicode[code])));
    if (glyphs.isEmpty() || glyphs.front() == 0) continue;
    const QPainterPath path = font.pathForGlyph(glyphs.front());
    if (path.isEmpty()) continue;
    // The canvas is cleared for each glyph and every byte of mask is rewritten, so nothing of the
    // previous glyph carries over.
    canvas.fill(0);
    {
      QPainter painter(&canvas);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.scale(masks.Scale(), masks.Scale());
      painter.translate(0, baseline);
      painter.fillPath(path, Qt::white);
    }
    for (int y = 0; y < height; ++y) {
      const uchar* line = canvas.constScanLine(y);
      // Grey levels of 128 and up count as ink, the same threshold the other glyph sources use.
      for (int x = 0; x < width; ++x) mask[y * width + x] = line[x] >= 128 ? 1 : 0;
    }
    masks.SetGlyph(static_cast<uint8_t>(code), mask.data());
  }
  return masks;
}
