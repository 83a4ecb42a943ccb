// The archive layer's costs, on packs of our own written into memory or a
// scratch folder (deleted after):
//  - listing a zip of 200 art files of 20 to 200 KB (the median of 20 runs),
//    and reading every entry, one at a time and in one pass (of 5);
//  - the peak resident memory of listing a 1 GB zip of 65,536 small files
//    from its file (target: under 300 MB), in a child process of its own;
//  - the time and the extra peak memory of refusing an entry of zeros that
//    expands to 10 GB, its size given nowhere before its data (targets:
//    under a second, under 100 MB more).
// Usage: archive_bench [SCRATCH_PARENT [list|bomb|big]] (default: $TMPDIR or
// /tmp, and all three)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
  std::vector<double> listTimes, readTimes, passTimes;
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
      start = Clock::now();
      std::string error;
      ReadEachEntry(
          input,
          [](size_t k, EntryBytes&& bytes) {
            if (!bytes.ok) std::printf("entry %zu not read\n", k);
          },
          error);
      passTimes.push_back(Seconds(start));
    }
  }
  std::sort(listTimes.begin(), listTimes.end());
  std::sort(readTimes.begin(), readTimes.end());
  std::sort(passTimes.begin(), passTimes.end());
  std::printf(
      "200-file art zip (%.1f MB, %zu entries): listed in %.2f ms, every entry read alone in %.1f "
      "ms, all in one pass in %.1f ms\n",
      pack.size() / 1e6, entries, listTimes[listTimes.size() / 2] * 1e3,
      readTimes[readTimes.size() / 2] * 1e3, passTimes[passTimes.size() / 2] * 1e3);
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

// A zip as a streaming writer leaves it: one entry whose local header gives
// no sizes (they would follow the data), deflated zeros expanding to
// `gigabytes` GB, and no central directory, so the reader learns the size
// only by expanding. The deflate stream is one fully flushed block of 1 MB of
// zeros repeated (each starts afresh, so the same bytes serve every
// megabyte): libarchive's writer would take minutes to deflate 10 GB.
std::vector<uint8_t> StreamedBomb(int gigabytes, int level) {
  // Version 2.0, sizes after the data (bit 3), deflated, a fixed time.
  std::vector<uint8_t> zip = {'P', 'K', 3, 4, 20, 0, 8, 0, 8, 0, 0, 0, 0x21, 0};
  zip.resize(zip.size() + 12, 0);  // CRC and sizes: in the data descriptor
  const std::string name = "bomb.bin";
  zip.insert(zip.end(), {static_cast<uint8_t>(name.size()), 0, 0, 0});
  zip.insert(zip.end(), name.begin(), name.end());
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> zeros(1 << 20, 0), chunk(1 << 16);
  const auto deflatePiece = [&](uint8_t* in, size_t length, int flush) {
    std::vector<uint8_t> out;
    stream.next_in = in;
    stream.avail_in = static_cast<uInt>(length);
    do {
      stream.next_out = chunk.data();
      stream.avail_out = static_cast<uInt>(chunk.size());
      deflate(&stream, flush);
      out.insert(out.end(), chunk.data(), stream.next_out);
    } while (stream.avail_out == 0);
    return out;
  };
  const std::vector<uint8_t> first = deflatePiece(zeros.data(), zeros.size(), Z_FULL_FLUSH);
  const std::vector<uint8_t> megabyte = deflatePiece(zeros.data(), zeros.size(), Z_FULL_FLUSH);
  zip.insert(zip.end(), first.begin(), first.end());
  for (int k = 1; k < gigabytes * 1024; ++k)
    zip.insert(zip.end(), megabyte.begin(), megabyte.end());
  const std::vector<uint8_t> last = deflatePiece(nullptr, 0, Z_FINISH);
  zip.insert(zip.end(), last.begin(), last.end());
  deflateEnd(&stream);
  zip.insert(zip.end(), {'P', 'K', 7, 8});
  zip.resize(zip.size() + 12, 0);
  return zip;
}

// `level` 9 packs zeros about 1000 to 1 (refused by the expansion ratio),
// level 1 about 200 to 1 (under the ratio: refused by the size limit).
void BenchBomb(const fs::path& scratch, int level) {
  const fs::path path = scratch / "bomb.zip";
  auto start = Clock::now();
  {
    const std::vector<uint8_t> zip = StreamedBomb(10, level);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
  }
  std::printf("10 GB bomb, level %d: %.1f MB zip written in %.1f s\n", level,
              fs::file_size(path) / 1e6, Seconds(start));
  const std::string result = InChild([&] {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const ArchiveListing listing = ListArchive(FileArchive(fd));
    const long before = PeakKilobytes();
    const auto readStart = Clock::now();
    const std::clock_t cpuStart = std::clock();
    const EntryBytes bomb = ReadEntry(FileArchive(fd), 0);
    const double seconds = Seconds(readStart);
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const long after = PeakKilobytes();
    close(fd);
    char line[512];
    std::snprintf(line, sizeof line,
                  "%zu entries listed (size %s); refused in %.3f s (%.3f s of CPU; target < 1 s), "
                  "%.1f MB more "
                  "at peak (target < 100 MB): %s",
                  listing.entries.size(),
                  !listing.entries.empty() && listing.entries[0].sizeKnown ? "given" : "unknown",
                  seconds, cpu, (after - before) / 1024.0,
                  bomb.ok ? "NOT REFUSED" : bomb.error.c_str());
    return std::string(line);
  });
  std::printf("10 GB bomb, level %d: %s\n", level, result.c_str());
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
  const std::string only = argc > 2 ? argv[2] : "";
  if (only.empty() || only == "list") BenchArtPack();
  if (only.empty() || only == "bomb") {
    BenchBomb(scratch, 9);
    BenchBomb(scratch, 1);
  }
  if (only.empty() || only == "big") BenchBigZip(scratch);
  fs::remove_all(scratch);
  return 0;
}
