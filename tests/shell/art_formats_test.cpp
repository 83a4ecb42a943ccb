// The table of art formats: how a file's format is sniffed, each binary
// format read into cells, sizes that do not fit refused and files cut short
// drawn as far as they go, and the drawing in a format's own palette and
// font. A fake format added through the table alone shows the seam.
#include "art_formats.h"

#include <QFile>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "art_fixtures.h"
#include "attribute_grid.h"
#include "cell_drawing.h"
#include "nfo_decoder.h"
#include "sauce_writer.h"
#include "wrapped_rows.h"

namespace {

// Only DecodeOptions::fileName is filled in, so the file name is the one thing each test can vary
// besides the bytes. The suffix-sniffing rows pass a name, and the rest leave it empty so that the
// bytes alone decide.
NfoText Decode(const std::string& bytes, const std::string& name = {}) {
  DecodeOptions options;
  options.fileName = name;
  return DecodeNfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), options);
}

// The 0x1A end-of-file byte goes before the record, as the SAUCE tests in the ANSI file also place
// it. In the rows below, dataType 5 with fileType 40 reads as BinaryText 80 columns wide, and
// flags 1 turns on iCE colours.
std::string SauceOf(uint8_t dataType, uint8_t fileType, uint8_t flags = 0) {
  SauceFields fields;
  fields.dataType = dataType;
  fields.fileType = fileType;
  fields.flags = flags;
  return "\x1A" + SauceBytes(fields);
}

// The cells of `text` as the characters and attributes they came from (the
// screen's own colours as the light grey on black they are drawn in).
std::vector<ArtCell> CellsOf(const NfoText& text) {
  // Walks every cell in decoded order and rebuilds the character and attribute byte that a binary
  // format would have stored for it.
  std::vector<ArtCell> cells;
  for (size_t i = 0; i < text.CellCount(); ++i) {
    CellColours colours = text.ColoursAt(i);
    // The decoder keeps the screen's own colours as kDefaultColour rather than 7 on 0, because
    // grey on black decodes to kDefault in the colour tests. Mapping them back lets the cells
    // compare equal to the fixture's plain attributes.
    if (colours.foreground == kDefaultColour) colours.foreground = 7;
    if (colours.background == kDefaultColour) colours.background = 0;
    // ScreenColour is its own inverse: it swaps bits 0 and 2.
    const uint8_t ink =
        static_cast<uint8_t>(ScreenColour(static_cast<uint8_t>(colours.foreground)));
    const uint8_t paper =
        static_cast<uint8_t>(ScreenColour(static_cast<uint8_t>(colours.background)));
    // Paper goes in the high nibble and ink in the low one. For example, CellColours{11, 4}
    // becomes ink 14 and paper 1, which gives attribute 0x1E. A paper of 8 or more sets bit 7,
    // which is why the BinaryText check masks it when iCE is off.
    cells.push_back({static_cast<uint8_t>(text.CellAt(i)), static_cast<uint8_t>(paper << 4 | ink)});
  }
  return cells;
}

// Stops at the first difference and reports it through qWarning, so a failing QVERIFY still shows
// which cell broke.
bool SameCells(const std::vector<ArtCell>& a, const std::vector<ArtCell>& b) {
  if (a.size() != b.size()) {
    qWarning("%zu cells against %zu", a.size(), b.size());
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].character != b[i].character || a[i].attribute != b[i].attribute) {
      // Prints the character and attribute of `a`, then those of `b`, in hex.
      qWarning("cell %zu: %02X on %02X against %02X on %02X", i, a[i].character, a[i].attribute,
               b[i].character, b[i].attribute);
      return false;
    }
  }
  return true;
}

// The pixels of the whole of `text` drawn at 1x in the VGA font.
std::vector<Rgb> Draw(const NfoText& text, int columns, int rows) {
  // Each cell is drawn at scale 1, so it is 8 by 16 pixels in the VGA font, and the buffer holds
  // exactly columns*8 by rows*16 pixels.
  CellDrawing drawing(1, CellFont::kVga);
  std::vector<Rgb> pixels(static_cast<size_t>(columns) * 8 * rows * 16);
  // The buffer has no padding between rows, so pixel (x, y) sits at y * columns * 8 + x.
  // DrawsOwnPaletteAndFont indexes on that basis.
  const PixelRows image{pixels.data(), columns * 8, rows * 16, columns * 8};
  WrappedRows wrapped;
  // The rows are wrapped at the picture's own width, so each line of the art lands on one pixel
  // row band.
  wrapped.Build(text, static_cast<size_t>(columns));
  // The callback returns a reference, so the empty list has to outlive each call. A function-local
  // static gives every line the same empty list of links.
  static const std::vector<LinkSpan> none;
  drawing.DrawRows(image, text, wrapped, 0, 0, 0xFF000000, 0xFFFFFFFF,
                   [](size_t) -> const std::vector<LinkSpan>& { return none; });
  return pixels;
}

