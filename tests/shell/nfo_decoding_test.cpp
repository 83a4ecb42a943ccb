// Reading real-world files: line ends, the end-of-file mark, SAUCE records
// and the encodings, with Auto finding the right one.
#include <QTest>
#include <algorithm>
#include <memory>

#include "decoded_lines.h"
#include "nfo_decoder.h"
#include "text_stream.h"

// Registers TextEncoding with Qt's meta-type system, so that QTest::addColumn<TextEncoding> and
// QFETCH can carry it in the rows of Decodes_data.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// Writes each char16_t code unit of a zero-ended string as two bytes, high then low for big-endian
// and low then high otherwise, with no byte order mark; rows add one themselves. For example, u"a"
// gives 0x61 0x00 little-endian and 0x00 0x61 big-endian. Units go one by one, so unpaired
// surrogates can be written too.
QByteArray Utf16(const char16_t* text, bool bigEndian) {
  QByteArray bytes;
  for (const char16_t* unit = text; *unit != 0; ++unit) {
    const char high = static_cast<char>(*unit >> 8);
    const char low = static_cast<char>(*unit & 0xFF);
    // Each byte is wrapped with an explicit length of 1, so a zero byte is kept rather than read
    // as the end of a C string.
    bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                       : QByteArray{&low, 1} + QByteArray{&high, 1};
  }
  return bytes;
}

}  // namespace

class NfoDecodingTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the file's bytes, the encoding asked for (Auto or forced), the lines expected
  // after decoding and the encoding name DecodeNfo reports.
  void Decodes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("encodingName");
    const TextEncoding Auto = TextEncoding::Auto;
    // One SAUCE record without comments, shared by the rows that add it to a text; the rows with
    // comments build their own with a count.
    const QByteArray sauce = SauceBytes("T", "A", "G");

    // Line ends.
    QTest::newRow("CR CR LF is one end")
        << Bytes("a\r\r\nb\r\r\n") << Auto << QStringList{"a", "b", ""} << "CP437";
    // Three CRs and then LF give an empty line between a and b: the first CR ends a line of its
    // own, and CR CR LF then counts as one end.
    QTest::newRow("lone CR before CR LF")
        << Bytes("a\r\r\r\nb") << Auto << QStringList{"a", "", "b"} << "CP437";
    // Without an LF after them, two CRs are two ends.
    QTest::newRow("CR CR before text")
        << Bytes("a\r\rb") << Auto << QStringList{"a", "", "b"} << "CP437";
    // Text after the last line end is one more line, empty here, so "a\r\r" gives three lines.
    QTest::newRow("CR CR at the end")
        << Bytes("a\r\r") << Auto << QStringList{"a", "", ""} << "CP437";
    // LF and then CR LF are two ends, one after the other.
    QTest::newRow("LF CR LF") << Bytes("a\n\r\nb") << Auto << QStringList{"a", "", "b"} << "CP437";

    // The end-of-file mark.
    QTest::newRow("0x1A last byte")
        << Bytes("ab\r\n\x1A") << Auto << QStringList{"ab", ""} << "CP437";
    // Everything from 0x1A on is dropped, line ends included, so "more" never shows.
    QTest::newRow("0x1A then junk")
        << Bytes("ab\x1A\x01\xFFjunk\r\nmore") << Auto << QStringList{"ab"} << "CP437";
    // A 0x1A as the first byte still leaves one empty line.
    QTest::newRow("0x1A first") << Bytes("\x1A\x61") << Auto << QStringList{""} << "CP437";
    // Forcing CP437 does not turn off the end-of-file mark.
    QTest::newRow("0x1A in forced CP437")
        << Bytes("ab\x1A\x63") << TextEncoding::Cp437 << QStringList{"ab"} << "CP437";

    // SAUCE records.
    QTest::newRow("SAUCE after 0x1A")
        << Bytes("art\r\n\x1A") + sauce << Auto << QStringList{"art", ""} << "CP437";
    // A record at the very end is cut off even when no 0x1A comes before it.
    QTest::newRow("SAUCE without 0x1A")
        << Bytes("art") + sauce << Auto << QStringList{"art"} << "CP437";
    // The comment count of 2 in the record also removes the COMNT block of two 64-byte lines
    // before it.
    QTest::newRow("SAUCE with COMNT") << Bytes("art\x1A") + "COMNT" + QByteArray(64, 'c') +
                                             QByteArray(64, 'd') + SauceBytes("T", "A", "G", 2)
                                      << Auto << QStringList{"art"} << "CP437";
    // With a count of 1, one COMNT line and the record are removed, again without a 0x1A.
    QTest::newRow("COMNT without 0x1A")
        << Bytes("art") + "COMNT" + QByteArray(64, 'c') + SauceBytes("T", "A", "G", 1) << Auto
        << QStringList{"art"} << "CP437";
    // After a 0x1A, even a record cut to 100 bytes leaves no trace, since the text already ends at
    // the mark.
    QTest::newRow("truncated SAUCE after 0x1A")
        << Bytes("art\x1A") + sauce.left(100) << Auto << QStringList{"art"} << "CP437";
    // Cut to 12 bytes and with no 0x1A, the record is not found, and its bytes stay as text, title
    // padding included.
    QTest::newRow("truncated SAUCE without 0x1A is text")
        << Bytes("art") + sauce.left(12) << Auto << QStringList{"artSAUCE00T    "} << "CP437";

    // UTF-8.
    QTest::newRow("UTF-8 art") << Bytes("\xE2\x95\x94\xE2\x96\x93 x") << Auto << QStringList{"╔▓ x"}
                               << "UTF-8";
    // The byte order mark is left out of the lines and named in the encoding.
    QTest::newRow("UTF-8 BOM") << Bytes(
                                      "\xEF\xBB\xBF"
                                      "a\r\nb")
                               << Auto << QStringList{"a", "b"} << "UTF-8 with BOM";
    // The mark alone chooses UTF-8, even when every byte after it is ASCII.
    QTest::newRow("UTF-8 BOM, ASCII only") << Bytes(
                                                  "\xEF\xBB\xBF"
                                                  "ab")
                                           << Auto << QStringList{"ab"} << "UTF-8 with BOM";
    // Pure ASCII without a mark is reported as CP437, not UTF-8.
    QTest::newRow("ASCII stays CP437")
        << Bytes("plain\r\n") << Auto << QStringList{"plain", ""} << "CP437";
    // A single invalid byte after valid sequences makes the whole file CP437, the valid prefix
    // included.
    QTest::newRow("invalid UTF-8 after a valid prefix")
        << Bytes("\xE2\x96\x93 \xB2") << Auto << QStringList{"Γûô ▓"} << "CP437";
    // A sequence cut short at the end of the file also fails the UTF-8 check.
    QTest::newRow("UTF-8 cut short at the end")
        << Bytes("\xE2\x96\x93\xE2\x96") << Auto << QStringList{"ΓûôΓû"} << "CP437";
    // An overlong two-byte form is rejected as UTF-8.
    QTest::newRow("overlong UTF-8 is not UTF-8")
        << Bytes("\xC0\xAF\xE2\x96\x93") << Auto << QStringList{"└»Γûô"} << "CP437";
    // Only the bytes before 0x1A decide: 0xFF 0xFE after the mark would fail UTF-8, but they are
    // never looked at.
    QTest::newRow("UTF-8 before 0x1A decides")
        << Bytes("\xE2\x96\x93\x1A\xFF\xFE") << Auto << QStringList{"▓"} << "UTF-8";
    // The end-of-file mark is found among the bytes, so U+2192 decoded from UTF-8 stays in the
    // text.
    QTest::newRow("U+2192 is a cell, not the end") << Bytes(
                                                          "a\xE2\x86\x92"
                                                          "b")
                                                   << Auto << QStringList{"a→b"} << "UTF-8";
    // Likewise, these decoded characters neither end a line nor the text.
    QTest::newRow("U+266A and U+25D9 are cells, not line ends")
        << Bytes("\xE2\x99\xAA\xE2\x97\x99\xC3\xA9") << Auto << QStringList{"♪◙é"} << "UTF-8";
    // A forced UTF-8 decode puts one U+FFFD for each bad byte: 0xB2, 0xC0 and 0xAF give three.
    QTest::newRow("forced UTF-8 on bad bytes")
        << Bytes(
               "a\xB2\xC0\xAF"
               "b")
        << TextEncoding::Utf8 << QStringList{"a\uFFFD\uFFFD\uFFFDb"} << "UTF-8";
    // Forced CP437 keeps the UTF-8 mark as three characters of text.
    QTest::newRow("forced CP437 on UTF-8")
        << Bytes("\xEF\xBB\xBF\xE2\x96\x93") << TextEncoding::Cp437 << QStringList{"∩╗┐Γûô"}
        << "CP437";

    // UTF-16.
    QTest::newRow("UTF-16 LE") << Bytes("\xFF\xFE") + Utf16(u"a\u2593\r\nb", false) << Auto
                               << QStringList{"a▓", "b"} << "UTF-16 LE";
    // CR CR LF is one line end in UTF-16 too.
    QTest::newRow("UTF-16 BE") << Bytes("\xFE\xFF") + Utf16(u"a\u2593\r\r\nb", true) << Auto
                               << QStringList{"a▓", "b"} << "UTF-16 BE";
    // A last odd byte is no whole code unit and becomes U+FFFD.
    QTest::newRow("UTF-16 of odd length") << Bytes("\xFF\xFE") + Utf16(u"ab", false) + "c" << Auto
                                          << QStringList{"ab\uFFFD"} << "UTF-16 LE";
    // Each unpaired surrogate, high or low, becomes its own U+FFFD.
    QTest::newRow("UTF-16 unpaired surrogates")
        << Bytes("\xFF\xFE") + Utf16(u"\xD800x\xDC00", false) << Auto
        << QStringList{"\uFFFDx\uFFFD"} << "UTF-16 LE";
    // A proper pair stays one character.
    QTest::newRow("UTF-16 surrogate pair") << Bytes("\xFF\xFE") + Utf16(u"\U0001F600", false)
                                           << Auto << QStringList{"\U0001F600"} << "UTF-16 LE";
    // In UTF-16 the end mark is the code unit U+001A, so "cd" after it is dropped.
    QTest::newRow("UTF-16 ends at U+001A") << Bytes("\xFF\xFE") + Utf16(
                                                                      u"ab\x1A"
                                                                      "cd",
                                                                      false)
                                           << Auto << QStringList{"ab"} << "UTF-16 LE";
    // U+041A little-endian is 0x1A 0x04 and U+1A00 is 0x00 0x1A: a 0x1A byte inside a unit does
    // not end the text.
    QTest::newRow("UTF-16 byte 0x1A inside a character")
        << Bytes("\xFF\xFE") + Utf16(u"\u041A\u1A00", false) << Auto << QStringList{"К\u1A00"}
        << "UTF-16 LE";
    // The record is found on the raw bytes and removed before the UTF-16 decoding.
    QTest::newRow("UTF-16 with SAUCE") << Bytes("\xFF\xFE") + Utf16(u"ab", false) + sauce << Auto
                                       << QStringList{"ab"} << "UTF-16 LE";
    // Forced UTF-16 with no mark reads the bytes as little-endian.
    QTest::newRow("forced UTF-16 without BOM")
        << Utf16(u"\u2554x", false) << TextEncoding::Utf16 << QStringList{"╔x"} << "UTF-16 LE";
    // Forced UTF-16 still follows a big-endian mark.
    QTest::newRow("forced UTF-16 with BE BOM")
        << Bytes("\xFE\xFF") + Utf16(u"\u2554x", true) << TextEncoding::Utf16 << QStringList{"╔x"}
        << "UTF-16 BE";
    // Forced UTF-8 on a UTF-16 mark gives one U+FFFD for each of its two bytes.
    QTest::newRow("forced UTF-8 on UTF-16 BOM")
        << Bytes(
               "\xFF\xFE"
               "a")
        << TextEncoding::Utf8 << QStringList{"\uFFFD\uFFFDa"} << "UTF-8";
  }
  // Besides the lines and the name, it checks what every plain text must hold: no ANSI colouring
  // is found in any of these rows.
  void Decodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QStringList, lines);
    QFETCH(QString, encodingName);
    DecodeOptions options;
    options.encoding = encoding;
    const NfoText text = DecodeNfo(std::string_view(bytes.constData(), bytes.size()), options);
    QCOMPARE(DecodedLines(text), lines);
    QCOMPARE(QString::fromStdString(text.encodingName), encodingName);
    // The last entry of lineStarts equals the cell count, so the final line ends where the cells
    // end.
    QCOMPARE(text.lineStarts.back(), text.CellCount());
    QVERIFY(!text.ansi);
    QVERIFY(text.colours.empty());
  }

  // Art in UTF-8 keeps one byte a cell, the same cells as its CP437 form.
  void Utf8ArtHasTheCellsOfCp437() {
    // The UTF-8 box-drawing text and its CP437 form are meant to decode to the same cells and line
    // starts.
    const NfoText utf8 =
        DecodeNfo("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n\xE2\x96\x91\xE2\x96\x88");
    const NfoText cp437 = DecodeNfo("\xC9\xCD\xBB\r\n\xB0\xDB");
    // Not wide: each cell is one CP437 value, as it would be for the CP437 file.
    QVERIFY(!utf8.IsWide());
    QCOMPARE(utf8.cells, cp437.cells);
    QCOMPARE(utf8.lineStarts, cp437.lineStarts);
  }

  // Characters beyond code page 437: one cell, or two when East Asian wide;
  // the right half of a wide one is a tail cell that copies as nothing.
  void CellsBeyondCp437() {
    // No options are given, so the encoding is found as Auto finds it.
    const NfoText text = DecodeNfo("\xD0\x96\xE6\x97\xA5\xE2\x95\x94\xEF\xBC\xA1x");  // Ж日╔Ａx
    QVERIFY(text.IsWide());
    // Seven cells for five characters, since each of the two wide ones takes two.
    QCOMPARE(text.LineLength(0), size_t{7});
    // Characters outside CP437 are kUnicodeCell ORed with the code point, each wide one followed
    // by kWideTail; a character CP437 has is stored as its CP437 value, and ASCII as itself.
    const std::vector<Cell> expected{kUnicodeCell | 0x416,
                                     kUnicodeCell | 0x65E5,
                                     kWideTail,
                                     0xC9,
                                     kUnicodeCell | 0xFF21,
                                     kWideTail,
                                     'x'};
    QCOMPARE(text.wideCells, expected);
    // Characters gives back the text of the cells, with tail cells adding nothing.
    QCOMPARE(QString::fromStdU16String(text.Characters(0, 7)), QString("Ж日╔Ａx"));
    QCOMPARE(text.WidestLine(), size_t{7});
  }

  void ReadsSauce() {
    // The first comment line is padded with spaces and the second with zero bytes; both come back
    // without the padding.
    const QByteArray bytes = Bytes("art\x1A") + "COMNT" +
                             QByteArray("first comment").leftJustified(64, ' ') +
                             QByteArray("second").leftJustified(64, '\0') +
                             SauceBytes("Title of art", "Author", "Group", 2, 1, 1, 132);
    const NfoText text = DecodeNfo(std::string_view(bytes.constData(), bytes.size()));
    QVERIFY(text.sauce.has_value());
    QCOMPARE(text.sauce->title, std::string("Title of art"));
    QCOMPARE(text.sauce->author, std::string("Author"));
    QCOMPARE(text.sauce->group, std::string("Group"));
    QCOMPARE(text.sauce->date, std::string("19960704"));
    // The width is the last argument given to SauceBytes.
    QCOMPARE(text.sauce->width, uint16_t{132});
    QCOMPARE(text.sauce->comments, (std::vector<std::string>{"first comment", "second"}));
    // 4 is the first byte after "art" and the 0x1A, where the COMNT block begins.
    QCOMPARE(text.sauce->start, size_t{4});
  }

  // FindSauce works on raw bytes: each row says whether a record is found and how many comment
  // lines it yields.
  void SauceEdgeCases_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("comments");
    QTest::newRow("no record") << Bytes("text") << false << 0;
    // One byte short of a whole 128-byte record, so nothing is found.
    QTest::newRow("truncated") << SauceBytes("T", "A", "G").left(127) << false << 0;
    QTest::newRow("record alone") << SauceBytes("T", "A", "G") << true << 0;
    // Replacing the two bytes at offset 5 (the version) with "01" makes the record unrecognised.
    QTest::newRow("wrong version") << SauceBytes("T", "A", "G").replace(5, 2, "01") << false << 0;
    // A count of 3 with no COMNT block before the record: the record is still found, with no
    // comments.
    QTest::newRow("comments announced, block missing")
        << Bytes("x") + SauceBytes("T", "A", "G", 3) << true << 0;
    // A count of 255 would need more bytes than the file holds; the record is kept and its
    // comments are not.
    QTest::newRow("comments announced beyond the file")
        << SauceBytes("T", "A", "G", 255) << true << 0;
  }
  void SauceEdgeCases() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, found);
    QFETCH(int, comments);
    const auto sauce = FindSauce(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 static_cast<size_t>(bytes.size()));
    QCOMPARE(sauce.has_value(), found);
    if (found) QCOMPARE(sauce->comments.size(), size_t(comments));
  }

  // What the progress hook hears, pass by pass, offsets from the file's first
  // byte: the counting pass after each 4 MiB slice; every other pass where it
  // starts, then at the first character 4 MiB or more after its last report.
  void ReportsProgressPassByPass_data() {
    // With kStep at 4 MiB and kSize at 9 MiB, the counting pass reports at 4, 8 and 9 MiB, the end
    // of the last slice.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("reports");
    constexpr qsizetype kStep = qsizetype{4} << 20;
    constexpr qsizetype kSize = qsizetype{9} << 20;
    const auto scan = [](qsizetype offset) { return QString("scan %1").arg(offset); };
    const auto decode = [](qsizetype offset) { return QString("decode %1").arg(offset); };

    // After counting, the decoding pass reports at 0, 4 and 8 MiB, where it starts and at each 4
    // MiB it passes.
    QTest::newRow("ASCII") << QByteArray(kSize, 'a')
                           << QStringList{scan(kStep), scan(2 * kStep), scan(kSize),
                                          decode(0),   decode(kStep),   decode(2 * kStep)};
    // The UTF-8 check stops at the first byte.
    QTest::newRow("CP437 art") << QByteArray(kSize, '\xB1')
                               << QStringList{scan(kStep),      scan(2 * kStep), scan(kSize),
                                              scan(0),          decode(0),       decode(kStep),
                                              decode(2 * kStep)};
    // Two-byte characters from offset 1: a step that falls inside one is
    // reported at the next character.
    QTest::newRow("UTF-8") << "a" + QByteArray("\xC3\xA9").repeated(kSize / 2)
                           << QStringList{scan(kStep), scan(2 * kStep),   scan(kSize + 1),
                                          scan(1),     scan(1 + kStep),   scan(1 + 2 * kStep),
                                          decode(0),   decode(kStep + 1), decode(2 * kStep + 1)};
    // The scan for ANSI codes and the decoding start after the byte order mark.
    QTest::newRow("UTF-16") << "\xFF\xFE" + QByteArray("a\0", 2).repeated(kSize / 2)
                            << QStringList{scan(2),   scan(2 + kStep),   scan(2 + 2 * kStep),
                                           decode(2), decode(2 + kStep), decode(2 + 2 * kStep)};
  }
  // The hook gets each offset with a flag for the decoding pass, and each call becomes one line so
  // the order can be compared.
  void ReportsProgressPassByPass() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, reports);
    QStringList heard;
    DecodeOptions options;
    options.progress = [&heard](size_t offset, bool decoding) {
      heard << QString("%1 %2").arg(decoding ? "decode" : "scan").arg(offset);
    };
    DecodeNfo(std::string_view(bytes.constData(), bytes.size()), options);
    QCOMPARE(heard, reports);
  }

  // A code page other than the built-in ones goes through the caller's
  // conversion; the end-of-file mark and SAUCE are found before it.
  void CodePageThroughConversion() {
    // codePage is a factory that returns the converter, and codePageName gives the reported
    // encoding name.
    DecodeOptions options;
    options.encoding = TextEncoding::CodePage;
    options.codePageName = "test";
    size_t seen = 0;
    options.codePage = [&seen] {
      return [&seen](const uint8_t*, size_t size, bool) {
        seen += size;
        return std::u16string(u"\u4E2D\r\nz");
      };
    };
    // The converter's output ignores its input: the test shows only which bytes reach it and that
    // lines are split after conversion.
    const QByteArray bytes = Bytes("abcd\x1Ajunk") + SauceBytes("T", "A", "G");
    const NfoText text = DecodeNfo(std::string_view(bytes.constData(), bytes.size()), options);
    // Only "abcd" reaches the converter, because the 0x1A, the junk and the record are removed
    // first.
    QCOMPARE(seen, size_t{4});
    QCOMPARE(DecodedLines(text), (QStringList{"中", "z"}));
    QCOMPARE(text.encodingName, std::string("test"));
  }

  // A long text goes to the converter a slice at a time, so that only one
  // slice's characters are held: a two-byte character split between slices
  // comes out whole, and so does a surrogate pair the converter splits.
  void CodePageInSlices() {
    // A stand-in double-byte code page: a byte of 0x80 or above and the byte
    // after it make one character, U+4E00 + the second byte, except that
    // 0xFF and any byte make U+1F600, whose high surrogate comes out with
    // the 0xFF; ASCII is itself. A lead byte waits for the next call.
    struct Call {
      // The byte count and the last flag of one call to the converter.
      size_t size;
      bool last;
    };
    std::vector<Call> calls;
    DecodeOptions options;
    options.encoding = TextEncoding::CodePage;
    options.codePage = [&calls] {
      // Shared by the copies of one converter, so a lead byte left at the end of one call is still
      // known in the next; -1 means none is pending.
      auto lead = std::make_shared<int>(-1);
      return [&calls, lead](const uint8_t* data, size_t size, bool last) {
        calls.push_back({size, last});
        std::u16string units;
        for (size_t i = 0; i < size; ++i) {
          // The byte after a 0xFF lead gives the low surrogate of U+1F600.
          if (*lead == 0xFF) {
            units += char16_t{0xDE00};
            *lead = -1;
          } else if (*lead >= 0) {
            // The byte after any other lead gives U+4E00 plus that byte: 0x81 0x41 gives U+4E41.
            units += static_cast<char16_t>(0x4E00 + data[i]);
            *lead = -1;
          } else if (data[i] >= 0x80) {
            *lead = data[i];
            // A 0xFF lead gives the high surrogate at once, so a pair split between slices comes
            // out in two calls.
            if (data[i] == 0xFF) units += char16_t{0xD83D};
          } else {
            units += static_cast<char16_t>(data[i]);
          }
        }
        // On the last call, a lead with no byte after it becomes U+FFFD.
        if (last && *lead >= 0) units += u'\uFFFD';
        return units;
      };
    };
    // Each split string is placed so that its first byte is the last byte of the first slice.
    for (const char* split : {"\x81\x41", "\xFF\xFF"}) {
      calls.clear();
      // kCodePageSlice - 1 bytes of 'a' put the split's first byte at the end of the first slice.
      std::string bytes(kCodePageSlice - 1, 'a');
      bytes += split;
      bytes += "b\r\n";
      bytes.append(kCodePageSlice, 'c');
      // 0x90 is a lead byte with nothing after it, so the last call ends with U+FFFD.
      bytes += "\x90";  // cut short at the end
      std::vector<size_t> offsets;
      options.progress = [&offsets](size_t offset, bool decoding) {
        if (decoding) offsets.push_back(offset);
      };
      const NfoText text = DecodeNfo(bytes, options);
      QCOMPARE(text.LineCount(), size_t{2});
      const QString first = DecodedLines(text)[0];
      // The first line is kCodePageSlice - 1 a's, the split character and b: kCodePageSlice + 1
      // units, or + 2 when the character is a surrogate pair.
      QCOMPARE(first.size(), qsizetype(kCodePageSlice) + (split[0] == '\xFF' ? 2 : 1));
      QVERIFY(first.endsWith(split[0] == '\xFF' ? QString("a\U0001F600b") : QString("a\u4E41b")));
      // The second line is the c's, then the U+FFFD of the cut-off 0x90.
      QCOMPARE(DecodedLines(text)[1], QString(kCodePageSlice, 'c') + QChar(0xFFFD));
      // The input is 2 * kCodePageSlice + 5 bytes, which needs three slices.
      QCOMPARE(calls.size(), size_t{3});
      for (size_t i = 0; i < calls.size(); ++i) {
        QVERIFY(calls[i].size <= kCodePageSlice);
        // Only the final call carries the last flag.
        QCOMPARE(calls[i].last, i + 1 == calls.size());
      }
      QVERIFY(!offsets.empty());
      // Decoding progress never goes back, though the slices are cut apart from the characters.
      QVERIFY(std::is_sorted(offsets.begin(), offsets.end()));
    }
  }
};

// Runs the tests without making an application object; none of them needs one.
QTEST_APPLESS_MAIN(NfoDecodingTest)
#include "nfo_decoding_test.moc"
