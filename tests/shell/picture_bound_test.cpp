// A picture too large told before decoding: refused only when the decoded text
// really makes a picture too large, at the edges of each limit, and never for
// texts whose cells a count of the bytes cannot bound (ANSI art, UTF-16, code
// pages). And through the loader: a refusal ends the load before decoding.
#include "picture_bound.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "disk_source.h"
#include "encoding_options.h"
#include "file_loader.h"
#include "glyph_masks.h"
#include "mapped_file.h"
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
  const EncodingChoice* choice = FindEncoding(encoding.toStdString());
  return choice != nullptr ? DecodeOptionsFor(*choice) : DecodeOptions{};
}

// Whether TextPicture refuses the decoded text as too large, from the size it
// would have.
bool DecodedTooLarge(const std::string& bytes, const DecodeOptions& options,
                     const PictureShape& shape) {
  const PicturePixels size = PictureSize(DecodeNfo(bytes, options), shape);
  return size.width > kMaxPictureSide || size.height > kMaxPictureSide ||
         size.width * size.height * 4 > kMaxPictureBytes;
}

}  // namespace

Q_DECLARE_METATYPE(PictureShape)

class PictureBoundTest : public QObject {
  Q_OBJECT

 private slots:
  void TellsBeforeDecoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<PictureShape>("shape");
    QTest::addColumn<bool>("refused");   // before decoding
    QTest::addColumn<bool>("tooLarge");  // after decoding
    // 166 666 cells make 999 996 pixels, 166 667 one cell too many.
    const size_t wide = kMaxPictureSide / kCellWidth;
    const size_t tall = kMaxPictureSide / kCellHeight;  // rows
    const auto shape = [](int scale, std::optional<size_t> columns,
                          CellFont font = CellFont::kPixel) {
      return PictureShape{scale, font, columns};
    };
    // Each line one row, as asked.
    const PictureShape lines = shape(1, 0);
    // As nothing is asked: text without line ends wraps at 80 columns.
    const PictureShape usual = shape(1, std::nullopt);
    const auto row = [](const char* name, const std::string& bytes, const char* encoding,
                        const PictureShape& shape, bool refused, bool tooLarge) {
      QTest::newRow(name) << QByteArray::fromStdString(bytes) << encoding << shape << refused
                          << tooLarge;
    };
    row("widest fits", std::string(wide, 'a'), "auto", lines, false, false);
    row("a cell too wide", std::string(wide + 1, 'a'), "auto", lines, true, true);
    row("too wide at 2x", std::string(wide / 2 + 1, 'a'), "cp437", shape(2, 0), true, true);
    row("fits at 2x", std::string(wide / 2, 'a'), "cp437", shape(2, 0), false, false);
    // The empty line after the last line end takes no row.
    row("tallest fits (LF)", std::string(tall, '\n'), "auto", usual, false, false);
    row("a line too tall (LF)", std::string(tall + 1, '\n'), "auto", usual, true, true);
    row("a line too tall (CR LF)", Repeat("x\r\n", tall + 1), "cp437", usual, true, true);
    row("CR CR LF counts once", Repeat("\r\r\n", tall), "auto", usual, false, false);
    row("lone CRs", std::string(tall + 1, '\r'), "utf-8", usual, true, true);
    row("too many pixels", Repeat(std::string(3000, 'a') + "\n", 3000), "auto", usual, true, true);
    row("pixels fit", Repeat(std::string(1000, 'a') + "\n", 1000), "auto", usual, false, false);
    row("text ends at 0x1A", "abc\x1A" + std::string(wide + 1, 'a'), "auto", lines, false, false);
    row("byte order mark left out", "\xEF\xBB\xBF" + std::string(wide, 'a'), "utf-8", lines, false,
        false);
    // "é" is two bytes of UTF-8, one cell; two cells in code page 437.
    row("UTF-8 cells", Repeat("\xC3\xA9", wide + 1), "utf-8", lines, true, true);
    row("UTF-8 fits", Repeat("\xC3\xA9", wide / 2 + 1), "auto", lines, false, false);
    row("the same bytes in CP437", Repeat("\xC3\xA9", wide / 2 + 1), "cp437", lines, true, true);
    // Wrapped: a line without line ends at 80 columns, or at the columns
    // asked; a taller font.
    // At 80 columns of 6 pixels the 1 GiB of pixels bounds the rows: 46 603.
    row("one line fits at 80", std::string(80 * 46000, 'a'), "auto", usual, false, false);
    row("one line too large at 80", std::string(80 * 47000, 'a'), "auto", usual, true, true);
    row("one line and its line end", std::string(80 * 47000, 'a') + "\r\n", "auto", usual, true,
        true);
    row("two long lines, unwrapped", std::string(wide + 1, 'a') + "\n" + std::string(9, 'b'),
        "auto", usual, false, true);
    row("asked columns fit", std::string(wide, 'a'), "auto", shape(1, 10), false, false);
    row("asked columns too tall", std::string(10 * tall + 1, 'a'), "auto", shape(1, 10), true,
        true);
    row("asked columns too wide", "a", "auto", shape(1, wide + 1), true, true);
    row("VGA rows are taller", std::string(kMaxPictureSide / 16 + 1, '\n'), "auto",
        shape(1, std::nullopt, CellFont::kVga), true, true);
    row("VGA rows fit", std::string(kMaxPictureSide / 16, '\n'), "auto",
        shape(1, std::nullopt, CellFont::kVga9), false, false);
    // Too large, but a count of the bytes cannot tell.
    row("tabs", std::string(wide / 8 + 1, '\t'), "auto", lines, false, true);
    row("ANSI art", "\x1B[0m" + std::string(tall * 80 + 80, 'a'), "auto", usual, false, true);
    row("UTF-16", "\xFF\xFE" + Repeat(std::string("a\0", 2), wide + 1), "auto", lines, false, true);
    row("a code page", std::string(wide + 1, 'a'), "gbk", lines, false, true);
  }
  void TellsBeforeDecoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(PictureShape, shape);
    QFETCH(bool, refused);
    QFETCH(bool, tooLarge);
    const DecodeOptions options = Options(encoding);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    size_t scanned = 0;
    const QString reason = QString::fromStdString(PictureTooLargeBeforeDecoding(
        data, size, options, shape, [&](size_t offset) { scanned = offset; }));
    QCOMPARE(!reason.isEmpty(), refused);
    QCOMPARE(DecodedTooLarge(bytes.toStdString(), options, shape), tooLarge);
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
      return QString::fromStdString(PictureTooLargeBeforeDecoding(
          data, size, {}, PictureShape{1, CellFont::kPixel, 0}, scanned));
    };
    LoadedFile loaded;
    const QString reason = LoadFile(DiskFile(path.toStdString()), {}, loaded, {}, check);
    QVERIFY2(reason.contains("at least 1000002 pixels wide"), qPrintable(reason));
    QCOMPARE(loaded.size, qint64{0});
    QCOMPARE(loaded.text.CellCount(), size_t{0});
    // A check that lets it go on changes nothing.
    const QString none = LoadFile(
        DiskFile(path.toStdString()), {}, loaded, {},
        [](const uint8_t*, size_t, const std::function<void(size_t)>&) { return QString(); });
    QVERIFY2(none.isEmpty(), qPrintable(none));
    QCOMPARE(loaded.text.CellCount(), static_cast<size_t>(bytes.size()));
  }

  // Counted as decoded: a text refused by its lines and cells so far, in
  // every layout, exactly where the least picture they make is too large.
  void TellsFromTheCount_data() {
    QTest::addColumn<quint64>("lines");
    QTest::addColumn<quint64>("cells");
    QTest::addColumn<PictureShape>("shape");
    QTest::addColumn<bool>("refused");
    const PictureShape plain{1, CellFont::kPixel, std::nullopt};
    const PictureShape wrapped{1, CellFont::kPixel, 80};
    const quint64 fitting = kMaxPictureBytes / (kCellWidth * kCellHeight * 4);
    QTest::newRow("a small text") << quint64{100} << quint64{8000} << plain << false;
    QTest::newRow("cells fill the bytes") << quint64{1} << fitting << plain << false;
    QTest::newRow("one cell too many") << quint64{1} << fitting + 1 << plain << true;
    QTest::newRow("rows too tall")
        << quint64{kMaxPictureSide / kCellHeight + 2} << quint64{0} << plain << true;
    QTest::newRow("the empty last line takes no row")
        << quint64{kMaxPictureSide / kCellHeight + 1} << quint64{0} << plain << false;
    QTest::newRow("wrapped rows too tall")
        << quint64{1} << quint64{80 * (kMaxPictureSide / kCellHeight) + 1} << wrapped << true;
  }
  void TellsFromTheCount() {
    QFETCH(quint64, lines);
    QFETCH(quint64, cells);
    QFETCH(PictureShape, shape);
    QFETCH(bool, refused);
    QCOMPARE(!PictureTooLargeForCount(lines, cells, shape).empty(), refused);
  }

  // A sparse 8 GB file read through a code page: its hole is counted without
  // being read, and the decoding stops within its first megabytes, once the
  // text counted so far is too large for a picture.
  void SparseCodePageTextIsRefusedEarly() {
    QTemporaryDir dir;
    const QString path = dir.filePath("sparse.nfo");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(qint64{8} << 30));
    }
    if (MappedFile(path.toStdString()).ZerosAt(0) != size_t{8} << 30) {
      QSKIP("this file system does not tell where holes are");
    }
    DecodeOptions options = Options("gbk");
    if (!options.codePage) QSKIP("this Qt build cannot decode GBK");
    struct TooLarge {};
    std::string reason;
    size_t counted = 0;
    options.counted = [&](size_t lines, size_t cells) {
      counted = cells;
      reason = PictureTooLargeForCount(lines, cells, PictureShape{});
      if (!reason.empty()) throw TooLarge{};
    };
    LoadedFile loaded;
    QVERIFY_THROWS_EXCEPTION(TooLarge, LoadFile(DiskFile(path.toStdString()), options, loaded));
    QVERIFY2(reason.find("MiB") != std::string::npos, reason.c_str());
    QVERIFY(counted <= size_t{16} << 20);
  }
};

QTEST_APPLESS_MAIN(PictureBoundTest)
#include "picture_bound_test.moc"
