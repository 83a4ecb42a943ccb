// ANSI art: escape codes are followed, never shown, and cannot make the
// screen grow without bound.
#include "ansi_screen.h"

#include <QTest>

#include "decoded_lines.h"
#include "nfo_decoder.h"

namespace {

NfoText Decode(const QByteArray& bytes) {
  return DecodeNfo(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QString Spaces(int count) { return QString(count, ' '); }

}  // namespace

class AnsiScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void Draws_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QString x80(80, 'x');
    QTest::newRow("private mode dropped") << Bytes("\x1B[?7hab") << QStringList{"ab"};
    QTest::newRow("erase display homes") << Bytes("old\r\nold\x1B[2Jab") << QStringList{"ab"};
    QTest::newRow("forward") << Bytes("a\x1B[3Cb") << QStringList{"a   b"};
    QTest::newRow("forward, no number") << Bytes("a\x1B[Cb") << QStringList{"a b"};
    QTest::newRow("forward 0 is 1") << Bytes("a\x1B[0Cb") << QStringList{"a b"};
    QTest::newRow("forward, huge number")
        << Bytes("a\x1B[99999999999999999999Cb") << QStringList{"a" + Spaces(78) + "b"};
    QTest::newRow("back overwrites") << Bytes("abc\x1B[2DX") << QStringList{"aXc"};
    QTest::newRow("back, huge number") << Bytes("abc\x1B[99999999DX") << QStringList{"Xbc"};
    QTest::newRow("up") << Bytes("a\r\nb\x1B[AX") << QStringList{"aX", "b"};
    QTest::newRow("up past the top") << Bytes("a\r\nb\x1B[999AX") << QStringList{"aX", "b"};
    QTest::newRow("down") << Bytes("a\x1B[2Bb") << QStringList{"a", "", " b"};
    QTest::newRow("position") << Bytes("\x1B[2;3Hx") << QStringList{"", "  x"};
    QTest::newRow("position f") << Bytes("\x1B[2;3fx") << QStringList{"", "  x"};
    QTest::newRow("position, no numbers") << Bytes("ab\x1B[Hx") << QStringList{"xb"};
    QTest::newRow("position, column only") << Bytes("\x1B[;5Hx") << QStringList{"    x"};
    QTest::newRow("position, huge column")
        << Bytes("\x1B[1;4000Hx") << QStringList{Spaces(79) + "x"};
    QTest::newRow("save and restore") << Bytes("ab\x1B[sXYZ\x1B[uQ") << QStringList{"abQYZ"};
    QTest::newRow("erase to line end") << Bytes("abcdef\x1B[3D\x1B[K") << QStringList{"abc"};
    QTest::newRow("erase to cursor") << Bytes("abcdef\x1B[3D\x1B[1K") << QStringList{"    ef"};
    QTest::newRow("erase line") << Bytes("abcdef\x1B[2Kx") << QStringList{Spaces(6) + "x"};
    QTest::newRow("lone ESC is a glyph") << Bytes(
                                                "a\x1B"
                                                "b\x1B[Cc")
                                         << QStringList{"a←b c"};
    QTest::newRow("ESC ESC [") << Bytes("a\x1B\x1B[Cb") << QStringList{"a← b"};
    QTest::newRow("ESC at the end") << Bytes("\x1B[1mab\x1B") << QStringList{"ab←"};
    QTest::newRow("ESC before a line end") << Bytes("\x1B[0ma\x1B\r\nb") << QStringList{"a←", "b"};
    QTest::newRow("unknown sequence dropped")
        << Bytes("a\x1B[5nb\x1B[=1;2zc") << QStringList{"abc"};
    QTest::newRow("sequence cut by a line end") << Bytes("a\x1B[12\r\nb") << QStringList{"a", "b"};
    QTest::newRow("sequence cut by a glyph") << Bytes(
                                                    "a\x1B[1\xDB"
                                                    "b")
                                             << QStringList{"a█b"};
    QTest::newRow("sequence cut by the file's end") << Bytes("ab\x1B[12") << QStringList{"ab"};
    QTest::newRow("many parameters")
        << Bytes("\x1B[1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9;0mab") << QStringList{"ab"};
    QTest::newRow("wraps at 80") << Bytes("\x1B[0m") + QByteArray(85, 'x')
                                 << QStringList{x80, "xxxxx"};
    QTest::newRow("80 columns then CR LF")
        << Bytes("\x1B[0m") + QByteArray(80, 'x') + "\r\nnext" << QStringList{x80, "next"};
    QTest::newRow("forward stops at the last column")
        << Bytes("\x1B[0m") + QByteArray(78, 'x') + "\x1B[5Cyz"
        << QStringList{x80.left(78) + " y", "z"};
    QTest::newRow("tab") << Bytes("\x1B[0ma\tb") << QStringList{"a       b"};
    QTest::newRow("CR CR LF") << Bytes("\x1B[0ma\r\r\nb") << QStringList{"a", "b"};
    QTest::newRow("ends at 0x1A") << Bytes("\x1B[0ma\x1A\x1B[2Jb") << QStringList{"a"};
    QTest::newRow("UTF-8 with codes")
        << Bytes("\x1B[0m\xE2\x96\x93\x1B[2C\xE6\x97\xA5") << QStringList{"▓  日"};
    QTest::newRow("writing over the right half of a wide character")
        << Bytes("\xE6\x97\xA5\x1B[Dx") << QStringList{" x"};
    QTest::newRow("writing over the left half of a wide character")
        << Bytes("\xE6\x97\xA5\x1B[2Dx") << QStringList{"x "};
    QTest::newRow("erasing half a wide character")
        << Bytes("a\xE6\x97\xA5\x1B[2D\x1B[1K") << QStringList{"   "};
    QTest::newRow("wide character at the last column wraps")
        << Bytes("\x1B[1;80H\xE6\x97\xA5") << QStringList{"", "日"};
    QTest::newRow("SAUCE width") << Bytes("\x1B[0m") + QByteArray(45, 'x') + "\x1A" +
                                        SauceBytes("T", "A", "G", 0, 1, 1, 40)
                                 << QStringList{x80.left(40), "xxxxx"};
  }
  void Draws() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const NfoText text = Decode(bytes);
    QVERIFY(text.ansi);
    QCOMPARE(DecodedLines(text), lines);
    QCOMPARE(text.lineStarts.back(), text.CellCount());
  }

  void Colours_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("foreground");
    QTest::addColumn<int>("background");
    const int none = kUserColour;
    QTest::newRow("red") << Bytes("\x1B[31mA") << 1 << none;
    QTest::newRow("bold red") << Bytes("\x1B[1;31mA") << 9 << none;
    QTest::newRow("bold before colour stays") << Bytes("\x1B[1m\x1B[34mA") << 12 << none;
    QTest::newRow("bold off") << Bytes("\x1B[1;31;22mA") << 1 << none;
    QTest::newRow("bright red") << Bytes("\x1B[91mA") << 9 << none;
    QTest::newRow("blink is bright background") << Bytes("\x1B[5;44mA") << none << 12;
    QTest::newRow("blink off") << Bytes("\x1B[5;44;25mA") << none << 4;
    QTest::newRow("bright background") << Bytes("\x1B[104mA") << none << 12;
    QTest::newRow("grey on black") << Bytes("\x1B[37;40mA") << 7 << 0;
    QTest::newRow("default foreground") << Bytes("\x1B[31;39mA") << none << none;
    QTest::newRow("default background") << Bytes("\x1B[41;49mA") << none << none;
    QTest::newRow("bold keeps the user's colour") << Bytes("\x1B[1mA") << none << none;
    QTest::newRow("empty m resets") << Bytes("\x1B[31;41m\x1B[mA") << none << none;
    QTest::newRow("unknown codes ignored") << Bytes("\x1B[32;4;7;38mA") << 2 << none;
  }
  void Colours() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, foreground);
    QFETCH(int, background);
    const NfoText text = Decode(bytes);
    QCOMPARE(DecodedLines(text), QStringList{"A"});
    QCOMPARE(int(Foreground(text.ColoursAt(0))), foreground);
    QCOMPARE(int(Background(text.ColoursAt(0))), background);
  }

  // Colours are kept only when some cell is not in the default ones; a wide
  // text only when some character is beyond code page 437.
  void StorageStaysSmall() {
    const NfoText plain = Decode(Bytes("\x1B[0m\x1B[31m\x1B[0m\xDB\xDB\xB2\x1B[1mx"));
    QVERIFY(plain.colours.empty());
    QVERIFY(!plain.IsWide());
    const NfoText coloured = Decode(Bytes("ab\x1B[31mc"));
    QCOMPARE(coloured.colours.size(), size_t{3});
    QCOMPARE(coloured.ColoursAt(0), kUserColours);
  }

  // An erase with a coloured background paints it to the screen's edge.
  void ColouredErase() {
    const NfoText text = Decode(Bytes("ab\x1B[44m\x1B[K"));
    QCOMPARE(text.LineLength(0), size_t{80});
    QCOMPARE(int(Background(text.ColoursAt(79))), 4);
    QCOMPARE(text.ColoursAt(1), kUserColours);
  }

  // Cursor moves far down end at the last row the screen allows: a short
  // file gets a short screen, a long one at most a bounded one.
  void RowsAreBounded() {
    const QByteArray moves = Bytes("\x1B[99999999Bx\x1B[99999999;1Hy");
    const NfoText text = Decode(moves);
    QCOMPARE(text.LineCount(), size_t(1000 + 16 * moves.size()));
    QCOMPARE(DecodedLines(text).last(), QString("y"));
    const NfoText padded = Decode(moves + QByteArray(5000000, 'z'));
    QCOMPARE(padded.LineCount(), kMaxAnsiCells / kAnsiColumns);
    QCOMPARE(AnsiRowLimit(kMaxAnsiColumns, 1u << 30), kMaxAnsiCells / kMaxAnsiColumns);
    QCOMPARE(AnsiRowLimit(1, 1u << 30), kMaxAnsiRows);
  }

  // Art with its runs of blanks written as cursor moves, resets and a clear
  // screen decodes to the lines of the plain file.
  void CursorMovesMatchThePlainForm() {
    const NfoText plain =
        Decode(Bytes("\xC9\xCD\xCD\xBB     x\r\n\xBA  \xBA\r\n\r\n\xC8\xCD\xCD\xBC\r\n"));
    const NfoText ansi =
        Decode(Bytes("\x1B[2J\x1B[?7h\x1B[0m\xC9\xCD\xCD\xBB\x1B[5Cx\r\n\xBA\x1B[2C\xBA"
                     "\x1B[0m\r\n\r\n\x1B[40m\x1B[0m\xC8\xCD\xCD\xBC\r\n"));
    QCOMPARE(DecodedLines(ansi), DecodedLines(plain));
    QVERIFY(ansi.colours.empty());
  }
};

QTEST_APPLESS_MAIN(AnsiScreenTest)
#include "ansi_screen_test.moc"
