// Plays each embedded tune through the system's sound device for a while and
// reports the share of one CPU that the output thread used, read from the
// thread's own entry in /proc. Without a sound card run it with
// SDL_AUDIODRIVER=dummy, which pulls sound at the real rate.
//
//   output_load [SECONDS]   (default 10 per tune)
#include <cstdio>
#include <cstdlib>
#include <string>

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
    const ThreadShare share = WatchOutputThread(seconds);
    StopMusic();
    std::printf("%s: output thread (%s) ran %.4f s in %.1f s: %.3f%% of one core\n", tune,
                share.scheduling.c_str(), share.runSeconds, share.wallSeconds, share.percent);
  }
  return 0;
}
