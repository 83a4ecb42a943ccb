// Exporting the shown text: the picture against the view's own drawing, the
// UTF-8 text, the size limit, the File menu's items and the command line.
#include "text_export.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "decoded_lines.h"
#include "main_window.h"
#include "nfo_view.h"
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
    QString error;
    QVERIFY(!WritePictureFile(text, path, {}, 1, Qt::white, Qt::black, error));
    QVERIFY2(error.contains("pixels"), qPrintable(error));
    QCOMPARE(ReadAll(path), QByteArray("earlier"));
  }

  void TextIsUtf8() {
    const NfoText text = Decode("\xC9\xCD\xBB caf\x82\r\n\r\n\x01 end");
    QCOMPARE(TextAsUtf8(text), QByteArray("╔═╗ café\n\n☺ end"));
    const QString path = dir_.filePath("out.txt");
    QString error;
    QVERIFY2(WriteTextFile(text, path, {}, error), qPrintable(error));
    QCOMPARE(ReadAll(path), QByteArray("╔═╗ café\n\n☺ end"));
    QVERIFY(!WriteTextFile(text, dir_.filePath("no/such/folder.txt"), {}, error));
    QVERIFY(error.contains("no/such/folder.txt"));
  }

  // A line longer than the slices it is converted in comes out whole, wide
  // and astral characters across the slices' edges too.
  void LongLinesAreUtf8() {
    QByteArray line(1048575, 'a');
    line += "中😀" + QByteArray(1048573, 'b') + "😀😀\r\nend";
    const QByteArray utf8 = TextAsUtf8(Decode(line));
    QCOMPARE(utf8.size(), line.size() - 1);
    QVERIFY(utf8 == QByteArray(line).replace("\r\n", "\n"));
  }

  // File > Export as PNG / Text: the dialog suggests a name beside the
  // shown file, the second filter asks for 2x, cancel writes nothing.
  void MenuItemsExport() {
    ScratchConfig config;
    QTemporaryDir work;
    const QString art = work.filePath("art.nfo");
    Write(art, kArt);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, art);
    dialogs.saveAnswers = {ShellDialogs::SaveChoice{work.filePath("big.png"), 1}, std::nullopt,
                           ShellDialogs::SaveChoice{work.filePath("art.txt"), 0}};
    form.ExportPng1.trigger();
    form.ExportPng1.trigger();
    form.ExportText1.trigger();
    QCOMPARE(dialogs.saveQuestions.size(), size_t{3});
    QCOMPARE(dialogs.saveQuestions[0].previousFile, work.filePath("art.png"));
    QCOMPARE(dialogs.saveQuestions[2].previousFile, work.filePath("art.txt"));
    QVERIFY(dialogs.errors.empty());
    QCOMPARE(QImage(work.filePath("big.png")).size(),
             QSize(26 * kCellWidth * 2, 3 * kCellHeight * 2));
    QCOMPARE(ReadAll(work.filePath("art.txt")), TextAsUtf8(form.Memo1.Text()));
    QCOMPARE(QDir(work.path()).entryList(QDir::Files).size(), 3);  // art.nfo, big.png, art.txt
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
    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(name);
    }
    viewer.setProcessEnvironment(environment);
    viewer.start(VIEWER_PATH, arguments);
    QVERIFY(viewer.waitForFinished(60000));
    const QByteArray errors = viewer.readAllStandardError();
    QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
    QVERIFY2(viewer.exitCode() == status, errors.constData());
    if (status == 0) {
      QVERIFY2(errors.isEmpty(), errors.constData());
    } else {
      QVERIFY2(errors.startsWith("vorn-viewer: ") && errors.count('\n') == 1, errors.constData());
    }
    const NfoText text = DecodeNfo(std::string_view(kArt));
    if (written == "text") {
      QCOMPARE(ReadAll(out), TextAsUtf8(text));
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
