// The embedded cell font drawn as glyph masks.
#include "glyph_masks.h"
#include "outline_glyphs.h"

#include <QGuiApplication>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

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

// How a line-drawing character leaves its cell on each side: 0 not, 1 by a
// single line, 2 by a double line.
struct BoxJoins {
  uint8_t code;
  int left, right, up, down;
};

// Every box-drawing character of code page 437.
constexpr BoxJoins kBoxJoins[] = {
    {0xB3, 0, 0, 1, 1}, {0xB4, 1, 0, 1, 1}, {0xB5, 2, 0, 1, 1}, {0xB6, 1, 0, 2, 2},
    {0xB7, 1, 0, 0, 2}, {0xB8, 2, 0, 0, 1}, {0xB9, 2, 0, 2, 2}, {0xBA, 0, 0, 2, 2},
    {0xBB, 2, 0, 0, 2}, {0xBC, 2, 0, 2, 0}, {0xBD, 1, 0, 2, 0}, {0xBE, 2, 0, 1, 0},
    {0xBF, 1, 0, 0, 1}, {0xC0, 0, 1, 1, 0}, {0xC1, 1, 1, 1, 0}, {0xC2, 1, 1, 0, 1},
    {0xC3, 0, 1, 1, 1}, {0xC4, 1, 1, 0, 0}, {0xC5, 1, 1, 1, 1}, {0xC6, 0, 2, 1, 1},
    {0xC7, 0, 1, 2, 2}, {0xC8, 0, 2, 2, 0}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 2, 2, 0},
    {0xCB, 2, 2, 0, 2}, {0xCC, 0, 2, 2, 2}, {0xCD, 2, 2, 0, 0}, {0xCE, 2, 2, 2, 2},
    {0xCF, 2, 2, 1, 0}, {0xD0, 1, 1, 2, 0}, {0xD1, 2, 2, 0, 1}, {0xD2, 1, 1, 0, 2},
    {0xD3, 0, 1, 2, 0}, {0xD4, 0, 2, 1, 0}, {0xD5, 0, 2, 0, 1}, {0xD6, 0, 1, 0, 2},
    {0xD7, 1, 1, 2, 2}, {0xD8, 2, 2, 1, 1}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// The pixels with ink along one edge of a glyph: a column (x given, rows
// listed) or a row (y given, columns listed).
std::vector<bool> Column(const GlyphMasks& masks, uint8_t code, int x) {
  std::vector<bool> ink;
  for (int y = 0; y < masks.Height(); ++y) ink.push_back(Ink(masks, code, x, y));
  return ink;
}
std::vector<bool> Row(const GlyphMasks& masks, uint8_t code, int y, bool) {
  std::vector<bool> ink;
  for (int x = 0; x < masks.Width(); ++x) ink.push_back(Ink(masks, code, x, y));
  return ink;
}

std::string Pixels(const std::vector<bool>& ink) {
  std::string text;
  for (bool on : ink) text += on ? '#' : '.';
  return text;
}

}  // namespace

Q_DECLARE_METATYPE(CellFont)

class GlyphMasksTest : public QObject {
  Q_OBJECT

 private slots:
  void LoadsTheEmbeddedFont() {
    const GlyphMasks masks = GlyphMasksFromOutlines(EmbeddedFontData(), 1);
    QVERIFY(masks.FontLoaded());
    QCOMPARE(masks.Width(), 6);
    QCOMPARE(masks.Height(), 12);
  }

  // Every byte but the three blank ones has a glyph of its own in the font.
  void CoversCodePage437() {
    const GlyphMasks masks = GlyphMasksFromOutlines(EmbeddedFontData(), 1);
    for (int code = 0; code < 256; ++code) {
      const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
      QVERIFY2(masks.IsBlank(code) == blank, qPrintable(QString::number(code, 16)));
    }
  }

