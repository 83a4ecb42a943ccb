// Plays each embedded tune through the system's sound device for a while and
// reports the share of one CPU that the output thread used, read from the
// thread's own entry in /proc. Without a sound card run it with
// SDL_AUDIODRIVER=dummy, which pulls sound at the real rate.
//
//   output_load [SECONDS]   (default 10 per tune)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "front_end.h"
#include "output.h"
#include "thread_usage.h"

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
