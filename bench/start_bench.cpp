// The viewer's start-up, from the process started to its main window mapped
// and painted, for two builds of the viewer in turns (an older one against a
// newer one, so that both meet the same machine load).
//
//   start_bench [--runs N] [--directory DIR] VIEWER [VIEWER...]
//
// Each viewer is started N times (10 by default) in each of two set-ups, on
// a private Xvfb server without a window manager, in DIR (where vorn.nfo is;
// the source tree by default), with SDL's dummy audio driver:
//   - first start: an empty settings folder (the about window, tune 1 and
//     vorn.nfo, as on a first run);
//   - settings kept: a settings file as a user's would be after a while
//     (colours, tune 1, the open folder, vorn.nfo among the recent files).
//
// Times, in milliseconds from just before the fork:
//   mapped   the main window ("Vorn NF0 Viewer..." caption) is mapped;
//   painted  every pixel of the main window has been drawn since it was
//            mapped (X Damage on the root window, rectangles clipped to the
//            main window and gathered until they cover it), and a picture
//            of the window then taken equals the window as it stands a
//            second after start-up, when all is settled: the text of
//            vorn.nfo, the menu and the status line, not an empty frame.
//            While it differs, later drawing is waited for and compared
//            again.
//   cpu      the processor time the viewer (all its threads) had used when
//            it was painted, from /proc/PID/task/*/schedstat: unlike the
//            times above it hardly depends on what else the machine runs.
// The settled picture is taken in an untimed start of each viewer in each
// set-up; the pictures of the viewers are compared with each other too.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "private_display.h"
#include "program_path.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kMainCaptionStart[] = "Vorn NF0 Viewer";
constexpr double kGiveUpMilliseconds = 20000;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The pixels of a part of the screen, as 32-bit values, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned long> pixels;
  bool operator==(const Picture&) const = default;
};

Picture TakePicture(Display* display, const XRectangle& area) {
  Picture picture;
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                            area.height, AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = area.width;
  picture.height = area.height;
  picture.pixels.reserve(static_cast<size_t>(area.width) * area.height);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) picture.pixels.push_back(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return picture;
}

size_t DifferingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return static_cast<size_t>(-1);
  size_t count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

// Whether `window` is the main window, by its caption.
bool IsMainWindow(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool main = std::strncmp(name, kMainCaptionStart, std::strlen(kMainCaptionStart)) == 0;
  XFree(name);
  return main;
}

// Where a window is on the screen (no window manager: its own place).
XRectangle ScreenArea(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return XRectangle{static_cast<short>(x), static_cast<short>(y),
                    static_cast<unsigned short>(attributes.width),
                    static_cast<unsigned short>(attributes.height)};
}

// A region of the screen that damage rectangles are added to.
class Coverage {
 public:
  Coverage() : region_(XCreateRegion()) {}
  ~Coverage() { XDestroyRegion(region_); }
  Coverage(const Coverage&) = delete;
  Coverage& operator=(const Coverage&) = delete;
  void Add(XRectangle rectangle) { XUnionRectWithRegion(&rectangle, region_, region_); }
  bool Covers(const XRectangle& area) const {
    Region whole = XCreateRegion();
    XRectangle copy = area;
    XUnionRectWithRegion(&copy, whole, whole);
    Region missing = XCreateRegion();
    XSubtractRegion(whole, region_, missing);
    const bool covered = XEmptyRegion(missing);
    XDestroyRegion(missing);
    XDestroyRegion(whole);
    return covered;
  }

 private:
  Region region_;
};

// Processor time in ms used so far by all threads of `process`.
double ProcessorMilliseconds(pid_t process) {
  const std::string tasks = "/proc/" + std::to_string(process) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) return -1;
  double total = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double nanoseconds = 0;
    if (stat >> nanoseconds) total += nanoseconds / 1e6;
  }
  closedir(folder);
  return total;
}

struct Start {
  double mapped = -1;
  double painted = -1;
  double cpu = -1;           // processor time used when painted
  double firstCovered = -1;  // the first time the damage covered the window
  XRectangle area{};
  Picture picture;  // the window when painted (or when settled)
};