  // The pixels land exactly on the cell grid: a letter drawn with no
  // antialiasing, no shift and no stretch.
  void DrawsPixelsExactly() {
    const GlyphMasks masks = GlyphMasksFromOutlines(EmbeddedFontData(), 1);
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
    const GlyphMasks masks = GlyphMasksFromOutlines(EmbeddedFontData(), 1);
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

  // The cells are drawn from Vorn Pixel's bitmap, which must be the glyphs Qt
  // draws from the font's outlines at every scale (the bitmap is made from
  // them at scale 1 by tools/make_pixel_bitmap.cpp).
  void PixelBitmapIsTheOutlinesAtEveryScale() {
    for (int scale = 1; scale <= 8; ++scale) {
      const GlyphMasks outlines = GlyphMasksFromOutlines(EmbeddedFontData(), scale);
      const GlyphMasks bitmap = EmbeddedGlyphMasks(CellFont::kPixel, scale);
      QVERIFY(outlines.FontLoaded() && bitmap.FontLoaded());
      QCOMPARE(bitmap.Width(), outlines.Width());
      QCOMPARE(bitmap.Height(), outlines.Height());
      for (int code = 0; code < 256; ++code) {
        QCOMPARE(bitmap.IsBlank(code), outlines.IsBlank(code));
        const size_t bytes = static_cast<size_t>(bitmap.Width()) * bitmap.Height();
        if (!std::equal(bitmap.Glyph(code), bitmap.Glyph(code) + bytes, outlines.Glyph(code))) {
          QFAIL(qPrintable(QString("glyph 0x%1 at scale %2").arg(code, 0, 16).arg(scale)));
        }
      }
    }
    // A bitmap of the wrong size leaves the glyphs blank rather than read
    // past its end.
    const uint8_t shortBitmap[10] = {0xFF};
    const GlyphMasks blank = GlyphMasks::FromPixelBitmap(shortBitmap, sizeof shortBitmap, 1);
    QVERIFY(!blank.FontLoaded());
    QVERIFY(blank.IsBlank(0xDB));
  }

  // At scale 2 every font pixel is a 2 x 2 square of the same value.
  void ScalesByWholePixels() {
    const GlyphMasks one = GlyphMasksFromOutlines(EmbeddedFontData(), 1);
    const GlyphMasks two = GlyphMasksFromOutlines(EmbeddedFontData(), 2);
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

  // In every font and at every scale, each box-drawing character leaves its
  // cell exactly where the plain line of its kind does: its left and right
  // edges carry the rows of ─ (single) or ═ (double), its top and bottom
  // edges the columns of │ or ║. So any two neighbours join without a gap
  // or a step. The half blocks tile the full block.
  void BoxDrawingJoins_data() {
    QTest::addColumn<CellFont>("font");
    QTest::addColumn<int>("scale");
    for (CellFont font : kCellFonts) {
      for (int scale : {1, 2, 3}) {
        QTest::addRow("%s at %d", CellFontName(font).data(), scale) << font << scale;
      }
    }
  }
  void BoxDrawingJoins() {
    QFETCH(CellFont, font);
    QFETCH(int, scale);
    const GlyphMasks masks = EmbeddedGlyphMasks(font, scale);
    QVERIFY(masks.FontLoaded());
    QCOMPARE(masks.Width(), CellFontWidth(font) * scale);
    QCOMPARE(masks.Height(), CellFontHeight(font) * scale);
    const int right = masks.Width() - 1, bottom = masks.Height() - 1;
    const std::vector<bool> none(masks.Height(), false), noneAcross(masks.Width(), false);
    const std::vector<bool> across[3] = {none, Column(masks, 0xC4, 0), Column(masks, 0xCD, 0)};
    const std::vector<bool> down[3] = {noneAcross, Row(masks, 0xB3, 0, true),
                                       Row(masks, 0xBA, 0, true)};
    QVERIFY(across[1] != none && across[2] != none && across[1] != across[2]);
    QVERIFY(down[1] != noneAcross && down[2] != noneAcross && down[1] != down[2]);
    for (const BoxJoins& box : kBoxJoins) {
      const auto check = [&](const std::vector<bool>& edge, const std::vector<bool>& wanted,
                             const char* side) {
        if (edge != wanted) {
          QFAIL(qPrintable(QString("0x%1, %2 edge: %3, wanted %4")
                               .arg(box.code, 0, 16)
                               .arg(side, QString::fromStdString(Pixels(edge)),
                                    QString::fromStdString(Pixels(wanted)))));
        }
      };
      if (box.left) check(Column(masks, box.code, 0), across[box.left], "left");
      if (box.right) check(Column(masks, box.code, right), across[box.right], "right");
      if (box.up) check(Row(masks, box.code, 0, true), down[box.up], "top");
      if (box.down) check(Row(masks, box.code, bottom, true), down[box.down], "bottom");
      // A side it does not leave by carries no line of the other kind.
      if (!box.left) QVERIFY(Column(masks, box.code, 0) != across[1]);
      if (!box.up) QVERIFY(Row(masks, box.code, 0, true) != down[1]);
    }
    // █ fills the cell; ▀ over ▄ and ▌ beside ▐ fill it without overlap.
    for (int y = 0; y < masks.Height(); ++y) {
      for (int x = 0; x < masks.Width(); ++x) {
        QVERIFY(Ink(masks, 0xDB, x, y));
        QVERIFY(Ink(masks, 0xDF, x, y) != Ink(masks, 0xDC, x, y));
        QVERIFY(Ink(masks, 0xDD, x, y) != Ink(masks, 0xDE, x, y));
      }
    }
  }

  // The VGA-style face: the letter A as the VGA screen draws it, and the
  // ninth column, which repeats the eighth for 0xC0-0xDF only.
  void VgaFontAndItsNinthColumn() {
    const GlyphMasks eight = EmbeddedGlyphMasks(CellFont::kVga, 1);
    const GlyphMasks nine = EmbeddedGlyphMasks(CellFont::kVga9, 1);
    const char* const letterA[16] = {"........", "........", "...#....", "..###...",
                                     ".##.##..", "##...##.", "##...##.", "#######.",
                                     "##...##.", "##...##.", "##...##.", "##...##.",
                                     "........", "........", "........", "........"};
    for (int y = 0; y < 16; ++y) QCOMPARE(Row(eight, 'A', y), std::string(letterA[y]));
    for (int code = 0; code < 256; ++code) {
      const bool repeated = code >= 0xC0 && code <= 0xDF;
      QCOMPARE(eight.IsBlank(code), code == 0x00 || code == 0x20 || code == 0xFF);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) QCOMPARE(Ink(nine, code, x, y), Ink(eight, code, x, y));
        QCOMPARE(Ink(nine, code, 8, y), repeated && Ink(eight, code, 7, y));
      }
    }
  }

  void UnreadableFontGivesBlankGlyphs() {
    const GlyphMasks masks = GlyphMasksFromOutlines(QByteArray("not a font"), 1);
    QVERIFY(!masks.FontLoaded());
    for (int code = 0; code < 256; ++code) QVERIFY(masks.IsBlank(code));
  }
};

QTEST_MAIN(GlyphMasksTest)
#include "glyph_masks_test.moc"
