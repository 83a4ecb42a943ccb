// The archive layer's costs, on packs of our own written into memory or a
// scratch folder (deleted after):
//  - listing, and reading every entry of, a zip of 200 art files of 20 to
//    200 KB (the median of 20 runs);
//  - the peak resident memory of listing a 1 GB zip of 65,536 small files
//    from its file (target: under 300 MB), in a child process of its own;
//  - the time and the extra peak memory of refusing an entry of zeros that
//    expands to 10 GB, its sizes given nowhere a streaming reader sees
//    (targets: under a second, under 100 MB more).
// Usage: archive_bench [SCRATCH_PARENT] (default: $TMPDIR or /tmp)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ansi_art.h"
#include "archive_listing.h"
#include "archive_writer.h"
#include "entry_reading.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs `job` in a child process, which writes one line of results to the
// pipe; gives that line (the child's peak memory is its own).
std::string InChild(const std::function<std::string()>& job) {
  int ends[2];
  if (pipe(ends) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const std::string line = job();
    if (write(ends[1], line.data(), line.size()) < 0) _exit(1);
    _exit(0);
  }
  close(ends[1]);
  std::string line;
  char buffer[512];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) line.append(buffer, got);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return line;
}

std::string Noise(size_t size, uint32_t seed) {
  std::string noise(size, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (char& byte : noise) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return noise;
}

// 200 art files of 20 to 200 KB: ANSI art of our own, repeated to size.
std::vector<uint8_t> ArtPack() {
  TestArchiveWriter writer(FixtureFormat::Zip);
  const char* suffixes[] = {".ans", ".nfo", ".bin", ".xb"};
  const std::vector<AnsiArt> pieces = OwnAnsiArt();
  for (int k = 0; k < 200; ++k) {
    const size_t size = 20000 + static_cast<size_t>(k) * 180000 / 199;
    std::string art;
    for (int piece = 0; art.size() < size; ++piece)
      art += pieces[static_cast<size_t>(k + piece) % pieces.size()].bytes;
    art.resize(size);
    writer.AddFile("pack/art" + std::to_string(k) + suffixes[k % 4], art, 1700000000 + k);
  }
  return writer.Finish();
}

void BenchArtPack() {
  const std::vector<uint8_t> pack = ArtPack();
  const ArchiveInput input = MemoryArchive(pack.data(), pack.size());
  std::vector<double> listTimes, readTimes;
  size_t entries = 0;
  for (int run = 0; run < 20; ++run) {
    auto start = Clock::now();
    const ArchiveListing listing = ListArchive(input);
    listTimes.push_back(Seconds(start));
    entries = listing.entries.size();
    if (run < 5) {
      start = Clock::now();
      for (size_t k = 0; k < entries; ++k) {
        if (!ReadEntry(input, k).ok) std::printf("entry %zu not read\n", k);
      }
      readTimes.push_back(Seconds(start));
    }
  }
  std::sort(listTimes.begin(), listTimes.end());
  std::sort(readTimes.begin(), readTimes.end());
  std::printf(
      "200-file art zip (%.1f MB, %zu entries): listed in %.2f ms, every entry read in %.1f ms\n",
      pack.size() / 1e6, entries, listTimes[listTimes.size() / 2] * 1e3,
      readTimes[readTimes.size() / 2] * 1e3);
}

void BenchBigZip(const fs::path& scratch) {
  const fs::path path = scratch / "big.zip";
  const auto start = Clock::now();
  {
    TestArchiveWriter writer(FixtureFormat::StoredZip, path.string());
    const std::string file = Noise(16384, 7);
    for (int k = 0; k < 65536; ++k)
      writer.AddFile("d" + std::to_string(k / 1000) + "/f" + std::to_string(k) + ".nfo", file);
    writer.Finish();
  }
  std::printf("1 GB zip of small files: %.2f GB written in %.1f s\n",
              static_cast<double>(fs::file_size(path)) / 1e9, Seconds(start));
  const std::string result = InChild([&] {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const auto listStart = Clock::now();
    const ArchiveListing listing = ListArchive(FileArchive(fd));
    const double seconds = Seconds(listStart);
    close(fd);
    char line[256];
    std::snprintf(line, sizeof line,
                  "listed %zu entries (%s) in %.2f s, peak resident %.1f MB (target < 300 MB)",
                  listing.entries.size(), listing.complete ? "complete" : "incomplete", seconds,
                  PeakKilobytes() / 1024.0);
    return std::string(line);
  });
  std::printf("1 GB zip of small files: %s\n", result.c_str());
  fs::remove(path);
}

// The end of the central directory broken, so that the reader streams the
// local headers, which give no sizes (they follow the data).
void HideCentralDirectory(std::vector<uint8_t>& zip) {
  for (size_t at = zip.size() >= 22 ? zip.size() - 22 : 0; at-- > 0;) {
    if (zip[at] == 'P' && zip[at + 1] == 'K' && zip[at + 2] == 5 && zip[at + 3] == 6) {
      zip[at + 3] = 0;
      return;
    }
  }
}

void BenchBomb(const fs::path& scratch) {
  const fs::path path = scratch / "bomb.zip";
  auto start = Clock::now();
  {
    TestArchiveWriter writer(FixtureFormat::FastZip);
    writer.AddZeros("bomb.bin", 10ull << 30, false);
    writer.AddFile("after.nfo", "still listed");
    std::vector<uint8_t> zip = writer.Finish();
    HideCentralDirectory(zip);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
  }
  std::printf("10 GB bomb: %.1f MB zip written in %.1f s\n", fs::file_size(path) / 1e6,
              Seconds(start));
  const std::string result = InChild([&] {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const ArchiveListing listing = ListArchive(FileArchive(fd));
    const long before = PeakKilobytes();
    const auto readStart = Clock::now();
    const EntryBytes bomb = ReadEntry(FileArchive(fd), 0);
    const double seconds = Seconds(readStart);
    const long after = PeakKilobytes();
    close(fd);
    char line[512];
    std::snprintf(line, sizeof line,
                  "%zu entries listed (size %s); refused in %.3f s (target < 1 s), %.1f MB more "
                  "at peak (target < 100 MB): %s",
                  listing.entries.size(),
                  !listing.entries.empty() && listing.entries[0].sizeKnown ? "given" : "unknown",
                  seconds, (after - before) / 1024.0, bomb.ok ? "NOT REFUSED" : bomb.error.c_str());
    return std::string(line);
  });
  std::printf("10 GB bomb: %s\n", result.c_str());
  fs::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const char* tmp = std::getenv("TMPDIR");
  const fs::path parent = argc > 1 ? argv[1] : (tmp != nullptr ? tmp : "/tmp");
  std::string pattern = (parent / "vorn-archive-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path scratch = pattern;
  BenchArtPack();
  BenchBomb(scratch);
  BenchBigZip(scratch);
  fs::remove_all(scratch);
  return 0;
}
