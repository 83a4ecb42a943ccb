// Plays each embedded tune through the system's sound device for a while and
// reports the share of one CPU that the output thread used, read from the
// thread's own entry in /proc. Without a sound card run it with
// SDL_AUDIODRIVER=dummy, which pulls sound at the real rate.
//
//   output_load [SECONDS]   (default 10 per tune)
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "front_end.h"
#include "output.h"

namespace {

// The /proc directory of the thread named "vorn-output", or "" when there is
// none.
std::string OutputThreadTask() {
  std::string found;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) {
      const std::string task = std::string("/proc/self/task/") + entry->d_name;
      std::string name;
      std::getline(std::ifstream(task + "/comm"), name);
      if (name == "vorn-output") found = task;
    }
    closedir(tasks);
  }
  return found;
}

// Nanoseconds the thread has run on a CPU (first field of schedstat).
double RunSeconds(const std::string& task) {
  double nanoseconds = 0;
  std::ifstream(task + "/schedstat") >> nanoseconds;
  return nanoseconds / 1e9;
}

// Scheduling policy (0 normal, 1 FIFO, 2 round robin) and nice value, from
// fields 41 and 19 of stat.
std::string Scheduling(const std::string& task) {
  std::string stat;
  std::getline(std::ifstream(task + "/stat"), stat);
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  std::string nice;
  std::string policy;
  for (int i = 3; i <= 41 && fields >> field; ++i) {
    if (i == 19) nice = field;
    if (i == 41) policy = field;
  }
  const char* name = policy == "1" ? "FIFO" : policy == "2" ? "RR" : "normal";
  return std::string(name) + ", nice " + nice;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  for (const char* tune : {"MUSIC1", "MUSIC2", "MUSIC3", "MUSIC4", "MUSIC5"}) {
    PlayResourceSong(tune, "XMMOD");
    if (outputRing == nullptr) {
      std::fprintf(stderr, "%s: no sound device could be opened\n", tune);
      StopMusic();
      return 1;
    }
    const std::string task = OutputThreadTask();
    const double before = RunSeconds(task);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double used = RunSeconds(task) - before;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string scheduling = Scheduling(task);
    StopMusic();
    std::printf("%s: output thread (%s) ran %.4f s in %.1f s: %.3f%% of one core\n", tune,
                scheduling.c_str(), used, wall, 100 * used / wall);
  }
  return 0;
}
