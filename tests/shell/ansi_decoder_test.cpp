// ANSI art fed a piece at a time draws what the whole file draws, whatever
// the pieces, in every encoding; the screen can be read between pieces; and
// the art that once froze the viewer decodes to the screen it describes.
#include "ansi_decoder.h"

#include <QTest>
#include <string>

#include "ansi_art.h"
#include "ansi_pieces.h"
#include "decoded_lines.h"
#include "hostile_ansi.h"
#include "nfo_decoder.h"

Q_DECLARE_METATYPE(AnsiBytes)
Q_DECLARE_METATYPE(TextEncoding)

namespace {

NfoText Decode(const std::string& bytes, TextEncoding encoding) {
  DecodeOptions options;
  options.encoding = encoding;
  options.codePage = [] { return StandInCodePage(); };
  return DecodeNfo(bytes, options);
}

// `art` as UTF-16 code units, each byte one unit.
std::string AsUtf16(const std::string& art, bool bigEndian) {
  std::string units;
  for (const char byte : art) {
    const char pair[2] = {bigEndian ? '\0' : byte, bigEndian ? byte : '\0'};
    units.append(pair, 2);
  }
  return units;
}

}  // namespace

class AnsiDecoderTest : public QObject {
  Q_OBJECT

 private slots:
  // Every ANSI fixture of ours, and pieces that split what can be split: a
  // UTF-8 character, a surrogate pair, CR CR LF, an escape code, an OSC
  // link, the end-of-file mark.
  void PiecesDrawWhatTheWholeFileDraws_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<AnsiBytes>("kind");
    const auto add = [](const std::string& name, const std::string& bytes, TextEncoding encoding,
                        AnsiBytes kind) {
      QTest::newRow(name.c_str()) << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                  << encoding << kind;
    };
    for (const AnsiArt& art : OwnAnsiArt()) {
      add(art.name, art.bytes, TextEncoding::Cp437, AnsiBytes::Cp437);
    }
    for (const HostileArt& art : HostileAnsiArt()) {
      add(art.name, art.bytes, TextEncoding::Utf8, AnsiBytes::Utf8);
    }
    const std::string mixed =
        "\x1B[1;31m\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9\r\r\nx\x1B]8;;https://a.example/\x1B\\"
        "link\x1B]8;;\x07\x1B[38;2;1;2;3m\xE2\x95\x94\x1B[5A\x1B[10Cy\r\r\r\xE4\xB8"
        "\x1B[2;3Hz\xFF\x1B[s\x1B[99B\x1B[u\x1B[K\x1B[48;5;20m\x1B[2K\x1A"
        "after the mark";
    add("UTF-8 characters and codes", mixed, TextEncoding::Utf8, AnsiBytes::Utf8);
    add("code page 437 bytes", mixed, TextEncoding::Cp437, AnsiBytes::Cp437);
    add("a code page", mixed, TextEncoding::CodePage, AnsiBytes::CodePage);
    const std::string pair = std::string(
        "\x1B\0[\0"
        "3\0"
        "1\0m\0\x3D\xD8\x00\xDE\r\0\n\0\x3D\xD8",
        20);
    add("UTF-16 LE", AsUtf16(mixed.substr(0, 60), false) + pair, TextEncoding::Utf16,
        AnsiBytes::Utf16Le);
  }
  void PiecesDrawWhatTheWholeFileDraws() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(AnsiBytes, kind);
    const std::string art = bytes.toStdString();
    const NfoText whole = Decode(art, encoding);
    QVERIFY(whole.ansi);
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}}) {
      QVERIFY2(SameScreen(DecodeInPieces(art, kind, piece), whole),
               qPrintable(QString("pieces of %1 bytes").arg(piece)));
    }
  }

  // Our own art, written as DOS-era editors and today's terminals write it,
  // ends hardly a full row with a line end: it keeps the DOS screen's rows,
  // as the scene's renderer places them.
  void OwnArtKeepsTheDosScreensRows() {
    for (const AnsiArt& art : OwnAnsiArt()) {
      const auto* data = reinterpret_cast<const uint8_t*>(art.bytes.data());
      const std::optional<SauceRecord> sauce = FindSauce(data, art.bytes.size());
      const size_t size = sauce ? sauce->start : art.bytes.size();
      QVERIFY2(!HoldsWrapBack(data, size, AnsiBytes::Cp437, AnsiLayoutOf(sauce), sauce),
               art.name.c_str());
    }
  }

  // Between pieces the cursor and the cells written so far can be read.
  void ScreenCanBeReadBetweenPieces() {
    NfoText text;
    AnsiDecoder decoder(text, AnsiLayout{}, 100, AnsiBytes::Utf8);
    const std::string first = "ab\r\n\x1B[3";
    decoder.Feed(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    QCOMPARE(decoder.Screen().Cursor().row, size_t{1});
    QCOMPARE(decoder.Screen().Cursor().column, size_t{0});
    QCOMPARE(decoder.Screen().Rows(), size_t{1});
    QCOMPARE(decoder.Screen().RowLength(0), size_t{2});
    QCOMPARE(decoder.Screen().CellAt(0, 1), Cell{'b'});
    const std::string second = "1m\xE4\xB8";  // red, then half of U+4E2D
    decoder.Feed(reinterpret_cast<const uint8_t*>(second.data()), second.size());
    QCOMPARE(decoder.Screen().RowLength(1), size_t{0});
    const std::string third = "\xAD";
    decoder.Feed(reinterpret_cast<const uint8_t*>(third.data()), third.size());
    QCOMPARE(decoder.Screen().RowLength(1), size_t{2});
    QCOMPARE(decoder.Screen().Cursor().column, size_t{2});
    QCOMPARE(Foreground(decoder.Screen().ColoursAt(1, 0)), CellColour{1});
    decoder.Finish();
    QCOMPARE(DecodedLines(text), (QStringList{"ab", "中"}));
  }

  // The art that once froze the viewer: each far move after a clear leaves
  // one x on the screen's last row, and the screen holds that row alone.
  void FarMovesKeepOnlyTheRowsWritten_data() {
    QTest::addColumn<QByteArray>("bytes");
    for (const HostileArt& art : HostileAnsiArt()) {
      QTest::newRow(art.name) << QByteArray::fromStdString(art.bytes);
    }
  }
  void FarMovesKeepOnlyTheRowsWritten() {
    QFETCH(QByteArray, bytes);
    const NfoText text = Decode(bytes.toStdString(), TextEncoding::Auto);
    QVERIFY(text.ansi);
    // The x lies on the last row the screen may have.
    QVERIFY(text.LineCount() > 100000 && text.LineCount() <= kMaxAnsiRows);
    QCOMPARE(DecodedLines(text).last(), QString("x"));
    // Only the rows written hold cells: the spaces' rows, if any, and the
    // last one.
    QVERIFY(text.CellCount() <= 60003);
  }
};

QTEST_APPLESS_MAIN(AnsiDecoderTest)
#include "ansi_decoder_test.moc"
