// The embedded cell font drawn as glyph masks.
#include "glyph_masks.h"

#include <QGuiApplication>
#include <QTest>
#include <string>

namespace {

// Row `y` of a scale-1 glyph as '#' and '.'.
std::string Row(const GlyphMasks& masks, uint8_t code, int y) {
  std::string row;
  for (int x = 0; x < masks.Width(); ++x)
    row += masks.Glyph(code)[y * masks.Width() + x] ? '#' : '.';
  return row;
}

bool Ink(const GlyphMasks& masks, uint8_t code, int x, int y) {
  return masks.Glyph(code)[y * masks.Width() + x] != 0;
}

}  // namespace

class GlyphMasksTest : public QObject {
  Q_OBJECT

 private slots:
  void LoadsTheEmbeddedFont() {
    const GlyphMasks masks(EmbeddedFontData(), 1);
    QVERIFY(masks.FontLoaded());
    QCOMPARE(masks.Width(), 6);
    QCOMPARE(masks.Height(), 12);
  }

  // Every byte but the three blank ones has a glyph of its own in the font.
  void CoversCodePage437() {
    const GlyphMasks masks(EmbeddedFontData(), 1);
    for (int code = 0; code < 256; ++code) {
      const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
      QVERIFY2(masks.IsBlank(code) == blank, qPrintable(QString::number(code, 16)));
    }
  }

  // The pixels land exactly on the cell grid: a letter drawn with no
  // antialiasing, no shift and no stretch.
  void DrawsPixelsExactly() {
    const GlyphMasks masks(EmbeddedFontData(), 1);
    const char* const letterA[12] = {"......", "......", ".###..", "#...#.", "#...#.", "#...#.",
                                     "#####.", "#...#.", "#...#.", "#...#.", "......", "......"};
    for (int y = 0; y < 12; ++y) QCOMPARE(Row(masks, 'A', y), std::string(letterA[y]));
    for (int y = 0; y < 12; ++y) QCOMPARE(Row(masks, 0xDB, y), std::string("######"));
    // The shades ░ ▒ ▓ are dithers of single pixels, two rows over and over:
    // a pixel smeared or moved by half a pixel would break the pattern.
    const char* const shades[3][2] = {
        {"#..#..", "..#..#"}, {"#.#.#.", ".#.#.#"}, {"##.##.", "#.##.#"}};
    for (int shade = 0; shade < 3; ++shade) {
      for (int y = 0; y < 12; ++y) {
        QCOMPARE(Row(masks, static_cast<uint8_t>(0xB0 + shade), y),
                 std::string(shades[shade][y % 2]));
      }
    }
  }

  // Box-drawing strokes run to the cell edges, so neighbouring cells join.
  void BoxLinesReachTheCellEdges() {
    const GlyphMasks masks(EmbeddedFontData(), 1);
    const auto horizontalJoins = [&](uint8_t code) {
      for (int y = 0; y < 12; ++y) {
        if (Ink(masks, code, 0, y) && Ink(masks, code, 5, y)) return true;
      }
      return false;
    };
    const auto verticalJoins = [&](uint8_t code) {
      for (int x = 0; x < 6; ++x) {
        if (Ink(masks, code, x, 0) && Ink(masks, code, x, 11)) return true;
      }
      return false;
    };
    for (uint8_t code : {0xC4, 0xCD, 0xC5, 0xCE, 0xCB, 0xCA, 0xC2, 0xC1}) {
      QVERIFY2(horizontalJoins(code), qPrintable(QString::number(code, 16)));
    }
    for (uint8_t code : {0xB3, 0xBA, 0xC5, 0xCE, 0xB9, 0xCC, 0xB4, 0xC3}) {
      QVERIFY2(verticalJoins(code), qPrintable(QString::number(code, 16)));
    }
    // Corners: ╔ leaves by its right and bottom edges, ╝ by its left and top.
    QVERIFY(Ink(masks, 0xC9, 5, 4) && Ink(masks, 0xC9, 1, 11));
    QVERIFY(Ink(masks, 0xBC, 0, 4) && Ink(masks, 0xBC, 1, 0));
    // The two strokes of ═ line up with those of ╔ and ╗.
    for (int y = 0; y < 12; ++y) {
      QCOMPARE(Ink(masks, 0xCD, 5, y), Ink(masks, 0xC9, 5, y));
      QCOMPARE(Ink(masks, 0xCD, 0, y), Ink(masks, 0xBB, 0, y));
    }
  }

  // At scale 2 every font pixel is a 2 x 2 square of the same value.
  void ScalesByWholePixels() {
    const GlyphMasks one(EmbeddedFontData(), 1);
    const GlyphMasks two(EmbeddedFontData(), 2);
    QCOMPARE(two.Width(), 12);
    QCOMPARE(two.Height(), 24);
    for (int code = 0; code < 256; ++code) {
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 12; ++x) {
          if (two.Glyph(code)[y * 12 + x] != one.Glyph(code)[(y / 2) * 6 + x / 2]) {
            QFAIL(qPrintable(QString("glyph %1 at %2,%3").arg(code).arg(x).arg(y)));
          }
        }
      }
    }
  }

  void UnreadableFontGivesBlankGlyphs() {
    const GlyphMasks masks(QByteArray("not a font"), 1);
    QVERIFY(!masks.FontLoaded());
    for (int code = 0; code < 256; ++code) QVERIFY(masks.IsBlank(code));
  }
};

QTEST_MAIN(GlyphMasksTest)
#include "glyph_masks_test.moc"
