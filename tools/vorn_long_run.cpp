// vorn-long-run: plays an embedded tune for hours through the viewer's output
// path, offline and as fast as it goes, and checks every second of it against
// a plain render of the same tune.
//
// The output path is PlaySong, the output ring, the output thread refilling
// each block the device has played, RenderBlock with the sequencer and the
// mixer, and a sound device that plays as fast as it is asked and counts the
// bytes played. After 2^32 bytes (6 h 45 min 48 s) the count goes past
// anything 32 bits hold; the output must go on unchanged. The plain render
// (PlainRenderer) has no ring, device, thread or blocks, so a block skipped,
// rendered twice or played before it was refilled shows as a difference.
//
// Each second of both renders is reduced to a 64-bit hash and compared.
// Usage: vorn-long-run [--hours H] [--tune NAME] [--count-origin BYTES]
#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_access.h"
#include "front_end.h"
#include "output.h"
#include "plain_renderer.h"
#include "song_loading.h"
#include "song_renderer.h"

namespace {

uint64_t HashFrames(const std::vector<int16_t>& frames) {
  uint64_t hash = 14695981039346656037u;  // FNV-1a over the 16-bit values
  for (const int16_t value : frames) {
    hash ^= static_cast<uint16_t>(value);
    hash *= 1099511628211u;
  }
  return hash;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Clock(double seconds) {
  const auto whole = static_cast<long>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  double hours = 8;
  std::string tune = "MUSIC1";
  uint64_t countOrigin = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (i + 1 < argc && argument == "--hours") {
      hours = std::strtod(argv[++i], nullptr);
    } else if (i + 1 < argc && argument == "--tune") {
      tune = argv[++i];
    } else if (i + 1 < argc && argument == "--count-origin") {
      countOrigin = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr,
                   "usage: vorn-long-run [--hours H] [--tune MUSIC1..MUSIC5] "
                   "[--count-origin BYTES]\n");
      return 2;
    }
  }
  const auto seconds = static_cast<int64_t>(hours * 3600);
  if (seconds < 1) {
    std::fprintf(stderr, "vorn-long-run: --hours must give at least one second\n");
    return 2;
  }

  InstallResourceFileCallbacks("XMMOD");
  Song* song = LoadSong(tune.c_str(), nullptr);
  if (song == nullptr) {
    std::fprintf(stderr, "vorn-long-run: the tune '%s' does not load\n", tune.c_str());
    return 1;
  }
  std::printf("%s, %" PRId64 " s (%s) of sound, %" PRId64 " frames\n", tune.c_str(), seconds,
              Clock(static_cast<double>(seconds)).c_str(), seconds * mixRate);

  std::vector<int16_t> chunk(static_cast<size_t>(mixRate) * 2);
  std::vector<uint64_t> hashes(static_cast<size_t>(seconds));
  uint64_t finalCount = 0;
  double crossedAt = -1;
  auto start = std::chrono::steady_clock::now();
  {
    SongRenderer renderer(song, countOrigin);
    if (!renderer.started()) {
      std::fprintf(stderr, "vorn-long-run: the song does not start\n");
      FreeSong(song);
      return 1;
    }
    for (int64_t s = 0; s < seconds; ++s) {
      renderer.Render(chunk.data(), mixRate);
      hashes[static_cast<size_t>(s)] = HashFrames(chunk);
      const uint64_t count = countOrigin + static_cast<uint64_t>(s + 1) * mixRate * 4;
      if (crossedAt < 0 && count >= (uint64_t{1} << 32)) {
        crossedAt = static_cast<double>(s) + 1 -
                    static_cast<double>(count - (uint64_t{1} << 32)) / (mixRate * 4.0);
      }
    }
    finalCount = countOrigin + static_cast<uint64_t>(seconds) * mixRate * 4;
  }
  const double outputSeconds = SecondsSince(start);
  std::printf("output path: %.1f s (%.0fx real time); device count %" PRIu64 " bytes at the end",
              outputSeconds, static_cast<double>(seconds) / outputSeconds, finalCount);
  if (crossedAt >= 0) {
    std::printf(", past 2^32 from %s of sound on\n", Clock(crossedAt).c_str());
  } else {
    std::printf(", below 2^32 throughout\n");
  }

  start = std::chrono::steady_clock::now();
  int64_t firstDifference = -1;
  int64_t differences = 0;
  uint64_t streamHash = 0;
  {
    PlainRenderer plain(*song);
    for (int64_t s = 0; s < seconds; ++s) {
      plain.Render(chunk.data(), mixRate);
      const uint64_t hash = HashFrames(chunk);
      streamHash = (streamHash ^ hash) * 1099511628211u;
      if (hash != hashes[static_cast<size_t>(s)]) {
        if (firstDifference < 0) firstDifference = s;
        ++differences;
      }
    }
  }
  const double plainSeconds = SecondsSince(start);
  std::printf("plain render: %.1f s (%.0fx real time)\n", plainSeconds,
              static_cast<double>(seconds) / plainSeconds);
  std::printf("peak resident memory: %ld KiB\n", PeakRssKb());
  FreeSong(song);

  if (differences != 0) {
    std::printf("DIFFERENT: %" PRId64 " of %" PRId64 " seconds differ, the first at %s\n",
                differences, seconds, Clock(static_cast<double>(firstDifference)).c_str());
    return 1;
  }
  std::printf("identical: all %" PRId64 " seconds match (stream hash %016" PRIx64 ")\n", seconds,
              streamHash);
  return 0;
}
