/*
 * Builds the 256 cell masks of a GlyphMasks in one of three ways: by filling TrueType outlines, by
 * expanding a bitmap of one bit per pixel, or by leaving them all blank. Every constructor sizes
 * bits_ for 256 glyphs and marks each one blank first, so a missing or unreadable font still gives
 * valid, empty masks, and fontLoaded_ tells the cases apart. EmbeddedGlyphMasks picks the bitmap
 * resource according to the cell font.
 */
#include "glyph_masks.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>

#include "cp437.h"
#include "resource_store.h"

GlyphMasks::GlyphMasks(const QByteArray& fontData, int scale) : scale_(std::max(scale, 1)) {
  // fontWidth_ and fontHeight_ keep their defaults here, so Width() and Height() are kCellWidth
  // and kCellHeight times scale_.
  bits_.assign(256u * Width() * Height(), 0);
  std::fill(std::begin(blank_), std::end(blank_), true);
  if (fontData.isEmpty()) return;
  const QRawFont font(fontData, kCellHeight, QFont::PreferNoHinting);
  if (!font.isValid()) return;
  fontLoaded_ = true;
  const qreal baseline = font.ascent();
  QImage canvas(Width(), Height(), QImage::Format_Grayscale8);
  for (int code = 0; code < 256; ++code) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(kCp437ToUnicode[code])));
    // Glyph index 0 is the font's missing glyph, so a code the font lacks stays blank.
    if (glyphs.isEmpty() || glyphs.front() == 0) continue;
    const QPainterPath path = font.pathForGlyph(glyphs.front());
    if (path.isEmpty()) continue;
    canvas.fill(0);
    {
      QPainter painter(&canvas);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.scale(scale_, scale_);
      // The outline's baseline is at y 0, so translating by the ascent moves it ascent font pixels
      // down. The earlier scale magnifies that offset along with the outline.
      painter.translate(0, baseline);
      painter.fillPath(path, Qt::white);
    }
    uint8_t* out = bits_.data() + static_cast<size_t>(code) * Width() * Height();
    for (int y = 0; y < Height(); ++y) {
      const uchar* line = canvas.constScanLine(y);
      for (int x = 0; x < Width(); ++x) {
        const uint8_t ink = line[x] >= 128 ? 1 : 0;
        out[y * Width() + x] = ink;
        if (ink) blank_[code] = false;
      }
    }
  }
}

GlyphMasks::GlyphMasks(int fontWidth, int fontHeight, int scale)
    : scale_(std::max(scale, 1)), fontWidth_(fontWidth), fontHeight_(fontHeight) {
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
  // A null bitmap or one of the wrong size returns the blank masks, with FontLoaded() false.
  if (bitmap != nullptr && size == kPixelBitmapSize) masks.FillFromBitmap(bitmap);
  return masks;
}

void GlyphMasks::FillFromBitmap(const uint8_t* bitmap) {
  fontLoaded_ = true;
  for (int code = 0; code < 256; ++code) {
    // Only these 32 codes extend into a ninth column.
    const bool lineDrawing = code >= 0xC0 && code <= 0xDF;
    uint8_t* out = bits_.data() + static_cast<size_t>(code) * Width() * Height();
    for (int y = 0; y < Height(); ++y) {
      // Each bitmap byte serves scale_ device rows. For example, at scale 2, device row 5 reads
      // font row 2.
      const uint8_t row = bitmap[code * fontHeight_ + y / scale_];
      for (int x = 0; x < Width(); ++x) {
        int column = x / scale_;
        // A column past the byte's eight bits exists only in cells 9 wide. Line-drawing codes copy
        // column 7 into it, and the others keep the 0 from assign.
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

QByteArray EmbeddedFontData() {
  const ResourceBytes font = FindResourceBytes("FONT", "TERMINAL");
  if (font.data == nullptr) return {};
  return QByteArray::fromRawData(reinterpret_cast<const char*>(font.data),
                                 static_cast<qsizetype>(font.size));
}

GlyphMasks EmbeddedGlyphMasks(CellFont font, int scale) {
  if (font == CellFont::kPixel) {
    const ResourceBytes bitmap = FindResourceBytes("FONT", "PIXEL6X12");
    return GlyphMasks::FromPixelBitmap(bitmap.data, bitmap.size, scale);
  }
  const ResourceBytes bitmap = FindResourceBytes("FONT", "VGA8X16");
  return GlyphMasks(bitmap.data, bitmap.size, CellFontWidth(font), scale);
}
