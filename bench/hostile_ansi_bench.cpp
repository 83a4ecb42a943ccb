// The small ANSI files that once froze the viewer, and a sparse 8 GB file read
// as GBK: each exported as a picture and as text (the sparse file as a
// picture only, which is refused) by the vorn-viewer program
// (time and peak memory, against the bound of 1 s and 1.5 x the file plus
// 64 MB), then opened in the main window while a 10 ms timer measures the
// longest the window's event loop waited (against 100 ms).
//
//   hostile_ansi_bench VORN_VIEWER
//
// The files are written to a scratch folder and deleted; the window runs on
// the offscreen platform. The exit status is 1 when a figure misses its
// bound.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "hostile_ansi.h"
#include "main_window.h"
#include "scripted_dialogs.h"

namespace {

constexpr double kMaxSeconds = 1.0;
constexpr double kMaxWaitMs = 100.0;
constexpr qint64 kSparseBytes = qint64{8} << 30;

struct Case {
  std::string name;
  std::string path;
  qint64 size = 0;
  const char* encoding = nullptr;  // --encoding, when not Auto
};

struct Run {
  double seconds = 0;
  long peakKiB = 0;
  int status = -1;
};

// Runs `arguments` with its output thrown away: its wall time and peak
// resident memory.
Run RunProgram(const std::vector<std::string>& arguments) {
  Run run;
  QElapsedTimer clock;
  clock.start();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  run.peakKiB = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The longest wait of the window's event loop, in ms, while it opens `file`
// from File > Open and for 200 ms after.
double LongestWait(const Case& file) {
  ScriptedDialogs dialogs;
  TForm1 form(dialogs, nullptr, std::string());
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) std::printf("  the window was never shown\n");
  if (file.encoding != nullptr) return -1;  // the window reads it in Auto: see the export
  double longest = 0;
  QElapsedTimer tick;
  tick.start();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    longest = std::max(longest, static_cast<double>(tick.nsecsElapsed()) / 1e6);
    tick.restart();
  });
  timer.start(10);
  dialogs.fileAnswers = {QString::fromStdString(file.path)};
  QTimer::singleShot(20, &form, [&form] { form.Open2.trigger(); });
  QTest::qWait(40);
  QElapsedTimer clock;
  clock.start();
  while (form.IsLoading() && clock.elapsed() < 60000) QTest::qWait(5);
  QTest::qWait(200);
  return longest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hostile_ansi_bench VORN_VIEWER\n");
    return 2;
  }
  const std::string viewer = argv[1];
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  std::vector<Case> cases;
  for (const HostileArt& art : HostileAnsiArt()) {
    Case file{art.name, dir.filePath(art.name).toStdString(),
              static_cast<qint64>(art.bytes.size())};
    QFile out(QString::fromStdString(file.path));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(art.bytes.data(), static_cast<qint64>(art.bytes.size())) !=
            static_cast<qint64>(art.bytes.size())) {
      return 1;
    }
    cases.push_back(file);
  }
  {
    // A sparse file: a hole of 8 GB that takes no room on disk.
    Case file{"sparse-8g.nfo (GBK)", dir.filePath("sparse-8g.nfo").toStdString(), kSparseBytes,
              "gbk"};
    QFile out(QString::fromStdString(file.path));
    if (!out.open(QIODevice::WriteOnly) || !out.resize(kSparseBytes)) return 1;
    cases.push_back(file);
  }

  bool ok = true;
  std::printf("%-22s %-6s %8s %10s %10s %6s\n", "file", "export", "seconds", "peak MiB",
              "bound MiB", "exit");
  for (const Case& file : cases) {
    const double bound = (1.5 * static_cast<double>(file.size) + 64e6) / (1 << 20);
    for (const char* kind : {"png", "text"}) {
      // The sparse file is 8 G characters of text: only its picture, which
      // is refused, is bounded.
      if (file.encoding != nullptr && std::string(kind) == "text") continue;
      std::vector<std::string> command = {viewer, std::string("--export-") + kind,
                                          dir.filePath("out").toStdString()};
      if (file.encoding != nullptr) {
        command.push_back("--encoding");
        command.push_back(file.encoding);
      }
      command.push_back(file.path);
      const Run run = RunProgram(command);
      const double peak = static_cast<double>(run.peakKiB) / 1024;
      const bool within =
          run.seconds < kMaxSeconds && peak <= bound && run.status >= 0 && run.status <= 1;
      ok &= within;
      std::printf("%-22s %-6s %8.3f %10.1f %10.0f %6d%s\n", file.name.c_str(), kind, run.seconds,
                  peak, bound, run.status, within ? "" : "  OVER");
      std::fflush(stdout);
    }
  }
  std::printf("\nThe window opening each file, a 10 ms timer ticking:\n");
  for (const Case& file : cases) {
    if (file.encoding != nullptr) continue;
    const double wait = LongestWait(file);
    ok &= wait <= kMaxWaitMs;
    std::printf("%-22s longest event-loop wait %6.1f ms%s\n", file.name.c_str(), wait,
                wait <= kMaxWaitMs ? "" : "  OVER");
    std::fflush(stdout);
  }
  std::fflush(stdout);
  return ok ? 0 : 1;
}
