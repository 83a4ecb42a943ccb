// A file that another program shortens while the viewer reads it: the pages
// past the new end cannot be read (SIGBUS), yet the viewer goes on, and the
// load ends in an error (big_file_test shows the window's side). Any other
// bus error still ends the process as it did before the viewer's handler
// came.
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

#include "disk_source.h"
#include "file_loader.h"

namespace {

constexpr qint64 kMiB = 1 << 20;
constexpr char kChangedText[] = "The file changed while it was read";

// `size` bytes of lines of art, 16 bytes each with the line end.
void WriteArt(const QString& path, qint64 size) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QByteArray chunk;
  while (chunk.size() < kMiB) chunk += "\xDB\xB2\xB1\xB0 art! \xB0\xB1\xB2\xDB\r\n";
  for (qint64 left = size; left > 0; left -= chunk.size()) {
    const QByteArray part =
        chunk.left(static_cast<qsizetype>(std::min<qint64>(left, chunk.size())));
    QCOMPARE(file.write(part), part.size());
  }
}

void Shorten(const QString& path, qint64 size) {
  QCOMPARE(::truncate(QFile::encodeName(path).constData(), size), 0);
}

}  // namespace

class CutShortFileTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  QString Path(const QString& name) const { return dir_->filePath(name); }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void cleanup() { dir_.reset(); }

  // The progress hook runs between two steps of the read, on the reading
  // thread: the file is shortened there, after it was mapped and before the
  // rest of it is read. The scans come first (up to 30 %), then the decoding.
  void ShortenedWhileReadIsAnError_data() {
    QTest::addColumn<int>("atPercent");
    QTest::addColumn<qint64>("newSize");  // -1: the file stays whole
    QTest::newRow("left whole") << 0 << qint64{-1};
    QTest::newRow("scanning, to half") << 0 << 12 * kMiB;
    QTest::newRow("scanning, to nothing") << 0 << qint64{0};
    QTest::newRow("scanning, within a page") << 0 << 8 * kMiB + 100;
    QTest::newRow("decoding, to half") << 31 << 12 * kMiB;
    QTest::newRow("decoding, to one byte less") << 31 << 24 * kMiB - 1;
  }
  void ShortenedWhileReadIsAnError() {
    QFETCH(int, atPercent);
    QFETCH(qint64, newSize);
    const QString path = Path("art.nfo");
    WriteArt(path, 24 * kMiB);
    bool shortened = false;
    LoadedFile file;
    const QString error =
        LoadFile(DiskFile(path.toStdString()), DecodeOptions{}, file, [&](int percent) {
          if (shortened || percent < atPercent || newSize < 0) return;
          shortened = true;
          Shorten(path, newSize);
        });
    if (newSize < 0) {
      QCOMPARE(error, QString());
      QCOMPARE(file.text.LineCount(), size_t(24 * kMiB / 16 + 1));
      return;
    }
    QVERIFY(shortened);
    QCOMPARE(error, QString(kChangedText));
    QCOMPARE(file.text.CellCount(), size_t{0});
    // The same file, read again as it now is, loads.
    QCOMPARE(LoadFile(DiskFile(path.toStdString()), DecodeOptions{}, file), QString());
    QCOMPARE(file.size, newSize);
  }

  // In a process of its own (bus_error_child): a handler of the test's own,
  // or none, is set for SIGBUS; then a file is mapped through the viewer,
  // which puts its handler over the first; then a bus error is made.
  void OtherBusErrorsReachThePreviousHandler_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("exitCode");  // -1: the process ends through the signal
    QTest::newRow("fault outside, to a siginfo handler") << "siginfo"
                                                         << "outside" << 42;
    QTest::newRow("fault outside, to a plain handler") << "plain"
                                                       << "outside" << 43;
    QTest::newRow("fault outside, to the default") << "none"
                                                   << "outside" << -1;
    QTest::newRow("sent, to a siginfo handler") << "siginfo"
                                                << "sent" << 42;
    QTest::newRow("sent, to the default") << "none"
                                          << "sent" << -1;
    QTest::newRow("fault inside the guarded file") << "siginfo"
                                                   << "inside" << 0;
  }
  void OtherBusErrorsReachThePreviousHandler() {
    QFETCH(QString, previous);
    QFETCH(QString, fault);
    QFETCH(int, exitCode);
    QProcess child;
    child.setWorkingDirectory(dir_->path());
    child.start(BUS_ERROR_CHILD, {previous, fault, Path("scratch")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    if (exitCode >= 0) {
      QCOMPARE(child.exitStatus(), QProcess::NormalExit);
      QVERIFY2(child.exitCode() == exitCode, output.constData());
    } else if (child.exitStatus() == QProcess::NormalExit) {
      // Under AddressSanitizer its handler was the one before: it reports
      // the fault and ends the process with an exit code.
      QVERIFY2(output.contains("AddressSanitizer: BUS"), output.constData());
    } else {
      QCOMPARE(child.exitCode(), SIGBUS);  // the signal that ended it
    }
    QVERIFY2(output.contains("went on") == (exitCode == 0), output.constData());
  }
};

QTEST_MAIN(CutShortFileTest)
#include "cut_short_file_test.moc"