// Watches one start of the viewer until its main window is mapped and drawn
// as `settled` shows it; with no `settled` picture, until the window has been
// covered by drawing and `settleMilliseconds` have passed, then takes its
// picture.
Start WatchStart(Display* display, int damageEvent, Clock::time_point start, pid_t process,
                 const Picture* settled, double settleMilliseconds) {
  Start result;
  Window main = 0;
  Coverage coverage;
  bool drawnSinceCheck = false;
  const int connection = ConnectionNumber(display);
  double lastDamage = -1;
  while (MillisecondsSince(start) < kGiveUpMilliseconds) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      const double now = MillisecondsSince(start);
      if (event.type == MapNotify && main == 0 && IsMainWindow(display, event.xmap.window)) {
        main = event.xmap.window;
        result.mapped = now;
        result.area = ScreenArea(display, main);
      } else if (event.type == damageEvent + XDamageNotify && main != 0) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        coverage.Add(damage.area);
        drawnSinceCheck = true;
        lastDamage = now;
      }
    }
    if (main != 0 && drawnSinceCheck && coverage.Covers(result.area)) {
      if (result.firstCovered < 0) result.firstCovered = lastDamage;
      drawnSinceCheck = false;
      if (settled != nullptr) {
        const double cpu = ProcessorMilliseconds(process);
        Picture now = TakePicture(display, result.area);
        if (now == *settled) {
          result.painted = lastDamage;
          result.cpu = cpu;
          result.picture = std::move(now);
          return result;
        }
      }
    }
    if (settled == nullptr && result.firstCovered >= 0 &&
        MillisecondsSince(start) > result.firstCovered + settleMilliseconds) {
      result.picture = TakePicture(display, result.area);
      return result;
    }
    pollfd ready{connection, POLLIN, 0};
    poll(&ready, 1, 1);
  }
  return result;
}

struct Stats {
  double median = -1;
  double low = -1;
  double high = -1;
};

Stats Summarise(std::vector<double> values) {
  Stats stats;
  if (values.empty()) return stats;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  stats.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  stats.low = values.front();
  stats.high = values.back();
  return stats;
}

// A settings file as a user's might be: every value set, vorn.nfo among the
// recent files.
void WriteKeptSettings(const std::string& configFolder, const std::string& directory) {
  std::filesystem::create_directories(configFolder + "/vorn");
  std::ofstream file(configFolder + "/vorn/vorn-viewer.conf");
  file << "[General]\n"
          "textColor=#ffffff\n"
          "backgroundColor=#000000\n"
          "transparency=false\n"
          "music=true\n"
          "tune=1\n"
       << "openFolder=" << directory << "\n"
       << "wordWrap=true\n"
          "font=pixel\n"
          "sauceFont=true\n"
          "zoom=1\n"
          "recentFiles\\size=1\n"
       << "recentFiles\\1\\path=" << directory << "/vorn.nfo\n";
}

std::string MakeFolder() {
  char folder[] = "/tmp/vorn-start-bench-XXXXXX";
  return mkdtemp(folder) == nullptr ? std::string() : std::string(folder);
}

