// The file loader's thread against the event loop that owns the loader:
// loads started, dropped, started again before the last one ends, and the
// loader destroyed mid-load. Only the newest load's result arrives, once, and
// nothing arrives after a Cancel or after the loader has gone. Under
// ThreadSanitizer every hand-over between the threads is checked.
#include "file_loader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kMiB = 1 << 20;

// A file of `size` bytes that starts with `start`; the rest is a hole, which
// reads as NUL bytes and takes no disk.
void WriteSparse(const QString& path, qint64 size, const QByteArray& start) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(start), start.size());
  QVERIFY(file.resize(size));
}

QByteArray FirstCells(const LoadedFile& file, size_t count) {
  return QByteArray(reinterpret_cast<const char*>(file.text.cells.data()),
                    static_cast<qsizetype>(std::min(count, file.text.cells.size())));
}

// What the loader's callbacks heard.
struct Heard {
  struct Result {
    QString path;
    QByteArray start;  // the first cells
    size_t cells = 0;
    QString error;
  };
  std::vector<Result> results;
  std::map<QString, std::vector<int>> percents;

  FileLoader::Progress ProgressOf(const QString& path) {
    return [this, path](int percent) { percents[path].push_back(percent); };
  }
  FileLoader::Done DoneOf(const QString& path) {
    return [this, path](LoadedFile& file, const QString& error) {
      results.push_back({path, FirstCells(file, 8), file.text.cells.size(), error});
    };
  }
  // Starts `path` on `loader`, heard here.
  void Start(FileLoader& loader, const QString& path) {
    loader.Start(path, DecodeOptions{}, ProgressOf(path), DoneOf(path));
  }
};

}  // namespace

class FileLoaderTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  QString Path(const QString& name) const { return dir_->filePath(name); }

  // Lets the event loop run for a while: long enough for the threads of
  // dropped loads to have come to their next step and ended.
  static void Settle() { QTest::qWait(300); }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    WriteSparse(Path("long.nfo"), 24 * kMiB, "longfile");
    WriteSparse(Path("short.nfo"), 6 * kMiB, "short!!!");
  }
  void cleanup() { dir_.reset(); }

  // One load: its progress climbs, then its result comes, once.
  void DeliversOnceWithProgress() {
    Heard heard;
    FileLoader loader;
    heard.Start(loader, Path("long.nfo"));
    QVERIFY(loader.Busy());
    QCOMPARE(loader.Path(), Path("long.nfo"));
    QTRY_VERIFY_WITH_TIMEOUT(!loader.Busy(), 120000);
    Settle();
    QCOMPARE(heard.results.size(), size_t{1});
    QCOMPARE(heard.results[0].start, QByteArray("longfile"));
    QCOMPARE(heard.results[0].cells, size_t(24 * kMiB));
    QCOMPARE(heard.results[0].error, QString());
    const std::vector<int>& percents = heard.percents[Path("long.nfo")];
    QVERIFY(percents.size() >= 2);
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    QVERIFY(percents.front() >= 0 && percents.back() <= 100);
    QCOMPARE(loader.Path(), QString());
  }

  // A file that cannot be read: the reason comes, once.
  void DeliversTheError() {
    Heard heard;
    FileLoader loader;
    heard.Start(loader, Path("missing.nfo"));
    QTRY_VERIFY_WITH_TIMEOUT(!loader.Busy(), 60000);
    Settle();
    QCOMPARE(heard.results.size(), size_t{1});
    QCOMPARE(heard.results[0].error, QString("No such file or directory"));
    QCOMPARE(heard.results[0].cells, size_t{0});
  }

  // Dropped after it began to read, and dropped before its thread got going:
  // nothing of it arrives.
  void CancelDeliversNothing_data() {
    QTest::addColumn<bool>("afterProgress");
    QTest::newRow("after its first progress") << true;
    QTest::newRow("at once") << false;
  }
  void CancelDeliversNothing() {
    QFETCH(bool, afterProgress);
    Heard heard;
    FileLoader loader;
    heard.Start(loader, Path("long.nfo"));
    if (afterProgress) QTRY_VERIFY_WITH_TIMEOUT(!heard.percents.empty(), 60000);
    const size_t heardPercents = heard.percents[Path("long.nfo")].size();
    loader.Cancel();
    QVERIFY(!loader.Busy());
    QCOMPARE(loader.Path(), QString());
    Settle();
    QVERIFY(heard.results.empty());
    QCOMPARE(heard.percents[Path("long.nfo")].size(), heardPercents);
  }

  // A second Start while the first load reads: only the second arrives.
  void NewStartDropsTheLoadUnderWay() {
    Heard heard;
    FileLoader loader;
    heard.Start(loader, Path("long.nfo"));
    QTRY_VERIFY_WITH_TIMEOUT(!heard.percents.empty(), 60000);
    heard.Start(loader, Path("short.nfo"));
    QCOMPARE(loader.Path(), Path("short.nfo"));
    QTRY_VERIFY_WITH_TIMEOUT(!loader.Busy(), 120000);
    Settle();
    QCOMPARE(heard.results.size(), size_t{1});
    QCOMPARE(heard.results[0].path, Path("short.nfo"));
    QCOMPARE(heard.results[0].start, QByteArray("short!!!"));
    QCOMPARE(heard.results[0].cells, size_t(6 * kMiB));
  }

  // Many Starts in a row, some of them dropped before their thread began:
  // the last one arrives, once.
  void ManyStartsDeliverTheLast() {
    Heard heard;
    FileLoader loader;
    for (int round = 0; round < 12; ++round) {
      heard.Start(loader, Path(round % 2 == 0 ? "long.nfo" : "short.nfo"));
      if (round % 3 == 0) QCoreApplication::processEvents();
    }
    heard.Start(loader, Path("short.nfo"));
    QTRY_VERIFY_WITH_TIMEOUT(!loader.Busy(), 120000);
    Settle();
    QCOMPARE(heard.results.size(), size_t{1});
    QCOMPARE(heard.results[0].start, QByteArray("short!!!"));
  }

  // The result's callback starts the next load: that one arrives too, once.
  void DoneMayStartTheNextLoad() {
    Heard heard;
    FileLoader loader;
    loader.Start(Path("short.nfo"), DecodeOptions{}, heard.ProgressOf(Path("short.nfo")),
                 [&](LoadedFile& file, const QString& error) {
                   heard.DoneOf(Path("short.nfo"))(file, error);
                   heard.Start(loader, Path("long.nfo"));
                 });
    QTRY_COMPARE_WITH_TIMEOUT(heard.results.size(), size_t{2}, 120000);
    QVERIFY(!loader.Busy());
    Settle();
    QCOMPARE(heard.results.size(), size_t{2});
    QCOMPARE(heard.results[0].start, QByteArray("short!!!"));
    QCOMPARE(heard.results[1].start, QByteArray("longfile"));
  }

  // The loader goes while a load reads, and while a dropped one still runs:
  // its threads are stopped and waited for, and nothing arrives later.
  void DestroyedMidLoad() {
    Heard heard;
    auto loader = std::make_unique<FileLoader>();
    heard.Start(*loader, Path("long.nfo"));
    QTRY_VERIFY_WITH_TIMEOUT(!heard.percents.empty(), 60000);
    heard.Start(*loader, Path("long.nfo"));
    loader.reset();
    Settle();
    QVERIFY(heard.results.empty());
  }
};

QTEST_GUILESS_MAIN(FileLoaderTest)
#include "file_loader_test.moc"
