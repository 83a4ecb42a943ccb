/*
 * Draws characters the embedded font lacks into one-byte ink masks using system fallback fonts,
 * and caches them by character and cell count. On a cache miss, Glyph loads the fonts once and has
 * Draw render the character on a grayscale canvas. FontFor picks the font, and Advance measures
 * the character's width in it. LoadFonts fills fonts_ and rawFonts_ together, so one index is
 * valid in both.
 */
#include "fallback_glyphs.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>

const QStringList& FallbackFontFamilies() {
  static const QStringList families{"WenQuanYi Bitmap Song", "Unifont", "Unifont Upper"};
  return families;
}

FallbackGlyphs::FallbackGlyphs(int scale, int cellWidth, int cellHeight)
    : scale_(std::max(scale, 1)), cellWidth_(cellWidth), cellHeight_(cellHeight) {}

void FallbackGlyphs::LoadFonts() {
  // The flag is set before the search, so a system with none of the families is searched once
  // rather than on every miss.
  if (fontsLoaded_) return;
  fontsLoaded_ = true;
  const QStringList available = QFontDatabase::families();
  for (const QString& family : FallbackFontFamilies()) {
    if (!available.contains(family)) continue;
    QFont font(family);
    font.setPixelSize(cellHeight_);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    fonts_.push_back(font);
    rawFonts_.push_back(QRawFont::fromFont(font));
  }
}

namespace {

qreal Advance(const QRawFont& font, char32_t character) {
  const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&character, 1));
  // An advance of 0 means the font maps the character to no glyph.
  return glyphs.isEmpty() ? 0 : font.advancesForGlyphIndexes(glyphs).value(0).x();
}

}  // namespace

size_t FallbackGlyphs::FontFor(char32_t character, int cells) const {
  size_t found = rawFonts_.size();
  for (size_t index = 0; index < rawFonts_.size(); ++index) {
    if (!rawFonts_[index].supportsCharacter(character)) continue;
    // A font whose glyph fits returns at once. Otherwise found keeps the first font that supports
    // the character, because indexes only rise and min lowers found from size() just once.
    if (Advance(rawFonts_[index], character) <= cells * cellWidth_) return index;
    found = std::min(found, index);
  }
  return found;
}

const uint8_t* FallbackGlyphs::Glyph(char32_t character, int cells) {
  // cells takes the low two bits, so keys are distinct only for cells from 0 to 3. For example,
  // U+4E00 in 2 cells gives 0x13800 | 2 = 0x13802.
  const uint64_t key = static_cast<uint64_t>(character) << 2 | static_cast<uint64_t>(cells);
  auto found = cache_.find(key);
  if (found == cache_.end()) {
    // Only the glyphs of what was drawn lately are kept.
    if (cache_.size() >= kMaxCachedGlyphs) cache_.clear();
    LoadFonts();
    found = cache_.emplace(key, Draw(character, cells)).first;
  }
  return found->second.data();
}

std::vector<uint8_t> FallbackGlyphs::Draw(char32_t character, int cells) const {
  const int width = cells * cellWidth_;
  QImage canvas(width, cellHeight_, QImage::Format_Grayscale8);
  canvas.fill(0);
  const QString text = QString::fromUcs4(&character, 1);
  const size_t font = FontFor(character, cells);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::white);
    if (font == fonts_.size()) {
      // No font has it: an empty box inside the cell.
      painter.drawRect(1, 2, width - 3, cellHeight_ - 4);
    } else {
      const QRawFont& raw = rawFonts_[font];
      const qreal advance = Advance(raw, character);
      // A glyph wider than its cells is narrowed to fit; the baseline sits
      // where the font's ascent ends, kept inside the cell.
      if (advance > width) painter.scale(width / advance, 1.0);
      painter.setFont(fonts_[font]);
      // The clamp keeps at least one row of the cell above the baseline, even for an ascent of 0
      // or one taller than the cell.
      const int baseline = std::clamp(qRound(raw.ascent()), 1, cellHeight_ - 1);
      painter.drawText(0, baseline, text);
    }
  }
  std::vector<uint8_t> mask(static_cast<size_t>(width) * scale_ * cellHeight_ * scale_);
  const int maskWidth = width * scale_;
  for (int y = 0; y < cellHeight_ * scale_; ++y) {
    const uchar* line = canvas.constScanLine(y / scale_);
    // Each canvas pixel becomes a scale_ by scale_ square, and grey levels of 128 and up count as
    // ink. For example, at scale 2, mask pixel (5,3) reads canvas pixel (2,1).
    for (int x = 0; x < maskWidth; ++x) mask[y * maskWidth + x] = line[x / scale_] >= 128 ? 1 : 0;
  }
  return mask;
}
