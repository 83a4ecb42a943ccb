// Opening big files in the viewer's main window: for files of 50 MB (ten
// million short lines), 500 MB and 2 GB (80-column art), the time from
// starting the window with the file to the window shown, to the file loaded
// and to the last row after End; the longest the window's event loop waited
// meanwhile; and the peak resident memory. The 50 MB file is also read and
// decoded at once, as a small file is, to compare.
//
// Runs on the offscreen platform; the files are written to a scratch folder
// (2.6 GB free needed) and deleted. Freshly written, they are read from the
// page cache. Given file names (big_file_bench FILE...), it measures the
// window opening those instead, and writes nothing.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "disk_source.h"
#include "file_loader.h"
#include "main_window.h"
#include "qt_shell_dialogs.h"

namespace {

constexpr qint64 kMB = 1000 * 1000;

qint64 StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
  }
  return -1;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// `size` bytes of `line` over and over.
bool WriteFile(const QString& path, qint64 size, const QByteArray& line) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray chunk;
  while (chunk.size() < (1 << 20)) chunk += line;
  for (qint64 written = 0; written < size;) {
    const qint64 count = std::min<qint64>(chunk.size(), size - written);
    if (file.write(chunk.constData(), count) != count) return false;
    written += count;
  }
  // Written back to disk before it is opened, so that the write-back does
  // not compete with the load; the bytes stay in the page cache.
  return file.flush() && ::fsync(file.handle()) == 0;
}

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

void Measure(const char* name, const QString& path, qint64 size) {
  QtShellDialogs dialogs;
  ResetPeak();
  const qint64 before = StatusKiB("VmRSS");
  QElapsedTimer clock;
  clock.start();
  TForm1 form(dialogs, nullptr, path.toStdString());
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) std::printf("  the window was never shown\n");
  const double shown = Ms(clock);

  // The longest the event loop went without running a 5 ms timer.
  double longestWait = 0;
  QElapsedTimer tick;
  tick.start();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    longestWait = std::max(longestWait, Ms(tick));
    tick.restart();
  });
  timer.start(5);
  while (form.IsLoading()) QTest::qWait(5);
  const double loaded = Ms(clock);
  timer.stop();

  QElapsedTimer end;
  end.start();
  QTest::keyClick(&form.Memo1, Qt::Key_End);
  form.Memo1.viewport()->repaint();
  const double toEnd = Ms(end);
  const bool atEnd =
      form.Memo1.verticalScrollBar()->value() == form.Memo1.verticalScrollBar()->maximum();
  const qint64 peak = StatusKiB("VmHWM");
  const qint64 bound = size + size / 4 + 64 * kMB;
  std::printf(
      "%-28s window shown %6.0f ms, loaded %7.0f ms, longest event-loop wait %4.0f ms,\n"
      "%-28s End %4.1f ms%s, peak memory %5.0f MiB (%.2f x the file; %.0f MiB before),\n"
      "%-28s %s the bound of 1.25 x the file + 64 MB (%.0f MiB)\n",
      name, shown, loaded, longestWait, "", toEnd, atEnd ? "" : " (not at the end!)",
      static_cast<double>(peak) / 1024, static_cast<double>(peak - before) * 1024 / size,
      static_cast<double>(before) / 1024, "", peak * 1024 <= bound ? "within" : "OVER",
      static_cast<double>(bound) / (1 << 20));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  const QStringList files = QCoreApplication::arguments().mid(1);
  if (!files.isEmpty()) {
    for (const QString& path : files) {
      const QByteArray name = QFileInfo(path).fileName().toLocal8Bit() + ":";
      Measure(name.constData(), path, QFileInfo(path).size());
    }
    return 0;
  }
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;

  const QString small = dir.filePath("lines.nfo");
  if (!WriteFile(small, 50 * kMB, "abcd\n")) return 1;
  {
    // Read into memory whole, then decoded, as the window did before big
    // files loaded on a thread; then mapped and decoded as now.
    QElapsedTimer clock;
    clock.start();
    {
      QFile file(small);
      const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      const NfoText text = DecodeNfo(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                     static_cast<size_t>(bytes.size()));
    }
    const double whole = Ms(clock);
    clock.restart();
    {
      LoadedFile file;
      LoadFile(DiskFile(small.toStdString()), {}, file);
    }
    std::printf("50 MB, 10 M lines, decoded at once: read whole %.0f ms, mapped %.0f ms\n", whole,
                Ms(clock));
  }
  Measure("50 MB, 10 M lines:", small, 50 * kMB);
  QFile::remove(small);

  QByteArray art = "\xBA \xB0\xB1\xB2\xDB some text of the file \xDB\xB2\xB1\xB0 ";
  while (art.size() < 79) art += '\xCD';
  art += "\xBA\r\n";
  for (const qint64 size : {500 * kMB, 2000 * kMB}) {
    const QString path = dir.filePath("art.nfo");
    if (!WriteFile(path, size, art)) return 1;
    Measure(size > 1000 * kMB ? "2 GB of 80-column art:" : "500 MB of 80-column art:", path, size);
    QFile::remove(path);
  }
  return 0;
}
