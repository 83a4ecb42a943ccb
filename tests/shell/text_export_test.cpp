// Exporting the shown text: the picture against the view's own drawing, the
// UTF-8 text, the size limit, the File menu's items and the command line.
#include "text_export.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <utility>

#include "decoded_lines.h"
#include "main_window.h"
#include "nfo_view.h"
#include "program_run.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"

Q_DECLARE_METATYPE(std::optional<size_t>)
Q_DECLARE_METATYPE(CellFont)

namespace {

// A bit of each kind of cell the view draws: box art, a character beyond
// code page 437 (from a fallback font) and underlined links. UTF-8, the
// widest line 26 cells.
const char kArt[] =
    "╔════╗ www.vorn.example\r\n"
    "║░▒▓█║ Ж mail@vorn.example\r\n"
    "╚════╝";

NfoText Decode(const QByteArray& bytes) {
  return DecodeNfo(std::string_view(bytes.constData(), bytes.size()));
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// ANSI art of `count` cells, each on a background of its own: from the 16
// text-mode colours, the 256-colour table or 24-bit colours.
QByteArray ColourCells(int count, const char* form) {
  QByteArray art;
  for (int i = 0; i < count; ++i) {
    if (QByteArray(form) == "16") {
      art += QByteArray("\x1B[") + QByteArray::number(40 + i % 8) + ";" +
             QByteArray::number(30 + (i / 8) % 8) + "m#";
    } else if (QByteArray(form) == "256") {
      art += QByteArray("\x1B[48;5;") + QByteArray::number(i % 256) + "m ";
    } else {
      art += QByteArray("\x1B[48;2;") + QByteArray::number(i % 256) + ";" +
             QByteArray::number(i / 256) + ";7m ";
    }
  }
  return art + "\x1B[0m\r\n";
}

// The program run with `arguments` and no display: its exit code and
// standard error.
std::pair<int, QByteArray> RunViewer(const QStringList& arguments) {
  QProcess viewer;
  if (!RunWithoutDisplay(viewer, VIEWER_PATH, arguments))
    return {-1, viewer.readAllStandardError()};
  return {viewer.exitCode(), viewer.readAllStandardError()};
}

}  // namespace

class TextExportTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }

  // The picture is the view's drawing of the same text, pixel for pixel, at
  // the view's scale; the rest of the view is background.
  void PictureMatchesTheView() {
    const NfoText text = DecodeNfo(std::string_view(kArt));
    NfoView view;
    view.resize(537, 361);
    view.SetText(text);
    view.SetTextColor(QColor(0xEE, 0xDD, 0x11));
    view.SetBackgroundColor(QColor(0x11, 0x22, 0x66));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage grab = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QString error;
    const QImage picture =
        TextPicture(text, view.Scale(), view.TextColor(), view.BackgroundColor(), error);
    QVERIFY2(!picture.isNull(), qPrintable(error));
    const int scale = view.Scale();
    QCOMPARE(picture.size(), QSize(26 * kCellWidth * scale, 3 * kCellHeight * scale));
    QVERIFY(grab.width() >= picture.width() && grab.height() >= picture.height());
    QImage shown = grab.copy(0, 0, picture.width(), picture.height());
    shown.setDevicePixelRatio(1);
    QCOMPARE(shown, picture);
    // The text colour is there, not only background: the full block.
    QCOMPARE(picture.pixelColor((4 * kCellWidth + 2) * scale, kCellHeight * scale * 3 / 2),
             view.TextColor());
  }

  // The PNG decodes to exactly the picture the painter draws (the one the
  // export wrote before it was encoded a band at a time), indexed at the
  // fewest bits its colours need, in RGB past 256 colours.
  void PngIsThePicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("scale");
    QTest::addColumn<CellFont>("font");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("paper");
    QTest::addColumn<int>("depth");  // IHDR's bit depth
    QTest::addColumn<int>("type");   // 3 palette, 2 RGB
    const QColor white = Qt::white, black = Qt::black;
    QTest::newRow("box art, links and a fallback glyph")
        << QByteArray(kArt) << 1 << CellFont::kPixel << white << black << 1 << 3;
    QTest::newRow("the user's colours, 3x, VGA 9")
        << QByteArray(kArt) << 3 << CellFont::kVga9 << QColor(0xEE, 0xDD, 0x11)
        << QColor(0x11, 0x22, 0x66) << 1 << 3;
    QTest::newRow("ANSI, 16 colours")
        << ColourCells(64, "16") << 1 << CellFont::kPixel << white << black << 4 << 3;
    QTest::newRow("ANSI, the 256-colour table")
        << ColourCells(300, "256") << 2 << CellFont::kVga << white << black << 8 << 3;
    QTest::newRow("ANSI, 24-bit: 600 colours")
        << ColourCells(600, "rgb") << 1 << CellFont::kPixel << white << black << 8 << 2;
    QByteArray tall;
    for (int line = 0; line < 2500; ++line) {
      tall += "\xB3 line " + QByteArray::number(line) + " \xB0\xB1\xB2\xDB www.vorn.example\r\n";
    }
    QTest::newRow("2500 lines: many bands")
        << tall << 1 << CellFont::kPixel << white << QColor(0x20, 0x20, 0x20) << 1 << 3;
  }
  void PngIsThePicture() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, scale);
    QFETCH(CellFont, font);
    QFETCH(QColor, ink);
    QFETCH(QColor, paper);
    QFETCH(int, depth);
    QFETCH(int, type);
    const NfoText text = Decode(bytes);
    const PictureShape shape{scale, font, std::nullopt};
    QString error;
    const QImage picture = TextPicture(text, shape, ink, paper, error);
    QVERIFY2(!picture.isNull(), qPrintable(error));
    std::vector<uint8_t> png;
    QVERIFY2(TextPng(text, shape, ink, paper, png, error), qPrintable(error));
    QVERIFY(png.size() > 33);
    QCOMPARE(int{png[24]}, depth);
    QCOMPARE(int{png[25]}, type);
    QImage decoded;
    QVERIFY(decoded.loadFromData(png.data(), static_cast<int>(png.size()), "png"));
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), picture);
  }

  // Long lines are not wrapped: the picture is as wide as the widest line.
  // Text without line ends, and ANSI art, is laid out at its SAUCE width or
  // at 80 columns instead; asked columns win over both.
  void PictureColumns_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<size_t>>("asked");
    QTest::addColumn<QSize>("cells");  // columns x rows of the picture
    const QByteArray strip(1000, 'x');
    QTest::newRow("no line end") << strip << std::optional<size_t>() << QSize(80, 13);
    QTest::newRow("one line end at the end") << strip + "\r\n"
                                             << std::optional<size_t>() << QSize(80, 13);
    QTest::newRow("at its SAUCE width") << strip + "\x1A" + SauceBytes("T", "A", "G", 0, 1, 0, 100)
                                        << std::optional<size_t>() << QSize(100, 10);
    QTest::newRow("asked columns") << strip << std::optional<size_t>(300) << QSize(300, 4);
    QTest::newRow("asked unwrapped") << strip << std::optional<size_t>(0) << QSize(1000, 1);
    QTest::newRow("lines unwrapped")
        << QByteArray(120, 'y') + "\r\nz" << std::optional<size_t>() << QSize(120, 2);
    QTest::newRow("lines at asked columns")
        << QByteArray(120, 'y') + "\r\nz" << std::optional<size_t>(50) << QSize(50, 4);
    QTest::newRow("ANSI art at 80") << QByteArray("\x1B[0m") + QByteArray(100, 'a') + "\r\nb\r\n"
                                    << std::optional<size_t>() << QSize(80, 3);
  }
  void PictureColumns() {
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<size_t>, asked);
    QFETCH(QSize, cells);
    PictureShape shape;
    shape.columns = asked;
    QString error;
    const QImage picture = TextPicture(Decode(bytes), shape, Qt::white, Qt::black, error);
    QVERIFY2(!picture.isNull(), qPrintable(error));
    QCOMPARE(picture.size(), QSize(cells.width() * kCellWidth, cells.height() * kCellHeight));
    // Rows are filled up to the wrap: the first row's last cell has ink.
    QImage lastCell = picture.copy((cells.width() - 1) * kCellWidth, 0, kCellWidth, kCellHeight);
    QImage blank(lastCell.size(), lastCell.format());
    blank.fill(Qt::black);
    QVERIFY(lastCell != blank);
  }

  // The picture is drawn in the font asked for, cell for cell as the view
  // draws it in that font.
  void PictureInEachFont_data() {
    QTest::addColumn<CellFont>("font");
    QTest::newRow("pixel") << CellFont::kPixel;
    QTest::newRow("vga") << CellFont::kVga;
    QTest::newRow("vga9") << CellFont::kVga9;
  }
  void PictureInEachFont() {
    QFETCH(CellFont, font);
    const NfoText text = DecodeNfo(std::string_view(kArt));
    NfoView view;
    view.resize(900, 400);
    view.SetText(text);
    view.SetFont(font);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    PictureShape shape;
    shape.scale = view.Scale();
    shape.font = font;
    QString error;
    const QImage picture = TextPicture(text, shape, Qt::white, Qt::black, error);
    QCOMPARE(picture.size(), QSize(26 * CellFontWidth(font) * view.Scale(),
                                   3 * CellFontHeight(font) * view.Scale()));
    QImage shown = view.viewport()
                       ->grab()
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32)
                       .copy(0, 0, picture.width(), picture.height());
    shown.setDevicePixelRatio(1);
    QCOMPARE(shown, picture);
  }

  // Long lines are not wrapped: the picture is as wide as the widest line.
  void PictureKeepsLinesWhole_data() {
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
  }
  void PictureKeepsLinesWhole() {
    QFETCH(int, scale);
    const NfoText text = Decode(QByteArray(300, '\xDB') + "\r\nx\r\n");
    QString error;
    const QImage picture = TextPicture(text, scale, Qt::white, Qt::black, error);
    // Two rows: the empty line after the last line end takes none.
    QCOMPARE(picture.size(), QSize(300 * kCellWidth * scale, 2 * kCellHeight * scale));
    QCOMPARE(picture.pixel(picture.width() - 1, 0), 0xFFFFFFFFu);
    QCOMPARE(picture.pixel(picture.width() - 1, kCellHeight * scale), 0xFF000000u);
  }

  // A picture too tall to be read back is refused; nothing is written and a
  // file of that name keeps its bytes.
  void RefusesAPictureTooTall() {
    const NfoText text = Decode(QByteArray(kMaxPictureSide / kCellHeight + 1, '\n'));
    const QString path = dir_.filePath("tall.png");
    Write(path, "earlier");
    std::string error;
    QVERIFY(!WritePictureFile(text, path.toStdString(), {}, 1, Qt::white, Qt::black, error));
    QVERIFY2(error.find("pixels") != std::string::npos, error.c_str());
    QCOMPARE(ReadAll(path), QByteArray("earlier"));
  }

  void TextIsUtf8() {
    const NfoText text = Decode("\xC9\xCD\xBB caf\x82\r\n\r\n\x01 end");
    QCOMPARE(QByteArray::fromStdString(TextAsUtf8(text)), QByteArray("╔═╗ café\n\n☺ end"));
    const QString path = dir_.filePath("out.txt");
    std::string error;
    QVERIFY2(WriteTextFile(text, path.toStdString(), {}, error), error.c_str());
    QCOMPARE(ReadAll(path), QByteArray("╔═╗ café\n\n☺ end"));
    QVERIFY(!WriteTextFile(text, dir_.filePath("no/such/folder.txt").toStdString(), {}, error));
    QVERIFY(error.find("no/such/folder.txt") != std::string::npos);
  }

  // A line longer than the slices it is converted in comes out whole, wide
  // and astral characters across the slices' edges too.
  void LongLinesAreUtf8() {
    QByteArray line(1048575, 'a');
    line += "中😀" + QByteArray(1048573, 'b') + "😀😀\r\nend";
    const QByteArray utf8 = QByteArray::fromStdString(TextAsUtf8(Decode(line)));
    QCOMPARE(utf8.size(), line.size() - 1);
    QVERIFY(utf8 == QByteArray(line).replace("\r\n", "\n"));
  }

  // File > Export as PNG / Text: the dialog suggests a name beside the
  // shown file (the picture's as --export-png-dir names it, extension and
  // all), the second filter asks for 2x, cancel writes nothing.
  void MenuItemsExport() {
    ScratchConfig config;
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString art = work.filePath("art.nfo");
    Write(art, kArt);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, art.toStdString());
    dialogs.saveAnswers = {ShellDialogs::SaveChoice{work.filePath("big.png"), 1}, std::nullopt,
                           ShellDialogs::SaveChoice{work.filePath("art.txt"), 0}};
    form.ExportPng1.trigger();
    form.ExportPng1.trigger();
    form.ExportText1.trigger();
    QCOMPARE(dialogs.saveQuestions.size(), size_t{3});
    QCOMPARE(dialogs.saveQuestions[0].previousFile, work.filePath("art.nfo.png"));
    QCOMPARE(dialogs.saveQuestions[2].previousFile, work.filePath("art.txt"));
    QVERIFY(dialogs.errors.empty());
    QCOMPARE(QImage(work.filePath("big.png")).size(),
             QSize(26 * kCellWidth * 2, 3 * kCellHeight * 2));
    QCOMPARE(ReadAll(work.filePath("art.txt")),
             QByteArray::fromStdString(TextAsUtf8(form.Memo1.Text())));
    QCOMPARE(QDir(work.path()).entryList(QDir::Files).size(), 3);  // art.nfo, big.png, art.txt
  }

  // --export-png-dir: one process for many files. Each good file gives the
  // same PNG, byte for byte, as --export-png; each bad one (missing, a
  // folder, a FIFO, a picture too tall, a second file of a name already
  // taken) one line naming it, without stopping the others; the status is 1.
  void BatchExport() {
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QDir(work.path()).mkpath("in/other");
    QDir(work.path()).mkpath("out");
    const QString in = work.filePath("in");
    QStringList good;
    const auto add = [&](const QString& name, const QByteArray& bytes) {
      Write(in + "/" + name, bytes);
      good << in + "/" + name;
    };
    add("art.nfo", kArt);  // a fallback glyph: drawn with the font machinery
    add("art.diz", QByteArray("\xC9\xCD\xBB\r\n\xC8\xCD\xBC\r\n"));
    add("colours.ans", ColourCells(200, "16") + "\x1A" + SauceBytes("T", "A", "G", 0, 1, 0, 40));
    add("plain.txt", QByteArray("two\nlines\n"));
    for (int i = 0; i < 6; ++i) {
      add(QString("more%1.nfo").arg(i), QByteArray(40 + i, char(0xB0 + i % 3)) + "\r\nend");
    }
    Write(in + "/other/art.nfo", "the same name as the first");
    QByteArray tall;
    tall.fill('\n', 90000);  // 90 000 rows of 12 pixels: over a million
    Write(in + "/tall.nfo", tall);
    const QString fifo = in + "/fifo.nfo";
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList bad{in + "/missing.nfo", in + "/other", fifo, in + "/tall.nfo",
                          in + "/other/art.nfo"};
    QStringList arguments{"--export-png-dir", work.filePath("out")};
    arguments << good.mid(0, 3) << bad << good.mid(3);
    const auto [status, errors] = RunViewer(arguments);
    QCOMPARE(status, 1);
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    QCOMPARE(lines.size(), bad.size());
    for (const QString& file : bad) {
      int found = 0;
      for (const QByteArray& line : lines) {
        QVERIFY2(line.startsWith("vorn-viewer: "), line.constData());
        if (line.contains(QFileInfo(file).fileName().toUtf8())) ++found;
      }
      QVERIFY2(found >= 1, qPrintable(file + "\n" + errors));
    }
    // Each picture is the single export's, byte for byte; nothing else is
    // in the folder (no picture of a bad file, no temporary file).
    QStringList expected;
    for (const QString& file : good) {
      const QString single = work.filePath("single.png");
      QCOMPARE(RunViewer({"--export-png", single, file}).first, 0);
      const QString batch = work.filePath("out/" + QFileInfo(file).fileName() + ".png");
      QVERIFY2(!ReadAll(batch).isEmpty(), qPrintable(batch));
      QVERIFY2(ReadAll(batch) == ReadAll(single), qPrintable(batch));
      expected << QFileInfo(file).fileName() + ".png";
    }
    expected.sort();
    QCOMPARE(QDir(work.filePath("out")).entryList(QDir::Files | QDir::Hidden), expected);
    // All good: status 0, nothing said. A folder that is not one: one line.
    const auto [allGood, quiet] =
        RunViewer(QStringList{"--export-png-dir", work.filePath("out")} << good);
    QCOMPARE(allGood, 0);
    QVERIFY2(quiet.isEmpty(), quiet.constData());
    const auto [noFolder, said] =
        RunViewer({"--export-png-dir", work.filePath("in/art.diz"), good.front()});
    QCOMPARE(noFolder, 1);
    QCOMPARE(said.count('\n'), 1);
  }

  // vorn-viewer --export-png / --export-text with no display: exit status,
  // one line on standard error when it fails, no output file left then.
  void CommandLine_data() {
    QTest::addColumn<QStringList>("arguments");  // OUT and FILE stand for the paths
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("written");  // "png", "png2", "text" or ""
    QTest::newRow("png") << QStringList{"--export-png", "OUT", "FILE"} << 0 << "png";
    QTest::newRow("png 2x") << QStringList{"--export-png", "OUT", "FILE", "--scale", "2"} << 0
                            << "png2";
    QTest::newRow("png 2x with =")
        << QStringList{"--export-png", "OUT", "FILE", "--scale=2"} << 0 << "png2";
    QTest::newRow("png 2x first") << QStringList{"--scale=2", "--export-png", "OUT", "FILE"} << 0
                                  << "png2";
    QTest::newRow("text") << QStringList{"--export-text", "OUT", "FILE"} << 0 << "text";
    QTest::newRow("file after --")
        << QStringList{"--export-text", "OUT", "--", "FILE"} << 0 << "text";
    QTest::newRow("missing file") << QStringList{"--export-text", "OUT", "MISSING"} << 1 << "";
    QTest::newRow("folder as file") << QStringList{"--export-png", "OUT", "DIR"} << 1 << "";
    QTest::newRow("unwritable output")
        << QStringList{"--export-text", "NOWHERE", "FILE"} << 1 << "";
    QTest::newRow("no output") << QStringList{"--export-png"} << 2 << "";
    QTest::newRow("no file") << QStringList{"--export-text", "OUT"} << 2 << "";
    QTest::newRow("two files") << QStringList{"--export-text", "OUT", "FILE", "FILE"} << 2 << "";
    QTest::newRow("scale 3") << QStringList{"--export-png", "OUT", "FILE", "--scale", "3"} << 0
                             << "png3";
    QTest::newRow("scale 9") << QStringList{"--export-png", "OUT", "FILE", "--scale", "9"} << 2
                             << "";
    QTest::newRow("vga9 font") << QStringList{"--export-png", "OUT", "FILE", "--font", "vga9"} << 0
                               << "png1 vga9";
    QTest::newRow("vga font, 10 columns")
        << QStringList{"--export-png", "OUT", "FILE", "--font=vga", "--columns", "10"} << 0
        << "png1 vga 10";
    QTest::newRow("unknown font") << QStringList{"--export-png", "OUT", "FILE", "--font", "courier"}
                                  << 2 << "";
    QTest::newRow("columns not a number")
        << QStringList{"--export-png", "OUT", "FILE", "--columns", "ten"} << 2 << "";
    QTest::newRow("columns for text")
        << QStringList{"--export-text", "OUT", "FILE", "--columns", "10"} << 2 << "";
    QTest::newRow("font without an export") << QStringList{"--font", "vga", "FILE"} << 2 << "";
    QTest::newRow("scale for text")
        << QStringList{"--export-text", "OUT", "FILE", "--scale", "2"} << 2 << "";
    QTest::newRow("two exports") << QStringList{"--export-text", "OUT", "--export-png", "OUT",
                                                "FILE"}
                                 << 2 << "";
  }
  void CommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, written);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString art = work.filePath("cli.nfo");
    Write(art, kArt);
    const QString out = work.filePath("cli.out");
    for (QString& argument : arguments) {
      if (argument == "OUT") argument = out;
      if (argument == "FILE") argument = art;
      if (argument == "MISSING") argument = work.filePath("missing.nfo");
      if (argument == "DIR") argument = work.path();
      if (argument == "NOWHERE") argument = work.filePath("no/such/folder/out.txt");
    }
    // -1 when the program did not end, or ended by a signal.
    const auto [code, errors] = RunViewer(arguments);
    QVERIFY2(code == status, errors.constData());
    if (status == 0) {
      QVERIFY2(errors.isEmpty(), errors.constData());
    } else {
      QVERIFY2(errors.startsWith("vorn-viewer: ") && errors.count('\n') == 1, errors.constData());
    }
    const NfoText text = DecodeNfo(std::string_view(kArt));
    if (written == "text") {
      QCOMPARE(ReadAll(out), QByteArray::fromStdString(TextAsUtf8(text)));
    } else if (written.startsWith("png")) {
      // "pngS [FONT [COLUMNS]]"
      const QStringList parts = written.split(' ');
      PictureShape shape;
      shape.scale = parts[0] == "png" ? 1 : parts[0].mid(3).toInt();
      if (parts.size() > 1) QVERIFY(CellFontFromName(parts[1].toStdString(), shape.font));
      if (parts.size() > 2) shape.columns = parts[2].toULongLong();
      QString error;
      const QImage expected = TextPicture(text, shape, Qt::white, Qt::black, error);
      QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32), expected);
    } else {
      QVERIFY(!QFile::exists(out));
    }
    // Only the input and the output: no temporary file left beside them.
    QVERIFY(QDir(work.path()).entryList(QDir::Files).size() <= 2);
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(TextExportTest)
#include "text_export_test.moc"
