// The file loader's thread against the event loop that owns the loader:
// loads started, dropped, started again before the last one ends, and the
// loader destroyed mid-load. Only the newest load's result arrives, once, and
// nothing arrives after a Cancel or after the loader has gone. Under
// ThreadSanitizer every hand-over between the threads is checked.
//
// GoogleTest rather than Qt Test: Qt Test's watchdog thread syncs through
// Qt's own futex-based locks, which ThreadSanitizer cannot see.
#include "file_loader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "disk_source.h"

namespace {

constexpr qint64 kMiB = 1 << 20;

// The file on disk at `path`.
SourceName On(const QString& path) { return DiskFile(QFile::encodeName(path).toStdString()); }

// The path of the file `loader` reads; empty when it reads none.
QString LoadingPath(const FileLoader& loader) {
  return QFile::decodeName(loader.Source().Identity().c_str());
}

// Runs the event loop until `done` holds or `seconds` have passed; tells
// whether it holds.
bool RunUntil(const std::function<bool()>& done, int seconds = 120) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs the event loop for a while: long enough for the threads of dropped
// loads to have come to their next step and ended, and for anything they
// might still send to arrive.
void Settle() {
  QElapsedTimer timer;
  timer.start();
  RunUntil([&] { return timer.elapsed() > 300; });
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
      const size_t count = std::min<size_t>(8, file.text.cells.size());
      results.push_back({path,
                         QByteArray(reinterpret_cast<const char*>(file.text.cells.data()),
                                    static_cast<qsizetype>(count)),
                         file.text.cells.size(), error});
    };
  }
  // Starts `path` on `loader`, heard here.
  void Start(FileLoader& loader, const QString& path) {
    loader.Start(On(path), DecodeOptions{}, ProgressOf(path), DoneOf(path));
  }
  bool HeardProgress() const { return !percents.empty(); }
};

class FileLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    WriteSparse(longFile_, 24 * kMiB, "longfile");
    WriteSparse(shortFile_, 6 * kMiB, "short!!!");
  }

  // A file of `size` bytes that starts with `start`; the rest is a hole,
  // which reads as NUL bytes and takes no disk.
  static void WriteSparse(const QString& path, qint64 size, const QByteArray& start) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(start), start.size());
    ASSERT_TRUE(file.resize(size));
  }

  QTemporaryDir dir_;
  const QString longFile_ = dir_.filePath("long.nfo");
  const QString shortFile_ = dir_.filePath("short.nfo");
  Heard heard_;
};

// One load: its progress climbs, then its result comes, once.
TEST_F(FileLoaderTest, DeliversOnceWithProgress) {
  FileLoader loader;
  heard_.Start(loader, longFile_);
  EXPECT_TRUE(loader.Busy());
  EXPECT_EQ(LoadingPath(loader), longFile_);
  ASSERT_TRUE(RunUntil([&] { return !loader.Busy(); }));
  Settle();
  ASSERT_EQ(heard_.results.size(), 1u);
  EXPECT_EQ(heard_.results[0].start, QByteArray("longfile"));
  EXPECT_EQ(heard_.results[0].cells, size_t(24 * kMiB));
  EXPECT_EQ(heard_.results[0].error, QString());
  const std::vector<int>& percents = heard_.percents[longFile_];
  EXPECT_GE(percents.size(), 2u);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_TRUE(percents.front() >= 0 && percents.back() <= 100);
  EXPECT_EQ(LoadingPath(loader), QString());
}

// A file that cannot be read: the reason comes, once.
TEST_F(FileLoaderTest, DeliversTheError) {
  FileLoader loader;
  heard_.Start(loader, dir_.filePath("missing.nfo"));
  ASSERT_TRUE(RunUntil([&] { return !loader.Busy(); }));
  Settle();
  ASSERT_EQ(heard_.results.size(), 1u);
  EXPECT_EQ(heard_.results[0].error, QString("No such file or directory"));
  EXPECT_EQ(heard_.results[0].cells, 0u);
}

// Dropped after it began to read, and dropped before its thread got going:
// nothing more of it arrives.
TEST_F(FileLoaderTest, CancelDeliversNothing) {
  for (const bool afterProgress : {true, false}) {
    SCOPED_TRACE(afterProgress ? "after its first progress" : "at once");
    Heard heard;
    FileLoader loader;
    heard.Start(loader, longFile_);
    if (afterProgress) {
      ASSERT_TRUE(RunUntil([&] { return heard.HeardProgress(); }));
    }
    const size_t percentsBefore = heard.percents[longFile_].size();
    loader.Cancel();
    EXPECT_FALSE(loader.Busy());
    EXPECT_EQ(LoadingPath(loader), QString());
    Settle();
    EXPECT_TRUE(heard.results.empty());
    EXPECT_EQ(heard.percents[longFile_].size(), percentsBefore);
  }
}

// A second Start while the first load reads: only the second arrives.
TEST_F(FileLoaderTest, NewStartDropsTheLoadUnderWay) {
  FileLoader loader;
  heard_.Start(loader, longFile_);
  ASSERT_TRUE(RunUntil([&] { return heard_.HeardProgress(); }));
  heard_.Start(loader, shortFile_);
  EXPECT_EQ(LoadingPath(loader), shortFile_);
  ASSERT_TRUE(RunUntil([&] { return !loader.Busy(); }));
  Settle();
  ASSERT_EQ(heard_.results.size(), 1u);
  EXPECT_EQ(heard_.results[0].path, shortFile_);
  EXPECT_EQ(heard_.results[0].start, QByteArray("short!!!"));
  EXPECT_EQ(heard_.results[0].cells, size_t(6 * kMiB));
}

// Many Starts in a row, some dropped before their thread began: the last one
// arrives, once.
TEST_F(FileLoaderTest, ManyStartsDeliverTheLast) {
  FileLoader loader;
  for (int round = 0; round < 12; ++round) {
    heard_.Start(loader, round % 2 == 0 ? longFile_ : shortFile_);
    if (round % 3 == 0) QCoreApplication::processEvents();
  }
  heard_.Start(loader, shortFile_);
  ASSERT_TRUE(RunUntil([&] { return !loader.Busy(); }));
  Settle();
  ASSERT_EQ(heard_.results.size(), 1u);
  EXPECT_EQ(heard_.results[0].start, QByteArray("short!!!"));
}

// The result's callback starts the next load: that one arrives too, once.
TEST_F(FileLoaderTest, DoneMayStartTheNextLoad) {
  FileLoader loader;
  loader.Start(On(shortFile_), DecodeOptions{}, heard_.ProgressOf(shortFile_),
               [&](LoadedFile& file, const QString& error) {
                 heard_.DoneOf(shortFile_)(file, error);
                 heard_.Start(loader, longFile_);
               });
  ASSERT_TRUE(RunUntil([&] { return heard_.results.size() == 2; }));
  EXPECT_FALSE(loader.Busy());
  Settle();
  ASSERT_EQ(heard_.results.size(), 2u);
  EXPECT_EQ(heard_.results[0].start, QByteArray("short!!!"));
  EXPECT_EQ(heard_.results[1].start, QByteArray("longfile"));
}

// The loader goes while a load reads and a dropped one still runs: its
// threads are stopped and waited for, and nothing arrives later.
TEST_F(FileLoaderTest, DestroyedMidLoad) {
  auto loader = std::make_unique<FileLoader>();
  heard_.Start(*loader, longFile_);
  ASSERT_TRUE(RunUntil([&] { return heard_.HeardProgress(); }));
  heard_.Start(*loader, longFile_);
  loader.reset();
  Settle();
  EXPECT_TRUE(heard_.results.empty());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
