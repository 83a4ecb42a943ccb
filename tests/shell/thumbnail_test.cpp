// vorn-viewer --thumbnail: the exporter's picture cut to its top when tall,
// scaled down by averaging so that the longer side fits, never up; drawn
// without Qt whatever the file; and a clear line for a file it cannot draw.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cmath>
#include <optional>

#include "program_run.h"

namespace {

struct Run {
  int status = -1;  // -1: did not end, or ended by a signal
  QByteArray errors;
};

Run RunViewer(const QStringList& arguments) {
  QProcess process;
  Run run;
  if (!RunWithoutDisplay(process, VIEWER_PATH, arguments)) return run;
  run.status = process.exitCode();
  run.errors = process.readAllStandardError();
  return run;
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// ANSI art of `rows` rows of 80 columns: the left half on red, the right
// half on blue. Each row fills the screen's width and goes on to the next.
QByteArray RedAndBlue(int rows) {
  QByteArray art;
  for (int row = 0; row < rows; ++row) {
    art += "\x1B[41m" + QByteArray(40, ' ') + "\x1B[44m" + QByteArray(40, ' ');
  }
  return art + "\x1B[0m";
}

// A text of `lines` lines of `width` characters with line ends.
QByteArray Lines(int lines, int width) {
  QByteArray text;
  for (int line = 0; line < lines; ++line) {
    text += QByteArray(width, static_cast<char>('A' + line % 26)) + "\r\n";
  }
  return text;
}

// The mean of a picture's red, green and blue over its pixels
// [0, width) x [0, height).
std::array<double, 3> Mean(const QImage& image, int width, int height) {
  std::array<double, 3> sum{};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = image.pixel(x, y);
      sum[0] += qRed(pixel);
      sum[1] += qGreen(pixel);
      sum[2] += qBlue(pixel);
    }
  }
  for (double& channel : sum) channel /= double(width) * height;
  return sum;
}

}  // namespace

class ThumbnailTest : public QObject {
  Q_OBJECT

  std::optional<QTemporaryDir> work_;
  QString Path(const QString& name) const { return work_->filePath(name); }

 private slots:
  void init() {
    work_.emplace();
    QVERIFY(work_->isValid());
  }

  // The thumbnail's size for each shape of art and size asked for, in the
  // VGA font (8 x 16 pixel cells): wide art scaled whole, tall text cut to
  // its top at 3:2 in whole rows, and nothing scaled up.
  void FitsTheSize_data() {
    QTest::addColumn<QByteArray>("art");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QSize>("expected");
    // 640 x 400.
    QTest::newRow("ANSI, scaled whole") << RedAndBlue(25) << "a.ans" << 128 << QSize(128, 80);
    QTest::newRow("ANSI, never scaled up") << RedAndBlue(25) << "a.ans" << 2048 << QSize(640, 400);
    // 320 x 3200, cut to 30 rows (480 pixels), then to 256 high.
    QTest::newRow("tall NFO, its top") << Lines(200, 40) << "a.nfo" << 256 << QSize(171, 256);
    QTest::newRow("tall NFO, top unscaled") << Lines(200, 40) << "a.nfo" << 512 << QSize(320, 480);
    // 24 x 32, cut to two rows (36 pixels would be 2.25).
    QTest::newRow("two short lines") << QByteArray("Hi!\r\nYo!\r\n") << "a.diz" << 8 << QSize(6, 8);
    // A line of 4000 pixels wrapped at 2048 / 8 columns: 2048 x 48.
    QTest::newRow("too wide, wrapped")
        << (QByteArray(500, 'x') + "\r\n" + QByteArray(200, 'y') + "\r\n") << "w.nfo" << 256
        << QSize(256, 6);
  }
  void FitsTheSize() {
    QFETCH(QByteArray, art);
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QSize, expected);
    Write(Path(name), art);
    const Run run =
        RunViewer({"--thumbnail", QString::number(size), "--font=vga", Path(name), Path("t.png")});
    QVERIFY2(run.status == 0, run.errors.constData());
    QVERIFY(run.errors.isEmpty());
    const QImage thumbnail(Path("t.png"));
    QCOMPARE(thumbnail.size(), expected);
  }

  // Scaled by averaging: each half keeps its colour, and the thumbnail's
  // mean is the mean of the exported picture's top that it shows.
  void AveragesThePicture() {
    Write(Path("a.ans"), RedAndBlue(100));
    QCOMPARE(RunViewer({"--thumbnail", "96", "--font", "vga", Path("a.ans"), Path("t.png")}).status,
             0);
    QCOMPARE(RunViewer({"--export-png", Path("full.png"), "--font", "vga", Path("a.ans")}).status,
             0);
    const QImage thumbnail(Path("t.png"));
    const QImage full(Path("full.png"));
    QCOMPARE(full.size(), QSize(640, 1600));
    // Cut to 960 pixels (60 rows), scaled to 64 x 96.
    QCOMPARE(thumbnail.size(), QSize(64, 96));
    QCOMPARE(thumbnail.pixel(2, 50), full.pixel(10, 10));
    QCOMPARE(thumbnail.pixel(61, 50), full.pixel(630, 10));
    QVERIFY(thumbnail.pixel(2, 50) != thumbnail.pixel(61, 50));
    const std::array<double, 3> shown = Mean(full, 640, 960);
    const std::array<double, 3> scaled = Mean(thumbnail, 64, 96);
    for (size_t channel = 0; channel < 3; ++channel) {
      QVERIFY2(std::abs(shown[channel] - scaled[channel]) < 1.0,
               qPrintable(QString("%1 against %2").arg(scaled[channel]).arg(shown[channel])));
    }
  }

  // Text the window program would draw with Qt's fonts (characters beyond
  // code page 437) is still drawn here, with no window program beside it.
  void NeedsNoWindowProgram() {
    QVERIFY(QFile::copy(VIEWER_PATH, Path("vorn-viewer")));
    QVERIFY(QFile::copy(EXPORTER_PATH, Path("vorn-picture-export.so")));
    Write(Path("u.txt"), QStringLiteral("Ωμέγα — 漢字\nline two\n").toUtf8());
    QProcess process;
    QVERIFY(RunWithoutDisplay(process, Path("vorn-viewer"),
                              {"--thumbnail", "64", Path("u.txt"), Path("t.png")}));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QVERIFY(!QImage(Path("t.png")).isNull());
  }

  // A file that cannot be drawn: status 1, one line naming it, no picture.
  void SaysWhyItCannot_data() {
    QTest::addColumn<QByteArray>("bytes");  // null: no such file
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << "Cannot read";
    QTest::newRow("empty") << QByteArray("") << "The file is empty";
  }
  void SaysWhyItCannot() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    if (!bytes.isNull()) Write(Path("in.nfo"), bytes);
    const Run run = RunViewer({"--thumbnail", "64", Path("in.nfo"), Path("t.png")});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.contains(reason.toUtf8()) && run.errors.contains("in.nfo"),
             run.errors.constData());
    QCOMPARE(run.errors.count('\n'), 1);
    QVERIFY(!QFile::exists(Path("t.png")));
  }
};

QTEST_GUILESS_MAIN(ThumbnailTest)
#include "thumbnail_test.moc"
