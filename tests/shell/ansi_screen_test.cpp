// ANSI art: escape codes are followed, never shown, place the text where the
// scene's renderers place it, and cannot make the screen grow without bound.
#include "ansi_screen.h"

#include <QTest>

#include "decoded_lines.h"
#include "link_detection.h"
#include "nfo_decoder.h"

namespace {

NfoText Decode(const QByteArray& bytes) {
  return DecodeNfo(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QString Spaces(int count) { return QString(count, ' '); }

// ANSI art with a SAUCE record that asks for iCE colours.
QByteArray WithIceColours(const QByteArray& art) {
  QByteArray record = SauceBytes("T", "A", "G", 0, 1, 1, 80);
  record[105] = 1;
  return art + "\x1A" + record;
}

constexpr uint32_t kDefault = kDefaultColour;
uint32_t Rgb(uint32_t rgb) { return RgbColour(rgb); }

// A release NFO as groups write them, every line padded to 80 columns (a
// frame, and text inside it), each ending in CR LF; with `colours`, each line
// starts with a colour code, as an NFO turned into ANSI carries them.
QByteArray PaddedNfo(bool colours) {
  QByteArray nfo;
  const QByteArray frame = "\xC9" + QByteArray(78, '\xCD') + "\xBB";
  const QByteArray bottom = "\xC8" + QByteArray(78, '\xCD') + "\xBC";
  QList<QByteArray> lines{frame};
  for (const char* text : {"  Release ....: Some.Tool.v1.0", "  Date .......: 2026-12-14",
                           "  Size .......: 3 x 1.44", "", "  Greetings to all friends"}) {
    lines << "\xBA" + QByteArray(text).leftJustified(78, ' ') + "\xBA";
  }
  lines << bottom;
  for (int i = 0; i < lines.size(); ++i) {
    if (colours) nfo += i % 2 == 0 ? "\x1B[1;36m" : "\x1B[0;37m";
    nfo += lines[i] + "\r\n";
  }
  return nfo;
}

}  // namespace

class AnsiScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void Draws_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QString x80(80, 'x');
    const QByteArray x(80, 'x');
    QTest::newRow("private mode dropped") << Bytes("\x1B[?7hab") << QStringList{"ab"};
    QTest::newRow("erase display homes") << Bytes("old\r\nold\x1B[2Jab") << QStringList{"ab"};
    QTest::newRow("erase below is ignored")
        << Bytes("ab\r\ncd\x1B[A\x1B[Jx") << QStringList{"abx", "cd"};
    QTest::newRow("back overwrites") << Bytes("abc\x1B[2DX") << QStringList{"aXc"};
    QTest::newRow("back, huge number") << Bytes("abc\x1B[99999999DX") << QStringList{"Xbc"};
    QTest::newRow("up") << Bytes("a\r\nb\x1B[AX") << QStringList{"aX", "b"};
    QTest::newRow("up past the top") << Bytes("a\r\nb\x1B[999AX") << QStringList{"aX", "b"};
    QTest::newRow("down") << Bytes("a\x1B[2Bb") << QStringList{"a", "", " b"};
    QTest::newRow("position") << Bytes("\x1B[2;3Hx") << QStringList{"", "  x"};
    QTest::newRow("position f") << Bytes("\x1B[2;3fx") << QStringList{"", "  x"};
    QTest::newRow("position, no numbers") << Bytes("ab\x1B[Hx") << QStringList{"xb"};
    QTest::newRow("position, 0 is 1") << Bytes("ab\r\n\x1B[0;0Hx") << QStringList{"xb"};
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
    QTest::newRow("':' outside colours drops the code")
        << Bytes("a\x1B[1:2Cb") << QStringList{"ab"};
    QTest::newRow("sequence cut by a line end") << Bytes("a\x1B[12\r\nb") << QStringList{"a", "b"};
    QTest::newRow("sequence cut by a glyph") << Bytes(
                                                    "a\x1B[1\xDB"
                                                    "b")
                                             << QStringList{"a█b"};
    QTest::newRow("sequence cut by the file's end") << Bytes("ab\x1B[12") << QStringList{"ab"};
    QTest::newRow("many parameters")
        << Bytes("\x1B[1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9;0;1;2;3;4mab")
        << QStringList{"ab"};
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

    // Forward moves: up to the last column they stay on the row; one that
    // reaches or passes the edge lands at the start of the next row.
    QTest::newRow("forward") << Bytes("a\x1B[3Cb") << QStringList{"a   b"};
    QTest::newRow("forward, no number") << Bytes("a\x1B[Cb") << QStringList{"a b"};
    QTest::newRow("forward 0 is 1") << Bytes("a\x1B[0Cb") << QStringList{"a b"};
    QTest::newRow("forward to the last column")
        << Bytes("a\x1B[78Cb") << QStringList{"a" + Spaces(78) + "b"};
    QTest::newRow("forward to the edge") << Bytes("a\x1B[79Cb") << QStringList{"a", "b"};
    QTest::newRow("forward past the edge")
        << Bytes("\x1B[70Ca\x1B[15Cb") << QStringList{Spaces(70) + "a", "b"};
    QTest::newRow("forward, huge number")
        << Bytes("a\x1B[99999999999999999999Cb") << QStringList{"a", "b"};
    QTest::newRow("forward past the edge of a SAUCE width")
        << Bytes("\x1B[38Cab\x1B[5Cc\x1A") + SauceBytes("T", "A", "G", 0, 1, 1, 40)
        << QStringList{Spaces(38) + "ab", "     c"};

    // Writing the last column moves to the next row at once.
    QTest::newRow("wraps at 80") << Bytes("\x1B[0m") + QByteArray(85, 'x')
                                 << QStringList{x80, "xxxxx"};
    QTest::newRow("80 columns then CR LF")
        << Bytes("\x1B[0m") + x + "\r\nnext" << QStringList{x80, "", "next"};
    QTest::newRow("80 columns then LF")
        << Bytes("\x1B[0m") + x + "\nnext" << QStringList{x80, "", "next"};
    QTest::newRow("80 columns, colours, then CR LF")
        << Bytes("\x1B[0m") + x + "\x1B[0m\r\nnext" << QStringList{x80, "", "next"};
    QTest::newRow("80 columns at the end add no row") << Bytes("\x1B[0m") + x << QStringList{x80};
    QTest::newRow("forward after a wrap")
        << Bytes("\x1B[0m") + x + "\x1B[3Cy" << QStringList{x80, "   y"};
    QTest::newRow("back after a wrap stays on the new row")
        << Bytes("\x1B[0m") + x + "\x1B[Dy" << QStringList{x80, "y"};
    QTest::newRow("a move after the last column, then CR LF")
        << Bytes("\x1B[0m") + x + "\x1B[A\r\nnext" << QStringList{x80, "next"};
    QTest::newRow("SAUCE width") << Bytes("\x1B[0m") + QByteArray(45, 'x') + "\x1A" +
                                        SauceBytes("T", "A", "G", 0, 1, 1, 40)
                                 << QStringList{x80.left(40), "xxxxx"};
    // Art for today's terminals holds the wrap back: a line end right after
    // the last column ends that row only.
    QTest::newRow("terminal art: 80 columns then CR LF")
        << Bytes("\x1B[38;5;1m") + x + "\x1B[0m\r\nnext" << QStringList{x80, "next"};
    QTest::newRow("terminal art: 80 columns then LF")
        << Bytes("\x1B[48;2;1;2;3m") + x + "\nnext" << QStringList{x80, "next"};
    QTest::newRow("terminal art: an OSC sequence tells")
        << Bytes("\x1B]0;title\x07\x1B[0m") + x + "\r\nnext" << QStringList{x80, "next"};
    QTest::newRow("terminal art: still wraps by itself")
        << Bytes("\x1B[38;5;1m") + x + "yz" << QStringList{x80, "yz"};

    // Text written for screens that hold the wrap back: when most line ends
    // come right after the last column and full rows do not go on without
    // one, those line ends only end their rows.
    const QByteArray line3 = "\x1B[0;31m" + x + "\r\n";
    QTest::newRow("held: three full-width lines, CR LF")
        << line3 + line3 + line3 + "next" << QStringList{x80, x80, x80, "next"};
    QTest::newRow("held: full-width lines, LF, some shorter")
        << Bytes("\x1B[32m") + x + "\n" + x + "\nshort\n" + x + "\n" + x + "\nend"
        << QStringList{x80, x80, "short", x80, x80, "end"};
    // Classic art keeps the DOS screen's rows: one or two full-width lines
    // among shorter ones, full rows that wrap by themselves, or a SAUCE
    // record that names a DOS font or its letter spacing.
    QTest::newRow("classic: two full-width lines among short ones")
        << Bytes("\x1B[0m") + x + "\r\na\r\nb\r\nc\r\n" + x + "\r\nd"
        << QStringList{x80, "", "a", "b", "c", x80, "", "d"};
    QTest::newRow("classic: full rows wrap by themselves")
        << Bytes("\x1B[0m") + x + x + x + x + x + x + x + x + x + "\r\n" + x + "\r\n" + x + "\r\n" +
               x + "\r\nz"
        << (QStringList{x80, x80, x80, x80, x80, x80, x80, x80, x80, "", x80, "", x80, "", x80, "",
                        "z"});
    QTest::newRow("classic: SAUCE names an IBM font")
        << line3 + line3 + line3 + "next\x1A" +
               SauceBytes("T", "A", "G", 0, 1, 1, 80).replace(106, 7, "IBM VGA")
        << QStringList{x80, "", x80, "", x80, "", "next"};

    // Tabs go to the next multiple of 8; at the edge to the next row.
    QTest::newRow("tab") << Bytes("\x1B[0ma\tb") << QStringList{"a       b"};
    QTest::newRow("tab at the edge") << Bytes("\x1B[74Ca\tb") << QStringList{Spaces(74) + "a", "b"};

    // OSC sequences are read, not drawn.
    QTest::newRow("OSC ended by BEL") << Bytes("a\x1B]0;a title\x07z") << QStringList{"az"};
    QTest::newRow("OSC ended by ESC \\") << Bytes("a\x1B]2;a title\x1B\\z") << QStringList{"az"};
    QTest::newRow("OSC 8 link") << Bytes("\x1B]8;;http://a.example\x1B\\link\x1B]8;;\x1B\\ z")
                                << QStringList{"link z"};
    QTest::newRow("OSC cut short by a line end")
        << Bytes("a\x1B]8;;http://a.example\r\nb") << QStringList{"a", "b"};
    QTest::newRow("OSC cut short by another sequence")
        << Bytes("a\x1B]0;t\x1B[2Cb") << QStringList{"a  b"};
    QTest::newRow("OSC cut short by the file's end") << Bytes("ab\x1B]0;t") << QStringList{"ab"};
    QTest::newRow("OSC far too long")
        << Bytes("a\x1B]0;") + QByteArray(10000, 't') + "\x07z" << QStringList{"az"};
    QTest::newRow("ESC ] alone makes ANSI art") << Bytes(
                                                       "a\x1B]0;t\x07"
                                                       "b")
                                                << QStringList{"ab"};
  }
  void Draws() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const NfoText text = Decode(bytes);
    QVERIFY(text.ansi);
    QCOMPARE(DecodedLines(text), lines);
    QCOMPARE(text.lineStarts.back(), text.CellCount());
  }

  // An NFO given colour codes, its lines 80 columns wide and ending in CR LF,
  // draws the rows of its plain form.
  void PaddedNfoKeepsItsRows() {
    const NfoText plain = Decode(PaddedNfo(false));
    const NfoText coloured = Decode(PaddedNfo(true));
    QVERIFY(!plain.ansi);
    QVERIFY(coloured.ansi);
    QCOMPARE(DecodedLines(coloured), DecodedLines(plain));
    QCOMPARE(coloured.lineStarts, plain.lineStarts);
  }

  // The colours of the first cell: kDefault is the screen's own (light grey
  // on black), 0-15 a text-mode colour, Rgb() a 24-bit one.
  void Colours_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint32_t>("foreground");
    QTest::addColumn<uint32_t>("background");
    QTest::newRow("the screen's colours") << Bytes("A") << kDefault << kDefault;
    QTest::newRow("grey on black is the screen's") << Bytes("\x1B[37;40mA") << kDefault << kDefault;
    QTest::newRow("red") << Bytes("\x1B[31mA") << 1u << kDefault;
    QTest::newRow("bold is bright white") << Bytes("\x1B[1mA") << 15u << kDefault;
    QTest::newRow("bold red") << Bytes("\x1B[1;31mA") << 9u << kDefault;
    QTest::newRow("bold black is dark grey") << Bytes("\x1B[1;30mA") << 8u << kDefault;
    QTest::newRow("bold before colour stays") << Bytes("\x1B[1m\x1B[34mA") << 12u << kDefault;
    QTest::newRow("bold off") << Bytes("\x1B[1;31;22mA") << 1u << kDefault;
    QTest::newRow("bright red") << Bytes("\x1B[91mA") << 9u << kDefault;
    QTest::newRow("bright background") << Bytes("\x1B[104mA") << kDefault << 12u;
    QTest::newRow("default foreground") << Bytes("\x1B[31;39mA") << kDefault << kDefault;
    QTest::newRow("default background") << Bytes("\x1B[41;49mA") << kDefault << kDefault;
    QTest::newRow("empty m resets") << Bytes("\x1B[1;31;41m\x1B[mA") << kDefault << kDefault;
    QTest::newRow("inverse") << Bytes("\x1B[31;44;7mA") << 4u << 1u;
    QTest::newRow("inverse of the screen's") << Bytes("\x1B[7mA") << 0u << 7u;
    QTest::newRow("inverse off") << Bytes("\x1B[31;7;27mA") << 1u << kDefault;
    QTest::newRow("unknown codes ignored") << Bytes("\x1B[32;4;3;53;8mA") << 2u << kDefault;

    // Blink: the bright background with iCE colours, else nothing.
    QTest::newRow("blink without iCE") << Bytes("\x1B[5;44mA") << kDefault << 4u;
    QTest::newRow("blink with iCE") << WithIceColours(Bytes("\x1B[5;44mA")) << kDefault << 12u;
    QTest::newRow("fast blink with iCE") << WithIceColours(Bytes("\x1B[6;41mA")) << kDefault << 9u;
    QTest::newRow("blink on black with iCE") << WithIceColours(Bytes("\x1B[5mA")) << kDefault << 8u;
    QTest::newRow("blink off with iCE")
        << WithIceColours(Bytes("\x1B[5;44;25mA")) << kDefault << 4u;
    QTest::newRow("bold and blink with iCE")
        << WithIceColours(Bytes("\x1B[1;5;33;42mA")) << 11u << 10u;

    // The 256-colour table and 24-bit colours.
    QTest::newRow("256: a text-mode colour") << Bytes("\x1B[38;5;9mA") << 9u << kDefault;
    QTest::newRow("256: cube red") << Bytes("\x1B[38;5;196mA") << Rgb(0xFF0000) << kDefault;
    QTest::newRow("256: cube black") << Bytes("\x1B[48;5;16mA") << kDefault << Rgb(0x000000);
    QTest::newRow("256: cube mix") << Bytes("\x1B[38;5;110mA") << Rgb(0x87AFD7) << kDefault;
    QTest::newRow("256: first grey") << Bytes("\x1B[48;5;232mA") << kDefault << Rgb(0x080808);
    QTest::newRow("256: last grey") << Bytes("\x1B[38;5;255mA") << Rgb(0xEEEEEE) << kDefault;
    QTest::newRow("256: beyond the table") << Bytes("\x1B[31;38;5;256mA") << 1u << kDefault;
    QTest::newRow("256: cut short") << Bytes("\x1B[31;38;5mA") << 1u << kDefault;
    QTest::newRow("256: colon form") << Bytes("\x1B[38:5:196mA") << Rgb(0xFF0000) << kDefault;
    QTest::newRow("24-bit foreground") << Bytes("\x1B[38;2;1;2;3mA") << Rgb(0x010203) << kDefault;
    QTest::newRow("24-bit background")
        << Bytes("\x1B[48;2;255;128;0mA") << kDefault << Rgb(0xFF8000);
    QTest::newRow("24-bit, then more codes")
        << Bytes("\x1B[38;2;1;2;3;44mA") << Rgb(0x010203) << 4u;
    QTest::newRow("24-bit out of range") << Bytes("\x1B[31;38;2;300;0;0mA") << 1u << kDefault;
    QTest::newRow("24-bit cut short") << Bytes("\x1B[31;38;2;1;2mA") << 1u << kDefault;
    QTest::newRow("24-bit colon form")
        << Bytes("\x1B[38:2:10:20:30mA") << Rgb(0x0A141E) << kDefault;
    QTest::newRow("24-bit colon form with a colour space")
        << Bytes("\x1B[48:2::10:20:30;31mA") << 1u << Rgb(0x0A141E);
    QTest::newRow("bold leaves 24-bit as it is")
        << Bytes("\x1B[1;38;2;1;2;3mA") << Rgb(0x010203) << kDefault;
    QTest::newRow("reset after 24-bit")
        << Bytes("\x1B[38;2;1;2;3m\x1B[0mA") << kDefault << kDefault;
    QTest::newRow("PabloDraw 24-bit foreground")
        << Bytes("\x1B[1;10;20;30tA") << Rgb(0x0A141E) << kDefault;
    QTest::newRow("PabloDraw 24-bit background")
        << Bytes("\x1B[0;10;20;30tA") << kDefault << Rgb(0x0A141E);
  }
  void Colours() {
    QFETCH(QByteArray, bytes);
    QFETCH(uint32_t, foreground);
    QFETCH(uint32_t, background);
    const NfoText text = Decode(bytes);
    QCOMPARE(DecodedLines(text), QStringList{"A"});
    QCOMPARE(Foreground(text.ColoursAt(0)), foreground);
    QCOMPARE(Background(text.ColoursAt(0)), background);
  }

  // Colours are kept only when some cell is not in the screen's own ones,
  // two bytes a cell while they are text-mode colours; a 24-bit colour
  // widens them, and the cells before it keep theirs. A text is wide only
  // when some character is beyond code page 437.
  void StorageStaysSmall() {
    const NfoText plain = Decode(Bytes("\x1B[0m\x1B[31m\x1B[0m\xDB\xDB\xB2\x1B[37;40mx"));
    QVERIFY(plain.colours.empty());
    QVERIFY(plain.fullColours.empty());
    QVERIFY(!plain.IsWide());
    const NfoText coloured = Decode(Bytes("ab\x1B[31mc"));
    QCOMPARE(coloured.colours.size(), size_t{3});
    QVERIFY(coloured.fullColours.empty());
    QCOMPARE(coloured.ColoursAt(0), kDefaultColours);
    const NfoText full = Decode(Bytes("a\x1B[1;31mb\x1B[38;5;100mc\x1B[0md"));
    QVERIFY(full.colours.empty());
    QCOMPARE(full.fullColours.size(), size_t{4});
    QCOMPARE(full.ColoursAt(0), kDefaultColours);
    QCOMPARE(full.ColoursAt(1), (CellColours{9, kDefaultColour}));
    QCOMPARE(Foreground(full.ColoursAt(2)), Colour256(100));
    QCOMPARE(full.ColoursAt(3), kDefaultColours);
  }

  // An erase with a coloured background paints it to the screen's edge.
  void ColouredErase() {
    const NfoText text = Decode(Bytes("ab\x1B[44m\x1B[K"));
    QCOMPARE(text.LineLength(0), size_t{80});
    QCOMPARE(Background(text.ColoursAt(79)), 4u);
    QCOMPARE(text.ColoursAt(1), kDefaultColours);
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

  // OSC 8 links: the cells written while one is open link to its address,
  // when link detection accepts it; each line holds its own part of a link
  // that wraps; a link in the text beside one is still found, one inside it
  // is not found twice.
  void Links_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("links");  // per line: "offset,length=target;..."
    QTest::newRow("a link") << Bytes(
                                   "ab \x1B]8;;https://a.example/x?y=1\x1B\\here\x1B]8;;\x1B\\ cd")
                            << QStringList{"3,4=https://a.example/x?y=1"};
    QTest::newRow("ended by BEL, with parameters")
        << Bytes("\x1B]8;id=7;http://a.example\x07go\x1B]8;;\x07!")
        << QStringList{"0,2=http://a.example"};
    QTest::newRow("mail") << Bytes("\x1B]8;;mailto:me@a.example\x07me\x1B]8;;\x07")
                          << QStringList{"0,2=mailto:me@a.example"};
    QTest::newRow("www") << Bytes("\x1B]8;;www.a.example\x07site\x1B]8;;\x07")
                         << QStringList{"0,4=http://www.a.example"};
    QTest::newRow("colours and moves inside")
        << Bytes("\x1B]8;;ftp://a.example\x07\x1B[1ma\x1B[2Cb\x1B[0m\x1B]8;;\x07")
        << QStringList{"0,1=ftp://a.example;3,1=ftp://a.example"};
    QTest::newRow("wraps onto the next line")
        << Bytes("\x1B[76C\x1B]8;;http://a.example\x07linked\x1B]8;;\x07")
        << QStringList{"76,4=http://a.example", "0,2=http://a.example"};
    QTest::newRow("one link after another")
        << Bytes(
               "\x1B]8;;http://a.example\x07"
               "a\x1B]8;;http://b.example\x07"
               "b")
        << QStringList{"0,1=http://a.example;1,1=http://b.example"};
    QTest::newRow("a text link beside one")
        << Bytes(
               "\x1B]8;;http://a.example\x07"
               "a\x1B]8;;\x07 www.b.example")
        << QStringList{"0,1=http://a.example;2,13=http://www.b.example"};
    QTest::newRow("a text link inside one")
        << Bytes("\x1B]8;;http://a.example\x07www.b.example\x1B]8;;\x07")
        << QStringList{"0,13=http://a.example"};
    QTest::newRow("erased with the display") << Bytes(
                                                    "\x1B]8;;http://a.example\x07"
                                                    "a\x1B]8;;\x07\x1B[2Jb")
                                             << QStringList{""};
    QTest::newRow("cut short: no link")
        << Bytes("\x1B]8;;http://a.example\r\nb") << QStringList{"", ""};
    QTest::newRow("refused: javascript")
        << Bytes("\x1B]8;;javascript:alert(1)\x07x\x1B]8;;\x07") << QStringList{""};
    QTest::newRow("refused: file") << Bytes("\x1B]8;;file:///etc/passwd\x07x") << QStringList{""};
    QTest::newRow("refused: a space")
        << Bytes("\x1B]8;;http://a.example/a b\x07x") << QStringList{""};
    QTest::newRow("refused: a control character")
        << Bytes("\x1B]8;;http://a.example/\x01\x07x") << QStringList{""};
    QTest::newRow("refused: beyond ASCII")
        << Bytes("\x1B]8;;http://\xE9.example\x07x") << QStringList{""};
    QTest::newRow("refused: not a whole address")
        << Bytes("\x1B]8;;http://a..example\x07x") << QStringList{""};
    QTest::newRow("refused: mailto with a web address")
        << Bytes("\x1B]8;;mailto:http://a.example\x07x") << QStringList{""};
    // As in the text: a scheme in capitals opens as the same scheme.
    QTest::newRow("the scheme in capitals")
        << Bytes("\x1B]8;;HTTP://a.example\x07x") << QStringList{"0,1=http://a.example"};
    QTest::newRow("refused: too long")
        << Bytes("\x1B]8;;http://a.example/") + QByteArray(5000, 'a') + "\x07x" << QStringList{""};
    QTest::newRow("one too long closes the one before") << Bytes(
                                                               "\x1B]8;;http://a.example\x07"
                                                               "a\x1B]8;;http://a.example/") +
                                                               QByteArray(5000, 'a') +
                                                               "\x07"
                                                               "b"
                                                        << QStringList{"0,1=http://a.example"};
    QTest::newRow("a refused one closes the one before") << Bytes(
                                                                "\x1B]8;;http://a.example\x07"
                                                                "a\x1B]8;;file:///x\x07"
                                                                "b")
                                                         << QStringList{"0,1=http://a.example"};
  }
  void Links() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, links);
    const NfoText text = Decode(bytes);
    QVERIFY(text.ansi);
    QStringList found;
    for (size_t line = 0; line < text.LineCount(); ++line) {
      QStringList parts;
      for (const LinkSpan& link : FindLinksInLine(text, line)) {
        parts << QString("%1,%2=%3")
                     .arg(link.offset)
                     .arg(link.length)
                     .arg(QString::fromStdString(link.target));
      }
      found << parts.join(';');
    }
    QCOMPARE(found, links);
  }
};

QTEST_APPLESS_MAIN(AnsiScreenTest)
#include "ansi_screen_test.moc"