int Usage() {
  std::fprintf(stderr,
               "usage: start_bench [--runs N] [--directory DIR] VIEWER [VIEWER...]\n"
               "  times each viewer's start to its main window mapped and painted,\n"
               "  the viewers in turns, N times (10) with a fresh settings folder and\n"
               "  N times with a kept settings file, started in DIR (where vorn.nfo is)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  std::string directory = VORN_SOURCE_DIR;
  std::vector<std::string> viewers;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (argument == "--directory" && i + 1 < argc) {
      directory = argv[++i];
    } else if (argument == "--help" || argument.rfind("-", 0) == 0) {
      return Usage();
    } else {
      viewers.push_back(std::filesystem::absolute(argument).string());
    }
  }
  if (viewers.empty() || runs < 1) return Usage();
  for (const std::string& viewer : viewers) {
    if (access(viewer.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "start_bench: %s is not a program\n", viewer.c_str());
      return 1;
    }
  }
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) {
    std::fprintf(stderr, "start_bench: Xvfb not found\n");
    return 1;
  }
  PrivateServer server(xvfb);
  Display* display = server.display();
  int damageEvent = 0;
  int damageError = 0;
  if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "start_bench: no X server with the Damage extension\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  struct SetUp {
    const char* name;
    bool keptSettings;
  };
  const SetUp setUps[] = {{"first start (no settings file)", false}, {"settings file kept", true}};
  std::printf("Start-up on %s, %d runs of each viewer in turns, in %s\n", server.name().c_str(),
              runs, directory.c_str());
  std::printf(
      "  mapped: fork to the main window mapped; painted: to the main window fully\n"
      "  drawn (X Damage) and equal to its settled picture; cpu: the viewer's\n"
      "  processor time when painted\n\n");
  int status = 0;
  for (const SetUp& setUp : setUps) {
    auto startOnce = [&](const std::string& viewer, const Picture* settled, double settle) {
      const std::string config = MakeFolder();
      if (setUp.keptSettings) WriteKeptSettings(config, directory);
      const std::vector<std::string> environment = {"DISPLAY=" + server.name(),
                                                    "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy",
                                                    "XDG_CONFIG_HOME=" + config};
      XSync(display, True);  // drop what earlier runs left
      const Clock::time_point start = Clock::now();
      const pid_t process = Spawn({viewer}, directory, environment);
      Start result = WatchStart(display, damageEvent, start, process, settled, settle);
      End(process);
      std::error_code ignored;
      std::filesystem::remove_all(config, ignored);
      return result;
    };
    // The settled picture of each viewer, from a start left for a second.
    std::vector<Picture> settled;
    for (const std::string& viewer : viewers) {
      Start start = startOnce(viewer, nullptr, 1000);
      if (start.mapped < 0 || start.picture.pixels.empty()) {
        std::fprintf(stderr, "start_bench: %s showed no main window\n", viewer.c_str());
        return 1;
      }
      settled.push_back(std::move(start.picture));
    }
    std::vector<std::vector<double>> mapped(viewers.size());
    std::vector<std::vector<double>> painted(viewers.size());
    std::vector<std::vector<double>> covered(viewers.size());
    std::vector<std::vector<double>> cpu(viewers.size());
    std::vector<int> failed(viewers.size());
    for (int run = 0; run < runs; ++run) {
      for (size_t v = 0; v < viewers.size(); ++v) {
        const Start start = startOnce(viewers[v], &settled[v], 0);
        if (start.painted < 0) {
          ++failed[v];
          continue;
        }
        mapped[v].push_back(start.mapped);
        painted[v].push_back(start.painted);
        covered[v].push_back(start.firstCovered);
        cpu[v].push_back(start.cpu);
      }
    }
    std::printf("%s:\n", setUp.name);
    for (size_t v = 0; v < viewers.size(); ++v) {
      const Stats m = Summarise(mapped[v]);
      const Stats p = Summarise(painted[v]);
      const Stats c = Summarise(covered[v]);
      const Stats u = Summarise(cpu[v]);
      std::printf("  %s\n", viewers[v].c_str());
      std::printf("    mapped  median %6.1f ms  min %6.1f  max %6.1f\n", m.median, m.low, m.high);
      std::printf(
          "    painted median %6.1f ms  min %6.1f  max %6.1f  (first full drawing: median "
          "%.1f)\n",
          p.median, p.low, p.high, c.median);
      std::printf("    cpu     median %6.1f ms  min %6.1f  max %6.1f\n", u.median, u.low, u.high);
      if (failed[v] > 0) {
        std::printf("    %d of %d starts never showed the settled picture\n", failed[v], runs);
        status = 1;
      }
    }
    for (size_t v = 1; v < viewers.size(); ++v) {
      const size_t differing = DifferingPixels(settled[0], settled[v]);
      if (differing == 0) {
        std::printf("  settled main window: %s and %s identical (%dx%d)\n", viewers[0].c_str(),
                    viewers[v].c_str(), settled[v].width, settled[v].height);
      } else {
        std::printf("  settled main window: %s and %s DIFFER (%zu pixels)\n", viewers[0].c_str(),
                    viewers[v].c_str(), differing);
        status = 1;
      }
    }
    std::printf("\n");
  }
  return status;
}
