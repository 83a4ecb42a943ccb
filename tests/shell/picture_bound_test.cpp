// A picture too large told before decoding: refused only when the decoded text
// really makes a picture too large, at the edges of each limit, and never for
// texts whose cells a count of the bytes cannot bound (ANSI art, UTF-16, code
// pages). And through the loader: a refusal ends the load before decoding.
#include "picture_bound.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "encoding_choice.h"
#include "file_loader.h"
#include "glyph_masks.h"
#include "nfo_decoder.h"
#include "text_export.h"

namespace {

std::string Repeat(const std::string& piece, size_t count) {
  std::string all;
  all.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) all += piece;
  return all;
}

DecodeOptions Options(const QString& encoding) {
  const EncodingChoice* choice = FindEncoding(encoding);
  return choice != nullptr ? DecodeOptionsFor(*choice) : DecodeOptions{};
}

// Whether TextPicture refuses the decoded text as too large, from the size it
// would have: as wide as the widest line, a row a line.
bool DecodedTooLarge(const std::string& bytes, const DecodeOptions& options, int scale) {
  const NfoText text = DecodeNfo(bytes, options);
  const qint64 width =
      static_cast<qint64>(std::max<size_t>(1, text.WidestLine())) * kCellWidth * scale;
  const qint64 height = static_cast<qint64>(text.LineCount()) * kCellHeight * scale;
  return width > kMaxPictureSide || height > kMaxPictureSide ||
         width * height * 4 > kMaxPictureBytes;
}

}  // namespace

class PictureBoundTest : public QObject {
  Q_OBJECT

 private slots:
  void TellsBeforeDecoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("refused");   // before decoding
    QTest::addColumn<bool>("tooLarge");  // after decoding
    // 166 666 cells make 999 996 pixels, 166 667 one cell too many.
    const size_t wide = kMaxPictureSide / kCellWidth;
    const size_t tall = kMaxPictureSide / kCellHeight;  // lines
    const auto row = [](const char* name, const std::string& bytes, const char* encoding, int scale,
                        bool refused, bool tooLarge) {
      QTest::newRow(name) << QByteArray::fromStdString(bytes) << encoding << scale << refused
                          << tooLarge;
    };
    row("widest fits", std::string(wide, 'a'), "auto", 1, false, false);
    row("a cell too wide", std::string(wide + 1, 'a'), "auto", 1, true, true);
    row("too wide at 2x", std::string(wide / 2 + 1, 'a'), "cp437", 2, true, true);
    row("fits at 2x", std::string(wide / 2, 'a'), "cp437", 2, false, false);
    row("tallest fits (LF)", std::string(tall - 1, '\n'), "auto", 1, false, false);
    row("a line too tall (LF)", std::string(tall, '\n'), "auto", 1, true, true);
    row("a line too tall (CR LF)", Repeat("x\r\n", tall), "cp437", 1, true, true);
    row("CR CR LF counts once", Repeat("\r\r\n", tall - 1), "auto", 1, false, false);
    row("lone CRs", std::string(tall, '\r'), "utf-8", 1, true, true);
    row("too many pixels", Repeat(std::string(3000, 'a') + "\n", 3000), "auto", 1, true, true);
    row("pixels fit", Repeat(std::string(1000, 'a') + "\n", 1000), "auto", 1, false, false);
    row("text ends at 0x1A", "abc\x1A" + std::string(wide + 1, 'a'), "auto", 1, false, false);
    row("byte order mark left out", "\xEF\xBB\xBF" + std::string(wide, 'a'), "utf-8", 1, false,
        false);
    // "é" is two bytes of UTF-8, one cell; two cells in code page 437.
    row("UTF-8 cells", Repeat("\xC3\xA9", wide + 1), "utf-8", 1, true, true);
    row("UTF-8 fits", Repeat("\xC3\xA9", wide / 2 + 1), "auto", 1, false, false);
    row("the same bytes in CP437", Repeat("\xC3\xA9", wide / 2 + 1), "cp437", 1, true, true);
    // Too large, but a count of the bytes cannot tell.
    row("tabs", std::string(wide / 8 + 1, '\t'), "auto", 1, false, true);
    row("ANSI art", "\x1B[0m" + std::string(tall * 80 + 80, 'a'), "auto", 1, false, true);
    row("UTF-16", "\xFF\xFE" + Repeat(std::string("a\0", 2), wide + 1), "auto", 1, false, true);
    row("a code page", std::string(wide + 1, 'a'), "gbk", 1, false, true);
  }
  void TellsBeforeDecoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(int, scale);
    QFETCH(bool, refused);
    QFETCH(bool, tooLarge);
    const DecodeOptions options = Options(encoding);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    size_t scanned = 0;
    const QString reason = PictureTooLargeBeforeDecoding(data, size, options, scale,
                                                         [&](size_t offset) { scanned = offset; });
    QCOMPARE(!reason.isEmpty(), refused);
    QCOMPARE(DecodedTooLarge(bytes.toStdString(), options, scale), tooLarge);
    if (refused) {
      QVERIFY2(reason.startsWith("The picture would ") && reason.contains("at least"),
               qPrintable(reason));
      QVERIFY(scanned > 0);
    }
  }

  // Through the loader, the refusal ends the load before the text is decoded.
  void EndsTheLoad() {
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.nfo");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes(kMaxPictureSide / kCellWidth + 1, 'a');
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    const BytesCheck check = [](const uint8_t* data, size_t size,
                                const std::function<void(size_t)>& scanned) {
      return PictureTooLargeBeforeDecoding(data, size, {}, 1, scanned);
    };
    LoadedFile loaded;
    const QString reason = LoadFile(path, {}, loaded, {}, check);
    QVERIFY2(reason.contains("at least 1000002 pixels wide"), qPrintable(reason));
    QCOMPARE(loaded.size, qint64{0});
    QCOMPARE(loaded.text.CellCount(), size_t{0});
    // A check that lets it go on changes nothing.
    const QString none = LoadFile(
        path, {}, loaded, {},
        [](const uint8_t*, size_t, const std::function<void(size_t)>&) { return QString(); });
    QVERIFY2(none.isEmpty(), qPrintable(none));
    QCOMPARE(loaded.text.CellCount(), static_cast<size_t>(bytes.size()));
  }
};

QTEST_APPLESS_MAIN(PictureBoundTest)
#include "picture_bound_test.moc"
