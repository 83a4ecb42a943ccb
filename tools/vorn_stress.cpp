// vorn-stress: changes the tune over and over as the music menu does
// (StopMusic, then PlayResourceSong with one of the five tunes picked at
// random), waiting a random 0 to 30 ms between changes, through the system's
// sound device on SDL's dummy driver (unless SDL_AUDIODRIVER names another).
// It checks that every tune starts, that no change hangs (a watchdog ends the
// program when one takes longer than 20 s) and that memory stays flat: the
// resident set is measured after cycle 10 and after the last cycle.
// Usage: vorn-stress [--cycles N] [--seed S]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "front_end.h"
#include "output.h"

namespace {

// Resident set size in KiB, from /proc/self/statm.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  int cycles = 1000;
  unsigned seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (i + 1 < argc && argument == "--cycles") {
      cycles = std::atoi(argv[++i]);
    } else if (i + 1 < argc && argument == "--seed") {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "usage: vorn-stress [--cycles N] [--seed S]\n");
      return 2;
    }
  }
  if (cycles < 10) {
    std::fprintf(stderr, "vorn-stress: give at least 10 cycles\n");
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  std::atomic<int> cyclesDone{0};
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    int seen = -1;
    auto lastChange = std::chrono::steady_clock::now();
    while (!finished.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const int done = cyclesDone.load();
      const auto now = std::chrono::steady_clock::now();
      if (done != seen) {
        seen = done;
        lastChange = now;
      } else if (now - lastChange > std::chrono::seconds(20)) {
        std::fprintf(stderr, "vorn-stress: cycle %d has not ended after 20 s: hung\n", done + 1);
        std::_Exit(3);
      }
    }
  });

  const char* tunes[] = {"MUSIC1", "MUSIC2", "MUSIC3", "MUSIC4", "MUSIC5"};
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pickTune(0, 4);
  std::uniform_int_distribution<int> pickWait(0, 30);
  long residentAt10 = 0;
  double stopTotal = 0;
  double startTotal = 0;
  double longestStop = 0;
  double longestStart = 0;
  int failures = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    const auto stopStart = std::chrono::steady_clock::now();
    StopMusic();
    const auto playStart = std::chrono::steady_clock::now();
    PlayResourceSong(tunes[pickTune(random)], "XMMOD");
    const auto playEnd = std::chrono::steady_clock::now();
    const double stop = std::chrono::duration<double>(playStart - stopStart).count();
    const double start = std::chrono::duration<double>(playEnd - playStart).count();
    stopTotal += stop;
    startTotal += start;
    longestStop = std::max(longestStop, stop);
    longestStart = std::max(longestStart, start);
    if (currentSong == nullptr || playingSong != currentSong) {
      std::fprintf(stderr, "vorn-stress: cycle %d: the tune did not start\n", cycle);
      ++failures;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pickWait(random)));
    cyclesDone.store(cycle);
    if (cycle == 10) residentAt10 = ResidentKb();
  }
  const long residentAtEnd = ResidentKb();
  StopMusic();
  finished.store(true);
  watchdog.join();
  const double total =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("%d tune changes in %.1f s, %d failed to start\n", cycles, total, failures);
  std::printf("StopMusic: %.1f ms on average, %.1f ms at most\n", stopTotal * 1000 / cycles,
              longestStop * 1000);
  std::printf("PlayResourceSong: %.1f ms on average, %.1f ms at most\n", startTotal * 1000 / cycles,
              longestStart * 1000);
  std::printf("resident memory: %ld KiB after cycle 10, %ld KiB after cycle %d (%+ld KiB)\n",
              residentAt10, residentAtEnd, cycles, residentAtEnd - residentAt10);
  // Flat: the allocator may keep a few pages more, not a tune's worth.
  const bool flat = residentAtEnd - residentAt10 < 1024;
  if (!flat) std::printf("memory grew\n");
  return failures == 0 && flat ? 0 : 1;
}
