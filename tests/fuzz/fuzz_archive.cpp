// Fuzz target: arbitrary bytes as a pack. It is listed, each entry read
// under limits small enough to keep every run short, and an entry that is a
// pack itself opened in turn, down to the depth limit. Besides the
// sanitizers' checks, the results must keep their promises: the relative
// paths never climb out of or start above their folder, the names shown
// hold no control characters, no entry read is larger than the limit, and
// the listing never passes its entry limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "archive_listing.h"
#include "entry_reading.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckSafePath(std::string_view path) {
  Check(path.empty() || path.front() != '/');
  size_t start = 0;
  for (size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string_view part = path.substr(start, at - start);
    Check(!part.empty() && part != "." && part != "..");
    Check(part.find('\\') == std::string_view::npos);
    start = at + 1;
  }
}

void CheckShown(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<uint8_t>(c);
    Check(byte >= 0x20 && byte != 0x7F);
  }
}

ArchiveLimits FuzzLimits() {
  ArchiveLimits limits;
  limits.maxEntryBytes = 1 << 20;
  limits.ratioFloorBytes = 64 << 10;
  limits.maxDepth = 2;
  limits.maxEntries = 64;
  return limits;
}

void Walk(const uint8_t* data, size_t size, int depth) {
  const ArchiveLimits limits = FuzzLimits();
  const ArchiveInput input = MemoryArchive(data, size, depth);
  const ArchiveListing listing = ListArchive(input, limits);
  Check(listing.entries.size() <= limits.maxEntries);
  Check(listing.opened || listing.entries.empty());
  Check(listing.complete || !listing.opened || !listing.messages.empty());
  for (size_t index = 0; index < listing.entries.size() && index < 8; ++index) {
    const ArchiveEntry& entry = listing.entries[index];
    if (!entry.safePath.empty()) CheckSafePath(entry.safePath);
    CheckShown(entry.displayName);
    const EntryBytes read = ReadEntry(input, index, limits);
    Check(read.ok != !read.error.empty());
    if (!read.ok) continue;
    Check(read.bytes.size() <= limits.maxEntryBytes);
    if (LooksLikeArchive(read.bytes.data(), read.bytes.size())) {
      Walk(read.bytes.data(), read.bytes.size(), depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Walk(data, size, 0);
  return 0;
}
