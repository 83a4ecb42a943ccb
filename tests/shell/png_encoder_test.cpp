// The PNG encoder: pictures of each palette size and of RGB, at widths that
// leave a last byte partly filled, decoded again (by Qt's reader) to exactly
// the pixels given; and the steps it refuses.
#include "png_encoder.h"

#include <QImage>
#include <QTest>
#include <random>
#include <vector>

namespace {

struct Picture {
  uint32_t width;
  uint32_t height;
  std::vector<PngPixel> pixels;  // 0xFFRRGGBB, row after row
};

// A picture of `colours` colours (all of the palette used, in random
// places), or of random RGB colours when `palette` is empty.
Picture RandomPicture(uint32_t width, uint32_t height, const std::vector<PngPixel>& palette,
                      uint32_t seed) {
  std::mt19937 random(seed);
  Picture picture{width, height, {}};
  for (uint32_t i = 0; i < width * height; ++i) {
    const PngPixel pixel =
        palette.empty() ? random() : palette[i < palette.size() ? i : random() % palette.size()];
    picture.pixels.push_back(0xFF000000u | pixel);
  }
  return picture;
}

std::vector<PngPixel> Palette(size_t colours) {
  std::vector<PngPixel> palette;
  for (size_t i = 0; i < colours; ++i) {
    palette.push_back(0xFF000000u | static_cast<PngPixel>(i * 0x010305u + 0x203040u));
  }
  return palette;
}

// Encodes `picture` `band` rows at a time.
std::vector<uint8_t> Encode(const Picture& picture, const std::vector<PngPixel>& palette,
                            uint32_t band) {
  PngEncoder encoder(picture.width, picture.height, palette);
  for (uint32_t y = 0; y < picture.height; y += band) {
    const uint32_t rows = std::min(band, picture.height - y);
    if (!encoder.WriteRows(picture.pixels.data() + size_t{y} * picture.width, picture.width,
                           rows)) {
      return {};
    }
  }
  std::vector<uint8_t> bytes;
  return encoder.Finish(bytes) ? bytes : std::vector<uint8_t>{};
}

}  // namespace

class PngEncoderTest : public QObject {
  Q_OBJECT

 private slots:
  void DecodesToThePixelsGiven_data() {
    QTest::addColumn<int>("colours");  // 0: RGB
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("depth");  // IHDR's bit depth
    QTest::addColumn<int>("type");   // IHDR's colour type: 3 palette, 2 RGB
    const struct {
      int colours, depth, type;
    } kinds[] = {{1, 1, 3},  {2, 1, 3},  {3, 2, 3},   {4, 2, 3}, {5, 4, 3},
                 {16, 4, 3}, {17, 8, 3}, {256, 8, 3}, {0, 8, 2}};
    for (const auto& kind : kinds) {
      for (int width : {1, 3, 7, 9, 33}) {
        QTest::addRow("%d colours, %d wide", kind.colours, width)
            << kind.colours << width << kind.depth << kind.type;
      }
    }
  }
  void DecodesToThePixelsGiven() {
    QFETCH(int, colours);
    QFETCH(int, width);
    QFETCH(int, depth);
    QFETCH(int, type);
    const std::vector<PngPixel> palette = Palette(static_cast<size_t>(colours));
    const Picture picture = RandomPicture(static_cast<uint32_t>(width), 37, palette,
                                          static_cast<uint32_t>(colours * 100 + width));
    for (uint32_t band : {1u, 5u, 37u}) {
      const std::vector<uint8_t> bytes = Encode(picture, palette, band);
      QVERIFY(bytes.size() > 33);
      // IHDR: width, height, bit depth, colour type.
      QCOMPARE(int{bytes[24]}, depth);
      QCOMPARE(int{bytes[25]}, type);
      QImage decoded;
      QVERIFY(decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "png"));
      decoded = decoded.convertToFormat(QImage::Format_RGB32);
      QCOMPARE(decoded.width(), width);
      QCOMPARE(decoded.height(), 37);
      for (int y = 0; y < decoded.height(); ++y) {
        const auto* line = reinterpret_cast<const PngPixel*>(decoded.constScanLine(y));
        for (int x = 0; x < width; ++x) {
          if (line[x] != picture.pixels[static_cast<size_t>(y) * width + x]) {
            QFAIL(qPrintable(QString("pixel %1,%2 (band %3)").arg(x).arg(y).arg(band)));
          }
        }
      }
    }
  }

  // A pixel the palette lacks stops the picture and says so, so that the
  // caller can write it in RGB instead; so do too many rows, too few, and a
  // palette too large.
  void RefusesWhatItCannotWrite() {
    const std::vector<PngPixel> palette = Palette(4);
    {
      PngEncoder encoder(3, 2, palette);
      const PngPixel row[3] = {palette[0], 0xFFABCDEF, palette[1]};
      QVERIFY(!encoder.WriteRows(row, 3, 1));
      QVERIFY(encoder.PaletteMissed());
      std::vector<uint8_t> bytes;
      QVERIFY(!encoder.Finish(bytes));
      QVERIFY(bytes.empty());
    }
    {
      PngEncoder encoder(2, 1, palette);
      const PngPixel rows[4] = {palette[0], palette[1], palette[2], palette[3]};
      QVERIFY(!encoder.WriteRows(rows, 2, 2));
      QVERIFY(!encoder.PaletteMissed());
      QVERIFY(!encoder.Error().empty());
    }
    {
      PngEncoder encoder(2, 2, {});
      const PngPixel row[2] = {1, 2};
      QVERIFY(encoder.WriteRows(row, 2, 1));
      std::vector<uint8_t> bytes;
      QVERIFY(!encoder.Finish(bytes));
    }
    {
      PngEncoder encoder(1, 1, Palette(kMaxPngPalette + 1));
      const PngPixel pixel = 0;
      QVERIFY(!encoder.WriteRows(&pixel, 1, 1));
    }
  }
};

QTEST_APPLESS_MAIN(PngEncoderTest)
#include "png_encoder_test.moc"
