// vorn-viewer exports most pictures itself, without Qt, and hands the rest to
// vorn-viewer-window: whichever does the work, the picture, the messages and
// the exit status are the window program's own. A copy of vorn-viewer alone
// in a scratch folder, with no window program to hand anything to, shows
// which files it exports itself.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "program_run.h"
#include "sauce_writer.h"
#include "scratch_config.h"

namespace {

struct Run {
  int status = -1;  // -1: did not end, or ended by a signal
  QByteArray errors;
  QByteArray picture;  // the output file's bytes, empty when there is none
};

// `program` run with `arguments`, OUT standing for `out`, with no display.
Run RunExport(const QString& program, QStringList arguments, const QString& out) {
  QFile::remove(out);
  for (QString& argument : arguments) {
    if (argument == "OUT") argument = out;
  }
  QProcess process;
  Run run;
  if (!RunWithoutDisplay(process, program, arguments)) return run;
  run.status = process.exitCode();
  run.errors = process.readAllStandardError();
  QFile file(out);
  if (file.open(QIODevice::ReadOnly)) run.picture = file.readAll();
  return run;
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// A SAUCE record for ANSI art `width` columns wide in the font `font`, with
// the letter-spacing flag for 9-pixel cells when `nine`.
QByteArray Sauce(int width, const QByteArray& font, bool nine) {
  SauceFields fields;
  fields.date = "20261214";
  fields.dataType = 1;  // character data
  fields.fileType = 1;  // ANSI
  fields.tInfo1 = static_cast<uint16_t>(width);
  fields.flags = nine ? 0x04 : 0x00;
  fields.fontName = font.toStdString();
  return "\x1A" + QByteArray::fromStdString(SauceBytes(fields));
}

// ANSI art of `count` cells, each on its own 24-bit background colour.
QByteArray TrueColourCells(int count) {
  QByteArray art;
  for (int i = 0; i < count; ++i) {
    art += "\x1B[48;2;" + QByteArray::number(i % 256) + ";" + QByteArray::number(i / 256) + ";9m ";
  }
  return art + "\x1B[0m\r\n";
}

}  // namespace

class QuickExportTest : public QObject {
  Q_OBJECT

  std::optional<ScratchConfig> config_;
  std::optional<QTemporaryDir> work_;
  QString alone_;  // vorn-viewer and its exporter copied into a scratch folder

  QString Path(const QString& name) const { return work_->filePath(name); }

  void WriteSettings(const QByteArray& text) {
    QDir().mkpath(config_->Path() + "/vorn");
    Write(config_->Path() + "/vorn/vorn-viewer.conf", text);
  }

 private slots:
  void init() {
    QVERIFY(config_.emplace().IsValid());
    QVERIFY(work_.emplace().isValid());
    QDir().mkpath(Path("alone"));
    alone_ = Path("alone/vorn-viewer");
    QVERIFY(QFile::copy(VIEWER_PATH, alone_));
    QVERIFY(QFile::copy(EXPORTER_PATH, Path("alone/vorn-picture-export.so")));
  }
  void cleanup() {
    work_.reset();
    config_.reset();
  }

