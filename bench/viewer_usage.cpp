#include "viewer_usage.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "private_display.h"
#include "program_path.h"
#include "thread_usage.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct StartTimes {
  double mapped = -1;   // ms from the start to the first window mapped
  double painted = -1;  // ms from the start to the first drawing on the screen after that
};

// Waits for the first MapNotify of a top-level window and the first damage
// to the screen after it, for at most 30 s.
StartTimes WatchStart(Display* display, int damageEvent, Clock::time_point start) {
  StartTimes times;
  const int connection = ConnectionNumber(display);
  while (times.painted < 0 && MillisecondsSince(start) < 30000) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && times.mapped < 0) {
        times.mapped = MillisecondsSince(start);
      } else if (event.type == damageEvent + XDamageNotify && times.mapped >= 0 &&
                 times.painted < 0) {
        times.painted = MillisecondsSince(start);
      }
    }
    pollfd ready{connection, POLLIN, 0};
    poll(&ready, 1, 1);
  }
  return times;
}

// Peak resident memory (VmHWM) of a process in KiB, or -1.
long PeakKilobytes(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// The /proc entry of a process's output thread, waiting up to 1 s for it.
std::string OutputThreadOf(pid_t process) {
  std::string found;
  for (int i = 0; i < 100 && found.empty(); ++i) {
    found = OutputThreadTask(std::to_string(process));
    if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return found;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return -1;
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void ReportViewer(const std::string& viewer, const std::string& workingDirectory,
                  double playSeconds) {
  std::printf("The viewer (%s):\n", viewer.c_str());
  if (viewer.empty() || access(viewer.c_str(), X_OK) != 0) {
    std::printf("  not built: skipped\n\n");
    return;
  }
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) {
    std::printf("  Xvfb not found: skipped\n\n");
    return;
  }
  PrivateServer server(xvfb);
  Display* display = server.display();
  int damageEvent = 0;
  int damageError = 0;
  if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::printf("  no X server with the Damage extension could be started: skipped\n\n");
    return;
  }
  const Window root = DefaultRootWindow(display);
  // Damage to the root window reports every drawing on the screen.
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  // A configuration folder of its own: the viewer starts as on a first run
  // (music on, tune 1), whatever settings the user running this keeps.
  char configFolder[] = "/tmp/vorn-bench-config-XXXXXX";
  if (mkdtemp(configFolder) == nullptr) {
    std::printf("  no scratch configuration folder: skipped\n\n");
    return;
  }
  const std::vector<std::string> environment = {"DISPLAY=" + server.name(), "QT_QPA_PLATFORM=xcb",
                                                "SDL_AUDIODRIVER=dummy",
                                                std::string("XDG_CONFIG_HOME=") + configFolder};
  constexpr int kStarts = 7;
  std::vector<double> mapped;
  std::vector<double> painted;
  StartTimes first;
  long peak = -1;
  double share = -1;
  for (int run = 0; run < kStarts; ++run) {
    XSync(display, True);  // drop what earlier runs left
    const Clock::time_point start = Clock::now();
    const pid_t process = Spawn({viewer}, workingDirectory, environment);
    const StartTimes times = WatchStart(display, damageEvent, start);
    if (run == 0) first = times;
    if (times.mapped >= 0) mapped.push_back(times.mapped);
    if (times.painted >= 0) painted.push_back(times.painted);
    if (run == kStarts - 1 && playSeconds > 0) {
      // Playing its first tune: peak memory, and the output thread's share.
      const std::string task = OutputThreadOf(process);
      const double before = task.empty() ? 0 : RunSeconds(task);
      const Clock::time_point playing = Clock::now();
      std::this_thread::sleep_for(std::chrono::duration<double>(playSeconds));
      if (!task.empty()) {
        share = 100 * (RunSeconds(task) - before) / (MillisecondsSince(playing) / 1000);
      }
      peak = PeakKilobytes(process);
    }
    End(process);
  }
  std::error_code ignored;
  std::filesystem::remove_all(configFolder, ignored);
  std::printf(
      "  start to first window mapped: median %.0f ms of %zu starts (first start %.0f ms)\n",
      Median(mapped), mapped.size(), first.mapped);
  std::printf(
      "  start to first drawing on screen: median %.0f ms of %zu starts (first start %.0f ms)\n",
      Median(painted), painted.size(), first.painted);
  if (playSeconds > 0) {
    std::printf("  peak resident memory after playing MUSIC1 for %.0f s: %.1f MiB\n", playSeconds,
                static_cast<double>(peak) / 1024);
    if (share >= 0) {
      std::printf("  its output thread meanwhile: %.3f %% of one core\n", share);
    } else {
      std::printf("  it has no output thread: it plays no music, or found no sound device\n");
    }
  }
  std::printf("\n");
}
