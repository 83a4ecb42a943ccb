// Decoding file bytes into lines of code page 437 cells.
#include <QTest>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cp437.h"
#include "nfo_decoder.h"

namespace {

// Builds each line as a byte string from LineCells and LineLength. The length-taking constructor
// keeps embedded NULs, and the cast reads the cells as raw bytes.
std::vector<std::string> Lines(const NfoText& text) {
  std::vector<std::string> lines;
  for (size_t line = 0; line < text.LineCount(); ++line) {
    lines.emplace_back(reinterpret_cast<const char*>(text.LineCells(line)), text.LineLength(line));
  }
  return lines;
}

// fromLatin1 maps each byte to the code point of the same value, so cells compare byte for byte
// with the expected rows. For example, cell 0xFF becomes U+00FF, not its code page 437 glyph.
QStringList ToQt(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << QString::fromLatin1(line.data(), line.size());
  return list;
}

}  // namespace

class NfoTextTest : public QObject {
  Q_OBJECT

 private slots:
  void Decodes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // QByteArray built from a bare char pointer stops at the first NUL, so rows holding NULs pass
    // their size explicitly.
    const auto bytes = [](const char* text, size_t size) { return QByteArray(text, size); };
    // Even an empty file decodes to one empty line.
    QTest::newRow("empty file") << QByteArray() << QStringList{""};
    QTest::newRow("no line end") << QByteArray("abc") << QStringList{"abc"};
    // A trailing line end opens a last, empty line, so "ab\r\ncd\r\n" gives three lines.
    QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n") << QStringList{"ab", "cd", ""};
    QTest::newRow("lone LF") << QByteArray("ab\ncd") << QStringList{"ab", "cd"};
    QTest::newRow("lone CR") << QByteArray("ab\rcd") << QStringList{"ab", "cd"};
    QTest::newRow("mixed ends") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
    // LF then CR is two ends, unlike CR LF, so an empty line lies between them.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // CR CR LF counts as a single line end, as the three-byte branch of the reference loop below
    // also treats it.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "b"};
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n") << QStringList{"", "", ""};
    QTest::newRow("NUL does not end the text")
        << bytes("a\0b\0\0c", 6) << ToQt({std::string("a\0b\0\0c", 6)});
    QTest::newRow("control bytes are cells")
        << bytes("\x01\x1b\x7f\x0c\xff", 5) << ToQt({"\x01\x1b\x7f\x0c\xff"});
    // Tab stops fall every 8 columns; a tab at column 0 fills 8 spaces.
    QTest::newRow("tab at start") << QByteArray("\tx") << QStringList{"        x"};
    // "abc" ends at column 3, so the tab adds 5 spaces to reach column 8.
    QTest::newRow("tab mid stop") << QByteArray("abc\tx") << QStringList{"abc     x"};
    // A tab already on a stop still moves a full 8 columns, to 16.
    QTest::newRow("tab on a stop") << QByteArray("12345678\tx") << QStringList{"12345678        x"};
    QTest::newRow("tab after tab") << QByteArray("a\t\tb") << QStringList{"a               b"};
    QTest::newRow("tab stops restart per line")
        << QByteArray("abcdef\nab\tx") << QStringList{"abcdef", "ab      x"};
    // From column 7 the tab adds just one space, and nothing follows it.
    QTest::newRow("tab at end") << QByteArray("abcdefg\t") << QStringList{"abcdefg "};
  }
  void Decodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const NfoText text = DecodeNfo(std::string_view(bytes.constData(), bytes.size()));
    QCOMPARE(ToQt(Lines(text)), lines);
    // lineStarts ends with the total cell count, which closes the last line.
    QCOMPARE(text.lineStarts.back(), text.cells.size());
  }

  void EmptyTextHasOneEmptyLine() {
    const NfoText empty;
    QCOMPARE(empty.LineCount(), size_t{1});
    QCOMPARE(empty.LineLength(0), size_t{0});
    // Decoding an empty input must give exactly the line starts of a default NfoText.
    QCOMPARE(DecodeNfo("").lineStarts, empty.lineStarts);
  }

  // Every byte value that is not a line end, a tab, the end-of-file mark or
  // ESC (which could start ANSI codes) comes through as one cell, in order,
  // whatever surrounds it.
  void KeepsEveryOtherByte() {
    // The fixed seed makes the 200000 bytes the same on every run, so a failure reproduces.
    std::mt19937 random(437);
    std::string bytes(200000, '\0');
    for (char& byte : bytes) {
      // Only 0x1A and 0x1B are redrawn; CR, LF, tab and NUL stay in, so the line-end and tab rules
      // are exercised at random.
      do {
        byte = static_cast<char>(random() & 0xFF);
      } while (byte == '\x1a' || byte == '\x1b');
    }
    const NfoText text = DecodeNfo(bytes);

    // A reference decoder that applies the line-end and tab rules of the rows above and keeps
    // every other byte as one cell.
    std::string expected;
    size_t lineEnds = 0;
    size_t column = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const char byte = bytes[i];
      if (byte == '\r' || byte == '\n') {
        // i + 1 never exceeds the size, so compare cannot throw; at the end it compares an empty
        // piece, which is unequal. CR LF consumes two bytes as one end.
        if (byte == '\r' && bytes.compare(i + 1, 1, "\n") == 0) {
          ++i;
        } else if (byte == '\r' && bytes.compare(i + 1, 2, "\r\n") == 0) {
          i += 2;
        }
        ++lineEnds;
        column = 0;
      } else if (byte == '\t') {
        // The do-while writes at least one space, so a tab on a stop still adds 8.
        do {
          expected += ' ';
          ++column;
        } while (column % 8 != 0);
      } else {
        expected += byte;
        ++column;
      }
    }
    // Lines are line ends plus one, since text after the last end, even none, forms a line.
    QCOMPARE(text.LineCount(), lineEnds + 1);
    // Line ends yield no cells, so all cells compare as one flat string.
    QCOMPARE(std::string(text.cells.begin(), text.cells.end()), expected);
  }

  void Cp437Glyphs_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    // NUL draws as a space, so it shows as an empty cell.
    QTest::newRow("NUL is an empty cell") << 0x00 << 0x0020;
    QTest::newRow("smiley") << 0x01 << 0x263A;
    // The end-of-file mark byte still has a glyph of its own in the table.
    QTest::newRow("arrow right") << 0x1A << 0x2192;
    QTest::newRow("ASCII") << 0x41 << 0x0041;
    QTest::newRow("house") << 0x7F << 0x2302;
    QTest::newRow("C with cedilla") << 0x80 << 0x00C7;
    QTest::newRow("light shade") << 0xB0 << 0x2591;
    QTest::newRow("medium shade") << 0xB1 << 0x2592;
    QTest::newRow("dark shade") << 0xB2 << 0x2593;
    QTest::newRow("single vertical") << 0xB3 << 0x2502;
    QTest::newRow("double vertical") << 0xBA << 0x2551;
    QTest::newRow("double down and right") << 0xC9 << 0x2554;
    QTest::newRow("double horizontal") << 0xCD << 0x2550;
    QTest::newRow("full block") << 0xDB << 0x2588;
    QTest::newRow("lower half") << 0xDC << 0x2584;
    QTest::newRow("upper half") << 0xDF << 0x2580;
    QTest::newRow("no-break space") << 0xFF << 0x00A0;
  }
  void Cp437Glyphs() {
    QFETCH(int, byte);
    QFETCH(int, unicode);
    // The table is indexed by byte value 0 to 255 and holds UTF-16 units.
    QCOMPARE(static_cast<int>(kCp437ToUnicode[byte]), unicode);
  }

  // Only NUL and space share a character: no byte's glyph is lost to another.
  void Cp437IsOneToOne() {
    // One slot per UTF-16 unit, with -1 for unseen. The loop starts at byte 1 because NUL
    // deliberately shares the space character.
    std::vector<int> seen(0x10000, -1);
    for (int byte = 1; byte < 256; ++byte) {
      const char16_t unicode = kCp437ToUnicode[byte];
      QVERIFY2(seen[unicode] < 0,
               qPrintable(QString("bytes %1 and %2").arg(seen[unicode]).arg(byte)));
      seen[unicode] = byte;
    }
  }

  void ConvertsCellsToUnicode() {
    const uint8_t cells[] = {0xC9, 0xCD, 0xBB, 'A', 0x00, 0xB0};
    // NUL among the cells comes out as a space, as in the glyph table.
    QCOMPARE(Cp437ToUnicode(cells, 6), std::u16string(u"╔═╗A ░"));
  }

  // The decoder works through big files in slices of 4 MiB, reporting after
  // each: what lies across a slice's edge (a CR LF, an ESC [, a UTF-8 or
  // UTF-16 character, the end-of-file mark) decodes as it does without the
  // reports, and the reported offsets only grow within a pass.
  void DecodesAcrossProgressSlices_data() {
    QTest::addColumn<QByteArray>("middle");  // put across the first slice's edge
    QTest::addColumn<int>("encoding");
    const auto row = [](const char* name, const QByteArray& middle, TextEncoding encoding) {
      QTest::newRow(name) << middle << static_cast<int>(encoding);
    };
    row("CR LF", "x\r\ny", TextEncoding::Cp437);
    row("CR CR LF", "\r\r\n", TextEncoding::Cp437);
    row("tab", "ab\tc", TextEncoding::Cp437);
    row("ESC [", "\x1B[31mred", TextEncoding::Cp437);
    row("end-of-file mark", "ab\x1A\r\ncd", TextEncoding::Cp437);
    row("UTF-8 character", "\xE2\x95\x91\r\n", TextEncoding::Auto);
    // Little-endian units: 0x51 0x25 is U+2551, then CR and LF each take two bytes.
    row("UTF-16 unit", QByteArray("\x51\x25\r\0\n\0", 6), TextEncoding::Utf16);
  }
  void DecodesAcrossProgressSlices() {
    QFETCH(QByteArray, middle);
    QFETCH(int, encoding);
    // 4 MiB, 4194304 bytes.
    constexpr size_t kSlice = size_t{4} << 20;
    for (size_t shift = 0; shift < static_cast<size_t>(middle.size()); ++shift) {
      // The middle starts at kSlice - 1 - shift, so the slice edge falls after middle[shift]. For
      // "x\r\ny" at shift 1, it falls between CR and LF.
      std::string bytes(kSlice - 1 - shift, 'a');
      bytes += middle.toStdString();
      // Trailing bytes keep the middle from being the end of the input.
      bytes.append(16, 'b');
      DecodeOptions options;
      options.encoding = static_cast<TextEncoding>(encoding);
      // Decoded without a hook, as the reference the reported run must equal.
      const NfoText plain = DecodeNfo(bytes, options);

      std::vector<std::pair<bool, size_t>> reports;
      options.progress = [&](size_t offset, bool decoding) {
        reports.emplace_back(decoding, offset);
      };
      const NfoText reported = DecodeNfo(bytes, options);
      QCOMPARE(reported.lineStarts, plain.lineStarts);
      QCOMPARE(reported.cells, plain.cells);
      QCOMPARE(reported.wideCells, plain.wideCells);
      QCOMPARE(reported.colours, plain.colours);
      QCOMPARE(reported.encodingName, plain.encodingName);
      QCOMPARE(reported.ansi, plain.ansi);

      QVERIFY(reports.size() >= 2);
      QVERIFY(!reports.front().first);  // the scans come first
      bool decoding = false;
      for (size_t i = 0; i < reports.size(); ++i) {
        QVERIFY(reports[i].second <= bytes.size());
        if (reports[i].first) {
          // Once decoding has started no scan follows, so reports[i - 1] is also a decoding report
          // and offsets must strictly rise.
          if (decoding) QVERIFY(reports[i].second > reports[i - 1].second);
          decoding = true;
        } else {
          QVERIFY(!decoding);  // no scan after the decoding started
        }
      }
      QVERIFY(decoding);
    }
  }

  // A hook that throws stops the decoding; the exception comes through.
  void ProgressHookStopsDecoding() {
    // 20 MiB spans five slices, so reports arrive more than once.
    const std::string bytes(size_t{20} << 20, 'a');
    DecodeOptions options;
    int calls = 0;
    struct Stop {};
    options.progress = [&](size_t, bool decoding) {
      ++calls;
      // Throws at the first decoding report. calls > 1 then shows that scan reports came before
      // it.
      if (decoding) throw Stop{};
    };
    bool stopped = false;
    try {
      DecodeNfo(bytes, options);
    } catch (const Stop&) {
      stopped = true;
    }
    QVERIFY(stopped);
    QVERIFY(calls > 1);
  }

  // Starts beyond 4 G cells keep their high bits through the block list.
  void LineStartsBeyondFourGiga() {
    constexpr size_t kGiga4 = size_t{1} << 32;
    // Values straddle 2^32 (4294967296), with a repeated entry and big jumps, so high bits and
    // equal neighbours are both checked.
    const std::vector<size_t> starts = {0,          5,          kGiga4 - 1,     kGiga4 + 3,
                                        kGiga4 + 3, 3 * kGiga4, 3 * kGiga4 + 9, 5 * kGiga4};
    LineStarts lines;
    for (const size_t start : starts) lines.push_back(start);
    QCOMPARE(lines.size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i) QCOMPARE(lines[i], starts[i]);
    QCOMPARE(lines.back(), 5 * kGiga4);
    QVERIFY(lines == LineStarts({0, 5, kGiga4 - 1, kGiga4 + 3, kGiga4 + 3, 3 * kGiga4,
                                 3 * kGiga4 + 9, 5 * kGiga4}));
    // Lists of different lengths compare unequal.
    QVERIFY(!(lines == LineStarts({0, 5})));
  }
};

// Runs without a QApplication; these tests draw nothing.
QTEST_APPLESS_MAIN(NfoTextTest)
#include "nfo_text_test.moc"