  // Each file and set of options, and the settings the export takes; FILE
  // stands for the file, OUT for the picture. `quick`: vorn-viewer draws it
  // itself.
  void SameAsTheWindowProgram_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("quick");
    const QByteArray box(
        "\xC9\xCD\xCD\xBB\r\n\xBA\xB0\xB1\xBA http://vorn.example/\r\n"
        "\xC8\xCD\xCD\xBC\r\n");
    const QByteArray colours("\x1B[1;33;44m\xDB\xDB\x1B[0;35mansi\x1B[5;41m blink\x1B[0m\r\n");
    const QString forced = "recentFiles\\size=1\nrecentFiles\\1\\path=FILE\n";
    QTest::newRow("box art, a link") << box << QStringList{} << QByteArray() << true;
    QTest::newRow("scale 3, vga9, 5 columns")
        << box << QStringList{"--scale", "3", "--font", "vga9", "--columns", "5"} << QByteArray()
        << true;
    QTest::newRow("remembered colours and font")
        << box << QStringList{}
        << QByteArray("[General]\ntextColor=#10e0a0\nbackgroundColor=#302010\nfont=vga\n") << true;
    QTest::newRow("ANSI colours") << colours << QStringList{} << QByteArray() << true;
    QTest::newRow("ANSI with a VGA SAUCE")
        << colours + Sauce(20, "IBM VGA", true) << QStringList{} << QByteArray() << true;
    QTest::newRow("SAUCE font turned off") << colours + Sauce(20, "IBM VGA", true) << QStringList{}
                                           << QByteArray("[General]\nsauceFont=false\n") << true;
    QTest::newRow("300 colours: RGB")
        << TrueColourCells(300) << QStringList{} << QByteArray() << true;
    QTest::newRow("UTF-8 box drawing") << QByteArray("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n")
                                       << QStringList{} << QByteArray() << true;
    QTest::newRow("UTF-16 LE") << QByteArray(
                                      "\xFF\xFE"
                                      "a\0\x54\x25\n\0",
                                      8)
                               << QStringList{} << QByteArray() << true;
    QTest::newRow("no line ends") << QByteArray(200, '\xB1') << QStringList{} << QByteArray()
                                  << true;
    QTest::newRow("--encoding utf-8") << QByteArray("\xC3\xA9t\xC3\xA9\r\n")
                                      << QStringList{"--encoding", "UTF-8"} << QByteArray() << true;
    QTest::newRow("encoding forced in the window: cp437")
        << QByteArray("\xC3\xA9t\xC3\xA9\r\n") << QStringList{}
        << ("[General]\n" + forced + "recentFiles\\1\\encoding=cp437\n").toUtf8() << true;
    // Code pages, through ICU as in the window: vorn-viewer draws what code
    // page 437 holds, and hands CJK text over for the fallback fonts.
    QTest::newRow("--encoding windows-1252")
        << QByteArray("caf\xE9 \xB1\xFC\r\n") << QStringList{"--encoding", "windows-1252"}
        << QByteArray() << true;
    QTest::newRow("encoding forced in the window: iso-8859-1")
        << QByteArray("\xB1 \xE9\r\n") << QStringList{}
        << ("[General]\n" + forced + "recentFiles\\1\\encoding=iso-8859-1\n").toUtf8() << true;
    QTest::newRow("--encoding gbk, no CJK")
        << QByteArray("gbk\r\n\x1A\xD6\xD0") << QStringList{"--encoding", "gbk"} << QByteArray()
        << true;
    QTest::newRow("an empty file") << QByteArray() << QStringList{} << QByteArray() << true;
    // Handed to the window program: the fallback fonts.
    QTest::newRow("a character beyond code page 437")
        << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC \xE2\x95\x90\n") << QStringList{} << QByteArray()
        << false;
    QTest::newRow("--encoding gbk, a character cut short at the end")
        << QByteArray("\xD6\xD0\xCE\xC4 \x81") << QStringList{"--encoding", "gbk"} << QByteArray()
        << false;
    QTest::newRow("encoding forced in the window: big5")
        << QByteArray("\xA4\xA4\xA4\xE5\r\n") << QStringList{}
        << ("[General]\n" + forced + "recentFiles\\1\\encoding=big5\n").toUtf8() << false;
    QTest::newRow("Auto finds Shift_JIS")
        << QByteArray(
               "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x82\xc5"
               "\x82\xb7\x81\x42\r\n")
               .repeated(4)
        << QStringList{} << QByteArray() << false;
  }
  void SameAsTheWindowProgram() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, settings);
    QFETCH(bool, quick);
    const QString file = Path("art.nfo");
    Write(file, bytes);
    if (!settings.isEmpty()) WriteSettings(settings.replace("FILE", file.toUtf8()));
    const QStringList arguments = QStringList{"--export-png", "OUT", file} + options;
    const Run window = RunExport(WINDOW_PATH, arguments, Path("window.png"));
    const Run viewer = RunExport(VIEWER_PATH, arguments, Path("viewer.png"));
    const Run alone = RunExport(alone_, arguments, Path("alone.png"));
    QCOMPARE(viewer.status, window.status);
    QCOMPARE(viewer.errors, window.errors);
    QVERIFY(viewer.picture == window.picture);
    if (quick) {
      QCOMPARE(window.status, 0);
      QVERIFY(!window.picture.isEmpty());
      QVERIFY2(alone.status == 0 && alone.picture == window.picture, alone.errors.constData());
    } else {
      QCOMPARE(alone.status, 1);
      QCOMPARE(alone.errors,
               QByteArray("vorn-viewer: Cannot start the viewer: vorn-viewer-window is missing\n"));
    }
  }

  // --export-text runs in vorn-viewer itself, whatever the encoding, and
  // writes what the window program writes.
  void TextNeedsNoWindowProgram_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("code page 437 art")
        << QByteArray("\xC9\xCD\xBB\r\n\xC8\xCD\xBC") << QStringList{};
    QTest::newRow("UTF-8 beyond code page 437")
        << QByteArray("\xE6\x97\xA5\xF0\x9F\x98\x80\n") << QStringList{};
    QTest::newRow("GBK") << QByteArray("\xD6\xD0\xCE\xC4\r\n\x81")
                         << QStringList{"--encoding", "gbk"};
    QTest::newRow("an empty file") << QByteArray() << QStringList{};
  }
  void TextNeedsNoWindowProgram() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    const QString file = Path("art.nfo");
    Write(file, bytes);
    const QStringList arguments = QStringList{"--export-text", "OUT", file} + options;
    const Run window = RunExport(WINDOW_PATH, arguments, Path("window.txt"));
    const Run alone = RunExport(alone_, arguments, Path("alone.txt"));
    QCOMPARE(window.status, 0);
    QVERIFY2(alone.status == 0, alone.errors.constData());
    QVERIFY(QFile::exists(Path("alone.txt")));
    QCOMPARE(alone.picture, window.picture);
    QCOMPARE(alone.picture.isEmpty(), bytes.isEmpty());
  }

  // A failed export says the same line, with the same status, whichever
  // program failed.
  void FailsAsTheWindowProgram_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("missing file") << QStringList{"--export-png", "OUT", "MISSING"};
    QTest::newRow("a folder") << QStringList{"--export-png", "OUT", "FOLDER"};
    QTest::newRow("too tall, refused before decoding")
        << QStringList{"--export-png", "OUT", "TALL"};
    QTest::newRow("too wide when wrapped at 300000 columns")
        << QStringList{"--export-png", "OUT", "ART", "--columns", "300000"};
    QTest::newRow("no folder for the picture") << QStringList{"--export-png", "NOWHERE", "ART"};
    QTest::newRow("the picture over its own file") << QStringList{"--export-png", "ART", "ART"};
    QTest::newRow("unknown encoding")
        << QStringList{"--export-png", "OUT", "--encoding", "ebcdic", "ART"};
    QTest::newRow("batch into a file") << QStringList{"--export-png-dir", "ART", "ART"};
  }
  void FailsAsTheWindowProgram() {
    QFETCH(QStringList, arguments);
    Write(Path("art.nfo"), "art\r\n");
    Write(Path("tall.nfo"), QByteArray(90000, '\n'));
    for (QString& argument : arguments) {
      if (argument == "MISSING") argument = Path("missing.nfo");
      if (argument == "FOLDER") argument = Path("alone");
      if (argument == "TALL") argument = Path("tall.nfo");
      if (argument == "ART") argument = Path("art.nfo");
      if (argument == "NOWHERE") argument = Path("no/such/folder/out.png");
    }
    const Run window = RunExport(WINDOW_PATH, arguments, Path("out.png"));
    const Run alone = RunExport(alone_, arguments, Path("out.png"));
    QVERIFY(window.status > 0);
    QCOMPARE(alone.status, window.status);
    QCOMPARE(alone.errors, window.errors);
    QVERIFY(alone.picture.isEmpty());
    QCOMPARE(ReadAll(Path("art.nfo")), QByteArray("art\r\n"));
  }

  // --export-png-dir into a folder that is not there says so, and into a
  // file says it is not a folder.
  void BatchFolderIsNamed_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("missing") << "missing" << QByteArray("No such file or directory");
    QTest::newRow("a file") << "art.nfo" << QByteArray("not a folder");
  }
  void BatchFolderIsNamed() {
    QFETCH(QString, folder);
    QFETCH(QByteArray, reason);
    Write(Path("art.nfo"), "art\r\n");
    const Run run =
        RunExport(alone_, {"--export-png-dir", Path(folder), Path("art.nfo")}, Path("out.png"));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.errors,
             "vorn-viewer: Cannot write into \"" + Path(folder).toUtf8() + "\": " + reason + "\n");
  }

  // Without the exporter or the window program, what needs it fails with
  // one line naming it.
  void MissingPartsAreNamed() {
    Write(Path("art.nfo"), "art\r\n");
    QVERIFY(QFile::remove(Path("alone/vorn-picture-export.so")));
    for (const QString action : {"--export-png", "--export-png-dir"}) {
      const Run run = RunExport(
          alone_, {action, action == "--export-png" ? "OUT" : Path("alone"), Path("art.nfo")},
          Path("out.png"));
      QCOMPARE(run.status, 1);
      QCOMPARE(run.errors, QByteArray("vorn-viewer: Cannot start the exporter: "
                                      "vorn-picture-export.so is missing\n"));
    }
    const Run help = RunExport(alone_, {"--help"}, Path("out.png"));
    QCOMPARE(help.status, 1);
    QCOMPARE(help.errors,
             QByteArray("vorn-viewer: Cannot start the viewer: vorn-viewer-window is missing\n"));
    QCOMPARE(RunExport(alone_, {"--version"}, Path("out.png")).status, 0);
  }

 private:
  static QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

QTEST_GUILESS_MAIN(QuickExportTest)
#include "quick_export_test.moc"