// The fake format: "FAKE", a width byte, then one byte a cell, drawn white
// on its own blue.
void DecodeFake(const uint8_t* data, size_t size, const DecodeOptions&, NfoText& text) {
  // A decoder in the table's shape: it names the format, lays out cells and sets a palette, and
  // the drawing picks all three up.
  text.artFormat = "Fake";
  AttributeGrid grid(data[4], false);
  // Byte 4 sets the grid width and every byte after it becomes one cell with attribute 0x1F. That
  // attribute is blue paper (attribute colour 1) with white ink (15).
  for (size_t i = 5; i < size; ++i) grid.Put(data[i], 0x1F);
  ArtPalette palette{};
  // Attribute colour 1 (blue) is ANSI index 4, so the blue paper of every cell draws as 0x1234AB.
  // FakeFormatThroughTheTable checks this on the first pixel.
  palette[4] = 0x1234AB;
  text.palette = palette;
  // Hands the grid's cells to `text`, which then carries the art's lines.
  grid.MoveInto(text);
}

}  // namespace

// Each test drives DecodeNfo, the sniffer or the drawing with byte fixtures built in memory, and
// compares the cells that come back with the cells the fixtures were made from.
class ArtFormatsTest : public QObject {
  Q_OBJECT

 private slots:
  // Magic bytes first, then the SAUCE data and file type, then the suffix.
  void SniffsInOrder_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    // fromStdString copies the string's whole length, so zero bytes inside the fixtures survive.
    const auto bytes = [](const std::string& text) { return QByteArray::fromStdString(text); };
    // The BinaryText bytes are bare character and attribute pairs with no header or magic. Only a
    // SAUCE record or a suffix can name them, which makes them the neutral payload for most rows.
    const std::string xbin = XBinBytes({4, 1}, ArtPattern(4, 1, false));
    const std::string pairs = BinaryTextBytes(ArtPattern(4, 1, false));
    QTest::newRow("XBin magic, any name") << bytes(xbin) << "art.bin"
                                          << "XBin";
    // A BinaryText SAUCE record is appended to a file that starts with XBin's magic, and the magic
    // still wins.
    QTest::newRow("XBin magic beats SAUCE") << bytes(xbin + SauceOf(5, 2)) << "a"
                                            << "XBin";
    // The .xb suffix would say XBin, but the SAUCE record is asked first.
    QTest::newRow("BinaryText SAUCE beats suffix") << bytes(pairs + SauceOf(5, 2)) << "a.xb"
                                                   << "BinaryText";
    QTest::newRow("XBin SAUCE") << bytes(pairs + SauceOf(6, 0)) << "a.nfo"
                                << "XBin";
    // With dataType 1, the rows show fileType 0 as Text, 1 as ANSI, 4 as PCBoard, 5 as Avatar and
    // 8 as TundraDraw, whatever the suffix says.
    QTest::newRow("ASCII SAUCE beats .bin") << bytes(pairs + SauceOf(1, 0)) << "a.bin"
                                            << "Text";
    QTest::newRow("ANSI SAUCE") << bytes(pairs + SauceOf(1, 1)) << "a.bin"
                                << "ANSI";
    QTest::newRow("iCE Draw magic") << bytes(IceDrawBytes(4, 1, ArtPattern(4, 1, false))) << "a.xb"
                                    << "iCE Draw";
    QTest::newRow("TundraDraw magic") << bytes(TundraDrawBytes(ArtPattern(4, 1, false))) << "a"
                                      << "TundraDraw";
    QTest::newRow("TundraDraw SAUCE") << bytes(pairs + SauceOf(1, 8)) << "a"
                                      << "TundraDraw";
    QTest::newRow("PCBoard SAUCE") << bytes(pairs + SauceOf(1, 4)) << "a.ans"
                                   << "PCBoard";
    QTest::newRow("Avatar SAUCE") << bytes(pairs + SauceOf(1, 5)) << "a"
                                  << "Avatar";
    QTest::newRow(".adf suffix") << bytes(pairs) << "a.adf"
                                 << "ArtWorx";
    // A suffix in capitals is matched the same as one in lower case.
    QTest::newRow(".pcb suffix") << bytes(pairs) << "a.PCB"
                                 << "PCBoard";
    QTest::newRow(".avt suffix") << bytes(pairs) << "a.avt"
                                 << "Avatar";
    QTest::newRow(".idf suffix") << bytes(pairs) << "a.idf"
                                 << "iCE Draw";
    QTest::newRow(".tnd suffix") << bytes(pairs) << "a.tnd"
                                 << "TundraDraw";
    QTest::newRow(".asc suffix") << bytes(pairs) << "a.asc"
                                 << "Text";
    // Only the last path component's suffix counts, so the dot in the folder name "dir.x" is
    // ignored and "ART.BIN" picks BinaryText.
    QTest::newRow(".bin suffix") << bytes(pairs) << "dir.x/ART.BIN"
                                 << "BinaryText";
    QTest::newRow(".xb suffix") << bytes(pairs) << "a.xb"
                                << "XBin";
    QTest::newRow(".ans suffix") << bytes(pairs) << "a.ans"
                                 << "ANSI";
    // A name without a dot has no suffix, even when the whole name spells one.
    QTest::newRow("no suffix") << bytes(pairs) << "bin"
                               << "Text";
    // The ".bin" belongs to a folder here, so the file itself has no suffix and falls back to
    // Text.
    QTest::newRow("suffix of a folder") << bytes(pairs) << "a.bin/file"
                                        << "Text";
    QTest::newRow("unknown suffix") << bytes(pairs) << "a.exe"
                                    << "Text";
  }
  void SniffsInOrder() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, format);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const std::optional<SauceRecord> sauce = FindSauce(data, bytes.size());
    // The sniffer is handed the bytes before the SAUCE record, as the decoder would, so the
    // record's own bytes cannot look like magic.
    const size_t length = sauce ? sauce->start : bytes.size();
    QCOMPARE(QString::fromStdString(std::string(
                 SniffArtFormat(ArtFormats(), data, length, sauce, name.toStdString()).name)),
             format);
  }

  // Plain text and ANSI stay one decoder, the escape codes deciding: a .bin
  // with an ASCII SAUCE record is text, and a text named .ans without codes
  // is drawn as text as before.
  void TextRowsKeepTheirDecoding() {
    // The first two rows of the table must stay Text and ANSI, and the assertions below rely on
    // that order.
    QCOMPARE(ArtFormats()[0].name, std::string_view("Text"));
    QCOMPARE(ArtFormats()[1].name, std::string_view("ANSI"));
    // The .ans name alone does not make ANSI: with no escape codes the file is plain text split at
    // CR LF into two lines.
    const NfoText plain = Decode("two\r\nlines", "a.ans");
    QVERIFY(!plain.ansi && !plain.IsArt());
    QCOMPARE(plain.LineCount(), size_t{2});
    // An escape code makes ANSI even in a .nfo file, yet artFormat stays empty because ANSI goes
    // through the text decoder and not through an art format row.
    const NfoText ansi = Decode("\x1B[31mred", "a.nfo");
    QVERIFY(ansi.ansi && ansi.artFormat.empty());
  }

  void BinaryTextWidthAndColours_data() {
    QTest::addColumn<QByteArray>("sauce");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("iceColours");
    // Without SAUCE, BinaryText is 160 columns wide. With a record, the width is twice its
    // fileType, so 40 gives 80 and 20 gives 40, while fileType 0 falls back to 160.
    QTest::newRow("no SAUCE: 160 columns") << QByteArray() << 160 << false;
    QTest::newRow("FileType 40: 80 columns")
        << QByteArray::fromStdString(SauceOf(5, 40)) << 80 << false;
    QTest::newRow("iCE flag") << QByteArray::fromStdString(SauceOf(5, 20, 1)) << 40 << true;
    QTest::newRow("FileType 0: 160 columns")
        << QByteArray::fromStdString(SauceOf(5, 0)) << 160 << false;
  }
  void BinaryTextWidthAndColours() {
    QFETCH(QByteArray, sauce);
    QFETCH(int, columns);
    QFETCH(bool, iceColours);
    // Passing true lets attributes carry bit 7, which the expected cells lose below when iCE is
    // off.
    const std::vector<ArtCell> cells = ArtPattern(columns, 3, true);
    // With an empty `sauce` the bytes are bare pairs, and the name art.bin selects BinaryText by
    // suffix.
    const NfoText text = Decode(BinaryTextBytes(cells) + sauce.toStdString(), "art.bin");
    QCOMPARE(text.artFormat, std::string("BinaryText"));
    QCOMPARE(text.artColumns, size_t(columns));
    QCOMPARE(text.LineCount(), size_t{3});
    QCOMPARE(text.LineLength(2), size_t(columns));
    QCOMPARE(text.iceColours, iceColours);
    QVERIFY(text.missing.empty());
    // Without iCE the blink bit leaves the paper dark.
    std::vector<ArtCell> expected = cells;
    if (!iceColours) {
      // Without iCE an attribute like 0x9E is expected back as 0x1E: the paper's bright bit is
      // dropped.
      for (ArtCell& cell : expected) cell.attribute &= 0x7F;
    }
    QVERIFY(SameCells(CellsOf(text), expected));
    // Yellow on blue (0x1E): ANSI's bright brown on blue.
    const NfoText one = Decode(std::string("A\x1E", 2), "a.bin");
    QCOMPARE(one.ColoursAt(0), (CellColours{11, 4}));
  }

  void BinaryTextCutShort() {
    // One stray byte after 160 by 2 whole pairs is half a cell. The 320 whole cells still decode,
    // and the leftover is reported as missing rather than refused.
    const NfoText text = Decode(BinaryTextBytes(ArtPattern(160, 2, false)) + "Z", "a.bin");
    QCOMPARE(text.CellCount(), size_t{320});
    QVERIFY(text.refusal.empty());
    QVERIFY(QString::fromStdString(text.missing).contains("missing"));
  }

  // Every layout of the same cells reads back as those cells.
  void XBinLayouts_data() {
    QTest::addColumn<bool>("palette");
    QTest::addColumn<bool>("font");
    QTest::addColumn<bool>("compress");
    QTest::addColumn<bool>("iceColours");
    QTest::addColumn<int>("fontHeight");
    QTest::newRow("plain") << false << false << false << false << 16;
    QTest::newRow("compressed") << false << false << true << false << 16;
    QTest::newRow("palette, font, iCE") << true << true << false << true << 16;
    QTest::newRow("all, 8-line font") << true << true << true << true << 8;
    QTest::newRow("one-line font") << false << true << true << false << 1;
    QTest::newRow("32-line font") << false << true << false << false << 32;
  }
  void XBinLayouts() {
    QFETCH(bool, palette);
    QFETCH(bool, font);
    QFETCH(bool, compress);
    QFETCH(bool, iceColours);
    QFETCH(int, fontHeight);
    // The XBinLayout fields are, in order, the width, the height, the font height and the palette,
    // font, compression and iCE switches.
    const std::vector<ArtCell> cells = ArtPattern(70, 9, iceColours);
    const XBinLayout layout{70, 9, fontHeight, palette, font, compress, iceColours};
    const std::string bytes = XBinBytes(layout, cells);
    // No file name is passed, so XBin has to be found by its magic alone.
    const NfoText text = Decode(bytes);
    QVERIFY2(text.refusal.empty(), text.refusal.c_str());
    QVERIFY2(text.missing.empty(), text.missing.c_str());
    QCOMPARE(text.artFormat, std::string("XBin"));
    QCOMPARE(text.artColumns, size_t{70});
    QCOMPARE(text.LineCount(), size_t{9});
    QCOMPARE(text.iceColours, iceColours);
    QVERIFY(SameCells(CellsOf(text), cells));
    QCOMPARE(text.palette.has_value(), palette);
    if (palette) {
      // Attribute colour 1 (blue) is ANSI's 4; six bits 7, 14, 60 widened.
      QCOMPARE((*text.palette)[4], uint32_t{0x1C38F3});
    }
    QCOMPARE(text.font.has_value(), font);
    if (font) {
      QCOMPARE(text.font->height, fontHeight);
      // The font read back must match the fixture's glyph bitmap byte for byte, at whatever height
      // it was written.
      const std::vector<uint8_t> expected = XBinFont(fontHeight);
      QVERIFY(text.font->bitmap == expected);
    }
    // Uncompressed, the file is an 11-byte header, 2 bytes a cell, 48 palette bytes and 256 glyphs
    // of fontHeight bytes. For 70 by 9 with neither palette nor font that is 1271 bytes, and
    // compression must come in below that.
    if (compress)
      QVERIFY(bytes.size() <
              11 + size_t{70} * 9 * 2 + (palette ? 48 : 0) + (font ? 256 * fontHeight : 0));
  }

  // Sizes that do not fit are refused naming the field; a file cut short
  // draws what it has; a run past the picture's end stops there.
  void XBinBadInput() {
    const std::vector<ArtCell> cells = ArtPattern(20, 4, false);
    // A font height of 40 is past what XBin allows, and the refusal names it with its value.
    std::string tall = XBinBytes({20, 4, 40, false, false, false, false}, cells);
    QVERIFY(QString::fromStdString(Decode(tall).refusal).contains("font height (40)"));
    const std::string withPalette = XBinBytes({20, 4, 16, true, false, false, false}, cells);
    // With a palette present, the header and 48 palette bytes need 59 bytes, so a 30-byte file
    // ends inside the palette.
    QVERIFY(QString::fromStdString(Decode(withPalette.substr(0, 30)).refusal).contains("palette"));
    const std::string withFont = XBinBytes({20, 4, 16, false, true, false, false}, cells);
    // A 16-line font is 4096 bytes after the header, so a 2000-byte file ends inside it.
    QVERIFY(QString::fromStdString(Decode(withFont.substr(0, 2000)).refusal).contains("font"));
    std::string noWidth = XBinBytes({20, 4}, cells);
    // Zeroing these two header bytes makes the width zero, which the refusal names.
    noWidth[5] = noWidth[6] = 0;
    QVERIFY(QString::fromStdString(Decode(noWidth).refusal).contains("width"));
    // Six bytes are fewer than the 11-byte header, so the header itself is refused.
    QVERIFY(QString::fromStdString(Decode("XBIN\x1A\x01").refusal).contains("header"));

    for (bool compress : {false, true}) {
      const std::string whole = XBinBytes({20, 4, 16, false, false, compress, false}, cells);
      // Dropping the last 30 bytes cuts into the cell data of the 20 by 4 picture in both the
      // plain and the compressed layout.
      const NfoText cut = Decode(whole.substr(0, whole.size() - 30));
      QVERIFY(cut.refusal.empty());
      QVERIFY(cut.CellCount() > 0 && cut.CellCount() < 80);
      QVERIFY(QString::fromStdString(cut.missing).contains("missing"));
      // The cells that were decoded must be exactly the first CellCount() cells of the fixture.
      QVERIFY(SameCells(CellsOf(cut),
                        std::vector<ArtCell>(cells.begin(), cells.begin() + cut.CellCount())));
    }
    // A run of 64 cells where 3 are left: the picture stops at its end.
    std::string runs = XBinBytes({3, 1}, {});
    runs[2 + 9] = 4;  // compressed
    // Two runs of 64 cells each are written into a 3 by 1 picture. Decoding stops after 3 cells,
    // and the unread run is not reported as missing.
    runs += std::string(
        "\xFF"
        "A\x07",
        3);
    runs += std::string(
        "\xFF"
        "B\x07",
        3);
    const NfoText stopped = Decode(runs);
    QCOMPARE(stopped.CellCount(), size_t{3});
    QVERIFY(stopped.missing.empty());
  }

  // Every format's fixture reads back as the cells it was made of, in its
  // columns, whatever its name says.
  void EveryFormatReadsItsFixture_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("blink");
    const auto row = [](const char* tag, const std::string& bytes, const char* name,
                        const char* format, int columns, bool blink) {
      QTest::newRow(tag) << QByteArray::fromStdString(bytes) << name << format << columns << blink;
    };
    // fileType 30 gives 60 columns by the twice-fileType rule, and flags 1 turns on iCE, so
    // blinking attributes keep their bright paper.
    SauceFields binary;
    binary.dataType = 5;
    binary.fileType = 30;
    binary.flags = 1;
    row("BinaryText", BinaryTextBytes(ArtPattern(60, 7, true)) + "\x1A" + SauceBytes(binary),
        "a.bin", "BinaryText", 60, true);
    row("XBin", XBinBytes({50, 6, 16, true, true, true, true}, ArtPattern(50, 6, true)), "x",
        "XBin", 50, true);
    // The suffix in capitals, ".ADF", still selects ArtWorx.
    row("ArtWorx", ArtWorxBytes(ArtPattern(80, 5, true)), "a.ADF", "ArtWorx", 80, true);
    // The name "x" carries no suffix, so iCE Draw must be found by its magic.
    row("iCE Draw", IceDrawBytes(80, 6, ArtPattern(80, 6, true)), "x", "iCE Draw", 80, true);
    row("iCE Draw, 40 columns", IceDrawBytes(40, 3, ArtPattern(40, 3, true)), "x", "iCE Draw", 40,
        true);
    // PCBoard and Avatar are written without the blink bit, as their rows ask the pattern for no
    // blink.
    row("PCBoard", PcBoardBytes(80, ArtPattern(80, 5, false)), "a.pcb", "PCBoard", 80, false);
    row("PCBoard, 60 columns", PcBoardBytes(60, ArtPattern(60, 4, false)), "a.pcb", "PCBoard", 60,
        false);
    row("Avatar", AvatarBytes(80, ArtPattern(80, 5, false)), "a.avt", "Avatar", 80, false);
  }
  void EveryFormatReadsItsFixture() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, format);
    QFETCH(int, columns);
    QFETCH(bool, blink);
    const NfoText text = Decode(bytes.toStdString(), name.toStdString());
    QVERIFY2(text.refusal.empty(), text.refusal.c_str());
    QVERIFY2(text.missing.empty(), text.missing.c_str());
    QCOMPARE(QString::fromStdString(text.artFormat), format);
    // The empty line after a last line end is no row of the art.
    const bool emptyLast = text.LineLength(text.LineCount() - 1) == 0;
    const size_t rows = text.LineCount() - (emptyLast ? 1 : 0);
    const std::vector<ArtCell> cells = ArtPattern(columns, static_cast<int>(rows), blink);
    std::vector<ArtCell> read;
    const std::vector<ArtCell> all = CellsOf(text);
    for (size_t line = 0; line < rows; ++line) {
      // A line may run past `columns`, so only its first `columns` cells are compared, starting at
      // that line's entry in lineStarts.
      QVERIFY2(text.LineLength(line) >= size_t(columns), std::to_string(line).c_str());
      read.insert(read.end(), all.begin() + text.lineStarts[line],
                  all.begin() + text.lineStarts[line] + columns);
    }
    // This guards against a decoder that yields almost nothing, where a tiny comparison would
    // pass.
    QVERIFY(rows >= 3);
    QVERIFY(SameCells(read, cells));
  }

  void TundraDrawColours() {
    const std::vector<ArtCell> cells = ArtPattern(80, 9, true);
    const NfoText text = Decode(TundraDrawBytes(cells));
    QCOMPARE(text.artFormat, std::string("TundraDraw"));
    QVERIFY2(text.missing.empty() && text.refusal.empty(), text.missing.c_str());
    QCOMPARE(text.LineCount(), size_t{9});
    for (size_t i = 0; i < cells.size(); ++i) {
      // TundraDraw stores 24-bit colours, so each cell must hold the RGB that the fixture's
      // TundraInk and TundraPaper give for its attribute, not a text-mode index.
      QCOMPARE(text.CellAt(i), Cell{cells[i].character});
      QCOMPARE(text.ColoursAt(i), (CellColours{RgbColour(TundraInk(cells[i].attribute)),
                                               RgbColour(TundraPaper(cells[i].attribute))}));
    }
  }

  // Sizes in a header that do not fit are refused naming the field; a file
  // cut short draws what it has and says the rest is missing.
  void BadInputOfEveryFormat_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("missing");
    const auto row = [](const char* tag, const std::string& bytes, const char* name,
                        const char* refusal, bool missing) {
      QTest::newRow(tag) << QByteArray::fromStdString(bytes) << name << refusal << missing;
    };
    const std::vector<ArtCell> cells = ArtPattern(80, 4, true);
    const std::string adf = ArtWorxBytes(cells);
    // The ArtWorx palette and font sections each have a fixed size, so files cut at 100 and at
    // 1000 bytes end inside them and are refused by name.
    row("ArtWorx palette", adf.substr(0, 100), "a.adf", "palette", false);
    row("ArtWorx font", adf.substr(0, 1000), "a.adf", "font", false);
    // Losing only the last byte leaves a half cell: everything before it draws and the rest is
    // reported missing.
    row("ArtWorx cut in a cell", adf.substr(0, adf.size() - 1), "a.adf", "", true);
    const std::string idf = IceDrawBytes(80, 4, cells);
    std::string backwards = idf;
    // The rewritten header bytes give a window whose end lies before its start, which is refused,
    // and the refusal names the end column 0. The next row does the same for rows.
    backwards[8] = 0;
    backwards[4] = 5;
    row("iCE Draw window", backwards, "x", "window ends (column 0)", false);
    std::string upside = idf;
    upside[10] = 0;
    upside[6] = 2;
    row("iCE Draw rows", upside, "x", "window ends (row 0)", false);
    // 3000 bytes are too few to hold the font and palette sections together, and the refusal names
    // both.
    row("iCE Draw font", idf.substr(0, 3000), "x", "font and palette", false);
    std::string fewer = idf;
    // Removing 40 bytes of cell data leaves fewer cells than the header promises, so the file
    // draws what it has and reports the rest missing.
    fewer.erase(12, 40);
    row("iCE Draw cut short", fewer, "x", "", true);
    const std::string tnd = TundraDrawBytes(cells);
    row("TundraDraw cut in a code",
        tnd.substr(0, 27) +
            "\x06"
            "A\x01\x02",
        "x", "", true);
    // A position that points far beyond any row the screen allows is refused, naming the row it
    // asked for, rather than growing the picture.
    std::string far =
        tnd.substr(0, 9) + std::string("\x01\x7F\x00\x00\x00\x00\x00\x00\x00", 9) + "x";
    row("TundraDraw position", far, "x", "position (row 2130706432", false);
    // The trailing 0x16 starts an Avatar command that never gets its operands.
    row("Avatar cut in a command", AvatarBytes(80, ArtPattern(80, 2, false)) + "\x16", "a.avt", "",
        true);
  }
  void BadInputOfEveryFormat() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(bool, missing);
    const NfoText text = Decode(bytes.toStdString(), name.toStdString());
    // Without a refusal some cells must be drawn, while a refusal must leave no cells at all.
    if (refusal.isEmpty()) {
      QVERIFY2(text.refusal.empty(), text.refusal.c_str());
      QVERIFY(text.CellCount() > 0);
    } else {
      QVERIFY2(QString::fromStdString(text.refusal).contains(refusal), text.refusal.c_str());
      QCOMPARE(text.CellCount(), size_t{0});
    }
    // Checks both ways: a "missing" note must appear exactly when the row expects one.
    QCOMPARE(QString::fromStdString(text.missing).contains("missing"), missing);
  }

  // The drawing takes the format's palette and font instead of its own.
  void DrawsOwnPaletteAndFont() {
    // The two cells are 'A' yellow on blue and a full block in bright red on black, so both ink
    // and paper show in the pixels.
    const std::vector<ArtCell> cells = {{'A', 0x1E}, {0xDB, 0x0C}};
    const NfoText standard = Decode(XBinBytes({2, 1}, cells));
    const NfoText own = Decode(XBinBytes({2, 1, 16, true, true, false, false}, cells));
    const std::vector<Rgb> before = Draw(standard, 2, 1);
    const std::vector<Rgb> after = Draw(own, 2, 1);
    // Top-left pixel of 'A' is its paper (blue): 0xAA in the VGA colours,
    // the fixture's own blue (six bits 7, 14, 60) with its palette.
    QCOMPARE(before[0], Rgb{0xFF0000AA});
    const std::vector<uint8_t> font = XBinFont(16);
    const std::vector<uint8_t> palette = XBinPalette();
    // Widens a six-bit level to eight bits by copying its top two bits into the low ones. For
    // example, 60 becomes 240 | 3 = 0xF3, and 7 and 14 give 0x1C and 0x38, the palette colour
    // checked in XBinLayouts.
    const auto level = [](uint8_t six) { return static_cast<Rgb>(six << 2 | six >> 4); };
    const auto colour = [&](int index) {
      // The file's palette is three bytes per entry, indexed by the attribute's own colour number,
      // with alpha 0xFF.
      return 0xFF000000u | level(palette[index * 3]) << 16 | level(palette[index * 3 + 1]) << 8 |
             level(palette[index * 3 + 2]);
    };
    // Every pixel of the two cells: ink where the fixture's glyph has it.
    for (int cell = 0; cell < 2; ++cell) {
      const uint8_t code = cells[cell].character;
      const Rgb ink = colour(cells[cell].attribute & 15);
      const Rgb paper = colour(cells[cell].attribute >> 4);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          // Each glyph row is one byte per line, and its bit 7 is the leftmost pixel.
          const bool on = (font[code * 16 + y] >> (7 - x)) & 1;
          // The drawing is 2 cells wide, so each pixel row is 16 pixels and the second cell starts
          // at x = 8.
          QCOMPARE(after[static_cast<size_t>(y) * 16 + cell * 8 + x], on ? ink : paper);
        }
      }
    }
  }

  // A second format through the table alone: a row with a magic word and a
  // decoder, and the sniff, the decoding, the drawing and the suffix lists
  // all take it.
  void FakeFormatThroughTheTable() {
    // The suffix list must outlive the table row that views it, which a static array does.
    static constexpr std::string_view kFakeSuffixes[] = {"fake"};
    std::vector<ArtFormat> formats(ArtFormats().begin(), ArtFormats().end());
    // The copy of the built-in table gains one row carrying the magic word "FAKE" and DecodeFake.
    // The built-in table itself is left alone.
    formats.push_back(
        {"Fake", kFakeSuffixes, {}, "image/x-fake", "Fake art", {"FAKE"}, DecodeFake});
    // Width byte 3 and six cells make two rows, "abc" and "def", so cell 4 is 'e'.
    const std::string bytes = std::string("FAKE\x03") + "abcdef";
    const NfoText text = DecodeArt(formats, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   bytes.size(), DecodeOptions{});
    QCOMPARE(text.artFormat, std::string("Fake"));
    QCOMPARE(text.LineCount(), size_t{2});
    QCOMPARE(text.CellAt(4), Cell{'e'});
    // The first pixel is the paper of 'a', drawn from the format's palette entry 4.
    QCOMPARE(Draw(text, 3, 2)[0], Rgb{0xFF1234AB});
    // The row was appended last, so its suffix ends both suffix lists.
    const std::vector<std::string> suffixes = ArtSuffixes(formats);
    QCOMPARE(suffixes.back(), std::string("fake"));
    QCOMPARE(ArtOnlySuffixes(formats).back(), std::string("fake"));
    // Without the row the same bytes are text.
    QVERIFY(Decode(bytes).artFormat.empty());
  }

  // The desktop file type, the desktop entry and the manual page, made at
  // build time, name every format of the table and its suffixes.
  void MadeListsAgreeWithTheTable() {
    const auto read = [](const char* path) {
      QFile file(QString::fromUtf8(path));
      // A file that cannot be opened reads as empty, so the check below fails instead of the test
      // stopping.
      if (!file.open(QIODevice::ReadOnly)) return QString();
      return QString::fromUtf8(file.readAll());
    };
    const QString mime = read(MADE_MIME_FILE);
    const QString desktop = read(MADE_DESKTOP_FILE);
    const QString manual = read(MADE_MANUAL_PAGE);
    QVERIFY(!mime.isEmpty() && !desktop.isEmpty() && !manual.isEmpty());
    // Any "%ART" left over would mean a placeholder in the build's templates was not filled in
    // from the table.
    QVERIFY(!mime.contains("%ART") && !desktop.contains("%ART") && !manual.contains("%ART"));
    QStringList types;
    for (const ArtFormat& format : ArtFormats()) {
      const QString type = QString::fromUtf8(format.mimeType.data(), format.mimeType.size());
      types << type;
      QVERIFY(mime.contains("<mime-type type=\"" + type + "\">"));
      for (std::string_view suffix : format.suffixes) {
        QVERIFY(mime.contains("<glob pattern=\"*." +
                              QString::fromUtf8(suffix.data(), suffix.size()) + "\"/>"));
      }
      // Borrowed suffixes belong to other types.
      for (std::string_view suffix : format.borrowedSuffixes) {
        // A borrowed suffix must not be globbed under any type in this file, since another type
        // already owns it.
        QVERIFY(!mime.contains("*." + QString::fromUtf8(suffix.data(), suffix.size()) + "\""));
      }
    }
    // The desktop entry's MimeType line lists every type in table order, each followed by ';'.
    QVERIFY(desktop.contains("\nMimeType=" + types.join(';') + ";\n"));
    QStringList listed;
    for (const std::string& suffix : ArtSuffixes()) listed << "." + QString::fromStdString(suffix);
    const QString last = listed.takeLast();
    // The manual names the suffixes as ".a, .b and .c files" after the roff "\&" escape, the last
    // one joined by " and ".
    QVERIFY(manual.contains("\\&" + listed.join(", ") + " and " + last + " files"));
  }
};

// Runs the slots without constructing any Qt application object.
QTEST_APPLESS_MAIN(ArtFormatsTest)
#include "art_formats_test.moc"
