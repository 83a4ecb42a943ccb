// Decoding the banner JPEG, and refusing damaged JPEG data without a crash.
#include "jpeg_image.h"

#include <QByteArray>
#include <QImage>
#include <QTest>
#include <random>

#include "resource_store.h"

namespace {

// Copies the banner's resource bytes into a QByteArray, so each test can slice or alter its own
// copy while the resource itself stays as it is.
QByteArray Banner() {
  const ResourceBytes bytes = FindResourceBytes("JPEG", "BANNER");
  return QByteArray(reinterpret_cast<const char*>(bytes.data), static_cast<qsizetype>(bytes.size));
}

// Adapts DecodeJpeg to a QByteArray; an empty array passes a size of zero.
RgbImage Decode(const QByteArray& bytes) {
  return DecodeJpeg(reinterpret_cast<const uint8_t*>(bytes.constData()),
                    static_cast<size_t>(bytes.size()));
}

// Offset of the first frame header (SOF0..SOF2): FF C0..C2, length, precision,
// height, width.
qsizetype FrameHeader(const QByteArray& jpeg) {
  // The scan starts at 2, past the two-byte start marker, and stops while at least nine bytes
  // follow i, so the width bytes at i+7 and i+8 are always inside the data. The header layout from
  // i is FF, marker, two length bytes, precision at +4, height at +5 and +6, width at +7 and +8.
  for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
    const auto marker = static_cast<uint8_t>(jpeg[i + 1]);
    if (static_cast<uint8_t>(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xC2) return i;
  }
  // -1 means no frame header was found.
  return -1;
}

}  // namespace

class JpegImageTest : public QObject {
  Q_OBJECT

 private slots:
  // The banner: 320 x 109 RGB pixels, the same as Qt's own JPEG reader gives
  // (so rows, order of components and colours are right).
  void DecodesTheBanner() {
    const QByteArray banner = Banner();
    QVERIFY(!banner.isEmpty());
    const RgbImage image = Decode(banner);
    QCOMPARE(image.width, 320);
    QCOMPARE(image.height, 109);
    QCOMPARE(image.pixels.size(), size_t{320 * 109 * 3});

    // Qt's reader is the reference. Converting to RGB888 gives three bytes a pixel in the same
    // order the decoder uses, so the two images can be compared byte for byte. Rows are read
    // through constScanLine because a QImage row can be padded, while the decoder packs 960 bytes
    // a row.
    QImage reference = QImage::fromData(banner, "JPEG");
    QVERIFY(!reference.isNull());
    reference = reference.convertToFormat(QImage::Format_RGB888);
    int worst = 0;
    for (int y = 0; y < 109; ++y) {
      const uchar* row = reference.constScanLine(y);
      for (int i = 0; i < 320 * 3; ++i) {
        worst = std::max(worst, std::abs(int{row[i]} - image.pixels[y * 320 * 3 + i]));
      }
    }
    // Two decoders may round differently, so a difference of up to 2 per component still counts as
    // the same picture.
    QVERIFY2(worst <= 2, qPrintable(QString("largest difference %1").arg(worst)));
  }

  void RefusesDamagedData_data() {
    const QByteArray banner = Banner();
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a JPEG") << QByteArray("GIF89a, or anything else at all");
    QTest::newRow("start marker only") << banner.left(2);
    // Cutting at +6 keeps the marker, length, precision and one height byte, so the data ends
    // inside the frame's height field.
    QTest::newRow("cut in the headers") << banner.left(FrameHeader(banner) + 6);
    QTest::newRow("cut in the middle") << banner.left(banner.size() / 2);
    QTest::newRow("end marker missing") << banner.left(banner.size() - 2);
    QByteArray zeroWidth = banner;
    // +7 and +8 are the width bytes, so the width becomes 0 while the height stays 109.
    zeroWidth[FrameHeader(banner) + 7] = 0;
    zeroWidth[FrameHeader(banner) + 8] = 0;
    QTest::newRow("zero width") << zeroWidth;
    QByteArray huge = banner;
    // Bytes +5 to +8 hold the height and the width; setting all four to 0xFF declares a 65535 x
    // 65535 frame.
    for (int i = 5; i <= 8; ++i) huge[FrameHeader(banner) + i] = char(0xFF);
    QTest::newRow("65535 x 65535") << huge;
    QByteArray scrambled = banner;
    // XOR with 0x5A alters every byte of the middle third, which lies in the compressed scan data.
    for (qsizetype i = scrambled.size() / 3; i < scrambled.size() * 2 / 3; ++i) {
      scrambled[i] = char(scrambled[i] ^ 0x5A);
    }
    QTest::newRow("scrambled scan data") << scrambled;
  }
  void RefusesDamagedData() {
    QFETCH(QByteArray, bytes);
    const RgbImage image = Decode(bytes);
    QVERIFY(image.IsEmpty());
    QCOMPARE(image.width, 0);
    QCOMPARE(image.height, 0);
  }

  // A null pointer with a non-zero size must be refused.
  void RefusesNull() { QVERIFY(DecodeJpeg(nullptr, 100).IsEmpty()); }

  // Random damage anywhere: every result is either refused or a whole
  // picture of the banner's size, and nothing crashes (the sanitizer build
  // runs this too).
  void SurvivesRandomDamage() {
    const QByteArray banner = Banner();
    // The fixed seed gives the same 400 damaged copies on every run, so a failure can be repeated.
    std::mt19937 random(7);
    int refused = 0;
    for (int trial = 0; trial < 400; ++trial) {
      QByteArray bytes = banner;
      // Between 1 and 8 random bytes are overwritten; about one trial in four is also truncated to
      // a random length, which can be zero.
      const int flips = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < flips; ++i) {
        bytes[random() % bytes.size()] = static_cast<char>(random());
      }
      if (random() % 4 == 0) bytes.truncate(random() % bytes.size());
      const RgbImage image = Decode(bytes);
      if (image.IsEmpty()) {
        ++refused;
        continue;
      }
      QVERIFY(image.width > 0 && image.height > 0);
      QCOMPARE(image.pixels.size(), size_t(image.width) * image.height * 3);
    }
    // At least one refusal shows that the random damage actually reaches the decoder's checks.
    QVERIFY(refused > 0);
  }
};

QTEST_MAIN(JpegImageTest)
#include "jpeg_image_test.moc"
